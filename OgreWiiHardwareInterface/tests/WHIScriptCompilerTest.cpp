/*
 * Compiles small whi_program sources from strings and compares the recorded events and errors with
 * expected ones. The helpers wrap a property in the blocks it needs, WHICompile runs a fresh
 * compiler over the text, and arguments are compared as text. One table covers single properties
 * with their defaults, fallbacks and messages. The other tests cover what depends on more than one
 * line: how a tev block ends, where a variable becomes known, recovery after unknown words, and
 * the numbering of the language's words.
 */
#include "WHITestRoot.h"

#include "gx/gx_indirect.h"

#include <gtest/gtest.h>

namespace
{
using Ogre::ScriptCompiler;

std::string Program(const std::string& body)
{
    return "whi_program p\n{\n" + body + "\n}\n";
}
std::string Tev(const std::string& body)
{
    return Program("tev\n{\n" + body + "\n}");
}
// Formats integers as WHIArgsText formats int arguments, so both sides compare as strings: {1, 0}
// becomes "1 0", and an empty list gives an empty string.
std::string Ints(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += (out.empty() ? "" : " ") + std::to_string(v);
    return out;
}

// One source and what its compilation must report. The named event has to occur exactly once;
// other events, such as the addTEVStage that closes a tev block, are not compared.
struct Case
{
    const char* what;
    std::string source;
    const char* event;
    // Floats carry an "f" and strings are quoted, so "46 f1" is an int followed by a float. Empty
    // means that the event comes with no arguments.
    std::string args;        // expected arguments of the first such event
    // Compared with the whole message, not just with its end.
    std::string errorSuffix; // expected text of the only error, or empty for none
    Ogre::uint32 code;
};

// A rejected value does not suppress its event: the row expects one error and an event with a
// fallback in that position, as "konst_0" in konst_alpha gives GX_TEV_KASEL_8_8. Too few values
// give an error and an event without arguments. Some out-of-range numbers fall back with no error
// at all: register 5 becomes GX_TEVREG0 and swap table 9 becomes GX_TEV_SWAP0.
TEST(WHIScriptCompiler, PropertiesYieldTheirEventsArgumentsAndErrors)
{
    // Some expected numbers are derived. Post matrix 19 is GX_PTTEXMTX0 + 57, since 19 * 3 = 57.
    // Indirect scales go up to the next power of two, so 3 gives GX_ITS_4 and 200 gives
    // GX_ITS_256, while 0 and -4 give GX_ITS_1. konst_2_B is GX_TEV_KCSEL_K0_R + 10, because the
    // selectors run through four registers per component: blue is 2 * 4, plus 2 for the register.
    // Exponents -17 and 46 are accepted, and 47 is replaced by 1 with an error. A colour scale of
    // -1 means divide by 2, but 0.5 stays at 1.
    const Case cases[] = {
        {"order and tex_coord_gen share words", Tev("order 0 0 color_0"), "tevOrder",
         Ints({GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0}), "", 0},
        {"color_1 as a generation source", Program("tex_coord_gen 2x4 color_1"), "texCoordGen",
         Ints({GX_TG_MTX2x4, GX_TG_COLOR1, GX_IDENTITY, 0, GX_PTIDENTITY}), "", 0},
        {"tex_coord_gen defaults", Program("tex_coord_gen 2x4 tex_0"), "texCoordGen",
         Ints({GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY}), "", 0},
        {"tex_coord_gen matrix number", Program("tex_coord_gen 3x4 nrm 2"), "texCoordGen",
         Ints({GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX2, 0, GX_PTIDENTITY}), "", 0},
        {"tex_coord_gen all five, extra ignored", Program("tex_coord_gen bump3 texcoord_6 identity on 19 7"),
         "texCoordGen", Ints({GX_TG_BUMP0 + 3, GX_TG_TEXCOORD0 + 6, GX_IDENTITY, 1, GX_PTTEXMTX0 + 57}), "", 0},
        {"scale 0.5 stays 1", Tev("color_op add 0 0.5 true reg_prev"), "tevColorOP",
         Ints({GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV}), "", 0},
        {"scale -1, bias 0.5", Tev("color_op subtract 0.5 -1 false reg_0"), "tevColorOP",
         Ints({GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_DIVIDE_2, 0, GX_TEVREG0}), "", 0},
        {"scale 2, bias -0.5", Tev("alpha_op comp_a8_gt -0.5 2 on reg_2"), "tevAlphaOP",
         Ints({GX_TEV_COMP_A8_GT, GX_TB_SUBHALF, GX_CS_SCALE_2, 1, GX_TEVREG2}), "", 0},
        {"scale 4, bias 0.25", Tev("color_op comp_bgr24_eq 0.25 4 off reg_1"), "tevColorOP",
         Ints({GX_TEV_COMP_BGR24_EQ, GX_TB_ZERO, GX_CS_SCALE_4, 0, GX_TEVREG1}), "", 0},
        {"indirect scales 3 and 200", Program("indirect_stage 1 2 3 200"), "indirectStage",
         Ints({GX_TEXCOORD1, GX_TEXMAP2, GX_ITS_4, GX_ITS_256}), "", 0},
        {"indirect scale 0", Program("indirect_stage 0 0 0 -4"), "indirectStage",
         Ints({GX_TEXCOORD0, GX_TEXMAP0, GX_ITS_1, GX_ITS_1}), "", 0},
        {"exponent -17", Program("indirect_mtx -17 0.5"), "indirectMtx", "-17 f0.5", "", 0},
        {"exponent 46", Program("indirect_mtx 46 1"), "indirectMtx", "46 f1", "", 0},
        {"exponent 47", Program("indirect_mtx 47 1"), "indirectMtx", "1 f1", "47 is not a valid type",
         ScriptCompiler::CE_INVALIDPARAMETERS},
        {"tex_color refused for alpha", Tev("alpha_param tex_color tex_alpha ras_alpha zero"), "tevAlphaParam",
         Ints({GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO}), "tex_color is not a valid type for alpha",
         ScriptCompiler::CE_INVALIDPARAMETERS},
        {"colour inputs", Tev("color_param one half reg2_color reg_konst"), "tevColorParam",
         Ints({GX_CC_ONE, GX_CC_HALF, GX_CC_C2, GX_CC_KONST}), "", 0},
        {"unknown input", Tev("color_param zero bogus zero zero"), "tevColorParam",
         Ints({GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO}), "bogus is not a valid type",
         ScriptCompiler::CE_INVALIDPARAMETERS},
        {"konst_0 refused in konst_alpha", Tev("konst_alpha konst_0"), "tevKonstAlphaSelect",
         Ints({GX_TEV_KASEL_8_8}), "konst_0 is not a valid type", ScriptCompiler::CE_INVALIDPARAMETERS},
        {"konst_0 in konst_color", Tev("konst_color konst_0"), "tevKonstColorSelect", Ints({GX_TEV_KCSEL_K0}),
         "", 0},
        {"konst component and fraction", Tev("konst_color konst_2_B"), "tevKonstColorSelect",
         Ints({GX_TEV_KCSEL_K0_R + 10}), "", 0},
        {"konst fraction", Tev("konst_alpha konst_1_8"), "tevKonstAlphaSelect", Ints({GX_TEV_KASEL_1_8}), "", 0},
        {"dither garbage", Program("dither maybe"), "dither", "1", "maybe is not a valid type",
         ScriptCompiler::CE_INVALIDPARAMETERS},
        {"dither off", Program("dither no"), "dither", "0", "", 0},
        {"three-value color_param", Tev("color_param zero zero zero"), "tevColorParam", "",
         "params must have 4 arguments", ScriptCompiler::CE_FEWERPARAMETERSEXPECTED},
        {"register index 5", Program("register 5 1 0 0 1"), "register",
         std::to_string(GX_TEVREG0) + " f1 f0 f0 f1", "", 0},
        {"konst register 3", Program("konst_register 3 0.5"), "konstRegister",
         std::to_string(GX_KCOLOR3) + " f0.5", "", 0},
        {"register index not a number", Program("register red 1"), "register",
         std::to_string(GX_TEVREG0) + " f1", "red is not a valid type", ScriptCompiler::CE_INVALIDPARAMETERS},
        {"tex_mtx shape and values", Program("tex_mtx 2x4 1 0 0 0.5 0 1 0 0.25"), "texMtx",
         "1 f1 f0 f0 f0.5 f0 f1 f0 f0.25", "", 0},
        {"tex_postmtx", Program("tex_postmtx 3x4 1 2"), "texPostMtx", "0 f1 f2", "", 0},
        {"swap tables", Tev("swap 3 9"), "tevSwap", Ints({GX_TEV_SWAP3, GX_TEV_SWAP0}), "", 0},
        {"order nulls and channel", Tev("order coord_null map_null alpha_bump_n"), "tevOrder",
         Ints({GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_ALPHA_BUMPN}), "", 0},
        {"indirect", Tev("indirect 2 itf_5 bias_su mtx_t1 wrap_32 wrap_0 on off alpha_t"), "tevIndirectOn",
         Ints({GX_INDTEXSTAGE2, GX_ITF_5, GX_ITB_SU, GX_ITM_T1, GX_ITW_32, GX_ITW_0, 1, 0, GX_ITBA_T}), "", 0},
        {"var of each kind", Program("var mtx_3x4 m"), "var", std::to_string(Ogre::GCT_MATRIX_3X4) + " 'm'", "",
         0},
        {"var type rejected", Program("var float9 x"), "var", std::to_string(Ogre::GCT_FLOAT1) + " 'x'",
         "float9 is not a valid type", ScriptCompiler::CE_INVALIDPARAMETERS},
        {"var with one value", Program("var float1"), "var", "", "params must have 2 arguments",
         ScriptCompiler::CE_FEWERPARAMETERSEXPECTED},
        // Positions the engine's readers leave unchecked: rejected, with the neighbours' fallback.
        {"bias not a number", Tev("color_op add high 1 true reg_prev"), "tevColorOP",
         Ints({GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV}), "high is not a valid type",
         ScriptCompiler::CE_INVALIDPARAMETERS},
        {"clamp not a switch", Tev("alpha_op add 0 1 7 reg_prev"), "tevAlphaOP",
         Ints({GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 0, GX_TEVPREV}), "7 is not a valid type",
         ScriptCompiler::CE_INVALIDPARAMETERS},
        {"normalise not a switch", Program("tex_coord_gen 2x4 pos 0 perhaps"), "texCoordGen",
         Ints({GX_TG_MTX2x4, GX_TG_POS, GX_TEXMTX0, 0, GX_PTIDENTITY}), "perhaps is not a valid type",
         ScriptCompiler::CE_INVALIDPARAMETERS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const WHIRecording r = WHICompile(c.source);
        const auto events = r.named(c.event);
        // Fatal on purpose, because events[0] is read next.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(WHIArgsText(events[0].args), c.args);
        // A row with neither text nor code expects a compilation with no errors, and there is
        // nothing further to compare.
        if (c.errorSuffix.empty() && c.code == 0)
        {
            EXPECT_TRUE(r.errors.empty()) << (r.errors.empty() ? "" : r.errors[0].message);
            continue;
        }
        // Exactly one error is allowed, so a bad value must not set off further reports from the
        // values after it.
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].code, c.code);
        EXPECT_EQ(r.errors[0].message, c.errorSuffix);
        EXPECT_EQ(r.errors[0].file, "test.whi");
        EXPECT_GT(r.errors[0].line, 1);
    }
}

// The first block has no indirect property and so reports tevIndirectOff just before its
// addTEVStage. The second has two; each reports its own tevIndirectOn, and no tevIndirectOff
// follows.
TEST(WHIScriptCompiler, TevObjectsEndWithIndirectOffUnlessIndirectAndCountStages)
{
    const WHIRecording r = WHICompile(Program("tev\n{\ncolor_param zero zero zero ras_color\n}\n"
                                              "tev\n{\nindirect 0 itf_8 bias_none mtx_0 wrap_off wrap_off off off "
                                              "alpha_off\nindirect 1 itf_8 bias_none mtx_0 wrap_off wrap_off off "
                                              "off alpha_off\n}"));
    std::vector<std::string> names;
    for (const auto& e : r.events)
        names.push_back(e.name);
    // Comparing the full list of names checks the order as well as the absence of extra events.
    EXPECT_EQ(names, (std::vector<std::string>{"tevColorParam", "tevIndirectOff", "addTEVStage", "tevIndirectOn",
                                               "tevIndirectOn", "addTEVStage"}));
    EXPECT_TRUE(r.errors.empty());
}

// The same word is used before and after its declaration, which shows that names are resolved in
// source order and not collected in advance.
TEST(WHIScriptCompiler, VariablesAreReferencesOnlyAfterTheirDeclaration)
{
    const WHIRecording r = WHICompile(Program("register 0 tint\nvar float4 tint\nregister 1 tint\n"
                                              "var int1 sel\ntev\n{\nswap sel tint[2]\n}"));
    const auto registers = r.named("register");
    ASSERT_EQ(registers.size(), 2u);
    // Before its "var" the name is an ordinary (rejected) value.
    EXPECT_EQ(WHIArgsText(registers[0].args), std::to_string(GX_TEVREG0) + " f0");
    // The quotes show that the argument is now a string naming the variable, where the earlier use
    // gave a float.
    EXPECT_EQ(WHIArgsText(registers[1].args), std::to_string(GX_TEVREG1) + " 'tint'");
    // An index stays part of the reference text, and a variable declared at program level is known
    // inside a tev block.
    EXPECT_EQ(WHIArgsText(r.named("tevSwap")[0].args), "'sel' 'tint[2]'");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].message, "tint is not a valid type");
    // "register 0 tint" is the first body line, after the program's header line and its brace.
    EXPECT_EQ(r.errors[0].line, 3);
}

// Unknown words are placed at program level, as an object and inside a tev block, with a valid
// color_op after them to show that translation goes on.
TEST(WHIScriptCompiler, UnknownPropertiesAndObjectsAreNotRecognised)
{
    const WHIRecording r = WHICompile(Program("sparkle 1\nwidget\n{\n}\ntev\n{\nshine on\ncolor_op add 0 1 on reg_prev\n}"));
    // The engine's own parser also reports the unknown object class while it builds the tree.
    std::vector<std::string> ours;
    for (const auto& e : r.errors)
    {
        // This holds for the engine parser's own reports too; the prefix test below then keeps
        // just the messages that begin with "token ".
        EXPECT_EQ(e.code, ScriptCompiler::CE_UNEXPECTEDTOKEN);
        if (e.message.compare(0, 6, "token ") == 0)
            ours.push_back(e.message);
    }
    EXPECT_EQ(ours, (std::vector<std::string>{"token \"sparkle\" is not recognized", "token \"widget\" is not recognized",
                                              "token \"shine\" is not recognized"}));
    // The rest still translates.
    EXPECT_EQ(r.named("tevColorOP").size(), 1u);
    // The block holding the unknown word still counts as a stage.
    EXPECT_EQ(r.named("addTEVStage").size(), 1u);
}

// Checks that word ids form one unbroken run, so an id and its word convert into each other by
// adding or subtracting the first id.
TEST(WHIScriptCompiler, LanguageWordsContinueTheEngineTableAndOnlyTheirObjectsAreTranslated)
{
    // The engine root must exist before a compiler is constructed.
    WHITestRoot::get();
    Ogre::WHIScriptCompiler compiler;
    const Ogre::uint32 first = Ogre::WHIScriptCompiler::wordId(Ogre::WHI_WHI_PROGRAM);
    // Greater than the end marker minus one means at or above the marker, so the run may start on
    // it but cannot overlap a built-in id.
    EXPECT_GT(first, static_cast<Ogre::uint32>(Ogre::ID_END_BUILTIN_IDS) - 1);
    for (int w = 1; w < Ogre::WHI_WORD_COUNT; ++w)
        EXPECT_EQ(Ogre::WHIScriptCompiler::wordId(static_cast<Ogre::WHIWord>(w)), first + w);
    EXPECT_EQ(Ogre::WHIScriptCompiler::wordOf(first + 1), Ogre::WHI_TEV);
    // A material script still compiles with the engine's own compiler and translators.
    WHIRecording r = WHICompile("material WhiPlain\n{\ntechnique\n{\npass\n{\n}\n}\n}\n");
    // A material object is not part of this language, so it must yield no events here.
    EXPECT_TRUE(r.events.empty());
}
} // namespace
