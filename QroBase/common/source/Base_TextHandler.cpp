/*
 * Validates packs of texts once, at registration, and then looks texts up by key without further
 * checks. RegisterTextPack parses the header and table in place and stores pointers into the
 * caller's memory; GetText walks those tables through ReadEntry, the same reader the validation
 * used. Failures go through Refuse, which leaves its message in m_lastError.
 */
#include "Base_TextHandler.h"

#include "Sys_Debug.h"

#include "os/os.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Base
{
namespace
{
constexpr u32 HEADER_BYTES = 4;
constexpr u32 ENTRY_BYTES = 12;
constexpr u32 TERMINATOR_BYTES = 2;

// Assembling the value byte by byte works at any alignment and on any host byte order: 00 00 01 02
// gives 258.
u32 ReadU32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}
} // namespace

// Formats in two bounded steps, the reason first and then the prefix with the pack id, so long
// messages are cut. The result is false so that callers can return it directly.
bool TextHandler::Refuse(unsigned long id, const char* format, ...)
{
    char reason[120];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof(reason), format, args);
    va_end(args);
    std::snprintf(m_lastError, sizeof(m_lastError), "text pack %lu: %s", id, reason);
    OSReport("%s\n", m_lastError);
    return false;
}

bool TextHandler::RegisterTextPack(unsigned long id, const void* pack, unsigned long size)
{
    m_lastError[0] = '\0';
    SYS_ASSERT(m_packDir.num_packs < MAX_TEXT_PACKS, "At most %d text packs", MAX_TEXT_PACKS);
    if (m_packDir.num_packs >= MAX_TEXT_PACKS)
        return Refuse(id, "no room for an eleventh pack");
    if (!pack)
        return Refuse(id, "no data");
    if (size < HEADER_BYTES)
        return Refuse(id, "entry count at byte offset 0 beyond the pack's %lu bytes", size);

    const u8* bytes = static_cast<const u8*>(pack);
    const u32 count = ReadU32(bytes);
    // The value can only be cut to a narrower unsigned long for counts that the next check
    // refuses, so it is exact wherever it is used.
    const unsigned long tableEnd = HEADER_BYTES + static_cast<unsigned long long>(count) * ENTRY_BYTES;
    // Dividing avoids an overflowing product: a pack of 28 bytes has room for (28 - 4) / 12 = 2
    // entries, and a count of 3 is refused.
    if (count > (size - HEADER_BYTES) / ENTRY_BYTES)
        return Refuse(id, "table of %u entries from byte offset 4 beyond the pack's %lu bytes", count, size);

    TextPack checked;
    checked.numEntries = count;
    checked.toc = bytes + HEADER_BYTES;
    checked.data = bytes;
    checked.size = static_cast<u32>(size);
    for (u32 k = 0; k < count; ++k)
    {
        const TOCEntry entry = ReadEntry(checked, k);
        // Summed in 64 bits, since offset plus length can wrap in 32. With one entry the table
        // ends at 16; offset 16 and length 5 give an end of 23, the smallest size accepted.
        const unsigned long long end =
            static_cast<unsigned long long>(entry.offset) + entry.length + TERMINATOR_BYTES;
        if (entry.offset < tableEnd || end > size)
            return Refuse(
                id, "text of entry %u (offset %u, length %u, field at byte offset %u) outside the texts", k,
                entry.offset, entry.length, HEADER_BYTES + k * ENTRY_BYTES + 4);
        // Callers that take a text without its length rely on the zero byte after it.
        if (bytes[entry.offset + entry.length] != 0)
            return Refuse(id, "text of entry %u not terminated at byte offset %u", k,
                          entry.offset + entry.length);
    }

    // The directory is touched only after the last check, which is what leaves it unchanged on a
    // refusal.
    TextPackResource& slot = m_packDir.textPack[m_packDir.num_packs];
    slot.id = static_cast<u32>(id);
    slot.data = checked;
    ++m_packDir.num_packs;
    return true;
}

TextHandler::TOCEntry TextHandler::ReadEntry(const TextPack& pack, u32 index)
{
    const u8* p = pack.toc + index * ENTRY_BYTES;
    return TOCEntry{ReadU32(p), ReadU32(p + 4), ReadU32(p + 8)};
}

const char* TextHandler::GetText(unsigned long key, int* length) const
{
    for (s32 i = 0; i < m_packDir.num_packs; ++i)
    {
        const TextPack& pack = m_packDir.textPack[i].data;
        for (u32 k = 0; k < pack.numEntries; ++k)
        {
            // A linear scan: the table needs no sorting, and a lookup costs up to the sum of all
            // entries.
            const TOCEntry entry = ReadEntry(pack, k);
            if (entry.name == static_cast<u32>(key))
            {
                if (length)
                    *length = static_cast<int>(entry.length);
                return reinterpret_cast<const char*>(pack.data + entry.offset);
            }
        }
    }
    // Without the terminator: a missing text must not end the line it is replaced into.
    if (length)
        *length = static_cast<int>(std::strlen(MISSING_TEXT));
    return MISSING_TEXT;
}

const char* TextHandler::GetText(unsigned long key) const
{
    return GetText(key, nullptr);
}
} // namespace Base
