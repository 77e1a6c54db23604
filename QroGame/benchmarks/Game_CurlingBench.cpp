// One complete decision of the curling computer with eight rocks in play: the candidates (the
// centre, three rings and a take-out of each of the six opponent rocks), a trial of each on a
// copy of the sheet at the fixed time step, the ratings and the pick.
#include "../tests/Game_TestMiniGame.h"

#include "Game_Core.h"
#include "Game_CurlingAi.h"
#include "Game_CurlingSimulation.h"

#include "os/os.h"

#include <benchmark/benchmark.h>

namespace
{
void CurlingDecision(benchmark::State& state)
{
    GameMiniGameTest::TestServices services;
    const float saved = Game::g_timestep;
    Game::g_timestep = services.updateTime;
    Game::CurlingSimulation sheet(WeakPtr<Game::Curling>(), 0);
    sheet.Init();
    // Seven rocks around the house, two of them the thrower's own; the eighth is in the hand.
    const float places[7][3] = {{1, 0.2f, 17.6f},  {2, -0.5f, 17.9f}, {0, 0.6f, 18.3f}, {3, 0.0f, 16.0f},
                                {1, -0.9f, 17.2f}, {0, 0.3f, 15.9f},  {2, 0.1f, 18.9f}};
    for (const auto& place : places)
        sheet.PlaceRock(static_cast<unsigned long>(place[0]), place[1], place[2]);
    sheet.SetCurrentPlayer(0);
    sheet.NewRockForPlayer();
    long frames = 0;
    for (auto _ : state)
    {
        OSSrand(1);
        Game::CurlingAi ai;
        ai.Init(&sheet);
        while (!ai.IsDone())
        {
            ai.Update();
            ++frames;
        }
        benchmark::DoNotOptimize(ai.GetAIMove());
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    sheet.Quit();
    Game::g_timestep = saved;
}
BENCHMARK(CurlingDecision)->Unit(benchmark::kMillisecond);
} // namespace
