// One frame of a slot-car race of four computer cars on the sample track, as the game loop runs
// it: the race's state machine, the four cars driving with their curve forces, slides and spins,
// the test of every pair of cars for a hit and the knock-off flights that follow, the camera
// following the cars, the race clock and the cars' state machines and sounds. The game stands on
// the skill-game bench; a race that ends (a knock-off leaves one car) is started again outside
// the timing.
#include "../tests/Game_SkillGameBench.h"

#include "Game_SlotCar.h"
#include "Game_SlotCarCar.h"

#include "kpad/kpad_control.h"
#include "movie/movie_control.h"
#include "os/os_control.h"

#include "OgreWiiResourceBackgroundQueue.h"

#include <benchmark/benchmark.h>

namespace
{
class SlotCarRaceStand : public GameSkillGameBench::SkillGameBench
{
public:
    void TestBody() override {}

    // The bench, and a race of four computers at its green light; false when it cannot start.
    bool Open()
    {
        SetUp();
        RequireParticles();
        m_opened = true;
        return StartRace();
    }

    bool StartRace()
    {
        Destroy();
        ++m_races;
        GameSkillGameBench::BenchSetup setup;
        setup.cpu = {true, true, true, true};
        setup.seed = m_races;
        if (!Create(Game::Options::MINIGAME_SLOTCAR, setup))
            return false;
        for (int i = 0; i < 1000 && !Racing(); ++i)
            RaceFrame();
        return Racing();
    }

    // The game loop's frame without the bench's observers.
    void RaceFrame()
    {
        OSControlAdvanceTime(KPAD_FRAME_TICKS);
        m_driver->Frame();
        m_queue->_endOfFrame();
        MovieControlClearRecords();
    }

    bool Racing() const
    {
        return static_cast<Game::SlotCar*>(m_game.get())->GetCurrentState() == Game::SlotCar::Race;
    }

    unsigned int Hits() const
    {
        unsigned int hits = 0;
        for (unsigned int i = 0; i < 4; ++i)
            hits += static_cast<Game::SlotCar*>(m_game.get())->GetCar(i)->GetCollisionState() ? 1u : 0u;
        return hits;
    }

    void Close()
    {
        if (!m_opened)
            return;
        Destroy();
        TearDown();
        m_opened = false;
    }

    unsigned int Races() const { return m_races; }

private:
    bool m_opened = false;
    unsigned int m_races = 0;
};

void SlotCarRaceFrame(benchmark::State& state)
{
    // The race goes on for as many laps as the game allows.
    GameBench::ScopedTunable<int> laps(Game::SlotCar::m_numRounds, 1000);
    SlotCarRaceStand stand;
    if (!stand.Open())
    {
        stand.Close();
        state.SkipWithError("the race did not start");
        return;
    }
    unsigned int hits = 0;
    for (auto _ : state)
    {
        stand.RaceFrame();
        if (!stand.Racing())
        {
            state.PauseTiming();
            hits += stand.Hits();
            if (!stand.StartRace())
            {
                state.ResumeTiming();
                state.SkipWithError("the race did not start again");
                break;
            }
            state.ResumeTiming();
        }
    }
    state.counters["races"] = stand.Races();
    state.counters["knock-offs"] = hits;
    stand.Close();
}
BENCHMARK(SlotCarRaceFrame);
} // namespace
