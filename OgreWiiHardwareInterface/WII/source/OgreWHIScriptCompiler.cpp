/*
 * Gives the script compiler the vocabulary of the language and remembers which names a script has
 * declared. Constructing a compiler registers the words, and the first one built also fills a
 * shared table that maps words to ids and back. The translators read that table through static
 * functions, so at least one compiler must exist before a lookup can succeed. Events fired during
 * translation reach the listener below, which unpacks the language's own kind and passes it on by
 * name and arguments.
 */
#include "OgreWHIScriptCompiler.h"

#include <array>
#include <mutex>

namespace Ogre
{
namespace
{
// The order must match WHIWord entry for entry, because a word's enum value is its index here.
// Ranges such as bump0 to bump7 must also stay together, since the translators work with offsets
// from the first word.
const char* const kWords[WHI_WORD_COUNT] = {
    "whi_program", "tev", "tex_coord_gen", "tex_mtx", "tex_postmtx", "indirect_stage", "indirect_mtx", "register",
    "konst_register", "dither", "var", "int1", "int2", "int3", "int4", "float1", "float2", "float3", "float4",
    "mtx_2x2", "mtx_2x3", "mtx_2x4", "mtx_3x2", "mtx_3x3", "mtx_3x4", "mtx_4x2", "mtx_4x3", "mtx_4x4",
    "color_param", "color_op", "alpha_param", "alpha_op", "order", "swap", "indirect", "konst_color",
    "konst_alpha", "half", "prev_color", "prev_alpha", "ras_color", "ras_alpha", "tex_color", "tex_alpha",
    "reg0_color", "reg1_color", "reg2_color", "reg0_alpha", "reg1_alpha", "reg2_alpha", "reg_konst",
    "comp_r8_gt", "comp_r8_eq", "comp_a8_gt", "comp_a8_eq", "comp_gr16_gt", "comp_gr16_eq", "comp_bgr24_gt",
    "comp_bgr24_eq", "comp_rgb8_gt", "comp_rgb8_eq", "reg_prev", "reg_0", "reg_1", "reg_2", "coord_null",
    "map_null", "alpha_0", "alpha_1", "color_0_alpha_0", "color_1_alpha_1", "color_zero", "alpha_bump",
    "alpha_bump_n", "color_null", "2x4", "3x4", "bump0", "bump1", "bump2", "bump3", "bump4", "bump5", "bump6",
    "bump7", "srtg", "pos", "nrm", "binrm", "tangent", "tex_0", "tex_1", "tex_2", "tex_3", "tex_4", "tex_5",
    "tex_6", "tex_7", "texcoord_0", "texcoord_1", "texcoord_2", "texcoord_3", "texcoord_4", "texcoord_5",
    "texcoord_6", "color_0", "color_1", "identity", "itf_8", "itf_5", "itf_4", "itf_3", "bias_none", "bias_s",
    "bias_t", "bias_u", "bias_st", "bias_su", "bias_tu", "bias_stu", "mtx_off", "mtx_0", "mtx_1", "mtx_2",
    "mtx_s0", "mtx_s1", "mtx_s2", "mtx_t0", "mtx_t1", "mtx_t2", "wrap_off", "wrap_256", "wrap_128", "wrap_64",
    "wrap_32", "wrap_16", "wrap_0", "alpha_off", "alpha_s", "alpha_t", "alpha_u", "konst_0", "konst_1",
    "konst_2", "konst_3", "konst_0_R", "konst_1_R", "konst_2_R", "konst_3_R", "konst_0_G", "konst_1_G",
    "konst_2_G", "konst_3_G", "konst_0_B", "konst_1_B", "konst_2_B", "konst_3_B", "konst_0_A", "konst_1_A",
    "konst_2_A", "konst_3_A", "konst_1_8", "konst_2_8", "konst_3_8", "konst_4_8", "konst_5_8", "konst_6_8",
    "konst_7_8", "konst_8_8"};

// Registration continues the engine's table in the same order in every compiler, so the ids
// are the same everywhere; the first compiler records them for the translator manager.
struct WordIds
{
    std::array<uint32, WHI_WORD_COUNT> ids{};
    std::map<uint32, WHIWord> words;
};
WordIds& Ids()
{
    static WordIds ids;
    return ids;
}
} // namespace

WHIScriptCompiler::WHIScriptCompiler()
{
    std::array<uint32, WHI_WORD_COUNT> ids;
    for (int w = 0; w < WHI_WORD_COUNT; ++w)
        ids[w] = registerCustomWordId(kWords[w]);
    static std::once_flag once;
    // The table is written once and only read afterwards, so later compilers, on other threads
    // too, leave it alone.
    std::call_once(once, [&ids] {
        WordIds& t = Ids();
        t.ids = ids;
        for (int w = 0; w < WHI_WORD_COUNT; ++w)
            t.words[ids[w]] = static_cast<WHIWord>(w);
    });
}

bool WHIScriptCompiler::isVar(const String& text, std::vector<Any>& args) const
{
    // Indexed references are looked up by their base name: "m[2][1]" is tested as "m". Without a
    // bracket find gives npos and substr keeps the whole text.
    const String name = text.substr(0, text.find('['));
    if (!hasVar(name))
        return false;
    args.push_back(Any(text));
    return true;
}

uint32 WHIScriptCompiler::wordId(WHIWord word)
{
    // Before the first compiler is built the ids are still zero, the same answer as for a value
    // outside the enum.
    return word >= 0 && word < WHI_WORD_COUNT ? Ids().ids[word] : 0;
}

WHIWord WHIScriptCompiler::wordOf(uint32 id)
{
    const auto& words = Ids().words;
    // Id 0 stands for "no id" and must not match an entry.
    const auto it = id ? words.find(id) : words.end();
    return it == words.end() ? WHI_NOT_A_WORD : it->second;
}

const char* WHIScriptCompiler::wordText(WHIWord word)
{
    return word >= 0 && word < WHI_WORD_COUNT ? kWords[word] : "";
}

bool WHIScriptCompilerListener::handleEvent(ScriptCompiler* compiler, ScriptCompilerEvent* evt, void* retval)
{
    // Events of other kinds fail the cast and are reported as not handled.
    if (WHIScriptCompilerEvent* e = dynamic_cast<WHIScriptCompilerEvent*>(evt))
        return handleEvent(compiler, e->mType, e->mArgs, retval);
    return false;
}
} // namespace Ogre
