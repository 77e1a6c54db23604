/*
 * Copies a source text to an output buffer while replacing tokens by the texts their adapters
 * supply. Replace and ReplaceToUTF8 start ReplaceImpl at depth 0 with a fresh expansion budget;
 * ReplaceImpl calls itself on each adapter text and writes straight into the rest of the same
 * buffer. The budget is shared by reference across all levels, while the Frame chain on the stack
 * records which tokens are open.
 */
#include "Base_TokenReplacer.h"

#include "Sys_Debug.h"

#include "os/os.h"

#include <cstring>

namespace Base
{
namespace
{
constexpr int CODE_LENGTH = 4;
} // namespace

// One token being expanded; the chain of them up to the source finds self-references.
struct TokenReplacer::Frame
{
    u32 code;
    // Points into the text of the enclosing level and is not terminated, so it is only usable
    // together with idLength.
    const char* id;
    int idLength;
    const Frame* parent;
};

TokenReplacer::TokenReplacer(char separator) : m_seperator(separator) {}

void TokenReplacer::AddAdapter(unsigned long code, WeakPtr<TokenReplacerAdapter> adapter)
{
    m_adapters.insert(std::make_pair(static_cast<u32>(code), adapter));
}

int TokenReplacer::Replace(const char* source, int sourceLength, char* output, int outputSize) const
{
    int expansionsLeft = MAX_EXPANSIONS;
    return ReplaceImpl(source, sourceLength, output, outputSize, false, nullptr, 0, expansionsLeft);
}

int TokenReplacer::ReplaceToUTF8(const char* source, int sourceLength, char* output, int outputSize) const
{
    int expansionsLeft = MAX_EXPANSIONS;
    return ReplaceImpl(source, sourceLength, output, outputSize, true, nullptr, 0, expansionsLeft);
}

int TokenReplacer::ReplaceImpl(const char* source, int sourceLength, char* output, int outputSize,
                               bool toUTF8, const Frame* parent, int depth, int& expansionsLeft) const
{
    if (!source || !output)
        return 0;
    // Below the source, every text comes from an adapter and is ISO 8859-1.
    const bool encode = toUTF8 && depth > 0;
    int r = 0;
    int w = 0;
    while (r < sourceLength && w < outputSize)
    {
        const char c = source[r];
        const bool token = c == m_seperator;
        // For "#text#a#" at r = 0 the code fills bytes 1 to 4, the second separator is byte 5 and
        // the identifier starts at byte 6.
        const bool wellFormed =
            token && r + CODE_LENGTH + 1 < sourceLength && source[r + CODE_LENGTH + 1] == m_seperator;
        if (token && !wellFormed)
            SYS_ASSERT_TEXT(false, "read[5] == m_seperator", "Malformed token at byte %d", r);
        if (!wellFormed)
        {
            const u8 byte = static_cast<u8>(c);
            if (encode && byte >= 0x80)
            {
                if (w + 2 > outputSize)
                    break;
                // Two bytes cover all of ISO 8859-1 above 0x7F: 0xE4 becomes 0xC3 0xA4.
                output[w++] = static_cast<char>(0xC0 | (byte >> 6));
                output[w++] = static_cast<char>(0x80 | (byte & 0x3F));
            }
            else
            {
                output[w++] = c;
            }
            ++r;
            continue;
        }

        const u32 code = (u32(u8(source[r + 1])) << 24) | (u32(u8(source[r + 2])) << 16) |
                         (u32(u8(source[r + 3])) << 8) | u32(u8(source[r + 4]));
        const int idStart = r + CODE_LENGTH + 2;
        int idEnd = idStart;
        while (idEnd < sourceLength && source[idEnd] != m_seperator)
            ++idEnd;
        if (idEnd >= sourceLength)
        {
            SYS_ASSERT(idEnd < sourceLength, "Token without its closing separator at byte %d", r);
            break;
        }
        const char* id = source + idStart;
        const int idLength = idEnd - idStart;
        // Moving past the token before the checks below lets each of them drop it with a plain
        // continue.
        r = idEnd + 1;

        auto adapterIt = m_adapters.find(code);
        if (adapterIt == m_adapters.end() || adapterIt->second.IsNull())
        {
            SYS_ASSERT_TEXT(false, "adapterIt != m_adapters.end()", "No adapter for token code %08X", code);
            continue;
        }
        // Both code and identifier must match an open token. If text a names b and b names a, the
        // inner a finds the outer one two frames up and is dropped.
        bool cycle = depth >= MAX_DEPTH;
        for (const Frame* f = parent; f && !cycle; f = f->parent)
            cycle = f->code == code && f->idLength == idLength && std::memcmp(f->id, id, idLength) == 0;
        if (cycle)
        {
            SYS_ASSERT(!cycle, "Token '%.*s' refers to itself", idLength, id);
            continue;
        }

        if (expansionsLeft <= 0)
        {
            // Zero means the budget has just run out; the -1 set afterwards keeps later tokens, at
            // every level, from reporting again.
            if (expansionsLeft == 0)
                OSReport("TokenReplacer: more than %d tokens in one text; '%.*s' and the rest are left out\n",
                         MAX_EXPANSIONS, idLength, id);
            expansionsLeft = -1;
            continue;
        }
        --expansionsLeft;

        const char* text = nullptr;
        int textLength = 0;
        adapterIt->second->GetToken(id, idLength, &text, &textLength);
        const Frame frame{code, id, idLength, parent};
        // The nested call gets only the space still free, so its return value can never push w
        // past outputSize. A null text from the adapter adds 0 bytes.
        w += ReplaceImpl(text, textLength, output + w, outputSize - w, toUTF8, &frame, depth + 1,
                         expansionsLeft);
    }
    return w;
}
} // namespace Base
