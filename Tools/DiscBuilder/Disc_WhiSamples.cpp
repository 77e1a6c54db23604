// Materials whose passes run shader-script programs: each program uses a different part of
// the language (variables of each kind, one to four stages, indirect stages, post matrices,
// konst registers), and the materials bind them with parameters.
#include "DiscBuilder.h"
#include "TplWriter.h"

#include <string>

namespace
{
// One stage that modulates the texture with the rasterised colour.
const char* const MODULATE_WHI = R"(// The texture times the lit colour.
whi_program Modulate
{
    tex_coord_gen 2x4 tex_0
    dither on
    tev
    {
        order 0 0 color_0_alpha_0
        color_param zero tex_color ras_color zero
        alpha_param zero tex_alpha ras_alpha zero
        color_op add 0 1 true reg_prev
        alpha_op add 0 1 true reg_prev
    }
}
)";

// A tint from the material, a konst colour and a swapped alpha over two stages.
const char* const TINTED_WHI = R"(// The texture tinted by a register the material sets, then faded by a konst colour.
whi_program Tinted
{
    var float4 tint
    var float1 fade
    var int1 swapTable
    tex_coord_gen 2x4 tex_0 identity false identity
    register 0 tint
    konst_register 1 0.5 0.5 0.5 fade
    tev
    {
        order 0 0 color_0_alpha_0
        color_param zero tex_color reg0_color zero
        alpha_param zero tex_alpha reg0_alpha zero
        color_op add 0 1 true reg_prev
        alpha_op add 0 1 true reg_prev
    }
    tev
    {
        order coord_null map_null color_null
        konst_color konst_1
        konst_alpha konst_1_A
        swap 0 swapTable
        color_param zero prev_color reg_konst zero
        alpha_param zero prev_alpha reg_konst zero
        color_op add 0 1 true reg_prev
        alpha_op add 0 1 true reg_prev
    }
}
)";

// The texture offset by an indirect lookup of itself, through a scaled texture matrix.
const char* const BUMPED_WHI = R"(// An indirect offset through a texture and post-transform matrix.
whi_program Bumped
{
    var mtx_2x4 uvMatrix
    tex_mtx 2x4 uvMatrix
    tex_postmtx 3x4 1 0 0 0 0 1 0 0 0 0 1 0
    tex_coord_gen 2x4 tex_0 0 false 0
    tex_coord_gen 2x4 tex_0 identity false 0
    indirect_stage 1 0 2 2
    indirect_mtx 1 0.5 0 0 0 0.5 0
    tev
    {
        order 0 0 color_0_alpha_0
        indirect 0 itf_8 bias_st mtx_0 wrap_off wrap_off off off alpha_off
        color_param zero tex_color ras_color zero
        alpha_param zero zero zero ras_alpha
        color_op add 0 1 true reg_prev
        alpha_op add 0 1 true reg_prev
    }
}
)";

// Four stages: two colour registers, a compare and a halving, each selected by the material.
const char* const FOUR_STAGES_WHI = R"(// Four stages that mix two registers into the texture.
whi_program FourStages
{
    var float4 first
    var float3 second
    var int1 scale
    tex_coord_gen 2x4 tex_0
    register 1 first
    register 2 second[0] second[1] second[2] 1
    konst_register 0 1 1 1 1
    konst_register 3 0.25 0.5 0.75 1
    dither off
    tev
    {
        order 0 0 color_0_alpha_0
        color_param zero tex_color ras_color zero
        alpha_param zero tex_alpha ras_alpha zero
        color_op add 0 1 true reg_0
        alpha_op add 0 1 true reg_0
    }
    tev
    {
        order coord_null map_null color_null
        color_param zero reg0_color reg1_color zero
        alpha_param zero reg0_alpha reg1_alpha zero
        color_op add 0 1 true reg_prev
        alpha_op add 0 1 true reg_prev
    }
    tev
    {
        order coord_null map_null color_null
        konst_color konst_3
        color_param prev_color reg2_color reg_konst zero
        alpha_param prev_alpha zero zero zero
        color_op comp_rgb8_gt 0 1 true reg_prev
        alpha_op add 0 1 true reg_prev
    }
    tev
    {
        order coord_null map_null color_null
        color_param zero prev_color half zero
        alpha_param zero zero zero prev_alpha
        color_op add 0 scale true reg_prev
        alpha_op add 0 1 true reg_prev
    }
}
)";

const char* const WHI_MATERIAL = R"(// Materials whose passes run the shader-script programs; all draw one checker texture.
fragment_program WhiSamples/ModulateFP whi
{
    source Modulate.whi
}

fragment_program WhiSamples/TintedFP whi
{
    source Tinted.whi
}

fragment_program WhiSamples/BumpedFP whi
{
    source Bumped.whi
}

fragment_program WhiSamples/FourStagesFP whi
{
    source FourStages.whi
}

material WhiSamples/Modulate
{
    technique
    {
        pass
        {
            texture_unit
            {
                texture whi_checker.tpl
            }
            fragment_program_ref WhiSamples/ModulateFP
            {
            }
        }
    }
}

material WhiSamples/Tinted
{
    technique
    {
        pass
        {
            texture_unit
            {
                texture whi_checker.tpl
            }
            fragment_program_ref WhiSamples/TintedFP
            {
                param_named tint float4 1 0.5 0.25 1
                param_named fade float 0.75
                param_named swapTable int 2
            }
        }
    }
}

material WhiSamples/Bumped
{
    technique
    {
        pass
        {
            texture_unit
            {
                texture whi_checker.tpl
            }
            fragment_program_ref WhiSamples/BumpedFP
            {
                param_named uvMatrix float8 2 0 0 0 0 2 0 0
            }
        }
    }
}

material WhiSamples/FourStages
{
    technique
    {
        pass
        {
            texture_unit
            {
                texture whi_checker.tpl
            }
            fragment_program_ref WhiSamples/FourStagesFP
            {
                param_named first float4 0.5 0.25 1 1
                param_named second float3 0 0.5 1
                param_named scale int 1
            }
        }
    }
}
)";

// In a folder of their own beside the common data: a root without the plug-in (the engine
// tests' roots) loads the common materials without meeting the language.
// An I8 checker of 16 x 16 texels in squares of four.
std::vector<uint8_t> MakeChecker()
{
    DiscBuilder::TplImage image{GX_TF_I8, 16, 16, {{}}};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.levels[0].push_back(((x / 4 + y / 4) % 2) ? 230 : 40);
    return DiscBuilder::MakeTpl({image});
}

void WriteWhiSamples(const std::string& discRoot)
{
    const std::string common = discRoot + "/Data/WhiSamples/";
    DiscBuilder::WriteBytes(common + "whi_checker.tpl", MakeChecker());
    DiscBuilder::WriteText(common + "Modulate.whi", MODULATE_WHI);
    DiscBuilder::WriteText(common + "Tinted.whi", TINTED_WHI);
    DiscBuilder::WriteText(common + "Bumped.whi", BUMPED_WHI);
    DiscBuilder::WriteText(common + "FourStages.whi", FOUR_STAGES_WHI);
    DiscBuilder::WriteText(common + "WhiSamples.material", WHI_MATERIAL);
}
} // namespace

QRO_DISC_WRITER("WhiSamples", WriteWhiSamples);
