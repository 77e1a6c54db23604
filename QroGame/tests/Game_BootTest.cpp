// The whole program, headless on the sample disc with the virtual clock: where the boot gets
// and when, the second start-up stage's order, the skip rule of the advice screen and how each
// way of ending a run reaches its console call.
#include "Game_RunGame.h"
#include "QroTestFiles.h"

#include "nand/nand_control.h"
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace
{
// The boot timings, in frames of 1/60 s: advice fade-in, advice, fade-out, five logos, the
// white fade after loading.
constexpr long FRAMES_PER_SECOND = 60;
constexpr long FULL_BOOT_FRAMES = (5 + 200 + 5 + 5 * 30 + 10) * FRAMES_PER_SECOND / 10;
// Each phase may start a frame late (the first frame, one per logo for its surface, the
// hand-over); and the loader thread runs on the host's clock, so on a busy host the second stage
// may still be loading when the logos end, which holds the white screen a little longer.
constexpr long BOOT_SLACK_FRAMES = 5 * FRAMES_PER_SECOND;

struct GameRun
{
    int status = -1;
    std::string output;
    long studioFrame = -1;
    long lastFrame = -1;
};

// Files of this test program only (other builds may run the same tests at the same time),
// removed when it ends.
std::string TempPath(const std::string& name)
{
    static const std::string folder = QroTest::ProgramFolder("boot");
    return folder + "/" + name;
}

const std::string& Disc()
{
    return QroTest::SampleDisc();
}

std::string WriteScript(const std::string& name, const std::string& text)
{
    const std::string path = TempPath(name);
    std::ofstream(path) << text;
    return path;
}

long FrameOf(const std::string& output, const std::string& what)
{
    std::smatch match;
    const std::regex line("\\[host\\] frame ([0-9]+), [0-9.]+ s: " + what);
    return std::regex_search(output, match, line) ? std::stol(match[1]) : -1;
}

// `environment` is put before the program: NAME=value pairs for the run only.
GameRun RunGame(const std::string& arguments, const std::string& environment = std::string())
{
    GameRun run;
    // The engine frees images its codec decoded with malloc through delete[]: a mismatch of the
    // packaged engine that AddressSanitizer builds must let pass.
    const std::string command = "ASAN_OPTIONS=${ASAN_OPTIONS}:alloc_dealloc_mismatch=0 " + environment + " " +
                                std::string(QRO_GAME_PROGRAM) + " --disc " + Disc() + " " + arguments +
                                " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.studioFrame = FrameOf(run.output, "game core: state 3");
    std::smatch match;
    if (std::regex_search(run.output, match, std::regex("render loop ended after frame ([0-9]+)")))
        run.lastFrame = std::stol(match[1]);
    return run;
}

TEST(BootTest, ReachesTheStudioAfterTheBootScreensAndShutsDown)
{
    const GameRun run = RunGame("--studio-frames 5");
    ASSERT_EQ(run.status, OS_EXIT_SHUTDOWN) << run.output;
    EXPECT_GE(run.studioFrame, FULL_BOOT_FRAMES) << run.output;
    EXPECT_LE(run.studioFrame, FULL_BOOT_FRAMES + BOOT_SLACK_FRAMES) << run.output;
    EXPECT_NE(run.output.find("OS: shutdown"), std::string::npos);
    EXPECT_EQ(run.output.find("FATAL"), std::string::npos);

    // The second stage, in its order, while the boot screens play.
    const std::vector<std::string> steps = {"text pack",        "tuning file", "voice-over",
                                            "controller group", "movie core",  "characters and players",
                                            "popups and studio"};
    size_t at = 0;
    for (const std::string& step : steps)
    {
        const size_t found = run.output.find("second stage: " + step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << run.output;
        at = found;
    }
    // The boot screens in their order.
    long previous = 0;
    for (int state = 0; state <= 5; ++state)
    {
        const long frame = FrameOf(run.output, "boot screens: state " + std::to_string(state));
        EXPECT_GE(frame, previous) << state;
        previous = frame;
    }
}

TEST(BootTest, ButtonASkipsTheAdviceOnlyAfterItsFirstSecond)
{
    // Held from frame 60 on: the advice (shown from about frame 33) is skipped after one second.
    const GameRun skipped =
        RunGame("--studio-frames 1 --input " +
                WriteScript("boot_skip.txt", "0 remote 1 connect\n60 remote 1 buttons A\n"));
    ASSERT_EQ(skipped.status, OS_EXIT_SHUTDOWN) << skipped.output;
    const long skippedFrames = 19 * FRAMES_PER_SECOND;
    EXPECT_GE(skipped.studioFrame, FULL_BOOT_FRAMES - skippedFrames) << skipped.output;
    EXPECT_LE(skipped.studioFrame, FULL_BOOT_FRAMES - skippedFrames + BOOT_SLACK_FRAMES) << skipped.output;
    // The advice itself ended one second after it was fully shown.
    const long adviceShown = FrameOf(skipped.output, "boot screens: state 2");
    const long adviceLeft = FrameOf(skipped.output, "boot screens: state 3");
    EXPECT_GE(adviceLeft - adviceShown, FRAMES_PER_SECOND) << skipped.output;
    EXPECT_LE(adviceLeft - adviceShown, FRAMES_PER_SECOND + 2) << skipped.output;

    // Pressed and released within the first second: nothing happens.
    const GameRun early = RunGame("--studio-frames 1 --input " +
                                  WriteScript("boot_early.txt", "0 remote 1 connect\n40 remote 1 buttons A\n"
                                                                "80 remote 1 buttons none\n"));
    ASSERT_EQ(early.status, OS_EXIT_SHUTDOWN) << early.output;
    EXPECT_GE(early.studioFrame, FULL_BOOT_FRAMES) << early.output;
    EXPECT_GE(FrameOf(early.output, "boot screens: state 3") - FrameOf(early.output, "boot screens: state 2"),
              20 * FRAMES_PER_SECOND)
        << early.output;
}

// HOME on the advice screen only shows the icon (the advice holds the menu locked); in the studio
// it opens the menu, whose reset choice restarts at once.
TEST(BootTest, HOMEShowsTheIconOnTheAdviceAndTheMenuInTheStudioWhoseResetRestarts)
{
    // The studio opens by `studioBy`; the save game's question (which holds the menu locked) is
    // answered then, and HOME pressed once the save file is written.
    const long studioBy = FULL_BOOT_FRAMES - 19 * FRAMES_PER_SECOND + BOOT_SLACK_FRAMES;
    const long home = studioBy + 5 * FRAMES_PER_SECOND;
    const GameRun run = RunGame(
        "--frames " + std::to_string(home + 600) + " --input " +
        WriteScript("boot_home.txt", "0 remote 1 connect\n40 remote 1 buttons home\n42 remote 1 buttons none\n"
                                     "60 remote 1 buttons A\n120 remote 1 buttons none\n" +
                                         std::to_string(studioBy) + " movie GUI_Popups.gfx button1\n" +
                                         std::to_string(home) + " remote 1 buttons home\n" +
                                         std::to_string(home + 2) + " remote 1 buttons none\n" +
                                         std::to_string(home + 30) + " home reset\n"));
    ASSERT_EQ(run.status, OS_EXIT_RESTART) << run.output;
    ASSERT_GT(run.studioFrame, 0) << run.output;
    ASSERT_LT(run.studioFrame, home) << run.output;
    const size_t studio = run.output.find("game core: state 3");
    const size_t icon = run.output.find("Statemachine Game::HOMEMenu: Entering State 5");
    const size_t menu = run.output.find("Statemachine Game::HOMEMenu: Entering State 4");
    EXPECT_LT(icon, studio) << run.output;
    EXPECT_NE(menu, std::string::npos) << run.output;
    EXPECT_GT(menu, studio) << run.output;
    // The choice ends the loop in the frame it is made, without the fade.
    EXPECT_GE(run.lastFrame, home + 30);
    EXPECT_LE(run.lastFrame, home + 32);
}

struct Ending
{
    const char* quit;
    int status;
    const char* report;
    long fadeFrames; // frames from the request to the end of the loop
};

class BootEndingTest : public ::testing::TestWithParam<Ending>
{
};

TEST_P(BootEndingTest, EndsInItsConsoleCall)
{
    const Ending& ending = GetParam();
    const GameRun run = RunGame(std::string("--frames 20 --quit ") + ending.quit);
    ASSERT_EQ(run.status, ending.status) << run.output;
    EXPECT_NE(run.output.find(std::string("OS: ") + ending.report), std::string::npos) << run.output;
    // The buttons fade out for one second while the game keeps running; the others end at once.
    EXPECT_GE(run.lastFrame, 20 + ending.fadeFrames) << run.output;
    EXPECT_LE(run.lastFrame, 20 + ending.fadeFrames + 2) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, BootEndingTest,
    ::testing::Values(Ending{"power", OS_EXIT_SHUTDOWN, "shutdown", FRAMES_PER_SECOND - 2},
                      Ending{"reset", OS_EXIT_RESTART, "restart", FRAMES_PER_SECOND - 2},
                      Ending{"menu", OS_EXIT_RETURN_TO_MENU, "return to the system menu", 0},
                      Ending{"datamanager", OS_EXIT_RETURN_TO_DATA_MANAGER, "return to data management", 0}));

TEST(BootTest, TheShowsOwnExitEndsInAConsoleCall)
{
    // The program's own end acts as the main menu's "Exit": asked for at once, it takes effect
    // when the menu runs, after the save file has been made ("button1" until the question has
    // come), and the program leaves through the console instead of stalling.
    std::string script = "0 remote 1 connect\n60 remote 1 buttons A\n";
    for (long frame = FULL_BOOT_FRAMES; frame <= FULL_BOOT_FRAMES + BOOT_SLACK_FRAMES; frame += 30)
        script += std::to_string(frame) + " movie GUI_Popups.gfx button1\n";
    const GameRun run = RunGame("--frames 1 --quit exit --input " + WriteScript("boot_exit.txt", script), "timeout 240");
    ASSERT_EQ(run.status, OS_EXIT_RETURN_TO_MENU) << run.output;
    const long menu = FrameOf(run.output, "studio: state 2");
    ASSERT_GT(menu, run.studioFrame) << run.output;
    EXPECT_LE(run.lastFrame, menu + 3) << run.output;
}

// A drive that reports a problem from the start holds up the loading, never the frames: the
// frame limit's power button still acts. While the disc-error screen shows its message (no
// disc, wrong disc, retry) the screen has taken the button over and shuts down at once; the
// other problems keep the one-second fade. A run that freezes is ended by `timeout` instead of
// hanging the test.
struct DriveProblem
{
    const char* status;
    int fadeFrames;
};

class BootDriveProblemTest : public ::testing::TestWithParam<DriveProblem>
{
};

TEST_P(BootDriveProblemTest, FramesGoOnAndThePowerButtonActs)
{
    const DriveProblem problem = GetParam();
    const GameRun run = RunGame(std::string("--drive-status ") + problem.status + " --frames 120", "timeout 240");
    ASSERT_EQ(run.status, OS_EXIT_SHUTDOWN) << run.output;
    EXPECT_GE(run.lastFrame, 120 + problem.fadeFrames) << run.output;
    EXPECT_LE(run.lastFrame, 120 + problem.fadeFrames + 2) << run.output;
    EXPECT_EQ(run.studioFrame, -1) << "nothing can have loaded without the disc";
}

INSTANTIATE_TEST_SUITE_P(Statuses, BootDriveProblemTest,
                         ::testing::Values(DriveProblem{"nodisk", 0}, DriveProblem{"coveropen", FRAMES_PER_SECOND - 2},
                                           DriveProblem{"wrongdisk", 0}, DriveProblem{"retry", 0},
                                           DriveProblem{"busy", FRAMES_PER_SECOND - 2}));

TEST(BootTest, ABootThatWaitedForTheDriveGoesOnOnceTheDriveIsReady)
{
    const GameRun run =
        RunGame("--drive-status coveropen --drive-ready 600 --studio-frames 1 --input " +
                    WriteScript("boot_drive.txt", "0 remote 1 connect\n60 remote 1 buttons A\n"),
                "timeout 240");
    ASSERT_EQ(run.status, OS_EXIT_SHUTDOWN) << run.output;
    EXPECT_EQ(FrameOf(run.output, "the drive is ready"), 600) << run.output;
    EXPECT_GT(run.studioFrame, 600) << run.output;
}

// Peak use of the two heaps (console sizes) and of the whole process, in MiB, as the run
// reported them.
struct PeakMemory
{
    double mem1 = -1.0;
    double mem2 = -1.0;
    double process = -1.0;
};

PeakMemory PeakOf(const std::string& output)
{
    PeakMemory peak;
    std::smatch match;
    if (std::regex_search(output, match,
                          std::regex("peak memory: MEM1 ([0-9.]+) of [0-9.]+ MiB, MEM2 ([0-9.]+) of")))
    {
        peak.mem1 = std::stod(match[1]);
        peak.mem2 = std::stod(match[2]);
    }
    if (std::regex_search(output, match, std::regex("peak process memory: ([0-9.]+) MiB")))
        peak.process = std::stod(match[1]);
    return peak;
}

TEST(BootTest, LoadsServedWithoutAThreadTakeNoMoreMemoryWhileTheDriveIsBusy)
{
    // Without the loader thread a load that finds the drive busy is served again every frame:
    // 3000 frames of a busy drive during the boot's loads end no higher than with the thread.
    const std::string arguments = "--drive-status busy --drive-ready 3000 --studio-frames 1";
    const GameRun threadless = RunGame(arguments + " --threadless-loader");
    const GameRun threaded = RunGame(arguments);
    ASSERT_EQ(threadless.status, OS_EXIT_SHUTDOWN) << threadless.output;
    ASSERT_EQ(threaded.status, OS_EXIT_SHUTDOWN) << threaded.output;
    EXPECT_GT(threadless.studioFrame, 3000) << threadless.output;
    const PeakMemory withThread = PeakOf(threaded.output);
    ASSERT_GT(withThread.mem2, 0.0) << threaded.output;
    EXPECT_LE(PeakOf(threadless.output).mem2, withThread.mem2) << threadless.output;
}

TEST(BootTest, PeakMemoryStaysFlatOverALongShow)
{
    // What the console's libraries keep for tests must not grow with the show. 20,000 studio
    // frames (about 5.5 minutes of play, every frame drawn and recorded) wrap every recording
    // ring many times over; the core benchmark's long-show run measures 100,000.
    const std::string input = WriteScript("boot_long.txt", "0 remote 1 connect\n60 remote 1 buttons A\n");
    const GameRun first = RunGame("--studio-frames 2000 --input " + input);
    const GameRun later = RunGame("--studio-frames 20000 --input " + input);
    ASSERT_EQ(first.status, OS_EXIT_SHUTDOWN) << first.output;
    ASSERT_EQ(later.status, OS_EXIT_SHUTDOWN) << later.output;
    const PeakMemory a = PeakOf(first.output);
    const PeakMemory b = PeakOf(later.output);
    ASSERT_GT(a.mem1, 0.0) << first.output;
    ASSERT_GT(a.process, 0.0) << first.output;
    EXPECT_LE(b.mem1 - a.mem1, 0.5) << "MEM1 peak after 2,000 and 20,000 studio frames";
    EXPECT_LE(b.mem2 - a.mem2, 0.5) << "MEM2 peak after 2,000 and 20,000 studio frames";
    EXPECT_LE(b.process - a.process, 4.0) << "process peak after 2,000 and 20,000 studio frames";
}

TEST(BootTest, MissingTextsTuningAndPopupMovieAreReportedAndTheGameGoesOn)
{
    const std::string disc = QroGameRun::CopyDisc("qro_boot_disc_missing", {},
                                         {"Data/Texts/german/Ingame.text", "Data/Common/global_variables.ini",
                                          "Data/Scaleform/GUI_Popups.gfx"});
    const GameRun run =
        RunGame("--disc " + disc + " --studio-frames 1 --input " +
                WriteScript("boot_missing.txt", "0 remote 1 connect\n60 remote 1 buttons A\n"));
    ASSERT_EQ(run.status, OS_EXIT_SHUTDOWN) << run.output;
    EXPECT_GT(run.studioFrame, 0);
    EXPECT_NE(run.output.find("\"Ingame.text\" not found"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("cannot open 'global_variables.ini'"), std::string::npos) << run.output;
}

// The advice image missing or cut short: reported, and the boot goes on with a blank advice.
struct DamagedAdvice
{
    const char* name;
    long keptBytes; // -1: the file is removed
};

class BootAdviceTest : public ::testing::TestWithParam<DamagedAdvice>
{
};

TEST_P(BootAdviceTest, IsReportedAndTheBootGoesOn)
{
    const std::string image = "Data/Startup/strapA_English.bmp";
    std::string disc;
    if (GetParam().keptBytes < 0)
    {
        disc = QroGameRun::CopyDisc(std::string("qro_boot_advice_") + GetParam().name, {}, {image});
    }
    else
    {
        disc = QroGameRun::CopyDisc(std::string("qro_boot_advice_") + GetParam().name, {});
        ASSERT_EQ(truncate((disc + "/" + image).c_str(), GetParam().keptBytes), 0);
    }
    const GameRun run = RunGame("--disc " + disc + " --frames 30 --quit menu");
    ASSERT_EQ(run.status, OS_EXIT_RETURN_TO_MENU) << run.output;
    EXPECT_NE(run.output.find("advice image 'strapA_English.bmp' is missing or cannot be read"),
              std::string::npos)
        << run.output;
}

INSTANTIATE_TEST_SUITE_P(Files, BootAdviceTest,
                         ::testing::Values(DamagedAdvice{"Missing", -1}, DamagedAdvice{"HeaderOnly", 20},
                                           DamagedAdvice{"Empty", 0}),
                         [](const ::testing::TestParamInfo<DamagedAdvice>& info) { return info.param.name; });

// A damaged file of the sample disc is named in a report, and the game goes on to the studio (or
// into a minigame, where the characters load) unless the engine's loading fails, which ends on
// the fatal screen.
enum class Damage
{
    Empty,    // cut to zero bytes
    Zeroed,   // every byte zero, the size kept
    Halved,   // cut to half its size
    Removed,  // deleted
    UpperCase // its name in capitals
};

struct DamagedFile
{
    const char* name;
    const char* file; // under the disc's "Data" folder
    Damage damage;
    const char* report;
    int status;
    bool minigame; // runs into a minigame, so that the characters load
};

void DamageFile(const std::string& path, Damage damage)
{
    const std::string bytes = QroTest::ReadFile(path);
    ASSERT_FALSE(bytes.empty()) << path;
    switch (damage)
    {
    case Damage::Empty:
        ASSERT_EQ(truncate(path.c_str(), 0), 0);
        break;
    case Damage::Zeroed:
        ASSERT_TRUE(QroTest::WriteFile(path, std::string(bytes.size(), '\0')));
        break;
    case Damage::Halved:
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(bytes.size() / 2)), 0);
        break;
    case Damage::Removed:
        ASSERT_EQ(std::remove(path.c_str()), 0);
        break;
    case Damage::UpperCase:
    {
        const size_t slash = path.rfind('/') + 1;
        std::string upper = path;
        for (size_t i = slash; i < upper.size(); ++i)
            upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
        ASSERT_EQ(std::rename(path.c_str(), upper.c_str()), 0);
        break;
    }
    }
}

class BootDamagedDiscTest : public ::testing::TestWithParam<DamagedFile>
{
};

TEST_P(BootDamagedDiscTest, NamesTheFile)
{
    const DamagedFile& damaged = GetParam();
    QroGameRun::RunSpec spec;
    spec.changeDisc = [&](const std::string& disc)
    { DamageFile(disc + "/Data/" + damaged.file, damaged.damage); };
    if (damaged.minigame)
    {
        spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 17"}};
        spec.arguments = "--frames " + std::to_string(QroGameRun::PRELUDE_INTRO_FRAME);
    }
    else
    {
        spec.arguments = "--studio-frames 1";
    }
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    EXPECT_EQ(run.status, damaged.status) << run.output;
    EXPECT_NE(run.output.find(damaged.report), std::string::npos) << run.output;
    if (damaged.status != OS_EXIT_FATAL)
    {
        EXPECT_GT(run.studioFrame, 0) << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BootDamagedDiscTest,
    ::testing::Values(
        DamagedFile{"EmptyTexts", "Texts/german/Ingame.text", Damage::Empty,
                    "\"Ingame.text\" refused: text pack 0: entry count at byte offset 0 beyond the pack's 0 bytes",
                    OS_EXIT_SHUTDOWN, false},
        DamagedFile{"ZeroedTexts", "Texts/german/Ingame.text", Damage::Zeroed,
                    "\"Ingame.text\" holds no texts; the game runs without texts", OS_EXIT_SHUTDOWN, false},
        DamagedFile{"EmptyVoiceOver", "Common/VoiceOver.asm", Damage::Empty,
                    "VoiceOver.asm: field 'numVariations' at byte 0: the file ends before the terminating entry",
                    OS_EXIT_SHUTDOWN, false},
        DamagedFile{"ZeroedVoiceOver", "Common/VoiceOver.asm", Damage::Zeroed,
                    "\"VoiceOver.asm\" holds no comments; the host stays silent", OS_EXIT_SHUTDOWN, false},
        DamagedFile{"UpperCaseVoiceOver", "Common/VoiceOver.asm", Damage::UpperCase,
                    "Cannot locate resource VoiceOver.asm in resource group General. (the disc has "
                    "\"VOICEOVER.ASM\": names must match in case)",
                    OS_EXIT_SHUTDOWN, false},
        DamagedFile{"EmptyController", "Input/GFx.vcc", Damage::Empty,
                    "VCManager::LoadConfiguration(GFx.vcc): header button count at byte 0: 1 x 4 bytes, 0 left",
                    OS_EXIT_SHUTDOWN, false},
        DamagedFile{"ZeroedController", "Input/GFx.vcc", Damage::Zeroed,
                    "VCManager::LoadConfiguration(GFx.vcc): the file defines no buttons, axes, drivers or repeaters",
                    OS_EXIT_SHUTDOWN, false},
        DamagedFile{"HalvedStudioMesh", "Studio/studio_box.mesh", Damage::Halved,
                    "mesh file 'studio_box.mesh' is cut short", OS_EXIT_FATAL, false},
        DamagedFile{"RemovedCharacterMaterials", "Characters/Morvek/Characters.material", Damage::Removed,
                    "mesh 'Char_female_03.mesh' names material 'Characters/Char_female_03', which no material script of "
                    "group 'Characters' defines",
                    OS_EXIT_SHUTDOWN, true}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return info.param.name; });

TEST(BootTest, EnlargedArenasRunTheSameBoot)
{
    const GameRun run = RunGame("--arena-scale 2 --frames 30 --quit menu");
    ASSERT_EQ(run.status, OS_EXIT_RETURN_TO_MENU) << run.output;
    EXPECT_NE(run.output.find("peak memory: MEM1"), std::string::npos) << run.output;
}

TEST(BootTest, AnEngineExceptionDuringInitEndsOnTheFatalScreenWithItsFullDescription)
{
    // The engine's particle plug-in cannot be loaded from a folder that does not exist.
    const GameRun run = RunGame("--frames 5", "QRO_OGRE_PLUGIN_DIR=/nonexistent");
    ASSERT_EQ(run.status, OS_EXIT_FATAL) << run.output;
    EXPECT_NE(run.output.find(
                  "InternalErrorException: Could not load dynamic library /nonexistent/Plugin_ParticleFX"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("in DynLib::load"), std::string::npos) << run.output;
    EXPECT_EQ(run.studioFrame, -1);
}
} // namespace

// The flash memory of a run: "--nand" folders as the console's would be after it.
TEST(BootTest, TheSaveFileIsCreatedOnlyWhenThePlayerSaysYes)
{
    const std::string home = std::string(NANDControlHomeDir()) + "/";
    QroTest::TempFolder declined("nand-declined");
    const GameRun first = RunGame("--studio-frames 200 --nand " + declined.Path());
    ASSERT_EQ(first.status, OS_EXIT_SHUTDOWN) << first.output;
    ASSERT_GT(first.studioFrame, 0) << first.output;
    // Power with the create popup open: nothing was written.
    EXPECT_TRUE(QroTest::ReadFile(declined.Path() + home + "savegame.dat").empty());
    EXPECT_TRUE(QroTest::ReadFile(declined.Path() + home + "banner.bin").empty());

    // The popup opens about one second after the studio starts; "yes" a little later.
    QroTest::TempFolder accepted("nand-accepted");
    const long press = first.studioFrame + 90;
    const GameRun second =
        RunGame("--studio-frames 200 --nand " + accepted.Path() + " --input " +
                WriteScript("save_yes.txt", std::to_string(press) + " movie GUI_Popups.gfx button1\n"));
    ASSERT_EQ(second.status, OS_EXIT_SHUTDOWN) << second.output;
    EXPECT_EQ(800u, QroTest::ReadFile(accepted.Path() + home + "savegame.dat").size()) << second.output;
    EXPECT_EQ(61600u, QroTest::ReadFile(accepted.Path() + home + "banner.bin").size()) << second.output;
}

TEST(BootTest, AFlashMemoryFolderThatCannotBeMadeIsABadOption)
{
    const GameRun run = RunGame("--frames 1 --nand /proc/qro-no-nand");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("bad option --nand /proc/qro-no-nand"), std::string::npos) << run.output;
}
