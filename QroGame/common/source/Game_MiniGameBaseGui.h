// The heads-up display every minigame shares: per player slot a name tag, score or points, a
// timer light, a leader mark and a has-selected mark, plus the ready popup, one proceed popup
// per slot, an error popup and the test-game indicator. Every operation is one ActionScript
// call on the movie's root; the movie numbers its slots 1 to 4, so operations taking a player
// index 0..3 pass index + 1. Each minigame's display names its movie in its constructor.
//
// Threads: main thread only.
#pragma once

#include "Game_BaseGui.h"
#include "Sys_Bitfield.h"
#include "Sys_ExternalVariable.h"

namespace Game
{
class MiniGameBaseGui : public BaseGui
{
public:
    static constexpr unsigned long MAX_PLAYERS = 4;

    enum ActiveState
    {
        AS_ACTIVE = 0, // the tag is lit: the player's turn, or everybody plays
        AS_INACTIVE = 1,
        AS_ACTIVATING = 2,
        AS_BUZZING = 3
    };

    enum ReadyPopupMode
    {
        READY_ONE_LINE = 0,
        READY_TWO_LINES_NEXTROUND = 1,
        READY_TWO_LINES_SUDDENDEATH = 2,
        MAX_READYMODE_POPUPS = 3
    };

    enum ReadyPopupPlayer
    {
        READY_ALL = 0,
        READY_SHOW_PLAYER = 1,
        READY_PLAYER_WINS = 2,
        MAX_READYPALYER_POPUPS = 3
    };

    explicit MiniGameBaseGui(void* parent);
    ~MiniGameBaseGui() override;

    virtual void InitGui(const unsigned long gameID, const unsigned long numPlayers, const unsigned long gameMode);
    virtual void SetPlayer(const unsigned long playerID, const unsigned long playerColor, const char* playerName);
    // Always reaches the movie; GetActiveState reads back the last state sent.
    virtual void SetActiveState(const unsigned long playerID, ActiveState state);
    // Activating for the set bits, inactive for the others: four calls.
    virtual void SetActiveStates(Sys::Bitfield<unsigned long> players);
    virtual void SetPoints(const unsigned long playerID, const unsigned long points);
    virtual void SetScore(const unsigned long playerID, const char* score);
    // Formats the number and calls the text form.
    virtual void SetScore(const unsigned long playerID, unsigned int score);
    virtual void ShowLeader(const unsigned long playerID);
    virtual void HideLeader(const unsigned long playerID);
    virtual void SetTimer(const unsigned long playerID, const unsigned long timerLight);
    virtual void ResetTimer(const unsigned long playerID);
    virtual void SetPlayerEnabled(const unsigned long playerID, int enabled);
    // Sends only a change of the flag for that slot.
    virtual void SetPlayerHasSelected(unsigned int playerId, int hasSelected);
    virtual void SetTestGameEnabled(int enabled);
    virtual ActiveState GetActiveState(unsigned long playerID) const;
    // Both numbers are passed unchanged.
    virtual void ShowReadyPopup(const unsigned long playerID, const unsigned long popupCase);
    virtual void ShowReadyPopup(const char* name, ReadyPopupMode mode, ReadyPopupPlayer player);
    virtual void HideReadyPopup();
    // Slot numbers 1..4, passed unchanged.
    virtual void ShowProceedPopup(const unsigned long playerID);
    virtual void HideProceedPopup(const unsigned long playerID);
    virtual void ShowErrorPopup(const char* errorMessage);
    virtual void HideErrorPopup();

    // Registered so that tuning files may name it; nothing reads it.
    static Sys::TypedExternalVariable<bool> ms_enablePopups;

protected:
    // Calls `path` with the arguments on the movie, when there is a view.
    template <typename... Args> void Call(const char* path, Args... args);

    ActiveState m_lastActiveState[MAX_PLAYERS];
    int m_visiblePlayerSelected[MAX_PLAYERS];
};
} // namespace Game
