/*
 * Turns display operations into calls on the root of the movie, all through the Call template,
 * which looks the view up anew for each call. Player indexes are shifted by one on the way, except
 * in the ready and proceed popups, which hand their numbers on as given. Two small arrays remember
 * the active state and the has-selected flag of each slot, so that these can be answered or
 * compared without asking the movie.
 */
#include "Game_MiniGameBaseGui.h"

#include "Base_GFx_MovieView.h"

#include <cstdio>

namespace Game
{
Sys::TypedExternalVariable<bool> MiniGameBaseGui::ms_enablePopups("GAME_MINIGAME_ENABLE_POPUPS", "", true,
                                                                  Sys::Range<bool>(false, true));

MiniGameBaseGui::MiniGameBaseGui(void* parent) : BaseGui(parent)
{
    // The assumed start is that every slot is active and nobody has selected, so clearing the
    // has-selected flag on a fresh display sends nothing.
    for (unsigned long i = 0; i < MAX_PLAYERS; ++i)
    {
        m_lastActiveState[i] = AS_ACTIVE;
        m_visiblePlayerSelected[i] = 0;
    }
}

MiniGameBaseGui::~MiniGameBaseGui() {}

template <typename... Args> void MiniGameBaseGui::Call(const char* path, Args... args)
{
    // Without a view the call is dropped, not queued, so the operations may be used while there is
    // no movie.
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke(path, nullptr, args...);
}

namespace
{
unsigned int GuiSlot(unsigned long playerID)
{
    // Index 0 becomes slot 1 and index 3 becomes slot 4; the range is not checked here.
    return static_cast<unsigned int>(playerID + 1);
}

unsigned int Number(unsigned long value)
{
    // Call deduces its argument types, so this cast decides that Invoke receives an unsigned int
    // for ids, counts and enum values alike.
    return static_cast<unsigned int>(value);
}
} // namespace

void MiniGameBaseGui::InitGui(const unsigned long gameID, const unsigned long numPlayers, const unsigned long gameMode)
{
    Call("_root.initGui", Number(gameID), Number(numPlayers), Number(gameMode));
}

void MiniGameBaseGui::SetPlayer(const unsigned long playerID, const unsigned long playerColor, const char* playerName)
{
    Call("_root.setPlayer", GuiSlot(playerID), Number(playerColor), playerName ? playerName : "");
}

void MiniGameBaseGui::SetActiveState(const unsigned long playerID, ActiveState state)
{
    Call("_root.setActiveState", GuiSlot(playerID), Number(state));
    // An index past the last slot has already gone to the movie, but it must not write outside the
    // array.
    if (playerID < MAX_PLAYERS)
        m_lastActiveState[playerID] = state;
}

void MiniGameBaseGui::SetActiveStates(Sys::Bitfield<unsigned long> players)
{
    // With bits 0 and 2 set, slots 0 and 2 become activating and slots 1 and 3 inactive. Going
    // through SetActiveState keeps the remembered states in step.
    for (unsigned long slot = 0; slot < MAX_PLAYERS; ++slot)
        SetActiveState(slot, players.GetBit(slot) ? AS_ACTIVATING : AS_INACTIVE);
}

void MiniGameBaseGui::SetPoints(const unsigned long playerID, const unsigned long points)
{
    Call("_root.setPoints", GuiSlot(playerID), Number(points));
}

void MiniGameBaseGui::SetScore(const unsigned long playerID, const char* score)
{
    Call("_root.setScore", GuiSlot(playerID), score);
}

void MiniGameBaseGui::SetScore(const unsigned long playerID, unsigned int score)
{
    char text[16];
    // The cast prints a negative score that arrived as unsigned with its sign: 0xFFFFFFFF becomes
    // "-1". The longest text, "-2147483648", takes 12 characters with its terminator.
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(score));
    SetScore(playerID, static_cast<const char*>(text));
}

void MiniGameBaseGui::ShowLeader(const unsigned long playerID)
{
    Call("_root.showLeader", GuiSlot(playerID));
}

void MiniGameBaseGui::HideLeader(const unsigned long playerID)
{
    Call("_root.hideLeader", GuiSlot(playerID));
}

void MiniGameBaseGui::SetTimer(const unsigned long playerID, const unsigned long timerLight)
{
    Call("_root.setTimer", GuiSlot(playerID), Number(timerLight));
}

void MiniGameBaseGui::ResetTimer(const unsigned long playerID)
{
    Call("_root.restorePlayer", GuiSlot(playerID));
}

void MiniGameBaseGui::SetPlayerEnabled(const unsigned long playerID, int enabled)
{
    // The movie is told whether the player is out, so the flag is inverted: enabled 1 sends false.
    Call("_root.playerIsOut", GuiSlot(playerID), !enabled);
}

void MiniGameBaseGui::SetPlayerHasSelected(unsigned int playerId, int hasSelected)
{
    // The range test must come first because the second test indexes the array. Raw values are
    // compared, so a change from 1 to 2 is sent again as true.
    if (playerId >= MAX_PLAYERS || m_visiblePlayerSelected[playerId] == hasSelected)
        return;
    Call("_root.playerHasSelected", GuiSlot(playerId), hasSelected != 0);
    m_visiblePlayerSelected[playerId] = hasSelected;
}

void MiniGameBaseGui::SetTestGameEnabled(int enabled)
{
    Call("_root.setProbespiel", enabled != 0);
}

MiniGameBaseGui::ActiveState MiniGameBaseGui::GetActiveState(unsigned long playerID) const
{
    // A slot that was never set reads as active, from the constructor; an index out of range reads
    // as inactive.
    return playerID < MAX_PLAYERS ? m_lastActiveState[playerID] : AS_INACTIVE;
}

void MiniGameBaseGui::ShowReadyPopup(const unsigned long playerID, const unsigned long popupCase)
{
    Call("_root.showReadyPopup", Number(playerID), Number(popupCase));
}

void MiniGameBaseGui::ShowReadyPopup(const char* name, ReadyPopupMode mode, ReadyPopupPlayer player)
{
    Call("_root.showReadyPopup2", name ? name : "", Number(mode), Number(player));
}

void MiniGameBaseGui::HideReadyPopup()
{
    Call("_root.hideReadyPopup");
}

void MiniGameBaseGui::ShowProceedPopup(const unsigned long playerID)
{
    Call("_root.showProceedPopup", Number(playerID));
}

void MiniGameBaseGui::HideProceedPopup(const unsigned long playerID)
{
    Call("_root.hideProceedPopup", Number(playerID));
}

void MiniGameBaseGui::ShowErrorPopup(const char* errorMessage)
{
    Call("_root.showErrorPopup", errorMessage ? errorMessage : "");
}

void MiniGameBaseGui::HideErrorPopup()
{
    Call("_root.hideErrorPopup");
}
} // namespace Game
