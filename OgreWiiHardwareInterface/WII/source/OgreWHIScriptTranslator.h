// Translators of the "whi" language: every property of a "whi_program" or "tev" object becomes
// one event with its arguments, fired to the compiler's listener (the program).
#pragma once

#include "OgreWHIScriptCompiler.h"

#include <OgreScriptTranslator.h>

namespace Ogre
{
// Translates parsed script nodes into argument vectors. Each of the two translators takes a whole
// object node in translate(), while the static helpers take a single property node and a WHIArgs
// vector by non-const reference, through which the arguments for that statement travel back. Being
// static, the helpers can't keep anything in a translator between statements, so what they need
// comes through the compiler, the node and the vector. The manager owns one translator of each
// kind and chooses by node.
typedef std::vector<Any> WHIArgs;

class WHIScriptTranslator : public ScriptTranslator
{
public:
    void translate(ScriptCompiler* compiler, const AbstractNodePtr& node) override;

    static void translateVar(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args);
    static void translateDither(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args);
    static void translateTexCoordGen(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args);
    static void translateTexMtx(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args);
    // A variable can stand in for several values: `register 1 tint` with a float4 ends as a
    // command of five parameters, the register and four components.
    static void translateRegister(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args);
    static void translateKonstRegister(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args);
    static void translateIndirectStage(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args);
    static void translateIndirectMtx(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args);
};

class WHITEVTranslator : public ScriptTranslator
{
public:
    void translate(ScriptCompiler* compiler, const AbstractNodePtr& node) override;

    // `color`: 1 for the colour inputs, 0 for alpha.
    static void translateParam(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args, int color);
    static void translateOP(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args);
    static void translateOrder(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args);
    static void translateSwap(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args);
    static void translateIndirect(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args);
    static void translateKonstColorSelect(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args);
    static void translateKonstAlphaSelect(ScriptCompiler* compiler, PropertyAbstractNode* prop, WHIArgs& args);
};

// Answers for the language's two objects only.
class WHIScriptTranslatorManager : public ScriptTranslatorManager
{
public:
    // Has to agree with the number of translator members below.
    size_t getNumTranslators() const { return 2; }
    ScriptTranslator* getTranslator(const AbstractNodePtr& node) override;

private:
    // Held by value, so a pointer to either translator is good only while the manager lives.
    WHIScriptTranslator mWHITranslator;
    WHITEVTranslator mWHITEVTranslator;
};
} // namespace Ogre
