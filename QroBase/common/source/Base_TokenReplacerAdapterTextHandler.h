// Resolves "text" tokens: the identifier's CRC-32 is the key of a text in the text packs.
#pragma once

#include "Base_TokenReplacerAdapter.h"

#include "Sys_WeakPtr.h"

namespace Base
{
class TextHandler;

class TokenReplacerAdapterTextHandler : public TokenReplacerAdapter
{
public:
    explicit TokenReplacerAdapterTextHandler(WeakPtr<TextHandler> textHandler) : m_textHandler(textHandler) {}

    void GetToken(const char* id, int idLength, const char** text, int* textLength) override;

private:
    WeakPtr<TextHandler> m_textHandler;
};
} // namespace Base
