#include "Game_HiddenChoiceController.h"
#include "Game_WiiPointNClickController.h"

#include "Game_GuiTestSupport.h"

#include "Sys_DebugControl.h"
#include "Sys_ExternalVariable.h"

#include "VC_Button.h"
#include "VC_VirtualController.h"

#include <string>
#include <vector>

namespace
{
using Game::HiddenChoiceController;
using Game::WiiPointNClickController;

class QuizControllersTest : public GameGuiTest::GuiFixture
{
protected:
    // Runs frames 1..last of the script, updating `update` after the remotes each frame and
    // calling `look` with the frame number.
    template <typename Update, typename Look> void Play(int last, Update update, Look look)
    {
        for (int frame = 1; frame <= last; ++frame)
        {
            NextFrame();
            update();
            look(frame);
            EndFrame();
        }
    }
};

// The buzz bits after each frame's update, as a string of four digits.
std::string Bits(const Game::PointNClickControllerBase& c)
{
    std::string bits;
    for (unsigned int i = 0; i < 4; ++i)
        bits += c.HasPlayerBuzzed(i) ? '1' : '0';
    return bits;
}

TEST_F(QuizControllersTest, ShakesCountAtOnceButtonsOnlyASecondAfterTheResetAndABuzzLastsOneFrame)
{
    StartRemotes("1 remote 1 accel 3.4 3.4 0\n"  // remote 1 shakes right after the reset,
                 "4 remote 1 accel 0 0 1\n"      // and keeps shaking for three frames
                 "5 remote 2 buttons B\n"
                 "10 remote 2 buttons none\n"    // released 1/6 s after the reset: ignored
                 "80 remote 3 accel -3.4 0 0\n"  // two players shake in the same frame
                 "80 remote 4 accel 0 3.4 0\n"
                 "81 remote 3 accel 0 0 1\n"
                 "81 remote 4 accel 0 0 1\n"
                 "90 remote 2 buttons B\n"
                 "95 remote 2 buttons none\n"  // a second and a half after the reset: counts
                 "101 remote 1 accel 3.4 3.4 0\n");
    WiiPointNClickController controller;
    ASSERT_TRUE(LoadAsync(controller));
    ASSERT_NE(nullptr, controller.GetVirtualController());
    controller.ResetBuzzer();
    EXPECT_FLOAT_EQ(1.0f, controller.GetBuzzDelayTimer());
    std::vector<std::string> seen(100);
    Play(99, [&] { controller.Update(1.0f / 60.0f); }, [&](int frame) { seen[frame] = Bits(controller); });
    for (int frame = 1; frame <= 99; ++frame)
    {
        const char* expected = frame == 1 ? "1000" : frame == 80 ? "0011" : frame == 95 ? "0100" : "0000";
        EXPECT_EQ(expected, seen[frame]) << "frame " << frame;
    }
    // The answer on the controller itself never changes on the console.
    EXPECT_EQ(0u, controller.GetAnswer());

    controller.ResetBuzzer();
    EXPECT_EQ("0000", Bits(controller));
    ASSERT_TRUE(UnloadAsync(controller));
    EXPECT_EQ(nullptr, controller.GetVirtualController());
    controller.Update(1.0f / 60.0f); // unloaded: nothing to read, nothing buzzes
    EXPECT_EQ("0000", Bits(controller));
    // Loaded again, the configuration reads the remotes again.
    ASSERT_TRUE(LoadAsync(controller));
    std::string again;
    for (int frame = 100; frame <= 101; ++frame)
    {
        NextFrame();
        controller.Update(1.0f / 60.0f);
        again += Bits(controller) + " ";
    }
    EXPECT_EQ("0000 1000 ", again);
    ASSERT_TRUE(UnloadAsync(controller));
}

TEST_F(QuizControllersTest, TheThresholdIsTakenWhenTheConfigurationHasLoaded)
{
    StartRemotes("1 remote 1 accel 3.4 3.4 0\n"  // summed deflection 2
                 "2 remote 1 accel 0 0 1\n"
                 "3 remote 1 accel 3.4 0 0\n"    // 1
                 "4 remote 1 accel 0 0 1\n");
    WiiPointNClickController controller;
    Sys::ExternalVariableBase* threshold = Sys::ExternalVariableBase::GetByName("WiiPointNClickController_BuzzerThreshold");
    ASSERT_NE(nullptr, threshold);
    ASSERT_EQ(1, threshold->SetValue("1.5"));
    ASSERT_TRUE(LoadAsync(controller));
    std::string buzzes;
    Play(4, [&] { controller.Update(1.0f / 60.0f); }, [&](int) { buzzes += Bits(controller)[0]; });
    EXPECT_EQ("1000", buzzes);
    ASSERT_TRUE(UnloadAsync(controller));
}

TEST_F(QuizControllersTest, SetBuzzedRefusesPlayersBeyondTheFourth)
{
    WiiPointNClickController controller;
    controller.SetBuzzed(3);
    Sys::DebugControl::ScopedAssertionRecorder reports;
    controller.SetBuzzed(4);
    EXPECT_EQ(Sys::DebugControl::kReportsEnabled ? 1u : 0u, reports.Count());
    EXPECT_EQ("0001", Bits(controller));
    EXPECT_EQ(0, controller.HasPlayerBuzzed(4));
}

TEST_F(QuizControllersTest, TheFirstHiddenChoiceHoldsUntilResetAndBBeatsAInOneFrame)
{
    StartRemotes("2 remote 1 buttons A+B\n"    // remote 1 releases both in one frame: B
                 "2 remote 2 buttons A\n"
                 "4 remote 1 buttons none\n"
                 "4 remote 2 buttons none\n"    // remote 2: A ...
                 "6 remote 2 buttons B\n"
                 "6 remote 4 buttons B\n"       // held, never released
                 "8 remote 2 buttons none\n"    // ... and a later B changes nothing
                 "12 remote 2 buttons B\n"
                 "14 remote 2 buttons none\n"); // after the reset: B
    HiddenChoiceController controller;
    ASSERT_TRUE(LoadAsync(controller));
    ASSERT_NE(nullptr, controller.GetVirtualController());
    std::vector<std::vector<int>> seen(15, std::vector<int>(4));
    Play(14,
         [&] {
             controller.Update(1.0f / 60.0f);
         },
         [&](int frame) {
             for (unsigned int i = 0; i < 4; ++i)
                 seen[frame][i] = controller.GetPlayerInput(i);
             if (frame == 10)
                 controller.Reset();
         });
    const int A = HiddenChoiceController::PI_CHOICE_A, B = HiddenChoiceController::PI_CHOICE_B, N = 0;
    EXPECT_EQ((std::vector<int>{N, N, N, N}), seen[3]);
    EXPECT_EQ((std::vector<int>{B, A, N, N}), seen[4]);
    EXPECT_EQ((std::vector<int>{B, A, N, N}), seen[8]);
    EXPECT_EQ((std::vector<int>{N, N, N, N}), seen[11]);
    EXPECT_EQ((std::vector<int>{N, B, N, N}), seen[14]);

    Sys::DebugControl::ScopedAssertionRecorder reports;
    EXPECT_EQ(HiddenChoiceController::PI_NONE, controller.GetPlayerInput(4));
    EXPECT_EQ(Sys::DebugControl::kReportsEnabled ? 1u : 0u, reports.Count());

    // Unloading clears the choices and the buttons.
    ASSERT_TRUE(UnloadAsync(controller));
    EXPECT_EQ(nullptr, controller.GetVirtualController());
    EXPECT_EQ(HiddenChoiceController::PI_NONE, controller.GetPlayerInput(1));
}
} // namespace
