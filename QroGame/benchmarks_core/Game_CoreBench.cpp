// The game core's costs: one game-loop frame in the studio state without rendering (in this
// process, booted on the sample disc), and the whole program's wall time from start to the
// studio state on the virtual clock.
#include "Game_PlayerManager.h"
#include "Game_TestMiniGame.h"
#include "Game_WiiCore.h"

#include "OgreRoot.h"

#include "dvd/dvd_control.h"
#include "os/os_control.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>

namespace
{
const std::string& Disc()
{
    static const std::string disc = []
    {
        const std::string folder = "/tmp/qro_core_bench_disc_" + std::to_string(getpid());
        const std::string command = std::string(QRO_MAKE_DISC) + " " + folder + " > /dev/null";
        if (std::system(command.c_str()) != 0)
            std::abort();
        return folder;
    }();
    return disc;
}

Game::WiiCore& CoreInStudio()
{
    static Game::WiiCore* core = []
    {
        OSControlReset();
        DVDControlSetDiscRoot(Disc());
        OSInit();
        Game::WiiCore* made = new Game::WiiCore();
        made->Init();
        while (made->GetCurrentState() != Game::Core::S_STUDIO)
            Ogre::Root::getSingleton().renderOneFrame();
        return made;
    }();
    return *core;
}

void GameLoopFrameInStudio(benchmark::State& state)
{
    Game::WiiCore& core = CoreInStudio();
    for (auto _ : state)
    {
        core.UpdateTimer();
        core.UpdateGameLoop();
    }
}
BENCHMARK(GameLoopFrameInStudio);

// One frame of a minigame's sequencer with four players (three of them the computer's, so that
// results and popups end by themselves) on the core's own services, then the studio's update.
void SequencerFrameWithStudio(benchmark::State& state)
{
    Game::WiiCore& core = CoreInStudio();
    static Game::MiniGameConfig config = GameMiniGameTest::MakeConfig(4, Game::PM_SINGLEPLAYER);
    for (unsigned long i = 1; i < 4; ++i)
        core.GetPlayermanager().GetPlayer(i)->SetCpuPlayer(1);
    GameMiniGameTest::TestMiniGame game(&config);
    game.numRounds = 1000000;
    game.scores = {1, 2, 3, 4};
    game.GetFlow().SetPopupParameter(0.0f, 0.05f);
    game.StartWithoutLoading();
    const float dt = 1.0f / 60.0f;
    for (auto _ : state)
    {
        game.OnGameRunUpdate();
        game.Update(dt);
        core.GetStudioState().Update();
    }
    game.GetFlow().Quit();
}
BENCHMARK(SequencerFrameWithStudio);

// The program is run anew each time: start-up, boot screens with A pressed after one second,
// second stage, studio, then a shutdown at once.
void BootToStudioWallTime(benchmark::State& state)
{
    const std::string script = "/tmp/qro_core_bench_input_" + std::to_string(getpid()) + ".txt";
    if (FILE* f = std::fopen(script.c_str(), "w"))
    {
        std::fputs("0 remote 1 connect\n60 remote 1 buttons A\n", f);
        std::fclose(f);
    }
    const std::string command = std::string(QRO_GAME_PROGRAM) + " --disc " + Disc() + " --input " + script +
                                " --studio-frames 0 --quit menu > /dev/null 2>&1";
    for (auto _ : state)
    {
        if (std::system(command.c_str()) == -1)
            state.SkipWithError("the game program did not run");
    }
}
BENCHMARK(BootToStudioWallTime)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
