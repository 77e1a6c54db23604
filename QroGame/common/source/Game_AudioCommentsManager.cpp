/*
 * Supplies the table of voice-over signal names and, in debug builds, checks the loaded selection
 * entries against the audio resources. Each entry carries a bit mask of signals, a count of
 * variations and that many file names. The check walks all of them, logs every problem and asserts
 * only at the end.
 */
#include "Game_AudioCommentsManager.h"

#include "Sys_Debug.h"

#include "OgreResourceGroupManager.h"

#include <cstdio>
#include <cstring>

namespace Game
{
// The list macro turns each signal into its own text, so the table follows the list's order by
// itself. A name that does not fit SIGNAL_NAME_LENGTH with its terminator fails to compile.
const char AudioCommentsManager::ms_signalNames[NUM_SIGNAL_NAMES][SIGNAL_NAME_LENGTH] = {
#define QRO_SIGNAL_NAME(name) #name,
    QRO_VOICE_OVER_SIGNALS(QRO_SIGNAL_NAME)
#undef QRO_SIGNAL_NAME
};

namespace
{
const char* const EXEMPT_FILES[] = {"com_all_199_00.fsb", "com_all_199_01.fsb", "com_all_199_02.fsb",
                                    "com_all_200_00.fsb", "com_all_200_01.fsb", "com_all_200_02.fsb",
                                    "com_all_200_03.fsb", "com_all_200_04.fsb", "com_all_200_05.fsb",
                                    "com_all_200_06.fsb", "com_all_200_07.fsb", "com_all_200_08.fsb",
                                    "com_all_200_09.fsb", "com_all_045_00.fsb", "com_all_045_01.fsb",
                                    "com_all_045_02.fsb", "com_all_045_03.fsb"};

// Byte of a selection-file entry that holds its number of variations (the debug checks read it).
[[maybe_unused]] const size_t NUM_VARIATIONS = 48;
} // namespace

// Compares whole names, case and ".fsb" included. An exempt file skips only the signal rule and
// must still exist.
bool AudioCommentsManager::IsExemptFromSignalCheck(const char* fileName)
{
    for (const char* exempt : EXEMPT_FILES)
        if (std::strcmp(exempt, fileName) == 0)
            return true;
    return false;
}

#ifdef QRO_DEBUG
bool AudioCommentsManager::RunDebugChecks()
{
    bool missing = false;
    bool fewSignals = false;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (size_t e = 0; e < GetNumEntries(); ++e)
    {
        const unsigned char* entry = GetEntry(e);
        unsigned int signals = 0;
        for (unsigned int n = 0; n < NUM_SIGNAL_NAMES; ++n)
            if (entry[n / 8] & (1u << (n % 8)))
                ++signals;
        for (unsigned int v = 0; v < entry[NUM_VARIATIONS]; ++v)
        {
            // Names lie at a fixed stride after the header, without extension, and must end in a
            // zero byte.
            const char* name = reinterpret_cast<const char*>(entry + ENTRY_HEADER_SIZE + NAME_LENGTH * v);
            char file[256];
            std::snprintf(file, sizeof(file), "%s.fsb", name);
            // The group is tested first because Ogre throws when asked for a resource in an
            // unknown group.
            if (!groups.resourceGroupExists(GetResourceGroup()) || !groups.resourceExists(GetResourceGroup(), file))
            {
                SYS_TRACE(Sys::Debug::CHANNEL_ALL, "AUDIO STATE MACHINE: MISSING AUDIO FILE %s!\n", file);
                missing = true;
            }
            // The signal count belongs to the entry, so a short one is reported for each of its
            // variations.
            if (signals < 2 && !IsExemptFromSignalCheck(file))
            {
                SYS_TRACE(Sys::Debug::CHANNEL_ALL,
                          "AUDIO STATE MACHINE: AUDIO FILE %s HAS LESS THAN TWO SIGNALS SET - PLEASE CHECK!\n", file);
                fewSignals = true;
            }
        }
    }
    SYS_ASSERT_TEXT(!missing, "!missing", "%s", "AUDIO STATE MACHINE: MISSING AUDIO FILES! SEE LOG!");
    SYS_ASSERT_TEXT(!fewSignals, "!wrongSignals", "%s", "AUDIO STATE MACHINE: SOME SIGNALS ARE MISSING! SEE LOG!");
    return !missing && !fewSignals;
}
#endif
} // namespace Game
