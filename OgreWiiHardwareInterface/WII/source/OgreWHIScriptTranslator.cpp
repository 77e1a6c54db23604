/*
 * Walks the parsed tree of a "whi" program and turns its properties into named events whose
 * arguments are GX constants, numbers or variable references. A property passes through Translate,
 * which checks the count and hands the values to a small rule, and Fire then sends the result to
 * the compiler's listener. Nested objects find their translator through the script compiler
 * manager, which is how a "tev" block reaches its own class. Events leave in script order, and a
 * variable must be declared before the line that uses it. A bad value records a compile error and
 * is replaced by a fallback, so that translation goes on and can report further errors.
 */
#include "OgreWHIScriptTranslator.h"

#include "OgreGXMappings.h"
#include "gx/gx_indirect.h"

#include <functional>

namespace Ogre
{
namespace
{
// Handles one value at position `pos`, counted from 0. The rules in use append exactly one
// argument per call, after an error too, so that the listener can read arguments by position.
typedef std::function<void(size_t pos, const AbstractNodePtr& value)> ValueRule;

// Null when the compiler is not a "whi" one; callers test for this and then do without variables
// and event positions.
WHIScriptCompiler* Whi(ScriptCompiler* compiler)
{
    return dynamic_cast<WHIScriptCompiler*>(compiler);
}

WHIWord Word(const AbstractNodePtr& node)
{
    // Nodes that are not atoms carry no word id, so the type has to be checked before the cast.
    return node->type == ANT_ATOM ? WHIScriptCompiler::wordOf(static_cast<AtomAbstractNode*>(node.get())->id)
                                  : WHI_NOT_A_WORD;
}

// The engine's own words, such as ID_ADD or ID_ZERO, are not in the language's table and have to
// be compared by raw id. 0 means the node is not an atom.
uint32 BuiltinId(const AbstractNodePtr& node)
{
    return node->type == ANT_ATOM ? static_cast<AtomAbstractNode*>(node.get())->id : 0;
}

// A word of the range [first, first + count): its offset, else -1.
int InRange(const AbstractNodePtr& node, int first, int count)
{
    // With first WHI_BUMP0 and count 8, "bump3" gives 3 while "srtg", the word right after the
    // range, gives -1. An unknown word is -1 itself and falls below any valid `first`.
    const int w = Word(node);
    return w >= first && w < first + count ? w - first : -1;
}

// Records the error at the value's own file and line, then appends `fallback` in its place so that
// the arguments after it keep their positions.
void Reject(ScriptCompiler* compiler, const AbstractNodePtr& value, WHIArgs& args, const Any& fallback,
            const char* suffix = " is not a valid type")
{
    compiler->addError(ScriptCompiler::CE_INVALIDPARAMETERS, value->file, value->line, value->getValue() + suffix);
    args.push_back(fallback);
}

// How the number of values is compared with `n`: equal to it, or no smaller than it.
enum Count
{
    EXACTLY,
    AT_LEAST
};

// The checks every property makes, then each value through `rule` (variable references
// excepted). Returns the number of values handled, or -1 when the property failed the count.
int Translate(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args, Count count, size_t n,
              const char* message, bool vars, size_t maxValues, const ValueRule& rule)
{
    // An empty property gets its own error here, before the count is looked at.
    if (prop->values.empty())
    {
        compiler->addError(ScriptCompiler::CE_STRINGEXPECTED, prop->file, prop->line);
        return -1;
    }
    const size_t size = prop->values.size();
    if ((count == EXACTLY && size != n) || (count == AT_LEAST && size < n))
    {
        // Too many values under EXACTLY give the same error code as too few; `message` tells the
        // script's author the number wanted. Nothing has been appended to `args` at this point.
        compiler->addError(ScriptCompiler::CE_FEWERPARAMETERSEXPECTED, prop->file, prop->line, message);
        return -1;
    }
    WHIScriptCompiler* whi = Whi(compiler);
    size_t pos = 0;
    for (const AbstractNodePtr& value : prop->values)
    {
        // Values beyond `maxValues` are ignored without an error. This matters for AT_LEAST
        // properties with a fixed upper length, such as tex_coord_gen with its limit of 5.
        if (pos == maxValues)
            break;
        // The order of the tests matters: a declared variable is taken first, as text, and never
        // reaches the rule. The rule's range checks therefore do not apply to it, and its value is
        // filled in by the listener's side.
        if (value->type != ANT_ATOM)
            compiler->addError(ScriptCompiler::CE_INVALIDPARAMETERS, value->file, value->line,
                               value->getValue() + " is not a valid type");
        else if (!(vars && whi && whi->isVar(value->getValue(), args)))
            rule(pos, value);
        ++pos;
    }
    // Counts the values consumed, which lets a caller append defaults for the optional ones left
    // out.
    return static_cast<int>(pos);
}

// The engine's readers of numbers and switch words.
struct Reader : ScriptTranslator
{
    using ScriptTranslator::getBoolean;
    using ScriptTranslator::getFloat;
    using ScriptTranslator::getInt;
};

// Appends the float of every value (a rejected one gives 0.0).
ValueRule Floats(ScriptCompiler* compiler, WHIArgs& args)
{
    // The returned rule holds `args` by reference, so it may be used only while the caller's list
    // is alive.
    return [compiler, &args](size_t, const AbstractNodePtr& v) {
        float f;
        if (Reader::getFloat(v, &f))
            args.push_back(Any(f));
        else
            Reject(compiler, v, args, Any(0.0f));
    };
}

// A number read as an index, mapped by `map`; anything else is rejected with `fallback`.
void Index(ScriptCompiler* compiler, const AbstractNodePtr& v, WHIArgs& args, int fallback,
           const std::function<int(int)>& map)
{
    // The range of the number is not checked here but left to `map`. The fallback is appended as
    // it stands, without going through `map`, so callers pass a finished GX constant and not an
    // index.
    int n;
    if (Reader::getInt(v, &n))
        args.push_back(Any(map(n)));
    else
        Reject(compiler, v, args, Any(fallback));
}

// Values read unchecked by the engine's readers: a value that does not read is rejected
// and takes the fallback of its neighbours.
void Flag(ScriptCompiler* compiler, const AbstractNodePtr& v, WHIArgs& args)
{
    // Booleans travel as int 0 or 1, because an event's arguments are ints, floats or text.
    bool b;
    if (Reader::getBoolean(v, &b))
        args.push_back(Any(int(b)));
    else
        Reject(compiler, v, args, Any(0));
}

void Fire(ScriptCompiler* compiler, const AbstractNodePtr& source, const char* name, WHIArgs& args)
{
    // The position has to be set before the event goes out, since the listener reports its own
    // errors against it while handling the event.
    if (WHIScriptCompiler* whi = Whi(compiler))
        whi->setEventSource(source->file, source->line);
    // The event only refers to `args`. That is enough because the event is a local object, used up
    // before this function returns.
    WHIScriptCompilerEvent evt(name, args);
    compiler->_fireEvent(&evt, nullptr);
}
} // namespace

// ---- "whi_program" ---------------------------------------------------------------------

void WHIScriptTranslator::translate(ScriptCompiler* compiler, const AbstractNodePtr& node)
{
    // Handles children in script order, so a "var" line takes effect for the properties and "tev"
    // blocks that follow it, and TEV stages are added in the order they are written.
    ObjectAbstractNode* obj = static_cast<ObjectAbstractNode*>(node.get());
    for (const AbstractNodePtr& child : obj->children)
    {
        if (child->type == ANT_OBJECT)
        {
            ObjectAbstractNode* sub = static_cast<ObjectAbstractNode*>(child.get());
            // An abstract object is only a template for others to inherit from and produces no
            // events itself.
            if (sub->abstract)
                continue;
            // The lookup goes through the engine's manager and not straight to a member, so the
            // translator comes from whichever registered manager knows the object's class.
            if (ScriptTranslator* t = ScriptCompilerManager::getSingleton().getTranslator(child))
                t->translate(compiler, child);
            else
                compiler->addError(ScriptCompiler::CE_UNEXPECTEDTOKEN, child->file, child->line,
                                   "token \"" + sub->cls + "\" is not recognized");
            continue;
        }
        if (child->type != ANT_PROPERTY)
            continue;
        PropertyAbstractNode* prop = static_cast<PropertyAbstractNode*>(child.get());
        // A fresh list per property keeps arguments from running over into the next event.
        WHIArgs args;
        // Stays null for an unknown property, which then gets an error and no event.
        const char* event = nullptr;
        switch (WHIScriptCompiler::wordOf(prop->id))
        {
        case WHI_TEX_COORD_GEN:
            translateTexCoordGen(compiler, prop, args), event = "texCoordGen";
            break;
        case WHI_TEX_MTX:
            translateTexMtx(compiler, prop, args), event = "texMtx";
            break;
        // Parsed exactly like tex_mtx; only the event name tells the listener which kind of matrix
        // is meant.
        case WHI_TEX_POSTMTX:
            translateTexMtx(compiler, prop, args), event = "texPostMtx";
            break;
        case WHI_INDIRECT_STAGE:
            translateIndirectStage(compiler, prop, args), event = "indirectStage";
            break;
        case WHI_INDIRECT_MTX:
            translateIndirectMtx(compiler, prop, args), event = "indirectMtx";
            break;
        case WHI_REGISTER:
            translateRegister(compiler, prop, args), event = "register";
            break;
        case WHI_KONST_REGISTER:
            translateKonstRegister(compiler, prop, args), event = "konstRegister";
            break;
        case WHI_DITHER:
            translateDither(compiler, prop, args), event = "dither";
            break;
        case WHI_VAR:
            translateVar(compiler, prop, args), event = "var";
            break;
        default:
            compiler->addError(ScriptCompiler::CE_UNEXPECTEDTOKEN, prop->file, prop->line,
                               "token \"" + prop->name + "\" is not recognized");
            break;
        }
        // The event goes out even when the property failed its count check, and `args` is then
        // empty. The compile error has already been recorded by then.
        if (event)
            Fire(compiler, child, event, args);
    }
}

void WHIScriptTranslator::translateVar(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args)
{
    WHIScriptCompiler* whi = Whi(compiler);
    // Variables are switched off for this property: its second value is a name being declared, and
    // a type word must not be taken for a variable of the same name.
    Translate(compiler, prop, args, EXACTLY, 2, "params must have 2 arguments", false, 2,
              [&](size_t pos, const AbstractNodePtr& v) {
                  if (pos == 1)
                  {
                      args.push_back(Any(v->getValue()));
                      // From here on isVar accepts the name. The type comes first in the line, so
                      // it has already been translated.
                      if (whi)
                          whi->insertVar(v->getValue());
                      return;
                  }
                  int i;
                  // Works by offset because the script words and the engine's constants run in the
                  // same order: "int3" has offset 2 and gives GCT_INT1 + 2, which is GCT_INT3. The
                  // nine matrix shapes follow the same scheme, from 2x2 to 4x4.
                  if ((i = InRange(v, WHI_INT1, 4)) >= 0)
                      args.push_back(Any(int(GCT_INT1 + i)));
                  else if ((i = InRange(v, WHI_FLOAT1, 4)) >= 0)
                      args.push_back(Any(int(GCT_FLOAT1 + i)));
                  else if ((i = InRange(v, WHI_MTX_2X2, 9)) >= 0)
                      args.push_back(Any(int(GCT_MATRIX_2X2 + i)));
                  else
                      Reject(compiler, v, args, Any(int(GCT_FLOAT1)));
              });
}

void WHIScriptTranslator::translateDither(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args)
{
    // Flag is not used here because it falls back to 0, while an unreadable dither value is to
    // count as on.
    Translate(compiler, prop, args, EXACTLY, 1, "params must have 1 argument", true, 1,
              [&](size_t, const AbstractNodePtr& v) {
                  bool b;
                  if (Reader::getBoolean(v, &b))
                      args.push_back(Any(int(b)));
                  else
                      Reject(compiler, v, args, Any(1));
              });
}

void WHIScriptTranslator::translateTexCoordGen(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args)
{
    // Takes two required values and up to three optional ones: generator type, source, matrix,
    // normalize flag and post-transform matrix. The count is kept so that the missing ones can be
    // filled in below.
    const int handled =
        Translate(compiler, prop, args, AT_LEAST, 2, "params must have more than 2 arguments", true, 5,
                  [&](size_t pos, const AbstractNodePtr& v) {
                      int i;
                      switch (pos)
                      {
                      case 0:
                          // The shape words also occur in tex_mtx but mean other constants there,
                          // GX_MTX2x4 in place of GX_TG_MTX2x4, so the two mappings cannot be
                          // shared.
                          if (Word(v) == WHI_SHAPE_2X4)
                              args.push_back(Any(int(GX_TG_MTX2x4)));
                          else if (Word(v) == WHI_SHAPE_3X4)
                              args.push_back(Any(int(GX_TG_MTX3x4)));
                          else if ((i = InRange(v, WHI_BUMP0, 8)) >= 0)
                              args.push_back(Any(int(GX_TG_BUMP0 + i)));
                          else if (Word(v) == WHI_SRTG)
                              args.push_back(Any(int(GX_TG_SRTG)));
                          else
                              Reject(compiler, v, args, Any(int(GX_TG_MTX2x4)));
                          break;
                      case 1:
                          // Four runs of words map onto four runs of GX sources by offset. For
                          // example "tangent" has offset 3 from "pos" and gives GX_TG_POS + 3,
                          // which is GX_TG_TANGENT.
                          if ((i = InRange(v, WHI_POS, 4)) >= 0)
                              args.push_back(Any(int(GX_TG_POS + i)));
                          else if ((i = InRange(v, WHI_TEX_0, 8)) >= 0)
                              args.push_back(Any(int(GX_TG_TEX0 + i)));
                          else if ((i = InRange(v, WHI_TEXCOORD_0, 7)) >= 0)
                              args.push_back(Any(int(GX_TG_TEXCOORD0 + i)));
                          else if ((i = InRange(v, WHI_COLOR_0, 2)) >= 0)
                              args.push_back(Any(int(GX_TG_COLOR0 + i)));
                          else
                              Reject(compiler, v, args, Any(int(GX_TG_TEX0)));
                          break;
                      case 2:
                          // "identity" is a word and would be rejected as a number, so it is
                          // tested before Index reads the value.
                          if (Word(v) == WHI_IDENTITY)
                              args.push_back(Any(int(GX_IDENTITY)));
                          else
                              Index(compiler, v, args, GX_IDENTITY,
                                    [](int n) { return int(GXMappings::getTexMtx(n < 0 ? 99 : n)); });
                          break;
                      case 3:
                          Flag(compiler, v, args);
                          break;
                      default:
                          // The same word as in the third position, but post-transform matrices
                          // have an identity constant of their own.
                          if (Word(v) == WHI_IDENTITY)
                              args.push_back(Any(int(GX_PTIDENTITY)));
                          else
                              Index(compiler, v, args, GX_PTIDENTITY,
                                    [](int n) { return int(GXMappings::getPTTexMtx(n < 0 ? 99 : n)); });
                          break;
                      }
                  });
    // After a failed count the list stays empty; defaults alone would look like real arguments.
    if (handled < 0)
        return;
    // The tests build on each other, so that a list without errors ends with five arguments.
    // "tex_coord_gen 2x4 tex_0" handles 2 values and receives all three defaults, while a line
    // with 4 values receives only GX_PTIDENTITY.
    if (handled <= 2)
        args.push_back(Any(int(GX_IDENTITY)));
    if (handled <= 3)
        args.push_back(Any(0));
    if (handled <= 4)
        args.push_back(Any(int(GX_PTIDENTITY)));
}

void WHIScriptTranslator::translateTexMtx(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args)
{
    const ValueRule floats = Floats(compiler, args);
    // Only the lower limit is checked. How many floats the chosen shape needs is not compared
    // here, and SIZE_MAX lets every value through to the event.
    Translate(compiler, prop, args, AT_LEAST, 2, "params must have more than 2 arguments", true, SIZE_MAX,
              [&](size_t pos, const AbstractNodePtr& v) {
                  // Position 0 is the matrix shape and the rest are its elements. An element may
                  // also be a variable reference, which Translate has then taken before this rule
                  // runs.
                  if (pos > 0)
                      floats(pos, v);
                  else if (Word(v) == WHI_SHAPE_2X4)
                      args.push_back(Any(int(GX_MTX2x4)));
                  else if (Word(v) == WHI_SHAPE_3X4)
                      args.push_back(Any(int(GX_MTX3x4)));
                  else
                      Reject(compiler, v, args, Any(int(GX_MTX3x4)));
              });
}

namespace
{
// Shared by the two kinds of colour register: an index first, then float components. `map` turns
// the index into a GX register and `fallback` is the register used when the index is not a number.
void TranslateColourRegister(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args,
                             const std::function<int(int)>& map, int fallback)
{
    const ValueRule floats = Floats(compiler, args);
    Translate(compiler, prop, args, AT_LEAST, 2, "params must have more than 2 arguments", true, SIZE_MAX,
              [&](size_t pos, const AbstractNodePtr& v) {
                  if (pos > 0)
                      floats(pos, v);
                  else
                      Index(compiler, v, args, fallback, map);
              });
}

// Finds the smallest power-of-two divisor that is not below `n`. For 5 the limits 1, 2 and 4 are
// passed and 8 is not, which gives GX_ITS_8. Values of 1 or less, zero and negatives included,
// give GX_ITS_1, and anything above 128 ends at GX_ITS_256.
int ScaleOf(float n)
{
    int its = GX_ITS_1;
    // `its` and `limit` must advance together, as the enum value counts the doublings. The test
    // against GX_ITS_256 comes first and stops the count from leaving the enum.
    for (float limit = 1.0f; its < GX_ITS_256 && n > limit; limit *= 2.0f)
        ++its;
    return its;
}
} // namespace

void WHIScriptTranslator::translateRegister(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args)
{
    // Numbers pick one of the TEV registers, which stages can also write to; the constant colours
    // have their own property and their own mapping.
    TranslateColourRegister(compiler, prop, args,
                            [](int n) { return int(GXMappings::getTEVRegID(n < 0 ? 99 : n)); }, GX_TEVREG0);
}

void WHIScriptTranslator::translateKonstRegister(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args)
{
    TranslateColourRegister(compiler, prop, args,
                            [](int n) { return int(GXMappings::getTevKColorID(n < 0 ? 99 : n)); }, GX_KCOLOR0);
}

void WHIScriptTranslator::translateIndirectStage(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args)
{
    // The four values are a texture coordinate, a texture map and the scales for S and T. Both
    // scales go through the last branch.
    Translate(compiler, prop, args, EXACTLY, 4, "params must have 4 arguments", true, 4,
              [&](size_t pos, const AbstractNodePtr& v) {
                  float f;
                  if (pos == 0)
                      Index(compiler, v, args, GX_TEXCOORD0,
                            [](int n) { return int(GXMappings::getCoordStage(n < 0 ? 99 : n)); });
                  else if (pos == 1)
                      Index(compiler, v, args, GX_TEXMAP0,
                            [](int n) { return int(GXMappings::getMAPID(n < 0 ? 99 : n)); });
                  else if (Reader::getFloat(v, &f))
                      args.push_back(Any(ScaleOf(f)));
                  else
                      Reject(compiler, v, args, Any(int(GX_ITS_1)));
              });
}

void WHIScriptTranslator::translateIndirectMtx(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args)
{
    const ValueRule floats = Floats(compiler, args);
    Translate(compiler, prop, args, AT_LEAST, 2, "params must have more than 2 arguments", true, SIZE_MAX,
              [&](size_t pos, const AbstractNodePtr& v) {
                  int n;
                  // Both ends of the range are accepted: 46 passes, while 47 is rejected and
                  // replaced by 1. A number that does not read as an integer is rejected in the
                  // same way. A variable skips this check because Translate takes it earlier.
                  if (pos > 0)
                      floats(pos, v);
                  else if (Reader::getInt(v, &n) && n >= -17 && n <= 46)
                      args.push_back(Any(n));
                  else
                      Reject(compiler, v, args, Any(1));
              });
}

// ---- "tev" -----------------------------------------------------------------------------

void WHITEVTranslator::translate(ScriptCompiler* compiler, const AbstractNodePtr& node)
{
    // Fires one event per recognized property and closes the block with addTEVStage. The listener
    // thus receives a stage's settings before the event that adds the stage.
    ObjectAbstractNode* obj = static_cast<ObjectAbstractNode*>(node.get());
    // Remembers whether the block has an "indirect" line, because a stage without one must say so
    // explicitly at the end.
    bool indirect = false;
    for (const AbstractNodePtr& child : obj->children)
    {
        if (child->type != ANT_PROPERTY)
            continue;
        PropertyAbstractNode* prop = static_cast<PropertyAbstractNode*>(child.get());
        WHIArgs args;
        const char* event = nullptr;
        switch (WHIScriptCompiler::wordOf(prop->id))
        {
        case WHI_COLOR_PARAM:
            // Colour and alpha inputs share one parser; the last argument selects which set of GX
            // constants is used and which words are allowed.
            translateParam(compiler, prop, args, 1), event = "tevColorParam";
            break;
        case WHI_ALPHA_PARAM:
            translateParam(compiler, prop, args, 0), event = "tevAlphaParam";
            break;
        case WHI_COLOR_OP:
            // Colour and alpha operations have the same five values, so only the event name
            // differs.
            translateOP(compiler, prop, args), event = "tevColorOP";
            break;
        case WHI_ALPHA_OP:
            translateOP(compiler, prop, args), event = "tevAlphaOP";
            break;
        case WHI_ORDER:
            translateOrder(compiler, prop, args), event = "tevOrder";
            break;
        case WHI_SWAP:
            translateSwap(compiler, prop, args), event = "tevSwap";
            break;
        case WHI_INDIRECT:
            translateIndirect(compiler, prop, args), event = "tevIndirectOn";
            // Set by the mere presence of the line, even when its values were rejected, so a block
            // never sends both the on and the off event.
            indirect = true;
            break;
        case WHI_KONST_COLOR:
            translateKonstColorSelect(compiler, prop, args), event = "tevKonstColorSelect";
            break;
        case WHI_KONST_ALPHA:
            translateKonstAlphaSelect(compiler, prop, args), event = "tevKonstAlphaSelect";
            break;
        default:
            compiler->addError(ScriptCompiler::CE_UNEXPECTEDTOKEN, prop->file, prop->line,
                               "token \"" + prop->name + "\" is not recognized");
            break;
        }
        if (event)
            Fire(compiler, child, event, args);
    }
    WHIArgs none;
    // Sends the off event so that the stage's indirect state is stated in either case, and does so
    // before the stage is added.
    if (!indirect)
        Fire(compiler, node, "tevIndirectOff", none);
    // Has to be the last event of the block. Its source is the block itself, so an error raised
    // here points to the "tev" line and not to one of its properties.
    Fire(compiler, node, "addTEVStage", none);
}

void WHITEVTranslator::translateParam(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args, int color)
{
    // The four values are the inputs a, b, c and d of the stage, and the same words are allowed in
    // each position.
    Translate(compiler, prop, args, EXACTLY, 4, "params must have 4 arguments", true, 4,
              [&](size_t, const AbstractNodePtr& v) {
                  // Both constants are looked up together and the choice is made afterwards.
                  // Negative numbers mark failure because 0 is a real input in both enums, which
                  // is why the tests below use >= 0.
                  int cc = -1, ca = -1; // -1: not accepted; -2: colour only
                  const uint32 builtin = BuiltinId(v);
                  // "zero" and "one" belong to the engine's vocabulary and are compared by engine
                  // id; the language's own table does not know them.
                  if (builtin == ID_ZERO)
                      cc = GX_CC_ZERO, ca = GX_CA_ZERO;
                  else if (builtin == ID_ONE)
                      cc = GX_CC_ONE, ca = -2;
                  else
                      switch (Word(v))
                      {
                      // The alpha unit has no input for a half, a one or a colour triple, hence
                      // the -2 on these entries.
                      case WHI_HALF: cc = GX_CC_HALF, ca = -2; break;
                      case WHI_PREV_COLOR: cc = GX_CC_CPREV, ca = -2; break;
                      case WHI_PREV_ALPHA: cc = GX_CC_APREV, ca = GX_CA_APREV; break;
                      case WHI_RAS_COLOR: cc = GX_CC_RASC, ca = -2; break;
                      case WHI_RAS_ALPHA: cc = GX_CC_RASA, ca = GX_CA_RASA; break;
                      case WHI_TEX_COLOR: cc = GX_CC_TEXC, ca = -2; break;
                      case WHI_TEX_ALPHA: cc = GX_CC_TEXA, ca = GX_CA_TEXA; break;
                      case WHI_REG0_COLOR: cc = GX_CC_C0, ca = -2; break;
                      case WHI_REG1_COLOR: cc = GX_CC_C1, ca = -2; break;
                      case WHI_REG2_COLOR: cc = GX_CC_C2, ca = -2; break;
                      case WHI_REG0_ALPHA: cc = GX_CC_A0, ca = GX_CA_A0; break;
                      case WHI_REG1_ALPHA: cc = GX_CC_A1, ca = GX_CA_A1; break;
                      case WHI_REG2_ALPHA: cc = GX_CC_A2, ca = GX_CA_A2; break;
                      case WHI_REG_KONST: cc = GX_CC_KONST, ca = GX_CA_KONST; break;
                      default: break;
                      }
                  // With "half" as an example, color_param appends GX_CC_HALF, while alpha_param
                  // rejects it, appends GX_CA_ZERO and says that the word is not valid for alpha.
                  if (color)
                  {
                      if (cc >= 0)
                          args.push_back(Any(cc));
                      else
                          Reject(compiler, v, args, Any(int(GX_CC_ZERO)));
                  }
                  else if (ca >= 0)
                      args.push_back(Any(ca));
                  else
                      Reject(compiler, v, args, Any(int(GX_CA_ZERO)),
                             ca == -2 ? " is not a valid type for alpha" : " is not a valid type");
              });
}

void WHITEVTranslator::translateOP(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args)
{
    // The values are operation, bias, scale, clamp flag and output register, in that order.
    Translate(compiler, prop, args, EXACTLY, 5, "params must have 5 arguments", true, 5,
              [&](size_t pos, const AbstractNodePtr& v) {
                  float f;
                  int i;
                  switch (pos)
                  {
                  case 0:
                  {
                      // Listed in the order of the words from comp_r8_gt on. A table is needed
                      // because GX does not number its comparisons in that order, so adding the
                      // offset to the first constant would pick wrong ones.
                      static const GXTevOp compares[] = {
                          GX_TEV_COMP_R8_GT,    GX_TEV_COMP_R8_EQ,    GX_TEV_COMP_A8_GT,   GX_TEV_COMP_A8_EQ,
                          GX_TEV_COMP_GR16_GT,  GX_TEV_COMP_GR16_EQ,  GX_TEV_COMP_BGR24_GT, GX_TEV_COMP_BGR24_EQ,
                          GX_TEV_COMP_RGB8_GT,  GX_TEV_COMP_RGB8_EQ};
                      // "add" and "subtract" are engine words, so they go by engine id, and the
                      // comparisons go by the language's range.
                      if (BuiltinId(v) == ID_ADD)
                          args.push_back(Any(int(GX_TEV_ADD)));
                      else if (BuiltinId(v) == ID_SUBTRACT)
                          args.push_back(Any(int(GX_TEV_SUB)));
                      else if ((i = InRange(v, WHI_COMP_R8_GT, 10)) >= 0)
                          args.push_back(Any(int(compares[i])));
                      else
                          Reject(compiler, v, args, Any(int(GX_TEV_ADD)));
                      break;
                  }
                  case 1:
                      // The limits lie halfway between the three biases the hardware has, so a
                      // float need not match exactly: 0.5 gives GX_TB_ADDHALF, -0.5 gives
                      // GX_TB_SUBHALF, and everything from -0.25 to 0.25 gives GX_TB_ZERO.
                      if (Reader::getFloat(v, &f))
                          args.push_back(Any(int(f < -0.25f ? GX_TB_SUBHALF : f > 0.25f ? GX_TB_ADDHALF : GX_TB_ZERO)));
                      else
                          Reject(compiler, v, args, Any(int(GX_TB_ZERO)));
                      break;
                  case 2:
                      if (Reader::getFloat(v, &f))
                          args.push_back(Any(int(f < -0.25f ? GX_CS_DIVIDE_2
                                                 : f > 3.0f ? GX_CS_SCALE_4
                                                 : f > 1.5f ? GX_CS_SCALE_2
                                                            : GX_CS_SCALE_1)));
                      else
                          Reject(compiler, v, args, Any(int(GX_CS_SCALE_1)));
                      break;
                  case 3:
                      Flag(compiler, v, args);
                      break;
                  default:
                      // The words reg_prev, reg_0, reg_1 and reg_2 follow the GX order, so "reg_1"
                      // has offset 2 and gives GX_TEVREG1.
                      if ((i = InRange(v, WHI_REG_PREV, 4)) >= 0)
                          args.push_back(Any(int(GX_TEVPREV + i)));
                      else
                          Reject(compiler, v, args, Any(int(GX_TEVPREV)));
                      break;
                  }
              });
}

void WHITEVTranslator::translateOrder(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args)
{
    // The values are texture coordinate, texture map and colour channel. A stage that reads no
    // texture names the null words in the first two places.
    Translate(compiler, prop, args, EXACTLY, 3, "params must have 3 arguments", true, 3,
              [&](size_t pos, const AbstractNodePtr& v) {
                  if (pos == 0)
                  {
                      // The null word has to be caught before Index, which accepts numbers only. A
                      // value that is neither falls back to the same null constant.
                      if (Word(v) == WHI_COORD_NULL)
                          args.push_back(Any(int(GX_TEXCOORD_NULL)));
                      else
                          Index(compiler, v, args, GX_TEXCOORD_NULL,
                                [](int n) { return int(GXMappings::getCoordStage(n < 0 ? 99 : n)); });
                      return;
                  }
                  if (pos == 1)
                  {
                      if (Word(v) == WHI_MAP_NULL)
                          args.push_back(Any(int(GX_TEXMAP_NULL)));
                      else
                          Index(compiler, v, args, GX_TEXMAP_NULL,
                                [](int n) { return int(GXMappings::getMAPID(n < 0 ? 99 : n)); });
                      return;
                  }
                  // -1 means "no such word"; it cannot be 0, because GX_COLOR0 is 0.
                  int channel = -1;
                  switch (Word(v))
                  {
                  // "color_0" means a rasterized channel here, whereas in tex_coord_gen the same
                  // word is a coordinate source and becomes GX_TG_COLOR0.
                  case WHI_COLOR_0: channel = GX_COLOR0; break;
                  case WHI_COLOR_1: channel = GX_COLOR1; break;
                  case WHI_ALPHA_0: channel = GX_ALPHA0; break;
                  case WHI_ALPHA_1: channel = GX_ALPHA1; break;
                  case WHI_COLOR_0_ALPHA_0: channel = GX_COLOR0A0; break;
                  case WHI_COLOR_1_ALPHA_1: channel = GX_COLOR1A1; break;
                  case WHI_COLOR_ZERO: channel = GX_COLOR_ZERO; break;
                  case WHI_ALPHA_BUMP: channel = GX_ALPHA_BUMP; break;
                  case WHI_ALPHA_BUMP_N: channel = GX_ALPHA_BUMPN; break;
                  case WHI_COLOR_NULL: channel = GX_COLOR_NULL; break;
                  default: break;
                  }
                  if (channel >= 0)
                      args.push_back(Any(channel));
                  else
                      Reject(compiler, v, args, Any(int(GX_COLOR_NULL)));
              });
}

void WHITEVTranslator::translateSwap(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args)
{
    // Both values are swap table numbers, one for the rasterized colour and one for the texture
    // colour, so one rule serves both positions.
    Translate(compiler, prop, args, EXACTLY, 2, "params must have 2 arguments", true, 2,
              [&](size_t, const AbstractNodePtr& v) {
                  Index(compiler, v, args, GX_TEV_SWAP0,
                        [](int n) { return int(GXMappings::getTevSwapSel(n < 0 ? 99 : n)); });
              });
}

void WHITEVTranslator::translateIndirect(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args)
{
    // In order: indirect stage, format, bias, matrix, wrap for S, wrap for T, two flags and the
    // alpha selection.
    Translate(compiler, prop, args, EXACTLY, 9, "params must have 9 arguments", true, 9,
              [&](size_t pos, const AbstractNodePtr& v) {
                  // Cases that pick from words leave their result in `i` and their substitute in
                  // `fallback` for the shared ending; the index and flag cases append for
                  // themselves and return.
                  int i = -1, fallback = 0;
                  switch (pos)
                  {
                  case 0:
                      Index(compiler, v, args, GX_INDTEXSTAGE0,
                            [](int n) { return int(GXMappings::getIndTexStageID(n < 0 ? 99 : n)); });
                      return;
                  case 1:
                      // GX numbers the formats from 0 in the order of the words, so the offset is
                      // already the constant: "itf_4" gives 2. The wrap and alpha words below work
                      // the same way.
                      i = InRange(v, WHI_ITF_8, 4), fallback = GX_ITF_8;
                      break;
                  case 2:
                  {
                      // The script lists single axes before pairs, but GX numbers the biases as a
                      // bit mask with S and T together ahead of U. "bias_u" has offset 3, which as
                      // a plain number would mean S and T, so the table translates it.
                      static const int biases[] = {GX_ITB_NONE, GX_ITB_S,  GX_ITB_T,  GX_ITB_U,
                                                   GX_ITB_ST,   GX_ITB_SU, GX_ITB_TU, GX_ITB_STU};
                      i = InRange(v, WHI_BIAS_NONE, 8), fallback = GX_ITB_NONE;
                      // Only a valid offset may index the table; -1 has to pass through untouched
                      // to reach the rejection below.
                      if (i >= 0)
                          i = biases[i];
                      break;
                  }
                  case 3:
                  {
                      // GX leaves gaps between the plain, S and T groups of matrices, so the
                      // offset cannot serve as the constant from mtx_s0 on.
                      static const int matrices[] = {GX_ITM_OFF, GX_ITM_0,  GX_ITM_1,  GX_ITM_2,  GX_ITM_S0,
                                                     GX_ITM_S1,  GX_ITM_S2, GX_ITM_T0, GX_ITM_T1, GX_ITM_T2};
                      i = InRange(v, WHI_MTX_OFF, 10), fallback = GX_ITM_OFF;
                      if (i >= 0)
                          i = matrices[i];
                      break;
                  }
                  case 4:
                  case 5:
                      i = InRange(v, WHI_WRAP_OFF, 7), fallback = GX_ITW_OFF;
                      break;
                  case 6:
                  case 7:
                      Flag(compiler, v, args);
                      return;
                  default:
                      i = InRange(v, WHI_ALPHA_OFF, 4), fallback = GX_ITBA_OFF;
                      break;
                  }
                  // One test covers every word case, since the GX constants used here are not
                  // negative.
                  if (i >= 0)
                      args.push_back(Any(i));
                  else
                      Reject(compiler, v, args, Any(fallback));
              });
}

namespace
{
// The 16 component words and the eight fractions: the selector, or -1.
int KonstComponent(const AbstractNodePtr& v, int firstComponent, int eighths)
{
    int i;
    // The colour index runs fastest, in the words as in GX: "konst_2_G" is offset 6, four R words
    // and then the third G word, and gives the first selector plus 6.
    if ((i = InRange(v, WHI_KONST_0_R, 16)) >= 0)
        return firstComponent + i;
    // The words climb from 1/8 while the selectors fall: "konst_3_8" is offset 2 and gives eighths
    // - 2, and "konst_8_8" ends at eighths - 7. That last selector is 0, so "not found" has to be
    // -1.
    if ((i = InRange(v, WHI_KONST_1_8, 8)) >= 0)
        return eighths - i; // 1/8 is the largest selector value
    return -1;
}
} // namespace

void WHITEVTranslator::translateKonstColorSelect(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args)
{
    Translate(compiler, prop, args, EXACTLY, 1, "params must have 1 arguments", true, 1,
              [&](size_t, const AbstractNodePtr& v) {
                  int sel = KonstComponent(v, GX_TEV_KCSEL_K0_R, GX_TEV_KCSEL_1_8);
                  int i;
                  // A whole constant colour, "konst_0" to "konst_3", is tried only when the
                  // component and fraction words did not match.
                  if (sel < 0 && (i = InRange(v, WHI_KONST_0, 4)) >= 0)
                      sel = GX_TEV_KCSEL_K0 + i;
                  if (sel >= 0)
                      args.push_back(Any(sel));
                  else
                      Reject(compiler, v, args, Any(int(GX_TEV_KCSEL_8_8)));
              });
}

void WHITEVTranslator::translateKonstAlphaSelect(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args)
{
    Translate(compiler, prop, args, EXACTLY, 1, "params must have 1 arguments", true, 1,
              [&](size_t, const AbstractNodePtr& v) {
                  // Alpha needs a single component, so the whole-colour words are not tried and
                  // "konst_0" is rejected here although konst_color accepts it.
                  const int sel = KonstComponent(v, GX_TEV_KASEL_K0_R, GX_TEV_KASEL_1_8);
                  if (sel >= 0)
                      args.push_back(Any(sel));
                  else
                      Reject(compiler, v, args, Any(int(GX_TEV_KASEL_8_8)));
              });
}

// ---- manager ---------------------------------------------------------------------------

ScriptTranslator* WHIScriptTranslatorManager::getTranslator(const AbstractNodePtr& node)
{
    // Only object nodes have a class id of this kind; for other nodes the cast below would be
    // invalid.
    if (node->type != ANT_OBJECT)
        return nullptr;
    switch (WHIScriptCompiler::wordOf(static_cast<ObjectAbstractNode*>(node.get())->id))
    {
    case WHI_WHI_PROGRAM:
        // The translators are members of the manager, so callers borrow the pointer and must not
        // delete it or keep it beyond the manager's life.
        return &mWHITranslator;
    case WHI_TEV:
        return &mWHITEVTranslator;
    default:
        // Null means the class is not one of this language's, which leaves the node to other
        // managers.
        return nullptr;
    }
}
} // namespace Ogre
