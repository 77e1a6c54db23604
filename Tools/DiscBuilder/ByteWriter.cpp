// The big-endian field writers of DiscBuilder.h, apart from the builder's main so that other
// generators (the HOME icon) link them too.
#include "DiscBuilder.h"

#include <cstring>

namespace DiscBuilder
{
void PutU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, uint16_t(v >> 16));
    PutU16(out, uint16_t(v));
}
void PutF32(std::vector<uint8_t>& out, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutU32(out, bits);
}
} // namespace DiscBuilder
