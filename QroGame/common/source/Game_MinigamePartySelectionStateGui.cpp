/*
 * Passes the unlock flags to the party's selection movie and turns the movie's answers into calls
 * on the owning state. A back message sets the back flag. A result string is split by ParseResult
 * into a fixed array of numbers, which the state then checks against the unlock flags.
 */
#include "Game_MinigamePartySelectionStateGui.h"

#include "Game_MinigamePartySelectionState.h"
#include "Game_SelectionScreen.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace Game
{
namespace
{
// The C library's atoi without its undefined overflow: values beyond int saturate.
unsigned long ReadPartyDecimal(const char* token)
{
    errno = 0;
    long v = std::strtol(token, nullptr, 10);
    if (v > INT_MAX)
        v = INT_MAX;
    else if (v < INT_MIN)
        v = INT_MIN;
    // Going through int and unsigned int gives the same value whatever the width of long: -1
    // becomes 4294967295, which counts as a set flag.
    return static_cast<unsigned long>(static_cast<unsigned int>(static_cast<int>(v)));
}
} // namespace

MinigamePartySelectionStateGui::MinigamePartySelectionStateGui(MinigamePartySelectionState* owner)
    : BaseGui(owner)
{
    Init("GUI_Minispielauswahl_Party.gfx", "Scaleform");
}

MinigamePartySelectionStateGui::~MinigamePartySelectionStateGui() {}

void MinigamePartySelectionStateGui::InitGuiValues(const int* unlockedMiniGames)
{
    SelectionScreen::InvokeSetGames(*this, unlockedMiniGames);
}

void MinigamePartySelectionStateGui::ParseResult(const char* text, unsigned long (&values)[NUM_VALUES])
{
    std::memset(values, 0, sizeof values);
    char buffer[BUFFER_SIZE] = {};
    // One byte less than the buffer is copied, so its zeroed last byte still ends a text that was
    // cut.
    if (text)
        std::strncpy(buffer, text, BUFFER_SIZE - 1);
    unsigned int count = 0;
    char* cursor = buffer;
    // At most 23 tokens are read, just filling values. The text "5,,1,0" gives 5, 1, 0, and the
    // remaining entries stay 0.
    while (count <= MAX_FLAGS)
    {
        while (*cursor == ',')
            ++cursor;
        if (!*cursor)
            break;
        char* end = std::strchr(cursor, ',');
        if (end)
            *end = '\0';
        values[count++] = ReadPartyDecimal(cursor);
        if (!end)
            break;
        cursor = end + 1;
    }
}

void MinigamePartySelectionStateGui::Callback(const char* methodName, const GFxValue* args,
                                              unsigned int argCount)
{
    BaseGui::Callback(methodName, args, argCount);
    if (!methodName)
        return;
    MinigamePartySelectionState* owner = static_cast<MinigamePartySelectionState*>(GetParent());
    if (!std::strcmp(methodName, "backSelected"))
    {
        owner->SetBackButton(1);
        return;
    }
    if (std::strcmp(methodName, "startePartymodus") || !args || argCount < 1 || !args[0].IsString())
        return;
    unsigned long values[NUM_VALUES];
    ParseResult(args[0].GetString(), values);
    owner->SetStartMiniGame(1, values);
}
} // namespace Game
