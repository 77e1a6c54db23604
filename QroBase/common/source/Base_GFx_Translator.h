// Runs every text the movie kit displays through the program's token replacer, so that a
// text field holding "#text#txt_save_load#" shows the text of the current text pack.
#pragma once

#include "Sys_WeakPtr.h"

#include "movie/movie.h"

namespace Base
{
class TokenReplacer;

namespace GFx
{
class Translator : public GFxTranslator
{
public:
    // Output room of one translation, terminator included.
    static constexpr int BUFFER_SIZE = 4096;

    explicit Translator(WeakPtr<TokenReplacer> replacer) : m_replacer(replacer) {}

    // Main thread (movies advance there). The key as UTF-8, tokens replaced (pack texts
    // converted from ISO 8859-1 to UTF-8), cut at BUFFER_SIZE - 1 bytes. Without a
    // replacer the key is kept as it is.
    bool Translate(TranslateInfo* info) override;

private:
    WeakPtr<TokenReplacer> m_replacer;
};
} // namespace GFx
} // namespace Base
