/*
 * Checks the functions that translate engine enums and plain indices into GX constants. Most
 * checks walk a table of inputs and expected results, and several tables end with inputs that GX
 * has no counterpart for, to pin down the fallback. The functions are static and are called
 * without any render system or setup, so the cases do not depend on one another or on their order.
 */
#include "OgreGXMappings.h"

#include <gtest/gtest.h>

namespace
{
using Ogre::GXMappings;

TEST(GXMappingsTest, BlendFactorsShareSourceAndDestinationColourValues)
{
    // The last row casts a number outside the enum, so that the fallback to GX_BL_ONE is covered
    // as well.
    struct
    {
        Ogre::SceneBlendFactor engine;
        GXBlendFactor gx;
    } cases[] = {
        {Ogre::SBF_ONE, GX_BL_ONE},
        {Ogre::SBF_ZERO, GX_BL_ZERO},
        {Ogre::SBF_DEST_COLOUR, GX_BL_DSTCLR},
        {Ogre::SBF_SOURCE_COLOUR, GX_BL_SRCCLR},
        {Ogre::SBF_ONE_MINUS_DEST_COLOUR, GX_BL_INVDSTCLR},
        {Ogre::SBF_ONE_MINUS_SOURCE_COLOUR, GX_BL_INVSRCCLR},
        {Ogre::SBF_DEST_ALPHA, GX_BL_DSTALPHA},
        {Ogre::SBF_SOURCE_ALPHA, GX_BL_SRCALPHA},
        {Ogre::SBF_ONE_MINUS_DEST_ALPHA, GX_BL_INVDSTALPHA},
        {Ogre::SBF_ONE_MINUS_SOURCE_ALPHA, GX_BL_INVSRCALPHA},
        {static_cast<Ogre::SceneBlendFactor>(15), GX_BL_ONE}, // no such factor
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.gx, GXMappings::getBlendFactor(c.engine)) << c.engine;
    // GX has a single number for both colour factors and reads it according to whether it stands
    // as the source or the destination factor. After the mapping the two engine values can no
    // longer be told apart.
    EXPECT_EQ(GXMappings::getBlendFactor(Ogre::SBF_DEST_COLOUR),
              GXMappings::getBlendFactor(Ogre::SBF_SOURCE_COLOUR));
}

TEST(GXMappingsTest, CompareWrapPrimitiveAndComponentTables)
{
    // Covers the eight comparisons of the engine, each of which has an exact counterpart, so no
    // fallback is involved.
    const std::pair<Ogre::CompareFunction, GXCompare> compares[] = {{Ogre::CMPF_ALWAYS_FAIL, GX_NEVER},
                                                                    {Ogre::CMPF_ALWAYS_PASS, GX_ALWAYS},
                                                                    {Ogre::CMPF_LESS, GX_LESS},
                                                                    {Ogre::CMPF_LESS_EQUAL, GX_LEQUAL},
                                                                    {Ogre::CMPF_EQUAL, GX_EQUAL},
                                                                    {Ogre::CMPF_NOT_EQUAL, GX_NEQUAL},
                                                                    {Ogre::CMPF_GREATER_EQUAL, GX_GEQUAL},
                                                                    {Ogre::CMPF_GREATER, GX_GREATER}};
    for (const auto& c : compares)
        EXPECT_EQ(c.second, GXMappings::getCompareFunc(c.first)) << c.first;

    // GX knows clamp, repeat and mirror. Border and unknown have no counterpart and end up as
    // repeat.
    const std::pair<Ogre::TextureAddressingMode, GXTexWrapMode> wraps[] = {{Ogre::TAM_MIRROR, GX_MIRROR},
                                                                           {Ogre::TAM_CLAMP, GX_CLAMP},
                                                                           {Ogre::TAM_WRAP, GX_REPEAT},
                                                                           {Ogre::TAM_BORDER, GX_REPEAT},
                                                                           {Ogre::TAM_UNKNOWN, GX_REPEAT}};
    for (const auto& c : wraps)
        EXPECT_EQ(c.second, GXMappings::getTexWrapMode(c.first)) << c.first;

    using RO = Ogre::RenderOperation;
    // GX has no primitives with adjacency, so the last row shows the fallback to triangles.
    const std::pair<RO::OperationType, GXPrimitive> primitives[] = {{RO::OT_POINT_LIST, GX_POINTS},
                                                                    {RO::OT_LINE_LIST, GX_LINES},
                                                                    {RO::OT_LINE_STRIP, GX_LINESTRIP},
                                                                    {RO::OT_TRIANGLE_LIST, GX_TRIANGLES},
                                                                    {RO::OT_TRIANGLE_STRIP, GX_TRIANGLESTRIP},
                                                                    {RO::OT_TRIANGLE_FAN, GX_TRIANGLEFAN},
                                                                    {RO::OT_LINE_LIST_ADJ, GX_TRIANGLES}};
    for (const auto& c : primitives)
        EXPECT_EQ(c.second, GXMappings::getPrimitiveType(c.first)) << c.first;

    // The type of a component does not depend on how many there are: SHORT1 and SHORT4 both give
    // GX_S16. Packed colours and four-byte elements become RGBA8, and doubles, which GX lacks,
    // fall back to GX_F32.
    const std::pair<Ogre::VertexElementType, GXCompType> components[] = {
        {Ogre::VET_COLOUR, GX_RGBA8},      {Ogre::VET_UBYTE4, GX_RGBA8},
        {Ogre::VET_COLOUR_ARGB, GX_RGBA8}, {Ogre::VET_COLOUR_ABGR, GX_RGBA8},
        {Ogre::VET_UBYTE4_NORM, GX_RGBA8}, {Ogre::VET_SHORT1, GX_S16},
        {Ogre::VET_SHORT4, GX_S16},        {Ogre::VET_FLOAT1, GX_F32},
        {Ogre::VET_FLOAT4, GX_F32},        {Ogre::VET_DOUBLE2, GX_F32}};
    for (const auto& c : components)
        EXPECT_EQ(c.second, GXMappings::getCompType(c.first)) << c.first;
}

TEST(GXMappingsTest, PixelFormatsBothWaysWithTheirFallbacks)
{
    // 0xFFFF is the answer for a format without a mapping. Three engine formats share GX_TF_RGBA8,
    // so the way to GX loses their difference.
    const std::pair<Ogre::PixelFormat, u32> toGX[] = {
        {Ogre::PF_L8, GX_TF_I8},          {Ogre::PF_R5G6B5, GX_TF_RGB565},  {Ogre::PF_A8R8G8B8, GX_TF_RGBA8},
        {Ogre::PF_X8R8G8B8, GX_TF_RGBA8}, {Ogre::PF_R8G8B8A8, GX_TF_RGBA8}, {Ogre::PF_A8B8G8R8, 0xFFFF},
        {Ogre::PF_DXT1, 0xFFFF}};
    for (const auto& c : toGX)
        EXPECT_EQ(c.second, u32(GXMappings::getGXFormat(c.first))) << Ogre::PixelUtil::getFormatName(c.first);

    // Not the exact reverse of the table above: RGBA8 comes back as R8G8B8A8 whichever format went
    // in, and CMPR gives DXT1 although DXT1 itself is not mapped to GX. The remaining formats give
    // PF_UNKNOWN.
    const std::pair<_GXTexFmt, Ogre::PixelFormat> toOgre[] = {
        {GX_TF_I8, Ogre::PF_L8},      {GX_TF_RGB565, Ogre::PF_R5G6B5}, {GX_TF_RGBA8, Ogre::PF_R8G8B8A8},
        {GX_TF_CMPR, Ogre::PF_DXT1},  {GX_TF_I4, Ogre::PF_UNKNOWN},    {GX_TF_IA4, Ogre::PF_UNKNOWN},
        {GX_TF_C4, Ogre::PF_UNKNOWN}, {GX_TF_C8, Ogre::PF_UNKNOWN},    {GX_TF_C14X2, Ogre::PF_UNKNOWN}};
    for (const auto& c : toOgre)
        EXPECT_EQ(c.second, GXMappings::getOgreFormat(c.first)) << std::hex << c.first;
}

TEST(GXMappingsTest, IndicesMapInRangeAndFallBackToTheFirst)
{
    struct
    {
        const char* name;
        // The mapping functions return different enum types. Lambdas without captures convert to
        // this one pointer type and bring the results to u32, so one loop can check them.
        u32 (*map)(size_t);
        size_t count;
        // Index n must give first + n * step. Texture matrices have a step of 3 because each takes
        // three rows of matrix memory: texmtx 4 is GX_TEXMTX0 + 12.
        u32 first, step;
    } cases[] = {
        {"TEV stage", [](size_t n) { return u32(GXMappings::getTEVID(n)); }, 16, GX_TEVSTAGE0, 1},
        {"coord", [](size_t n) { return u32(GXMappings::getCoordStage(n)); }, 8, GX_TEXCOORD0, 1},
        {"map", [](size_t n) { return u32(GXMappings::getMAPID(n)); }, 8, GX_TEXMAP0, 1},
        {"texgen", [](size_t n) { return u32(GXMappings::getTexGenSrc(n)); }, 8, GX_TG_TEX0, 1},
        {"attr", [](size_t n) { return u32(GXMappings::getVertTexAttr(n)); }, 8, GX_VA_TEX0, 1},
        {"texmtx", [](size_t n) { return GXMappings::getTexMtx(n); }, 10, GX_TEXMTX0, 3},
        {"pttexmtx", [](size_t n) { return GXMappings::getPTTexMtx(n); }, 20, GX_PTTEXMTX0, 3},
        {"tevreg", [](size_t n) { return u32(GXMappings::getTEVRegID(n)); }, 3, GX_TEVREG0, 1},
        {"kcolor", [](size_t n) { return u32(GXMappings::getTevKColorID(n)); }, 4, GX_KCOLOR0, 1},
        {"swap", [](size_t n) { return u32(GXMappings::getTevSwapSel(n)); }, 4, GX_TEV_SWAP0, 1},
        {"indstage", [](size_t n) { return u32(GXMappings::getIndTexStageID(n)); }, 4, GX_INDTEXSTAGE0, 1},
        {"indmtx", [](size_t n) { return u32(GXMappings::getIndirectMtx(n)); }, 3, GX_ITM_0, 1},
    };
    for (const auto& c : cases)
    {
        for (size_t n = 0; n < c.count; ++n)
            EXPECT_EQ(c.first + n * c.step, c.map(n)) << c.name << " " << n;
        // count is the first index out of range. For the TEV stages that is 16, which must give
        // stage 0 and not a value beyond the last stage.
        EXPECT_EQ(c.first, c.map(c.count)) << c.name << " past the end";
    }
    // Ties the last index of both matrix tables to its named constant, as a check on the start and
    // step used above.
    EXPECT_EQ(GX_PTTEXMTX19, GXMappings::getPTTexMtx(19));
    EXPECT_EQ(GX_TEXMTX9, GXMappings::getTexMtx(9));
    // Light identifiers are single bits that can be combined into a mask, so they double instead
    // of growing by a fixed step: light 3 is 8. That keeps them out of the table above.
    for (size_t n = 0; n < 8; ++n)
        EXPECT_EQ(1u << n, u32(GXMappings::getLightID(n)));
    // Past the eighth light the result falls back to the first, as with the other indices.
    EXPECT_EQ(GX_LIGHT0, GXMappings::getLightID(8));
}
} // namespace
