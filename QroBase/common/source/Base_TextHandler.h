// Up to ten text packs: tables of 8-bit texts keyed by the CRC-32 of a text identifier.
//
// Pack layout (big-endian): entry count n; n entries of key, offset and length (4 bytes each,
// offsets from the start of the pack); then the texts, each followed by two zero bytes.
// The handler does not own pack memory: the caller keeps it for as long as the handler is used.
#pragma once

#include "os/os_types.h"

namespace Base
{
class TextHandler
{
public:
    static constexpr int MAX_TEXT_PACKS = 10;
    // Returned for a key found in no pack.
    static constexpr const char* MISSING_TEXT = "missing text";

    struct TOCEntry
    {
        u32 name; // the key
        u32 offset;
        u32 length;
    };
    struct TextPack
    {
        u32 numEntries = 0;
        const u8* toc = nullptr;  // first entry
        const u8* data = nullptr; // start of the pack
        u32 size = 0;             // bytes the pack was registered with
    };
    struct TextPackResource
    {
        u32 id = 0; // given at registration, not used by lookups
        TextPack data;
    };
    struct TextPackDirectory
    {
        TextPackResource textPack[MAX_TEXT_PACKS];
        s32 num_packs = 0;
    };

    TextHandler() {}
    TextHandler(const TextHandler&) = delete;
    TextHandler& operator=(const TextHandler&) = delete;

    // Appends a pack of `size` bytes after checking every entry against it: each text and its
    // terminator must lie inside the pack, after the table. A bad pack, or one beyond the
    // tenth, is refused (false) and the packs registered before stay as they are.
    bool RegisterTextPack(unsigned long id, const void* pack, unsigned long size);

    // The text of the first entry with that key, searching packs in registration order and
    // each pack in file order; a pointer into the pack, zero-terminated. A key in no pack
    // gives MISSING_TEXT with its 12 characters as the length.
    const char* GetText(unsigned long key, int* length) const;
    const char* GetText(unsigned long key) const;

    int GetNumPacks() const { return m_packDir.num_packs; }
    // Why the last registration was refused ("" after a successful one).
    const char* GetLastError() const { return m_lastError; }

    // Reads entry `index` of a registered pack (no bounds check beyond the pack's count).
    static TOCEntry ReadEntry(const TextPack& pack, u32 index);

private:
    bool Refuse(unsigned long id, const char* format, ...) __attribute__((format(printf, 3, 4)));

    TextPackDirectory m_packDir;
    char m_lastError[160] = {};
};
} // namespace Base
