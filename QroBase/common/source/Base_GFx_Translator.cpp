/*
 * Converts the key of a movie text to UTF-8 and runs it through the token replacer, whose output
 * becomes the text shown. Translate does both steps in one call, with the conversion in a local
 * string and the output in a stack buffer. Nothing but the weak pointer to the replacer lives on
 * between calls.
 */
#include "Base_GFx_Translator.h"

#include "Base_TokenReplacer.h"

#include <string>

namespace Base
{
namespace GFx
{
namespace
{
// Characters outside Unicode (and lone surrogates) become U+FFFD.
std::string ToUTF8(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text)
    {
        // Where wchar_t is signed, a negative value turns into a huge unsigned one, so the range
        // test below catches it too.
        unsigned long c = static_cast<unsigned long>(*text);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80)
        {
            out += static_cast<char>(c);
        }
        else if (c < 0x800)
        {
            // U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
} // namespace

bool Translator::Translate(TranslateInfo* info)
{
    const std::string key = ToUTF8(info->GetKey());
    if (m_replacer.IsNull())
    {
        info->SetResult(key.c_str(), key.size());
        return true;
    }
    char buffer[BUFFER_SIZE];
    // The replacer is offered 4095 of the 4096 bytes, which leaves room for the terminator.
    const int written =
        m_replacer->ReplaceToUTF8(key.data(), static_cast<int>(key.size()), buffer, BUFFER_SIZE - 1);
    buffer[written] = '\0';
    // Up to the terminator: a zero byte inside a text ends it.
    info->SetResult(buffer);
    return true;
}
} // namespace GFx
} // namespace Base
