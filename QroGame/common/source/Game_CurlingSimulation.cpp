/*
 * Runs the throws of one curling end and sorts the stones for scoring. Rocks move between two
 * kinds of list, the pool of their owner and the rocks on the sheet, and the simulation owns them
 * in both. StartSimulation moves the machine out of S_WAIT; the thrower's approach ends S_THROW,
 * and standing rocks end S_DELIVER. Power, spin, cursor and current rock must be set before that
 * start, because the enter steps read them. For scoring, the winner is marked before the
 * runner-up, and the beaten rocks leave before points are counted.
 */
#include "Game_CurlingSimulation.h"

#include "Game_Curling.h"
#include "Game_CurlingPlayer.h"
#include "Game_CurlingRock.h"

#include "Sys_Debug.h"

namespace Game
{
CurlingSimulation::CurlingSimulation(WeakPtr<Curling> minigame, int renderable)
    : m_minigame(minigame), m_sheet(nullptr), m_players(), m_currentPlayerSequenceId(0), m_renderable(renderable),
      m_currentRock(nullptr), m_winner(nullptr), m_runnerUp(nullptr), m_power(0.0f), m_spin(0.0f), m_numPlayers(0)
{
    InitStatemachine(S_WAIT);
}

CurlingSimulation::~CurlingSimulation()
{
    // After an explicit Quit this second pass finds empty pools and null pointers, so nothing is
    // deleted twice.
    Quit();
}

const CurlingSimulation::Definition& CurlingSimulation::GetStatemachineDefinition()
{
    // The rows stand in the order of the State enum. S_WAIT and S_DONE have no transitions, so
    // leaving them takes a SetState such as the one in StartSimulation.
    static const Definition definition = {
        "Game::CurlingSimulation",
        {{&CurlingSimulation::StateWait, {}},
         {&CurlingSimulation::StateThrow, {{&CurlingSimulation::TransitionIsNearHog1, S_DELIVER}}},
         {&CurlingSimulation::StateDeliver, {{&CurlingSimulation::TransitionAllRocksIdle, S_DONE}}},
         {&CurlingSimulation::StateDone, {}}}};
    return definition;
}

// Expects the empty state that the constructor or Quit leaves, since it overwrites the sheet and
// player pointers without deleting what they held.
void CurlingSimulation::InitCommon()
{
    m_sheet = new CurlingSheet();
    m_sheet->Init();
    m_numPlayers = m_minigame ? m_minigame->GetConfig()->numPlayers : MAX_PLAYERS;
    // The player and pool arrays have MAX_PLAYERS entries; a configured count of 6 would be cut to
    // 4.
    if (m_numPlayers > MAX_PLAYERS)
        m_numPlayers = MAX_PLAYERS;
    for (unsigned int i = 0; i < m_numPlayers; ++i)
    {
        m_players[i] = new CurlingPlayer(m_renderable);
        m_players[i]->Init(i, i);
    }
    for (unsigned int i = 0; i < m_numPlayers; ++i)
    {
        m_inactiveRocks[i].reserve(ROCKS_PER_PLAYER);
        for (unsigned int j = 0; j < ROCKS_PER_PLAYER; ++j)
        {
            CurlingRock* rock = new CurlingRock(m_minigame, m_renderable);
            rock->Init(i, i, j, NEW_ROCK_X, NEW_ROCK_Y);
            // Rocks are taken from the back of the pool, so a fresh pool with ids 0 to 23 hands
            // out 23 first.
            m_inactiveRocks[i].push_back(rock);
        }
    }
    m_currentRock = nullptr;
    m_winner = nullptr;
    m_runnerUp = nullptr;
    m_currentPlayerSequenceId = 0;
    m_cursor.Init();
    InitStatemachine(S_WAIT);
}

void CurlingSimulation::Init()
{
    InitCommon();
}

void CurlingSimulation::Init(CurlingSimulation* source)
{
    InitCommon();
    // Power, spin and cursor are not copied; the caller sets them for each throw it tries.
    m_currentPlayerSequenceId = source->m_currentPlayerSequenceId;
    for (const CurlingRock* rock : source->m_activeRocks)
        PlaceRock(rock->GetPlayerSequenceId(), rock->GetPosX(), rock->GetPosY());
    // PlaceRock appends, so the back of the list matches the rock that went on the source's sheet
    // last.
    m_currentRock = m_activeRocks.empty() ? nullptr : m_activeRocks.back();
    if (CurlingPlayer* thrower = GetCurrentPlayer())
    {
        if (m_currentRock)
            thrower->SetStateHackIdle(m_currentRock);
    }
}

void CurlingSimulation::Quit()
{
    // The machine stops first because the leave step of S_DELIVER works on the active rocks and
    // the thrower, which are released below.
    QuitStatemachine();
    // Returning the active rocks to their pools lets the single loop below delete them together
    // with the unused ones.
    RemoveAllRocksFromSheet();
    for (unsigned long i = 0; i < MAX_PLAYERS; ++i)
    {
        for (CurlingRock* rock : m_inactiveRocks[i])
        {
            rock->Quit();
            delete rock;
        }
        m_inactiveRocks[i].clear();
        if (m_players[i])
        {
            m_players[i]->Quit();
            delete m_players[i];
            m_players[i] = nullptr;
        }
    }
    if (m_sheet)
    {
        m_sheet->Quit();
        delete m_sheet;
        m_sheet = nullptr;
    }
    m_currentRock = nullptr;
    m_winner = nullptr;
    m_runnerUp = nullptr;
    m_numPlayers = 0;
}

void CurlingSimulation::Update()
{
    UpdateStatemachine();
}

CurlingPlayer* CurlingSimulation::GetCurrentPlayer() const
{
    return GetPlayer(m_currentPlayerSequenceId);
}

void CurlingSimulation::UpdateAll()
{
    if (m_sheet)
        m_sheet->Update();
    for (CurlingRock* rock : m_activeRocks)
        rock->Update();
    m_cursor.Update();
    for (CurlingPlayer* thrower : m_players)
    {
        if (thrower)
            thrower->Update();
    }
}

CurlingRock* CurlingSimulation::PlaceRock(unsigned long player, float x, float y)
{
    // Unlike NewRockForPlayer, this leaves m_currentRock and the thrower alone.
    if (player >= MAX_PLAYERS || m_inactiveRocks[player].empty())
    {
        SYS_USERBREAK("No rock left in the pool of player %lu", player);
        return nullptr;
    }
    CurlingRock* rock = m_inactiveRocks[player].back();
    m_inactiveRocks[player].pop_back();
    m_activeRocks.push_back(rock);
    rock->SetPosition(x, y);
    rock->Show();
    return rock;
}

void CurlingSimulation::NewRockForPlayer()
{
    const unsigned long player = m_currentPlayerSequenceId;
    if (player >= MAX_PLAYERS || m_inactiveRocks[player].empty())
    {
        SYS_USERBREAK("No rock left in the pool of player %lu", player);
        return;
    }
    CurlingRock* rock = m_inactiveRocks[player].back();
    m_inactiveRocks[player].pop_back();
    m_currentRock = rock;
    m_activeRocks.push_back(rock);
    rock->Show();
    if (CurlingPlayer* thrower = GetCurrentPlayer())
        thrower->SetStateHackIdle(rock);
}

// States

void CurlingSimulation::StateWait(Sys::ProcessState ps)
{
    if (ps == Sys::PS_UPDATE)
        UpdateAll();
}

void CurlingSimulation::StateThrow(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        if (CurlingPlayer* thrower = GetCurrentPlayer())
            thrower->SetStateThrowBegin(m_power, m_currentRock);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        UpdateAll();
    }
}

void CurlingSimulation::StateDeliver(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        if (m_currentRock)
            m_currentRock->SetStateSplineMovement(m_power, m_spin, m_cursor.GetPosX(), m_cursor.GetPosY());
        break;
    case Sys::PS_UPDATE:
        UpdateAll();
        // Runs after all rocks have moved, because the intersection test compares the movements of
        // the same step.
        HandleRockCollisions();
        break;
    case Sys::PS_LEAVE:
        RemoveRocksOutsideZone();
        if (CurlingPlayer* thrower = GetCurrentPlayer())
            thrower->SetStateOutsideIdle();
        break;
    default:
        break;
    }
}

void CurlingSimulation::StateDone(Sys::ProcessState ps)
{
    if (ps == Sys::PS_UPDATE)
        UpdateAll();
}

bool CurlingSimulation::TransitionIsNearHog1()
{
    CurlingPlayer* thrower = GetCurrentPlayer();
    // Without a thrower the answer stays false and S_THROW does not end by itself.
    return thrower && thrower->IsNearHog1();
}

// An empty sheet counts as idle; otherwise a single moving rock holds S_DELIVER open.
bool CurlingSimulation::TransitionAllRocksIdle()
{
    for (const CurlingRock* rock : m_activeRocks)
    {
        if (!rock->IsIdle())
            return false;
    }
    return true;
}

void CurlingSimulation::HandleRockCollisions()
{
    for (RockList::iterator i = m_activeRocks.begin(); i != m_activeRocks.end(); ++i)
    {
        // Starting j behind i tests each pair once, so 4 rocks give 6 tests. A bounce changes both
        // rocks at once and later pairs see the result, which makes the list order matter.
        RockList::iterator j = i;
        for (++j; j != m_activeRocks.end(); ++j)
        {
            float fraction = 0.0f;
            if ((*i)->DoesIntersect(**j, fraction))
                (*i)->BounceElastic(**j, fraction);
        }
    }
}

// End scoring

float CurlingSimulation::DistanceSquared(float x, float y)
{
    // Squares are compared throughout, which saves the root. A rock at (0.6, 16.95) has dx 0.6 and
    // dy 0.8, giving about 1.0.
    const float dx = x - HOUSE_X;
    const float dy = HOUSE_Y - y;
    return dx * dx + dy * dy;
}

void CurlingSimulation::RemoveFromSheet(RockList::iterator& it)
{
    CurlingRock* rock = *it;
    // Erasing invalidates the old iterator, so the rock is read before it and the caller's
    // iterator moves to the next element. RemoveRocksIf therefore advances only when a rock stays.
    it = m_activeRocks.erase(it);
    const unsigned long owner = rock->GetPlayerSequenceId();
    if (owner < MAX_PLAYERS)
        m_inactiveRocks[owner].push_back(rock);
    rock->Hide();
}

template <typename Predicate> void CurlingSimulation::RemoveRocksIf(Predicate leaves)
{
    for (RockList::iterator it = m_activeRocks.begin(); it != m_activeRocks.end();)
    {
        if (leaves(**it))
            RemoveFromSheet(it);
        else
            ++it;
    }
}

void CurlingSimulation::RemoveAllRocksFromSheet()
{
    RemoveRocksIf([](const CurlingRock&) { return true; });
}

void CurlingSimulation::RemoveRocksOutsideZone()
{
    // A rock stays while part of it reaches into the zone. With radius 0.15, y = 13.9 stays (front
    // edge 14.05) and 13.8 leaves (13.95); at the back 19.1 stays and 19.2 leaves.
    RemoveRocksIf(
        [](const CurlingRock& rock)
        {
            return rock.GetPosY() - CurlingRock::RADIUS > ZONE_BACK ||
                   rock.GetPosY() + CurlingRock::RADIUS < ZONE_FRONT;
        });
}

void CurlingSimulation::RemoveRocksOutsideHouse()
{
    RemoveRocksIf([](const CurlingRock& rock)
                  { return DistanceSquared(rock.GetPosX(), rock.GetPosY()) > HOUSE_RADIUS_SQUARED; });
}

void CurlingSimulation::RemoveRocksLosers()
{
    if (!m_runnerUp)
        return;
    // The limit is fixed before removal starts, and the runner-up itself stays because the test is
    // strict. With winner's rocks at 0.25, 0.64 and 1.44 and the runner-up at 1.0, the 1.44 rock
    // leaves and GetPointsInHouse then gives 2.
    const float limit = DistanceSquared(m_runnerUp->GetPosX(), m_runnerUp->GetPosY());
    RemoveRocksIf([limit](const CurlingRock& rock)
                  { return DistanceSquared(rock.GetPosX(), rock.GetPosY()) > limit; });
}

CurlingRock* CurlingSimulation::GetRockNearestToHouse(unsigned long excludedPlayer) const
{
    CurlingRock* nearest = nullptr;
    // Starting from the limit makes it a strict bound: a rock at squared distance 1.69 can score
    // but cannot win.
    float best = INNER_HOUSE_RADIUS_SQUARED;
    for (CurlingRock* rock : m_activeRocks)
    {
        if (rock->GetPlayerSequenceId() == excludedPlayer)
            continue;
        const float d = DistanceSquared(rock->GetPosX(), rock->GetPosY());
        if (d < best)
        {
            best = d;
            nearest = rock;
        }
    }
    return nearest;
}

void CurlingSimulation::MarkNearestRock()
{
    m_winner = GetRockNearestToHouse(NO_PLAYER);
}

void CurlingSimulation::MarkNearestRunnerUp()
{
    // Clearing first keeps a runner-up from an earlier marking from surviving when there is no
    // winner.
    m_runnerUp = nullptr;
    if (m_winner)
        m_runnerUp = GetRockNearestToHouse(m_winner->GetPlayerSequenceId());
}

unsigned int CurlingSimulation::GetPointsInHouse(const CurlingRock* rock) const
{
    if (!rock)
        return 0;
    unsigned int points = 0;
    for (const CurlingRock* other : m_activeRocks)
    {
        // Opposing rocks are not compared here, so the count is the score only once
        // RemoveRocksLosers has run.
        if (other->GetPlayerSequenceId() == rock->GetPlayerSequenceId() &&
            DistanceSquared(other->GetPosX(), other->GetPosY()) < HOUSE_RADIUS_SQUARED)
            ++points;
    }
    return points;
}
} // namespace Game
