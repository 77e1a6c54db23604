// IEEE 754 half-precision numbers as the console stores animation keys: rotations and
// translations are rounded through 16 bits. The rounding looks only at the highest dropped bit
// (halfway cases go away from zero), which differs from Ogre::Bitwise::floatToHalf.
#pragma once

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cstdint>

namespace Ogre
{
class HalfFloat
{
public:
    HalfFloat() : m_data(0) {}
    HalfFloat(float value) { fromFloat(value); }
    HalfFloat& operator=(float value)
    {
        fromFloat(value);
        return *this;
    }
    static HalfFloat fromBits(uint16_t bits)
    {
        HalfFloat half;
        half.m_data = bits;
        return half;
    }

    void fromFloat(float value);
    // The 32-bit pattern of the float with exactly the half's value.
    uint32_t toRawFloat() const;
    float toFloat() const;
    operator float() const { return toFloat(); }

    // Sign bit 15, exponent bits 14 to 10 (bias 15), mantissa bits 9 to 0.
    uint16_t m_data;
};

struct Vector3HalfFloat
{
    Vector3HalfFloat() = default;
    Vector3HalfFloat(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    Vector3HalfFloat& operator=(const Vector3& v)
    {
        *this = Vector3HalfFloat(v);
        return *this;
    }
    Vector3 toVector3() const { return Vector3(x.toFloat(), y.toFloat(), z.toFloat()); }
    operator Vector3() const { return toVector3(); }

    HalfFloat x, y, z;
};

struct QuaternionHalfFloat
{
    QuaternionHalfFloat() = default;
    QuaternionHalfFloat(const Quaternion& q) : w(q.w), x(q.x), y(q.y), z(q.z) {}
    QuaternionHalfFloat& operator=(const Quaternion& q)
    {
        *this = QuaternionHalfFloat(q);
        return *this;
    }
    Quaternion toQuaternion() const { return Quaternion(w.toFloat(), x.toFloat(), y.toFloat(), z.toFloat()); }
    operator Quaternion() const { return toQuaternion(); }

    HalfFloat w, x, y, z;
};
} // namespace Ogre
