/*
 * Continues a CRC-32 from base through zlib and shares zlib's lookup table.
 */
#include "Sys_CRC32.h"

#include <zlib.h>

namespace Sys
{

static_assert(sizeof(z_crc_t) == sizeof(u32), "zlib's table entries are 32 bits wide");

const u32* const CRC32::ms_table = reinterpret_cast<const u32*>(get_crc_table());

u32 CRC32::Encode(unsigned long base, const char* data, unsigned long count)
{
    // zlib returns 0 for null data, which would lose base.
    if (count == 0)
        return static_cast<u32>(base);
    return static_cast<u32>(crc32_z(base, reinterpret_cast<const Bytef*>(data), count));
}

} // namespace Sys
