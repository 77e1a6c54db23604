/*
 * Chooses one built-in text pack by the console's language at construction and registers it;
 * lookups then go by the CRC32 of a text's id. The language is read only once, so a handler keeps
 * its pack for life.
 */
#include "Game_WiiErrorTextHandler.h"

#include "Game_WiiErrorTextPacks.h"

#include "Sys_CRC32.h"
#include "Sys_Debug.h"

#include "sc/sc.h"

#include <cstring>

namespace Game
{
const char* const WiiErrorTextHandler::ms_txtPacks[10] = {"en_a", "en_b", "de",   "fr",   "es",
                                                          "it",   "nl",   "en_a", "en_a", "en_a"};

const WiiErrorTextPack& WiiErrorTextHandler::GetPack(unsigned int language)
{
    // Codes of 10 and above use entry 0, which keeps the index inside the table.
    const char* name = ms_txtPacks[language < 10 ? language : 0];
    for (unsigned int i = 0; i < g_numWiiErrorTextPacks; ++i)
        if (std::strcmp(g_wiiErrorTextPacks[i].name, name) == 0)
            return g_wiiErrorTextPacks[i];
    // Where asserts do not stop the program, the first pack stands in.
    SYS_ASSERT(false, "no built-in error texts named %s", name);
    return g_wiiErrorTextPacks[0];
}

WiiErrorTextHandler::WiiErrorTextHandler()
{
    const WiiErrorTextPack& pack = GetPack(SCGetLanguage());
    const bool registered = m_textHandler.RegisterTextPack(0, pack.data, pack.size);
    SYS_ASSERT(registered, "built-in error texts refused: %s", m_textHandler.GetLastError());
    (void)registered;
}

const char* WiiErrorTextHandler::GetText(const char* id) const
{
    return GetText(Sys::CRC32(id));
}

const char* WiiErrorTextHandler::GetText(unsigned long hash) const
{
    return m_textHandler.GetText(hash);
}
} // namespace Game
