// The console's error texts (disc and flash-memory errors) in the console's language, from
// text packs built into the program. Main thread.
#pragma once

#include "Base_TextHandler.h"

namespace Game
{
struct WiiErrorTextPack;

class WiiErrorTextHandler
{
public:
    // Pack section names by console language code: English (two variants), German, French,
    // Spanish, Italian, Dutch; the other languages read the first English variant.
    static const char* const ms_txtPacks[10];

    // Registers the pack of the console's language (codes of 10 and above: code 0's).
    WiiErrorTextHandler();

    const char* GetText(const char* id) const;
    const char* GetText(unsigned long hash) const;

    // The built-in pack for a language code.
    static const WiiErrorTextPack& GetPack(unsigned int language);

private:
    Base::TextHandler m_textHandler;
};
} // namespace Game
