// The sample-disc builder writes a small synthetic disc folder with every file the game reads.
// Each content area registers one writer; writers run in name order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DiscBuilder
{
typedef void (*WriterFunc)(const std::string& discRoot);

struct Writer
{
    Writer(const char* name, WriterFunc func);
    const char* name;
    WriterFunc func;
};

// Creates the parent folders of a path below the disc root.
void MakeParents(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Big-endian field writers, as the console's files store them.
void PutU8(std::vector<uint8_t>& out, uint8_t v);
void PutU16(std::vector<uint8_t>& out, uint16_t v);
void PutU32(std::vector<uint8_t>& out, uint32_t v);
void PutF32(std::vector<uint8_t>& out, float v);
} // namespace DiscBuilder

#define QRO_DISC_WRITER(name, func) static ::DiscBuilder::Writer s_discWriter_##func(name, func)
