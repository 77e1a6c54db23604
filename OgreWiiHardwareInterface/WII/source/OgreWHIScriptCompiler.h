// The compiler of the "whi" shader-script language: the engine's script compiler with the
// language's words registered, and the names the script declares with "var".
#pragma once

#include <OgreAny.h>
#include <OgreScriptCompiler.h>

#include <map>
#include <vector>

namespace Ogre
{
// The language's words, in the order they are registered.
enum WHIWord
{
    WHI_WHI_PROGRAM,
    WHI_TEV,
    WHI_TEX_COORD_GEN,
    WHI_TEX_MTX,
    WHI_TEX_POSTMTX,
    WHI_INDIRECT_STAGE,
    WHI_INDIRECT_MTX,
    WHI_REGISTER,
    WHI_KONST_REGISTER,
    WHI_DITHER,
    WHI_VAR,
    WHI_INT1, // .. WHI_INT1 + 3
    WHI_FLOAT1 = WHI_INT1 + 4,
    WHI_MTX_2X2 = WHI_FLOAT1 + 4, // nine shapes, 2x2 .. 4x4
    WHI_COLOR_PARAM = WHI_MTX_2X2 + 9,
    WHI_COLOR_OP,
    WHI_ALPHA_PARAM,
    WHI_ALPHA_OP,
    WHI_ORDER,
    WHI_SWAP,
    WHI_INDIRECT,
    WHI_KONST_COLOR,
    WHI_KONST_ALPHA,
    WHI_HALF,
    WHI_PREV_COLOR,
    WHI_PREV_ALPHA,
    WHI_RAS_COLOR,
    WHI_RAS_ALPHA,
    WHI_TEX_COLOR,
    WHI_TEX_ALPHA,
    WHI_REG0_COLOR,
    WHI_REG1_COLOR,
    WHI_REG2_COLOR,
    WHI_REG0_ALPHA,
    WHI_REG1_ALPHA,
    WHI_REG2_ALPHA,
    WHI_REG_KONST,
    WHI_COMP_R8_GT,
    WHI_COMP_R8_EQ,
    WHI_COMP_A8_GT,
    WHI_COMP_A8_EQ,
    WHI_COMP_GR16_GT,
    WHI_COMP_GR16_EQ,
    WHI_COMP_BGR24_GT,
    WHI_COMP_BGR24_EQ,
    WHI_COMP_RGB8_GT,
    WHI_COMP_RGB8_EQ,
    WHI_REG_PREV,
    WHI_REG_0,
    WHI_REG_1,
    WHI_REG_2,
    WHI_COORD_NULL,
    WHI_MAP_NULL,
    WHI_ALPHA_0,
    WHI_ALPHA_1,
    WHI_COLOR_0_ALPHA_0,
    WHI_COLOR_1_ALPHA_1,
    WHI_COLOR_ZERO,
    WHI_ALPHA_BUMP,
    WHI_ALPHA_BUMP_N,
    WHI_COLOR_NULL,
    WHI_SHAPE_2X4,
    WHI_SHAPE_3X4,
    WHI_BUMP0, // .. WHI_BUMP0 + 7
    WHI_SRTG = WHI_BUMP0 + 8,
    WHI_POS,
    WHI_NRM,
    WHI_BINRM,
    WHI_TANGENT,
    WHI_TEX_0, // .. WHI_TEX_0 + 7
    WHI_TEXCOORD_0 = WHI_TEX_0 + 8, // .. + 6
    WHI_COLOR_0 = WHI_TEXCOORD_0 + 7,
    WHI_COLOR_1,
    WHI_IDENTITY,
    WHI_ITF_8,
    WHI_ITF_5,
    WHI_ITF_4,
    WHI_ITF_3,
    WHI_BIAS_NONE, // .. + 7
    WHI_MTX_OFF = WHI_BIAS_NONE + 8,
    WHI_MTX_0,
    WHI_MTX_1,
    WHI_MTX_2,
    WHI_MTX_S0,
    WHI_MTX_S1,
    WHI_MTX_S2,
    WHI_MTX_T0,
    WHI_MTX_T1,
    WHI_MTX_T2,
    WHI_WRAP_OFF, // .. + 6
    WHI_ALPHA_OFF = WHI_WRAP_OFF + 7,
    WHI_ALPHA_S,
    WHI_ALPHA_T,
    WHI_ALPHA_U,
    WHI_KONST_0, // .. + 3
    WHI_KONST_0_R = WHI_KONST_0 + 4, // 16 component words, the colour index fastest
    WHI_KONST_1_8 = WHI_KONST_0_R + 16, // .. WHI_KONST_8_8
    WHI_WORD_COUNT = WHI_KONST_1_8 + 8,
    WHI_NOT_A_WORD = -1
};

class WHIScriptCompiler : public ScriptCompiler
{
public:
    WHIScriptCompiler();

    void insertVar(const String& name) { mVarMap[name] = 0; }
    bool hasVar(const String& name) const { return mVarMap.count(name) != 0; }
    // When the part of `text` before its first "[" is a declared name, appends `text` to
    // `args` and returns true.
    bool isVar(const String& text, std::vector<Any>& args) const;

    // The id of a word of the language (the same in every compiler), and the reverse.
    static uint32 wordId(WHIWord word);
    static WHIWord wordOf(uint32 id);
    static const char* wordText(WHIWord word);

    // The file and line of the property whose event is being fired, for the listener's errors.
    void setEventSource(const String& file, int line)
    {
        mEventFile = file;
        mEventLine = line;
    }
    const String& getEventFile() const { return mEventFile; }
    int getEventLine() const { return mEventLine; }

private:
    String mEventFile;
    int mEventLine = 0;
    std::map<String, int> mVarMap;
};

// One event of a translation: the property's event name and its arguments (int, float or
// the text of a variable reference), fired to the compiler's listener.
class WHIScriptCompilerEvent : public ScriptCompilerEvent
{
public:
    WHIScriptCompilerEvent(const String& name, std::vector<Any>& args) : ScriptCompilerEvent(name), mArgs(args) {}
    std::vector<Any>& mArgs;
};

// Receives the language's events; the "whi" program is one.
class WHIScriptCompilerListener : public ScriptCompilerListener
{
public:
    // Returns true when the event was handled.
    virtual bool handleEvent(ScriptCompiler* compiler, const String& name, std::vector<Any>& args, void* result) = 0;
    bool handleEvent(ScriptCompiler* compiler, ScriptCompilerEvent* evt, void* retval) override;
};
} // namespace Ogre
