/*
 * Checks the conversion between 32-bit floats and 16-bit halves down to the bit, then the pass
 * that puts animation key frames through it. A table of edge cases drives the way from float to
 * half, and a sweep over the 16-bit patterns checks the way back against values computed apart
 * from the class. The vector and key frame tests then take the scalar conversion as their
 * reference.
 */
#include "OgreWiiHalfFloat.h"
#include "OgreWiiHalfFloatKeyFrames.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreKeyFrame.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Lets tests compare representations: as floats, 0.0 equals -0.0 and a NaN differs from itself.
// The memcpy avoids the undefined behaviour of reading a float through an integer pointer.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Builds inputs that are awkward to write as float literals, such as NaNs with a chosen sign and
// payload.
float FromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct ToHalfCase
{
    // Expected bits are one sign bit, five exponent bits biased by 15 and ten mantissa bits: -2.0
    // has sign 1, exponent 16 and mantissa 0, so 0xC000.
    float value;
    uint16_t half;
};

// The rounding looks only at the highest dropped bit: halfway cases go away from zero.
const ToHalfCase TO_HALF[] = {
    {1.0f, 0x3C00},
    {-2.0f, 0xC000},
    {0.1f, 0x2E66},
    {1.0f + std::ldexp(1.0f, -11), 0x3C01},                         // exactly half a unit of the last place
    {1.0f + std::ldexp(1.0f, -11) - std::ldexp(1.0f, -23), 0x3C00}, // just below half
    {65504.0f, 0x7BFF},
    {65519.0f, 0x7BFF},
    {65520.0f, 0x7C00}, // rounds up into infinity
    {1e6f, 0x7C00},
    {-1e9f, 0xFC00},
    {std::ldexp(1.0f, -14), 0x0400}, // smallest normal
    {std::ldexp(1.0f, -24), 0x0001}, // smallest subnormal
    {std::ldexp(1.0f, -25), 0x0001}, // half of it rounds up
    {std::ldexp(1.0f, -26), 0x0000},
    {-std::ldexp(1.0f, -26), 0x8000},
    {std::ldexp(1.0f, -14) - std::ldexp(1.0f, -25), 0x0400}, // a subnormal carry gives the smallest normal
    {std::numeric_limits<float>::denorm_min(), 0x0000},
    {-std::numeric_limits<float>::denorm_min(), 0x8000},
    {0.0f, 0x0000},
    {-0.0f, 0x8000},
    {std::numeric_limits<float>::infinity(), 0x7C00},
    {-std::numeric_limits<float>::infinity(), 0xFC00},
    {1000.3f, 0x63D1}, // steps of 0.5 between 512 and 1024: 1000.5
};

class HalfFromFloat : public ::testing::TestWithParam<ToHalfCase>
{
};

TEST_P(HalfFromFloat, RoundsAsTheConsole)
{
    const Ogre::HalfFloat half(GetParam().value);
    EXPECT_EQ(GetParam().half, half.m_data) << std::hex << "value bits 0x" << Bits(GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, HalfFromFloat, ::testing::ValuesIn(TO_HALF));

TEST(HalfFloat, ReadsBackExactValues)
{
    EXPECT_EQ(1.0f, Ogre::HalfFloat::fromBits(0x3C00).toFloat());
    // 0x2E66 has exponent 11 and mantissa 614, so it reads back as (1024 + 614) * 2^-14 =
    // 0.0999755859375.
    EXPECT_EQ(0.0999755859375f, Ogre::HalfFloat(0.1f).toFloat());
    EXPECT_EQ(std::ldexp(1.0f, -24), Ogre::HalfFloat::fromBits(0x0001).toFloat());
    EXPECT_EQ(1000.5f, Ogre::HalfFloat(1000.3f).toFloat());
    // Compared as raw bits, because a float comparison would accept a zero that had lost its sign.
    EXPECT_EQ(0x80000000u, Ogre::HalfFloat::fromBits(0x8000).toRawFloat());
    EXPECT_EQ(0xFF800000u, Ogre::HalfFloat::fromBits(0xFC00).toRawFloat());
}

TEST(HalfFloat, NaNsBecomeOneSignedPattern)
{
    // A positive quiet NaN, a negative one with a payload and one with the quiet bit clear: sign
    // and payload are both lost.
    for (uint32_t bits : {0x7FC00000u, 0xFFC00001u, 0x7F800001u})
        EXPECT_EQ(0xFE00, Ogre::HalfFloat(FromBits(bits)).m_data) << std::hex << bits;
    const Ogre::HalfFloat nan = Ogre::HalfFloat::fromBits(0xFE00);
    EXPECT_TRUE(std::isnan(nan.toFloat()));
    EXPECT_EQ(0xFFC00000u, nan.toRawFloat());
    EXPECT_EQ(0xFFC00000u, Ogre::HalfFloat::fromBits(0x7C01).toRawFloat()); // sign set whatever the input's
}

TEST(HalfFloat, EveryHalfConvertsToItsExactFloatAndBack)
{
    // The counter is wider than 16 bits, since a uint16_t would wrap from 0xFFFF to 0 and the loop
    // would not end.
    for (uint32_t pattern = 0; pattern <= 0xFFFF; ++pattern)
    {
        const Ogre::HalfFloat half = Ogre::HalfFloat::fromBits(static_cast<uint16_t>(pattern));
        const uint16_t exponent = (pattern >> 10) & 0x1F;
        if (exponent == 31 && (pattern & 0x3FF) != 0)
            continue; // NaNs
        const float value = half.toFloat();
        // The value the bits stand for, computed independently.
        const float sign = (pattern & 0x8000) ? -1.0f : 1.0f;
        const float mantissa = static_cast<float>(pattern & 0x3FF);
        // For normal halves the hidden leading 1 counts as 1024, and 25 is the bias 15 plus ten
        // mantissa bits: 0x3C00 gives 1024 * 2^(15 - 25) = 1. Subnormals have no hidden 1 and
        // count in steps of 2^-24.
        const float expected = exponent == 31  ? sign * std::numeric_limits<float>::infinity()
                               : exponent == 0 ? sign * std::ldexp(mantissa, -24)
                                               : sign * std::ldexp(1024.0f + mantissa, exponent - 25);
        ASSERT_EQ(Bits(expected), Bits(value)) << std::hex << pattern;
        ASSERT_EQ(pattern, Ogre::HalfFloat(value).m_data) << std::hex << pattern;
    }
}

TEST(HalfFloat, VectorsAndQuaternionsComponentWise)
{
    const Ogre::Vector3HalfFloat vector(Ogre::Vector3(1000.3f, -2.0f, 0.1f));
    EXPECT_EQ(0xC000, vector.y.m_data);
    EXPECT_EQ(Ogre::Vector3(1000.5f, -2.0f, 0.0999755859375f), vector.toVector3());
    // Ogre's constructor takes w first, so this is the identity rotation.
    const Ogre::QuaternionHalfFloat rotation(Ogre::Quaternion(1, 0, 0, 0));
    EXPECT_EQ(0x3C00, rotation.w.m_data);
    EXPECT_TRUE(Ogre::Quaternion::IDENTITY == rotation.toQuaternion());
    Ogre::Vector3HalfFloat copy;
    copy = vector;
    EXPECT_EQ(vector.x.m_data, copy.x.m_data);
}

TEST(HalfFloatKeyFrames, RoundingPassKeepsTranslationAndRotationDropsScale)
{
    Ogre::Animation animation("walk", 1.0f);
    Ogre::NodeAnimationTrack* track = animation.createNodeTrack(1);
    Ogre::TransformKeyFrame* key = track->createNodeKeyFrame(0.5f);
    key->setTranslate(Ogre::Vector3(1000.3f, 0.1f, 0));
    const Ogre::Quaternion turn(Ogre::Radian(0.3f), Ogre::Vector3::UNIT_Z);
    key->setRotation(turn);
    key->setScale(Ogre::Vector3(2, 2, 2));

    Ogre::Wii::HalfFloatKeyFrames::roundAnimation(&animation);

    EXPECT_EQ(Ogre::Vector3(1000.5f, 0.0999755859375f, 0), key->getTranslate());
    EXPECT_EQ(Ogre::Vector3::UNIT_SCALE, key->getScale());
    const Ogre::Quaternion rounded = key->getRotation();
    // Each component must equal its own plain conversion, so normalising the quaternion again
    // after rounding would fail here.
    EXPECT_EQ(Ogre::HalfFloat(turn.w).toFloat(), rounded.w);
    EXPECT_EQ(Ogre::HalfFloat(turn.z).toFloat(), rounded.z);
    // Rounding twice changes nothing.
    Ogre::Wii::HalfFloatKeyFrames::roundKeyFrame(key);
    EXPECT_EQ(Ogre::HalfFloat(turn.z).toFloat(), key->getRotation().z);
    // Interpolated values come from the rounded keys.
    Ogre::TransformKeyFrame sampled(nullptr, 0);
    // The track holds a single key, so sampling at its time has to return that key's values.
    track->getInterpolatedKeyFrame(Ogre::TimeIndex(0.5f), &sampled);
    EXPECT_EQ(1000.5f, sampled.getTranslate().x);
}
} // namespace
