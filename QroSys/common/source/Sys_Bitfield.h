// A set of flags in one integer; bit n is the value 2^n. Indices beyond the width are
// reported and ignored, so a bad index never touches other bits.
#pragma once

#include "Sys_Debug.h"
#include "Sys_Utils.h"

#include <climits>

namespace Sys
{

template <typename T> class Bitfield
{
public:
    // The console's long is 32 bits wide, and flag sets of long are used as 32-bit values.
    static constexpr unsigned long SIZE_IN_BITS = sizeof(T) * CHAR_BIT < 32 ? sizeof(T) * CHAR_BIT : 32;

    // The value is left undefined: callers assign before use.
    Bitfield() {}
    Bitfield(T value) : m_value(value) {}

    Bitfield& operator=(T value)
    {
        m_value = value;
        return *this;
    }

    int GetBit(unsigned long _index) const
    {
        SYS_ASSERT(_index < SIZE_IN_BITS, "Bit-Index out of bounds");
        if (_index >= SIZE_IN_BITS)
            return 0;
        return (m_value >> _index) & 1;
    }

    Bitfield& SetBit(unsigned long _index)
    {
        SYS_ASSERT(_index < SIZE_IN_BITS, "Bit-Index out of bounds");
        if (_index < SIZE_IN_BITS)
            m_value = static_cast<T>(m_value | (T(1) << _index));
        return *this;
    }

    Bitfield& SetBit(unsigned long _index, int value) { return value ? SetBit(_index) : ClearBit(_index); }

    Bitfield& ClearBit(unsigned long _index)
    {
        SYS_ASSERT(_index < SIZE_IN_BITS, "Bit-Index out of bounds");
        if (_index < SIZE_IN_BITS)
            m_value = static_cast<T>(m_value & ~(T(1) << _index));
        return *this;
    }

    Bitfield& ClearBits(T mask)
    {
        m_value = static_cast<T>(m_value & ~mask);
        return *this;
    }

    Bitfield& Clear()
    {
        m_value = 0;
        return *this;
    }

    u32 CountBits() const { return CountBits32(static_cast<u32>(m_value)); }
    // 0 for an empty set, like for a set whose lowest bit is bit 0.
    u32 GetLowestBit() const { return GetLowestBitPosition32(static_cast<u32>(m_value)); }

    operator T() const { return m_value; }
    operator T*() { return &m_value; }

    bool operator!=(T value) const { return m_value != value; }

private:
    T m_value;
};

} // namespace Sys
