// The built-in console error-text packs, generated at build time from Game_WiiErrorTexts.txt
// (one per section of that table, in its order).
#pragma once

namespace Game
{
struct WiiErrorTextPack
{
    const char* name; // the table's section name ("en_a", "de", ...)
    const unsigned char* data;
    unsigned long size;
};

extern const WiiErrorTextPack g_wiiErrorTextPacks[];
extern const unsigned int g_numWiiErrorTextPacks;
} // namespace Game
