// The save game's banner images: "banner.tpl" (the 192 x 64 banner) and "icon.tpl" (the 48 x 48
// icon's animation frames), RGB5A3 as the flash memory's banner record holds them.
#include "DiscBuilder.h"
#include "TplWriter.h"

#include <string>

namespace
{
constexpr uint16_t kBannerWidth = 192;
constexpr uint16_t kBannerHeight = 64;
constexpr uint16_t kIconSize = 48;
constexpr int kIconFrames = 4;

// A diagonal stripe pattern shifted by `phase`, so the frames of the icon differ.
DiscBuilder::TplImage Pattern(uint16_t width, uint16_t height, int phase, const uint8_t colour[3])
{
    DiscBuilder::TplImage image{GX_TF_RGB5A3, width, height, {{}}};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const bool stripe = (x + y + static_cast<uint32_t>(phase) * 4) % 16 < 8;
            const uint16_t texel = stripe ? DiscBuilder::ToRGB5A3(colour[0], colour[1], colour[2], 0xFF)
                                          : DiscBuilder::ToRGB5A3(0xFF, 0xFF, 0xFF, 0xFF);
            DiscBuilder::PutU16(image.levels[0], texel);
        }
    return image;
}

void WriteBanner(const std::string& root)
{
    const uint8_t bannerColour[3] = {0x20, 0x40, 0xC0};
    const uint8_t iconColour[3] = {0xE0, 0x80, 0x10};
    DiscBuilder::WriteBytes(root + "/Data/Banner/banner.tpl",
                            DiscBuilder::MakeTpl({Pattern(kBannerWidth, kBannerHeight, 0, bannerColour)}));
    std::vector<DiscBuilder::TplImage> frames;
    for (int i = 0; i < kIconFrames; ++i)
        frames.push_back(Pattern(kIconSize, kIconSize, i, iconColour));
    DiscBuilder::WriteBytes(root + "/Data/Banner/icon.tpl", DiscBuilder::MakeTpl(frames));
}
} // namespace

QRO_DISC_WRITER("Banner", WriteBanner);
