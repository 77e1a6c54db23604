// The game core's costs: one game-loop frame in the studio state without rendering (in this
// process, booted on the sample disc), one whole studio frame with its drawing (also with the
// picture quiz's pixelated picture over it), one frame of a collection of more-or-less pictures,
// one frame of a minigame's sequencer with the studio's update, the whole program's wall time
// from start to the studio state on the virtual clock, and the main thread's longest wait for the
// engine lock during a boot on the real clock.
#include "Game_MiniGameState.h"
#include "Game_MoreOrLess.h"
#include "Game_MoreOrLessDisplayObjects.h"
#include "Game_MoreOrLessPreRound.h"
#include "Game_PlayerManager.h"
#include "Game_TestMiniGame.h"
#include "Game_WhatsThatDisplayPixelate.h"
#include "Game_WiiCore.h"

#include "QroTestFiles.h"

#include "OgreRenderWindow.h"
#include "OgreResourceGroupManager.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"
#include "OgreTextureManager.h"
#include "OgreViewport.h"

#include "dvd/dvd_control.h"
#include "gx/gx_control.h"
#include "movie/movie_control.h"
#include "nand/nand_control.h"
#include "os/os_control.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <regex>
#include <string>

namespace
{
const std::string& Disc()
{
    return QroTest::SampleDisc();
}

// Remote 1 presses A after a second, which skips most of the advice screen.
const std::string& InputScript()
{
    static const std::string script = []
    {
        const std::string path = QroTest::ProgramFolder("core_bench") + "/input.txt";
        QroTest::WriteFile(path, std::string("0 remote 1 connect\n60 remote 1 buttons A\n"));
        return path;
    }();
    return script;
}

// Runs the game program on the sample disc until the studio and returns what it printed.
std::string RunToStudio(const std::string& options)
{
    const std::string command = std::string(QRO_GAME_PROGRAM) + " --disc " + Disc() + " --input " +
                                InputScript() + " --studio-frames 0 --quit menu " + options + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

Game::WiiCore& CoreInStudio()
{
    static Game::WiiCore* core = []
    {
        OSControlReset();
        DVDControlSetDiscRoot(Disc());
        // The save game starts with the show: a flash memory of its own.
        NANDControlSetRoot(QroTest::ProgramFolder("core_bench_nand"));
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

// One studio frame as the game program runs it: the engine draws the studio (audience,
// characters, camera) through the render system into the graphics stand-in, and the game loop
// runs in the core's frame listener. Counted as in the frames below: the draws and texture loads.
void StudioFrame(benchmark::State& state)
{
    CoreInStudio();
    Ogre::Root& root = Ogre::Root::getSingleton();
    GXControlClearCalls();
    for (auto _ : state)
        root.renderOneFrame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["draws_per_frame"] = static_cast<double>(GXControlCountIssued("GXBegin")) / frames;
    state.counters["texture_loads_per_frame"] =
        static_cast<double>(GXControlCountIssued("GXLoadTexObj")) / frames;
}
BENCHMARK(StudioFrame)->Unit(benchmark::kMicrosecond);

// One studio frame with the picture quiz's pixelated picture shown over it at a phase (in
// hundredths: 50 a coarse picture, 100 full detail): the picture drawn into the render texture
// and the texture stretched over the screen. Counted: the draws and texture loads a frame issues.
void PixelatedPictureFrame(benchmark::State& state)
{
    CoreInStudio();
    Ogre::Root& root = Ogre::Root::getSingleton();
    Game::WhatsThatDisplayPixelate display;
    display.Load();
    display.SetTexture(Ogre::TextureManager::getSingleton().load("04_WiD_Tucan.png", "WhatsThat"));
    display.SetPosition(320, 216);
    display.SetSize(640, 320);
    display.SetPhase(static_cast<float>(state.range(0)) / 100.0f);
    display.Update(0.0f);
    display.SetVisible(1);
    root.renderOneFrame();
    GXControlClearCalls();
    for (auto _ : state)
    {
        display.Update(1.0f / 60.0f);
        root.renderOneFrame();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["draws_per_frame"] = static_cast<double>(GXControlCountIssued("GXBegin")) / frames;
    state.counters["texture_loads_per_frame"] =
        static_cast<double>(GXControlCountIssued("GXLoadTexObj")) / frames;
    display.Unload();
}
BENCHMARK(PixelatedPictureFrame)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// One frame of the more-or-less pre-round's pictures as it shows a collection (0 pictures: the
// frame with the listener but nothing to draw; 100: a full collection): the collection laid out
// anew in the dynamic vertex buffer, every picture shown, and the program's window drawn, the
// pictures with one manual render after their render-queue group. The window's viewport looks
// at a scene of its own holding only the pictures, so the frame costs what they cost; it is not
// shown (no buffer swap): the copy to the display is the same for every frame and not the
// pictures' cost. Counted: the draws a frame issues and the vertices the graphics processor draws.
void MoreOrLessPicturesFrame(benchmark::State& state)
{
    CoreInStudio();
    Ogre::Root& root = Ogre::Root::getSingleton();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceGroupExists(Game::MoreOrLess::RESOURCE_GROUP))
    {
        groups.createResourceGroup(Game::MoreOrLess::RESOURCE_GROUP);
        groups.addResourceLocation("Data/MehrOderWeniger", "FileSystem", Game::MoreOrLess::RESOURCE_GROUP);
    }
    // A ball of the first category, 64 x 64 pixels.
    const Ogre::TexturePtr picture =
        Ogre::TextureManager::getSingleton().load("mow_00_0.psd", Game::MoreOrLess::RESOURCE_GROUP);
    Ogre::RenderWindow* window = root.getAutoCreatedWindow();
    Ogre::Viewport* viewport = window->getViewport(0);
    Ogre::Camera* studioCamera = viewport->getCamera();
    Ogre::SceneManager* scene = root.createSceneManager();
    viewport->setCamera(scene->createCamera("MoreOrLessBenchCamera"));
    const unsigned int pictures = static_cast<unsigned int>(state.range(0));
    {
        Game::MoreOrLessDisplayObjects objects(scene);
        objects.SetRenderQueueGroup(Game::MoreOrLessPreRound::RENDER_QUEUE_GROUP);
        objects.SetBackgroundColor(Ogre::ColourValue(0.0f, 0.0f, 0.0f, 0.0f));
        objects.SetPosition(120, 100);
        objects.SetSize(400, 260);
        objects.SetVisible(1);
        window->update(false);
        GXFlush();
        GXControlClearCalls();
        const double verticesBefore = GXControlGPStatus().verticesExecuted;
        for (auto _ : state)
        {
            // Without a pouring time each update shows one more picture.
            objects.Init(picture, 0.0f, pictures);
            for (unsigned int i = 0; i < pictures; ++i)
                objects.Update(1.0f / 60.0f);
            window->update(false);
        }
        // The last frame's draws run on the graphics processor before they are counted, as the
        // warm-up frame's did before counting began.
        GXFlush();
        const double frames = static_cast<double>(state.iterations());
        state.counters["draws_per_frame"] = static_cast<double>(GXControlCountIssued("GXBegin")) / frames;
        state.counters["vertices_per_frame"] =
            (GXControlGPStatus().verticesExecuted - verticesBefore) / frames;
        if (objects.GetCurrentObjects() != pictures)
            state.SkipWithError("not every picture was shown");
        objects.SetVisible(0);
        objects.Quit();
    }
    viewport->setCamera(studioCamera);
    root.destroySceneManager(scene);
}
BENCHMARK(MoreOrLessPicturesFrame)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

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

// One frame of the minigame host around the tests' minigame in its game run (arena, four
// players, all the computer's so the intro confirms itself; the game never ends).
void HostFrameInGameRun(benchmark::State& state)
{
    Game::WiiCore& core = CoreInStudio();
    Game::MiniGameState& host = *core.GetStudioState().GetMinigameState();
    GameMiniGameTest::TestMiniGame::ms_loadScene = true;
    Game::Options& options = core.GetOptions();
    options.SetGameMode(Game::GM_ARENA);
    options.SetNumPlayer(4);
    for (unsigned long i = 0; i < 4; ++i)
        core.GetPlayermanager().GetPlayer(i)->SetCpuPlayer(1);
    host.SetContinueGame(0);
    host.Init();
    host.SetGame(GameMiniGameTest::TEST_MINIGAME_ID);
    host.StartTeaser();
    MovieControlRaiseCall("GUI_Pregame.gfx", "start", {MovieValue(1.0)});
    for (int frame = 0; frame < 20000 && host.GetCurrentState() != Game::MiniGameState::S_GAME_RUN; ++frame)
    {
        Ogre::Root::getSingleton().renderOneFrame();
        host.Update();
        if (auto* game = dynamic_cast<GameMiniGameTest::TestMiniGame*>(host.GetCurrentMiniGame()))
            game->numRounds = 1000000;
    }
    if (host.GetCurrentState() != Game::MiniGameState::S_GAME_RUN)
    {
        state.SkipWithError("the host did not reach the game run");
        return;
    }
    for (auto _ : state)
    {
        core.UpdateTimer();
        host.Update();
    }
    host.Quit();
}
BENCHMARK(HostFrameInGameRun);

// The program is run anew each time: start-up, boot screens with A pressed after one second,
// second stage, studio, then a return to the system menu at once.
void BootToStudioWallTime(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (RunToStudio("").find("OS: return to the system menu") == std::string::npos)
            state.SkipWithError("the game program did not reach the studio");
    }
}
BENCHMARK(BootToStudioWallTime)->Unit(benchmark::kMillisecond)->Iterations(3);

// A long show: 100,000 studio frames (about 28 minutes of play) after the boot; the peaks the
// program reports, which must stay where a short show leaves them.
void LongShowPeakMemory(benchmark::State& state)
{
    const std::regex peaks("peak memory: MEM1 ([0-9.]+) of [0-9.]+ MiB, MEM2 ([0-9.]+) of");
    const std::regex process("peak process memory: ([0-9.]+) MiB");
    for (auto _ : state)
    {
        const std::string output = RunToStudio("--studio-frames 100000");
        std::smatch match;
        if (!std::regex_search(output, match, peaks))
        {
            state.SkipWithError("the game program reported no peak memory");
            break;
        }
        state.counters["mem1_MiB"] = std::stod(match[1]);
        state.counters["mem2_MiB"] = std::stod(match[2]);
        if (std::regex_search(output, match, process))
            state.counters["process_MiB"] = std::stod(match[1]);
    }
}
BENCHMARK(LongShowPeakMemory)->Unit(benchmark::kSecond)->Iterations(1);

// The same boot on the host's clock, with the loader thread as fast as the host lets it: the
// longest time the main thread waited for the engine lock (a frame held up by the loader),
// over all runs, and the request the loader was serving when it let the lock go. The second
// case starts with the drive's cover open for the first second.
void LongestEngineLockWaitDuringBoot(benchmark::State& state, const char* options)
{
    const std::regex line("longest engine-lock wait of the main thread: ([0-9.]+) ms \\((.*)\\)");
    double longest = -1.0;
    std::string request;
    for (auto _ : state)
    {
        const std::string output = RunToStudio(std::string("--real-clock --lock-waits ") + options);
        std::smatch match;
        if (!std::regex_search(output, match, line))
        {
            state.SkipWithError("the game program reported no lock waits");
            break;
        }
        const double ms = std::stod(match[1]);
        if (ms > longest)
        {
            longest = ms;
            request = match[2];
        }
    }
    state.counters["longest_wait_ms"] = longest;
    state.SetLabel(request);
}
BENCHMARK_CAPTURE(LongestEngineLockWaitDuringBoot, drive_ready, "")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(LongestEngineLockWaitDuringBoot, cover_open_1s, "--drive-status coveropen --drive-ready 60")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
} // namespace
