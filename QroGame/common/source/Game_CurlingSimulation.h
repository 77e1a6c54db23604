// The physical state of one curling end: the sheet, a thrower per player, a pool of rocks per
// player, the rocks on the sheet in the order they were put there (which decides every tie),
// the aim cursor, the next throw's power and spin, and the machine that runs a throw from the
// release until every rock stands still. It also answers the end-scoring queries.
//
// The game steps one drawn simulation; the computer opponent steps copies without scene objects
// at its own time step to try out throws. Without a game (tests) the simulation has four
// players and no sounds. Main thread only.
#pragma once

#include "Game_CurlingCursor.h"
#include "Game_CurlingSheet.h"

#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"

#include <list>
#include <vector>

namespace Game
{
class Curling;
class CurlingPlayer;
class CurlingRock;

class CurlingSimulation : public Sys::StatemachineOwner<CurlingSimulation>
{
    friend class Sys::StatemachineOwner<CurlingSimulation>;

public:
    enum State
    {
        S_WAIT = 0,
        S_THROW = 1,
        S_DELIVER = 2,
        S_DONE = 3
    };

    static constexpr unsigned long MAX_PLAYERS = 4;
    static constexpr unsigned int ROCKS_PER_PLAYER = 24;
    static constexpr float HOUSE_X = 0.0f;
    static constexpr float HOUSE_Y = 17.75f;
    // Rocks nearer than this (squared distance to the house centre) count for points and stay
    // at the end of an end: the single-precision square of 1.4.
    static constexpr float HOUSE_RADIUS_SQUARED = 1.4f * 1.4f;
    // Only a rock nearer than this can win an end.
    static constexpr float INNER_HOUSE_RADIUS_SQUARED = 1.585f;
    // A rock stays on the sheet after a throw only inside this stretch (with its radius).
    static constexpr float ZONE_FRONT = 14.0f;
    static constexpr float ZONE_BACK = 19.0f;
    static constexpr float NEW_ROCK_X = 0.0f;
    static constexpr float NEW_ROCK_Y = 0.5f;
    static constexpr unsigned long NO_PLAYER = 0xFFFFFFFFul;

    typedef std::list<CurlingRock*> RockList;

    CurlingSimulation(WeakPtr<Curling> minigame, int renderable);
    ~CurlingSimulation();

    CurlingSimulation(const CurlingSimulation&) = delete;
    CurlingSimulation& operator=(const CurlingSimulation&) = delete;

    // A fresh sheet: every rock in its owner's pool, throwers waiting.
    void Init();
    // A copy of `source` taken while its rocks stand still: the same rocks on the sheet at the
    // same places, in the same order, the last one in the current thrower's hand.
    void Init(CurlingSimulation* source);
    // Every rock back to its pool, then rocks, throwers, sheet and cursor released.
    void Quit();
    void Update();
    void StartSimulation() { SetState(S_THROW); }

    void SetCursor(float x, float y) { m_cursor.PlaceCursor(x, y); }
    void ShowCursor() { m_cursor.Show(); }
    void HideCursor() { m_cursor.Hide(); }
    const CurlingCursor& GetCursor() const { return m_cursor; }
    void SetPower(float power) { m_power = power; }
    float GetPower() const { return m_power; }
    void SetSpin(float spin) { m_spin = spin; }
    float GetSpin() const { return m_spin; }
    void SetCurrentPlayer(unsigned long player) { m_currentPlayerSequenceId = static_cast<unsigned int>(player); }
    // The current thrower (null before Init).
    CurlingPlayer* GetCurrentPlayer() const;
    CurlingPlayer* GetPlayer(unsigned long player) const { return player < MAX_PLAYERS ? m_players[player] : nullptr; }
    unsigned int GetCurrentPlayerSequenceId() const { return m_currentPlayerSequenceId; }
    CurlingRock* GetCurrentRock() const { return m_currentRock; }
    const RockList& GetActiveRocks() const { return m_activeRocks; }
    CurlingRock* GetWinnerRock() const { return m_winner; }
    CurlingRock* GetRunnerUpRock() const { return m_runnerUp; }
    bool IsSimulationDone() const { return GetCurrentState() == S_DONE; }
    unsigned long GetNumPlayers() const { return m_numPlayers; }
    size_t GetPoolSize(unsigned long player) const { return player < MAX_PLAYERS ? m_inactiveRocks[player].size() : 0; }
    WeakPtr<Curling> GetMinigame() const { return m_minigame; }

    // The current player's next rock goes on the sheet, into the thrower's hand.
    void NewRockForPlayer();
    // Puts a rock of `player` on the sheet at (x, y) at rest (tests and copies); null when the
    // pool is empty.
    CurlingRock* PlaceRock(unsigned long player, float x, float y);

    void RemoveAllRocksFromSheet();
    // After a throw: rocks short of the scoring zone or past it leave the sheet.
    void RemoveRocksOutsideZone();
    // At the end of an end: rocks outside the house leave the sheet.
    void RemoveRocksOutsideHouse();
    // After the marking: rocks farther from the centre than the runner-up leave the sheet.
    void RemoveRocksLosers();
    void MarkNearestRock();
    void MarkNearestRunnerUp();
    // The rocks of `rock`'s owner inside the house; 0 for none.
    unsigned int GetPointsInHouse(const CurlingRock* rock) const;
    // The rock nearest to the centre inside the inner house of any player but `excludedPlayer`
    // (NO_PLAYER: of anybody); the first on the sheet wins a tie; null when none qualifies.
    CurlingRock* GetRockNearestToHouse(unsigned long excludedPlayer) const;
    // Squared distance of a point to the house centre.
    static float DistanceSquared(float x, float y);

private:
    void StateWait(Sys::ProcessState ps);
    void StateThrow(Sys::ProcessState ps);
    void StateDeliver(Sys::ProcessState ps);
    void StateDone(Sys::ProcessState ps);
    bool TransitionIsNearHog1();
    bool TransitionAllRocksIdle();
    static const Definition& GetStatemachineDefinition();

    void InitCommon();
    // Sheet, rocks, cursor, throwers.
    void UpdateAll();
    void HandleRockCollisions();
    // Takes the rock off the sheet into its owner's pool and hides it.
    void RemoveFromSheet(RockList::iterator& it);
    template <typename Predicate> void RemoveRocksIf(Predicate leaves);

    WeakPtr<Curling> m_minigame;
    CurlingSheet* m_sheet;
    std::vector<CurlingRock*> m_inactiveRocks[MAX_PLAYERS];
    RockList m_activeRocks;
    CurlingPlayer* m_players[MAX_PLAYERS];
    unsigned int m_currentPlayerSequenceId;
    int m_renderable;
    CurlingRock* m_currentRock;
    CurlingCursor m_cursor;
    CurlingRock* m_winner;
    CurlingRock* m_runnerUp;
    float m_power;
    float m_spin;
    unsigned long m_numPlayers;
};
} // namespace Game
