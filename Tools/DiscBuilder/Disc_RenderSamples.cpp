// Textures and materials that exercise the console render system's texture paths: a cube map
// of six palette files, a mipmapped texture, a manual blend and an environment map.
#include "DiscBuilder.h"
#include "TplWriter.h"

#include <string>
#include <vector>

namespace
{
const char* const SKY_FACES[] = {"_rt", "_lf", "_up", "_dn", "_fr", "_bk"};

const char* const RENDER_SAMPLES_MATERIAL = R"(// Materials that use the render samples' textures.
material RenderSamples/Sky
{
    technique
    {
        pass
        {
            lighting off
            depth_write off
            texture_unit
            {
                cubic_texture sky.tpl combinedUVW
                tex_address_mode clamp
            }
        }
    }
}

material RenderSamples/ManualBlend
{
    technique
    {
        pass
        {
            texture_unit
            {
                texture mipmapped.tpl
            }
            texture_unit
            {
                texture mipmapped.tpl
                colour_op_ex blend_manual src_texture src_current 0.25
            }
        }
    }
}

material RenderSamples/EnvironmentMap
{
    technique
    {
        pass
        {
            texture_unit
            {
                texture mipmapped.tpl
                env_map spherical
            }
        }
    }
}
)";

// One RGBA8 face of a single colour (alpha, red, green, blue per texel).
std::vector<uint8_t> MakeFace(uint8_t r, uint8_t g, uint8_t b)
{
    DiscBuilder::TplImage image{GX_TF_RGBA8, 16, 16, {{}}};
    for (int i = 0; i < 16 * 16; ++i)
        image.levels[0].insert(image.levels[0].end(), {255, r, g, b});
    return DiscBuilder::MakeTpl({image});
}

// An I8 texture of 64 x 64 with three further levels, each a different grey.
std::vector<uint8_t> MakeMipmapped()
{
    DiscBuilder::TplImage image{GX_TF_I8, 64, 64, {}};
    for (int level = 0; level < 4; ++level)
    {
        const size_t side = size_t(64) >> level;
        image.levels.emplace_back(side * side, static_cast<uint8_t>(250 - 60 * level));
    }
    return DiscBuilder::MakeTpl({image});
}

void WriteRenderSamples(const std::string& discRoot)
{
    const std::string common = discRoot + "/Data/Common/";
    for (int face = 0; face < 6; ++face)
        DiscBuilder::WriteBytes(
            common + "sky" + SKY_FACES[face] + ".tpl",
            MakeFace(static_cast<uint8_t>(40 * face), 120, static_cast<uint8_t>(240 - 40 * face)));
    DiscBuilder::WriteBytes(common + "mipmapped.tpl", MakeMipmapped());
    DiscBuilder::WriteText(common + "RenderSamples.material", RENDER_SAMPLES_MATERIAL);
}
} // namespace

QRO_DISC_WRITER("RenderSamples", WriteRenderSamples);
