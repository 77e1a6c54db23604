// The CRC-32 of zlib (ISO 3309), used to turn names into 32-bit keys.
#pragma once

#include "os/os_types.h"

#include <cstring>

namespace Sys
{

class CRC32
{
public:
    // The value is left undefined until Build.
    CRC32() {}
    CRC32(const char* text) { Build(text); }

    void Build(const char* text) { Build(text, std::strlen(text)); }
    void Build(const char* data, unsigned long length) { m_value = Encode(0, data, length); }

    // Continues the checksum `base` over `count` more bytes; a base of 0 starts afresh.
    static u32 Encode(unsigned long base, const char* data, unsigned long count);

    operator u32&() { return m_value; }
    operator const u32&() const { return m_value; }

    // The 256 entries of the reflected polynomial 0xEDB88320 (zlib's own table).
    static const u32* const ms_table;

private:
    u32 m_value;
};

} // namespace Sys
