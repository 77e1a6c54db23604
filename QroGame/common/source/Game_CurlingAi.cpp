/*
 * Plays the computer's search for a throw, one small piece per Update. Init lists the candidates
 * and draws how far below the best the pick will lie; the states then copy the source simulation,
 * play one candidate on the copy, rate the result and loop until m_currentMove reaches the end of
 * the list. That iterator is the link between the states: simulating and rating read it, and
 * rating advances it. m_availableMoves owns the moves while m_sortedMoves only points at them, so
 * the two are emptied together. GetAIMove expects at least one rating, so callers wait for S_DONE.
 */
#include "Game_CurlingAi.h"

#include "Game_Core.h"
#include "Game_CurlingRock.h"
#include "Game_CurlingSimulation.h"

#include "Sys_Debug.h"
#include "Sys_TunedValue.h"
#include "Sys_Utils.h"

#include <climits>
#include <cmath>

namespace Game
{
namespace
{
// The candidates around the centre: three rings, five points each, 5/12 apart.
constexpr int CURLING_AI_RINGS = 3;
constexpr int CURLING_AI_RING_POINTS = 5;
// The rings lie at radii of about 0.417, 0.833 and 1.25.
constexpr float CURLING_AI_RING_STEP = 0.41666666f;
// The rating's bands: the ring radii plus the rock's radius.
constexpr float CURLING_AI_BAND_1 = 0.5666666626930237f;
constexpr float CURLING_AI_BAND_2 = 0.9833333492279053f;
constexpr float CURLING_AI_BAND_3 = 1.399999976158142f;
// A guard lies in this box in front of the house.
constexpr float CURLING_AI_GUARD_HALF_WIDTH = 0.6f;
constexpr float CURLING_AI_GUARD_FRONT = 15.6f;
constexpr float CURLING_AI_GUARD_BACK = 16.2f;
// A take-out aims within this distance of the rock, in x and in y.
constexpr float CURLING_AI_TAKEOUT_SPREAD = 0.15f;
} // namespace

// Unbounded ranges, as the game's other tunables; the search bounds the values itself.
Sys::TypedExternalVariable<int> CurlingAi::m_aiBestMoveListStartIndex("Curling_AIBestMoveListStartIndex", "", 0,
                                                                      Sys::AnyInt());
Sys::TypedExternalVariable<int> CurlingAi::m_aiBestMoveListEvaluationRange("Curling_AIBestMoveListEvaluationRange",
                                                                           "", 1, Sys::AnyInt());

// m_availableMoves is declared before m_currentMove, so the list already exists when its end
// iterator is taken here.
CurlingAi::CurlingAi()
    : m_sourceSimulation(nullptr), m_currentSimulation(nullptr), m_currentMove(m_availableMoves.end()),
      m_targetIndex(0)
{
    InitStatemachine(S_CLONE_SIMULATION);
}

CurlingAi::~CurlingAi()
{
    Quit();
}

const CurlingAi::Definition& CurlingAi::GetStatemachineDefinition()
{
    // The rows stand in the order of the State values. The two transitions out of the rating state
    // are opposites, so it is left after a single update.
    static const Definition definition = {
        "Game::CurlingAi",
        {{&CurlingAi::StateCloneSimulation, {{&CurlingAi::TransitionAlways, S_SIMULATE_MOVE}}},
         {&CurlingAi::StateSimulateMove, {{&CurlingAi::TransitionSimulationDone, S_RATE_MOVE}}},
         {&CurlingAi::StateRateMove,
          {{&CurlingAi::TransitionMoreMoves, S_CLONE_SIMULATION}, {&CurlingAi::TransitionNoMoreMoves, S_DONE}}},
         {&CurlingAi::StateDone, {}}}};
    return definition;
}

void CurlingAi::Init(CurlingSimulation* simulation)
{
    // The source comes first because SelectMoves reads its current player and rocks. The machine
    // restarts last, once m_currentMove points at the first candidate.
    m_sourceSimulation = simulation;
    ReleaseCopy();
    SelectMoves();
    m_targetIndex = DrawTargetIndex(m_aiBestMoveListStartIndex, m_aiBestMoveListEvaluationRange);
    InitStatemachine(S_CLONE_SIMULATION);
}

// With start 0 and range 1 the draw is 0 and the best rating is picked; start 2 and range 4 give 2
// to 5. A range above 9 is cut before the clamp sees it.
unsigned long CurlingAi::DrawTargetIndex(int startIndex, int evaluationRange)
{
    // The cap of the range is the search's own rule; below 1 a range would divide by nothing.
    const int range = Sys::TunedClamp(evaluationRange < MAX_EVALUATION_RANGE ? evaluationRange : MAX_EVALUATION_RANGE,
                                      1, MAX_EVALUATION_RANGE, "Curling_AIBestMoveListEvaluationRange");
    const int start = Sys::TunedClamp(startIndex, 0, INT_MAX, "Curling_AIBestMoveListStartIndex");
    return static_cast<unsigned long>(start) + static_cast<unsigned long>(OSRand() % range);
}

// The map sorts ascending, so the walk starts at its far end. With ratings 3, 7 and 12, index 1
// gives the move rated 7, and index 5 is cut to 2 and gives the one rated 3. The move still
// belongs to the list and dies with QuitMoves.
const CurlingAiMove* CurlingAi::Pick(const RatedMoves& ratings, unsigned long targetIndex)
{
    if (ratings.empty())
        return nullptr;
    unsigned long index = targetIndex;
    if (index >= ratings.size())
        index = ratings.size() - 1;
    RatedMoves::const_reverse_iterator it = ratings.rbegin();
    for (unsigned long i = 0; i < index; ++i)
        ++it;
    return it->second;
}

void CurlingAi::Update()
{
    UpdateStatemachine();
}

void CurlingAi::AddMove(float x, float y, float power, float spin)
{
    CurlingAiMove* move = new CurlingAiMove;
    move->cursorX = x;
    move->cursorY = y;
    move->power = power;
    move->spin = spin;
    m_availableMoves.push_back(move);
}

void CurlingAi::SelectMoves()
{
    QuitMoves();
    {
        const float power = Sys::Clamp(0.5f + 0.2f * Sys::RandF(), 0.0f, 1.0f);
        const float spin = -0.5f + Sys::RandF();
        AddMove(CurlingSimulation::HOUSE_X, CurlingSimulation::HOUSE_Y, power, spin);
    }
    for (int ring = 1; ring <= CURLING_AI_RINGS; ++ring)
    {
        // Each ring starts at angle 0, the point straight behind the centre, and goes round in
        // steps of 72 degrees.
        float angle = 0.0f;
        for (int i = 0; i < CURLING_AI_RING_POINTS; ++i)
        {
            const float radius = CURLING_AI_RING_STEP * static_cast<float>(ring);
            const float x = std::sin(angle) * radius;
            const float y = CurlingSimulation::HOUSE_Y + std::cos(angle) * radius;
            // A draw of 0.2 gives power 0.7; draws above 0.5 are cut to full power.
            const float power = Sys::Clamp(0.5f + Sys::RandF(), 0.0f, 1.0f);
            const float spin = -0.2f + 0.4f * Sys::RandF();
            AddMove(x, y, power, spin);
            angle += 2.0f * static_cast<float>(M_PI) / static_cast<float>(CURLING_AI_RING_POINTS);
        }
    }
    // Without a source simulation the sixteen throws at the centre and rings are the whole list.
    if (m_sourceSimulation)
    {
        const unsigned long player = m_sourceSimulation->GetCurrentPlayerSequenceId();
        for (const CurlingRock* rock : m_sourceSimulation->GetActiveRocks())
        {
            if (rock->GetPlayerSequenceId() == player)
                continue;
            // A draw of 0 aims 0.15 below the rock's coordinate, 0.5 exactly at it. Both axes are
            // drawn separately.
            const float x = rock->GetPosX() - CURLING_AI_TAKEOUT_SPREAD + 2.0f * CURLING_AI_TAKEOUT_SPREAD * Sys::RandF();
            const float y = rock->GetPosY() - CURLING_AI_TAKEOUT_SPREAD + 2.0f * CURLING_AI_TAKEOUT_SPREAD * Sys::RandF();
            const float power = Sys::Clamp(0.7f + 0.3f * Sys::RandF(), 0.0f, 1.0f);
            const float spin = -0.1f + 0.2f * Sys::RandF();
            AddMove(x, y, power, spin);
        }
    }
    // QuitMoves left the iterator at the end, which would read as a search with nothing left to
    // try.
    m_currentMove = m_availableMoves.begin();
}

// Returned by value, so the result outlives the list. Without ratings it falls back to the first
// candidate, then to an all-zero move.
CurlingAiMove CurlingAi::GetAIMove() const
{
    const CurlingAiMove* pick = Pick(m_sortedMoves, m_targetIndex);
    SYS_ASSERT(pick != nullptr, "The computer's pick needs a rated move");
    if (pick)
        return *pick;
    return m_availableMoves.empty() ? CurlingAiMove() : *m_availableMoves.front();
}

// Neither the state machine nor m_targetIndex is touched. Once this move is rated it is the sole
// rating, so Pick cuts whatever index was drawn to 0 and returns it.
void CurlingAi::ForceMove(const CurlingAiMove& move)
{
    QuitMoves();
    m_availableMoves.push_back(new CurlingAiMove(move));
    m_currentMove = m_availableMoves.begin();
}

// Clearing the pointer makes a repeated call a no-op, which matters because Init, the clone state,
// the rating state and Quit all call this.
void CurlingAi::ReleaseCopy()
{
    if (!m_currentSimulation)
        return;
    m_currentSimulation->Quit();
    delete m_currentSimulation;
    m_currentSimulation = nullptr;
}

void CurlingAi::Quit()
{
    QuitStatemachine();
    // A search ended in the middle of a trial lets go of its copy too.
    ReleaseCopy();
    QuitMoves();
}

// The ratings hold pointers to the moves deleted here, so they must go too, and the iterator must
// not keep pointing at a freed node.
void CurlingAi::QuitMoves()
{
    for (CurlingAiMove* move : m_availableMoves)
        delete move;
    m_availableMoves.clear();
    m_sortedMoves.clear();
    m_currentMove = m_availableMoves.end();
}

// An own rock at distance 0.5 gives 6 and another player's behind the centre at 0.8 gives -4. One
// own guard then adds 1 times the one own rock in the bands, for a total of 3.
int CurlingAi::Rate(const CurlingSimulation& simulation, unsigned long player)
{
    int score = 0;
    int ownCount = 0;
    int otherCount = 0;
    int ownGuards = 0;
    int otherGuards = 0;
    for (const CurlingRock* rock : simulation.GetActiveRocks())
    {
        const float x = rock->GetPosX();
        const float y = rock->GetPosY();
        const float d = std::sqrt(CurlingSimulation::DistanceSquared(x, y));
        const bool own = rock->GetPlayerSequenceId() == player;
        // A rock level with the centre counts as in front.
        const bool front = CurlingSimulation::HOUSE_Y - y >= 0.0f;
        int band = 0;
        if (d <= CURLING_AI_BAND_1)
            band = own ? 6 : -7;
        else if (d <= CURLING_AI_BAND_2)
            band = own ? (front ? 4 : 3) : (front ? -5 : -4);
        else if (d <= CURLING_AI_BAND_3)
            band = own ? (front ? 2 : 1) : (front ? -3 : -2);
        if (band != 0)
        {
            score += band;
            ++(own ? ownCount : otherCount);
        }
        else if (d > CURLING_AI_BAND_3 && x >= -CURLING_AI_GUARD_HALF_WIDTH && x <= CURLING_AI_GUARD_HALF_WIDTH &&
                 y >= CURLING_AI_GUARD_FRONT && y <= CURLING_AI_GUARD_BACK)
        {
            ++(own ? ownGuards : otherGuards);
        }
    }
    // Guards multiply with the same side's rocks in the bands, so they are worth nothing while
    // that side has none there.
    return score + ownGuards * ownCount - otherGuards * otherCount;
}

// States

void CurlingAi::StateCloneSimulation(Sys::ProcessState ps)
{
    // Each candidate needs a fresh copy, because the previous trial has moved the rocks in the old
    // one.
    if (ps != Sys::PS_UPDATE || !m_sourceSimulation)
        return;
    ReleaseCopy();
    m_currentSimulation = new CurlingSimulation(m_sourceSimulation->GetMinigame(), 0);
    m_currentSimulation->Init(m_sourceSimulation);
}

void CurlingAi::StateSimulateMove(Sys::ProcessState ps)
{
    if (!m_currentSimulation || m_currentMove == m_availableMoves.end())
        return;
    // The throw's values must be in the copy before it starts.
    if (ps == Sys::PS_ENTER)
    {
        const CurlingAiMove& move = **m_currentMove;
        m_currentSimulation->SetCursor(move.cursorX, move.cursorY);
        m_currentSimulation->SetPower(move.power);
        m_currentSimulation->SetSpin(move.spin);
        m_currentSimulation->StartSimulation();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        // The step is a global that other code reads too, so it is swapped just for the trial and
        // put back. Forty steps of 0.02 advance the copy by 0.8 seconds per update, whatever the
        // real frame time.
        const float saved = g_timestep;
        g_timestep = TRIAL_TIME_STEP;
        for (int i = 0; i < TRIAL_STEPS_PER_FRAME; ++i)
            m_currentSimulation->Update();
        g_timestep = saved;
    }
}

bool CurlingAi::TransitionSimulationDone()
{
    // A missing copy counts as finished, so the machine moves on instead of waiting here.
    return !m_currentSimulation || m_currentSimulation->IsSimulationDone();
}

void CurlingAi::StateRateMove(Sys::ProcessState ps)
{
    if (ps == Sys::PS_UPDATE)
    {
        // The rating belongs to the candidate just played, so it is stored before the iterator
        // advances. The advance happens even without a copy, otherwise the loop would never end.
        if (m_currentSimulation && m_currentMove != m_availableMoves.end())
        {
            const int rating = Rate(*m_currentSimulation, m_currentSimulation->GetCurrentPlayerSequenceId());
            // An equal rating keeps the candidate tried first.
            m_sortedMoves.insert(RatedMoves::value_type(rating, *m_currentMove));
        }
        if (m_currentMove != m_availableMoves.end())
            ++m_currentMove;
    }
    else if (ps == Sys::PS_LEAVE)
    {
        ReleaseCopy();
    }
}

// Nothing to do: the moves and ratings stay in place for GetAIMove until the next Init or Quit.
void CurlingAi::StateDone(Sys::ProcessState) {}
} // namespace Game
