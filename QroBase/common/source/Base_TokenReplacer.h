// Expands tokens "<sep><code><sep><identifier><sep>" recursively, for example
// "#text#txt_save_load#": the four-character code chooses an adapter, the adapter turns the
// identifier into a text, and that text is expanded in turn.
#pragma once

#include "Base_TokenReplacerAdapter.h"

#include "Sys_WeakPtr.h"
#include "os/os_types.h"

#include <map>

namespace Base
{
class TokenReplacer
{
public:
    // Expansion depth beyond which a token is dropped: texts nest a few levels at most, and
    // a chain this deep is a cycle the self-reference test missed.
    static constexpr int MAX_DEPTH = 16;
    // Tokens expanded for one source, nested ones included: texts that name several tokens each
    // would otherwise grow exponentially with the depth. The tokens beyond are left out and
    // reported; the plain text of the rest is still copied.
    static constexpr int MAX_EXPANSIONS = 1024;

    explicit TokenReplacer(char separator);
    TokenReplacer(const TokenReplacer&) = delete;
    TokenReplacer& operator=(const TokenReplacer&) = delete;

    // The four characters read as a big-endian number ("text" = 0x74657874).
    static constexpr u32 MakeCode(const char (&code)[5])
    {
        return (u32(u8(code[0])) << 24) | (u32(u8(code[1])) << 16) | (u32(u8(code[2])) << 8) |
               u32(u8(code[3]));
    }

    // A code already present keeps its first adapter. Adapters are owned elsewhere.
    void AddAdapter(unsigned long code, WeakPtr<TokenReplacerAdapter> adapter);

    // Expands `source` (sourceLength bytes) into `output` (outputSize bytes) and returns the
    // bytes written; writes no terminator and never more than outputSize. Bad tokens are
    // programming errors, reported in the debug configuration: a malformed one is copied as
    // it stands, one with an unknown code, one without its closing separator, and one that
    // refers to a text being expanded are left out; the rest of the source is still expanded.
    // Tokens past MAX_EXPANSIONS are left out as well, reported once on the console output.
    int Replace(const char* source, int sourceLength, char* output, int outputSize) const;

    // The same for a UTF-8 source: texts from the adapters are ISO 8859-1 (the packs' encoding)
    // and are written as UTF-8; a character that does not fit whole is left out.
    int ReplaceToUTF8(const char* source, int sourceLength, char* output, int outputSize) const;

    char GetSeparator() const { return m_seperator; }

private:
    struct Frame;
    int ReplaceImpl(const char* source, int sourceLength, char* output, int outputSize, bool toUTF8,
                    const Frame* parent, int depth, int& expansionsLeft) const;

    std::map<u32, WeakPtr<TokenReplacerAdapter>> m_adapters;
    char m_seperator;
};
} // namespace Base
