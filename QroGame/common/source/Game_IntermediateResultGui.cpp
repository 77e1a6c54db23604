/*
 * Pushes the standings into the Flash movie and turns the movie's button calls into calls on the
 * owner. Fill is the way in for a whole screen: it walks one Standings record and sends it through
 * the small setters, each of which invokes one movie function. Nothing is stored here, so a value
 * set while GetMoveview returns null is lost and must be sent again once the movie is there.
 * Callback carries the way back.
 */
#include "Game_IntermediateResultGui.h"

#include "Game_MiniGameConfig.h"

#include "Base_GFx_MovieView.h"
#include "Sys_Debug.h"

#include <cstring>

namespace Game
{
IntermediateResultGui::IntermediateResultGui(Owner* owner) : BaseGui(owner), m_owner(owner)
{
    Init("GUI_Gesamtwertung.gfx", "Scaleform");
}

IntermediateResultGui::~IntermediateResultGui() {}

void IntermediateResultGui::SetGameMode(u32 mode)
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "setGameMode(%d)", static_cast<int>(mode));
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setGameMode", nullptr, mode);
}

void IntermediateResultGui::SetPlayerNames(u32 player, const char* name)
{
    // The trace below formats the name with %s, which must not get a null pointer.
    if (!name)
        name = "";
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "setPlayerNames(%d,%s)", static_cast<int>(player + 1), name);
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setPlayerNames", nullptr, player + 1, name);
}

void IntermediateResultGui::AllocatePoints(u32 player, u32 game)
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "allocatePoints(%d,%d)", static_cast<int>(player + 1),
              static_cast<int>(game + 1));
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.allocatePoints", nullptr, player + 1, game + 1);
}

void IntermediateResultGui::SetWinningPoints(u32 points)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setWinningPoints", nullptr, points);
}

void IntermediateResultGui::SetNumPlayers(u32 count)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setPlayers", nullptr, count);
}

void IntermediateResultGui::Fill(const Standings& standings)
{
    // The names and wins arrays hold four entries, so a larger count must not drive the loops.
    const u32 players = standings.numPlayers < 4 ? standings.numPlayers : 4;
    if (standings.gameMode != GM_DUELL)
        SetNumPlayers(standings.numPlayers);
    if (standings.gameMode == GM_PARTY)
        SetWinningPoints(standings.victoryPoints);
    SetGameMode(standings.gameMode);
    for (u32 i = 0; i < players; ++i)
        SetPlayerNames(i, standings.names[i]);
    if (standings.gameMode != GM_ARENA)
    {
        // A null winners array sends no points; otherwise it must hold gamesPlayed entries.
        for (u32 g = 0; standings.winners && g < standings.gamesPlayed; ++g)
            AllocatePoints(standings.winners[g], g);
        return;
    }
    for (u32 i = 0; i < players; ++i)
    {
        // The win count travels as the game number: 3 wins pass 2, and AllocatePoints adds one, so
        // the movie gets 3. Zero wins would wrap around, hence the test.
        if (standings.wins[i] > 0)
            AllocatePoints(i, standings.wins[i] - 1);
    }
}

void IntermediateResultGui::Callback(const char* methodName, const GFxValue* args, unsigned int argCount)
{
    if (methodName && m_owner)
    {
        if (!std::strcmp(methodName, "proceedSelected"))
            m_owner->SetStartNextGame();
        else if (!std::strcmp(methodName, "backSelected"))
            m_owner->QuitGame();
        else if (!std::strcmp(methodName, "repeatSelected"))
            m_owner->SetRepeatGame();
        else if (!std::strcmp(methodName, "chooseSelected"))
            m_owner->SetSelectGame(1);
    }
    // Runs for unknown and null names too, and after the owner has acted.
    BaseGui::Callback(methodName, args, argCount);
}
} // namespace Game
