/*
 * Hashes exactly the identifier's idLength bytes, taking a negative length as zero, and passes on
 * the text handler's pointer without copying the text.
 */
#include "Base_TokenReplacerAdapterTextHandler.h"

#include "Base_TextHandler.h"

#include "Sys_CRC32.h"

namespace Base
{
void TokenReplacerAdapterTextHandler::GetToken(const char* id, int idLength, const char** text,
                                               int* textLength)
{
    Sys::CRC32 key;
    key.Build(id, idLength > 0 ? static_cast<unsigned long>(idLength) : 0ul);
    *text = m_textHandler->GetText(key, textLength);
}
} // namespace Base
