// The curling computer opponent's search. It lists candidate throws (the centre, three rings of
// five points around it, a take-out of every opponent rock), plays each on a copy of the game's
// simulation without scene objects at a fixed time step, rates where the rocks end up, and
// picks a throw a tunable number of places below the best rating. The search runs a little
// every frame (a copy per candidate, forty steps a frame, a rating a frame) while the game
// shows the opponent's wandering pointer. Random draws come from the console's generator.
// Main thread only.
#pragma once

#include "Game_CurlingAiMove.h"

#include "Sys_ExternalVariable.h"
#include "Sys_StatemachineOwner.h"

#include <list>
#include <map>

namespace Game
{
class CurlingSimulation;

class CurlingAi : public Sys::StatemachineOwner<CurlingAi>
{
    friend class Sys::StatemachineOwner<CurlingAi>;

public:
    enum State
    {
        S_CLONE_SIMULATION = 0,
        S_SIMULATE_MOVE = 1,
        S_RATE_MOVE = 2,
        S_DONE = 3
    };

    // The copies step at this time step, this many steps a frame.
    static constexpr float TRIAL_TIME_STEP = 0.02f;
    static constexpr int TRIAL_STEPS_PER_FRAME = 40;
    // The random part of the pick's distance from the best rating is below this.
    static constexpr int MAX_EVALUATION_RANGE = 9;

    typedef std::list<CurlingAiMove*> MoveList;
    typedef std::map<int, CurlingAiMove*> RatedMoves;

    CurlingAi();
    ~CurlingAi();

    CurlingAi(const CurlingAi&) = delete;
    CurlingAi& operator=(const CurlingAi&) = delete;

    // A new search on `simulation` (not owned): the candidates and the pick's distance are drawn.
    void Init(CurlingSimulation* simulation);
    // One step of the search.
    void Update();
    bool IsDone() const { return GetCurrentState() == S_DONE; }
    // The pick among the rated candidates; needs at least one rating.
    CurlingAiMove GetAIMove() const;
    // `move` becomes the only candidate.
    void ForceMove(const CurlingAiMove& move);
    // Ends the search: the running copy and every candidate are released.
    void Quit();
    void QuitMoves();
    bool AreMoveMovesAvailable() const { return m_currentMove != m_availableMoves.end(); }

    // The pick's distance below the best rating for the tuned start index and evaluation range:
    // the start (a negative one counts as 0) plus a draw below the range (limited to 1..9);
    // each tuned value out of bounds is reported.
    static unsigned long DrawTargetIndex(int startIndex, int evaluationRange);
    // The move `targetIndex` distinct ratings below the best, or the lowest when there are
    // fewer; null without ratings.
    static const CurlingAiMove* Pick(const RatedMoves& ratings, unsigned long targetIndex);
    // The rating of the rocks on a sheet for `player`: the nearer its rocks and the farther the
    // others' from the centre, the higher; guards in front of the house count by the rocks in it.
    static int Rate(const CurlingSimulation& simulation, unsigned long player);

    const MoveList& GetAvailableMoves() const { return m_availableMoves; }
    const RatedMoves& GetSortedMoves() const { return m_sortedMoves; }
    unsigned long GetTargetIndex() const { return m_targetIndex; }

    static Sys::TypedExternalVariable<int> m_aiBestMoveListStartIndex;
    static Sys::TypedExternalVariable<int> m_aiBestMoveListEvaluationRange;

private:
    void StateCloneSimulation(Sys::ProcessState ps);
    void StateSimulateMove(Sys::ProcessState ps);
    void StateRateMove(Sys::ProcessState ps);
    void StateDone(Sys::ProcessState ps);
    bool TransitionAlways() { return true; }
    bool TransitionSimulationDone();
    bool TransitionMoreMoves() { return AreMoveMovesAvailable(); }
    bool TransitionNoMoreMoves() { return !AreMoveMovesAvailable(); }
    static const Definition& GetStatemachineDefinition();

    void SelectMoves();
    void AddMove(float x, float y, float power, float spin);
    void ReleaseCopy();

    CurlingSimulation* m_sourceSimulation;
    CurlingSimulation* m_currentSimulation;
    MoveList m_availableMoves;
    MoveList::iterator m_currentMove;
    RatedMoves m_sortedMoves;
    unsigned long m_targetIndex;
};
} // namespace Game
