/*
 * Runs HardwareControllerWii against scripted remotes and a clock that the test moves by hand. A
 * script says what each remote does from a given frame on; NextFrame advances the clock and calls
 * Update, which probes the remotes and reads their samples, and the getters then answer from that
 * data. Device numbers 1 to 4 are the remotes, 11 to 14 their pointers and 21 to 24 their
 * Nunchuks, while the GetWiimote and GetKPADStatus calls count channels from 0. The later tests
 * link configurations to check activation and a whole button press.
 */
#include "VC_HardwareControllerWii.h"
#include "VC_TestSupport.h"

#include "kpad/kpad_control.h"
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace
{
constexpr int32_t WII_ONE = VC_ONE;

class HardwareControllerWiiTest : public ::testing::Test
{
protected:
    // The clock and the remote script are global, so each test has to start from a reset or it
    // would see the frames of the one before.
    void SetUp() override
    {
        OSControlReset();
        KPADControlReset();
    }
    void Script(const char* text)
    {
        std::string error;
        ASSERT_TRUE(KPADControlLoadScriptText(text, "script", &error)) << error;
    }
    // Moves to the next frame and reads the remotes.
    MODE_RESULT NextFrame()
    {
        // The clock must move before the read, because a second Update within one frame gets no
        // new sample.
        OSControlAdvanceTime(KPAD_FRAME_TICKS);
        return hc.Update();
    }
    HardwareControllerWii hc;
};

TEST_F(HardwareControllerWiiTest, NothingAnswersBeforeInit)
{
    // With no remote probed yet, Update has nothing to report as missing and returns OK.
    EXPECT_EQ(MODE_RESULT_OK, hc.Update());
    EXPECT_FALSE(hc.GetDeviceObjectDown(1, 6));
    EXPECT_EQ(0, hc.GetDeviceObjectValue(1, 6));
    EXPECT_FALSE(hc.GetWiimoteReachable(0));
    EXPECT_FALSE(hc.CheckObjectIDWithinCaps(1, 6));
    char name[8];
    EXPECT_FALSE(hc.GetDeviceFriendlyName(1, name, 8));
    Slot s;
    EXPECT_FALSE(hc.GetNextInputParameters(&s, true));
    VirtualController vc;
    // The answer is false although this controller has no image and so no slot that could fail.
    EXPECT_FALSE(hc.GetAllObjectIDsReachable(&vc));
}

TEST_F(HardwareControllerWiiTest, ButtonsAndReachability)
{
    // Each line holds the frame, the remote and its new state, which stays until a later line
    // changes it. Remotes 2 and 4 are never mentioned and so are never connected.
    Script("0 remote 1 buttons A+minus\n"
           "0 remote 3 buttons 2\n"
           "2 remote 1 buttons none\n");
    hc.Init();
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(hc.GetWiimoteReachable(c)) << "reachable until the first probe";
    EXPECT_EQ(MODE_RESULT_DEVICE_ID_UNREACHABLE, hc.Update()); // remotes 2 and 4 are missing
    EXPECT_TRUE(hc.GetDeviceObjectDown(1, 6));
    EXPECT_TRUE(hc.GetDeviceObjectDown(1, 9));
    EXPECT_FALSE(hc.GetDeviceObjectDown(1, 7));
    EXPECT_FALSE(hc.GetDeviceObjectDown(1, 1));
    EXPECT_EQ(WII_ONE, hc.GetDeviceObjectValue(1, 6));
    EXPECT_TRUE(hc.GetDeviceObjectDown(3, 12));
    EXPECT_TRUE(hc.GetDeviceIDReachable(3));
    EXPECT_TRUE(hc.GetDeviceIDReachable(13));
    EXPECT_FALSE(hc.GetDeviceIDReachable(23)); // the Nunchuk never is
    EXPECT_FALSE(hc.GetDeviceIDReachable(2));
    EXPECT_FALSE(hc.GetDeviceIDReachable(12));
    // Channel 1 is remote 2, and channel 2 below is remote 3.
    EXPECT_EQ(WPAD_ERR_NO_CONTROLLER, hc.GetWiimoteProbeStatus(1));
    EXPECT_EQ(KPAD_BUTTON_2, hc.GetKPADStatus(2)->hold);

    // a second read in the same frame brings no sample: the last data stays
    EXPECT_EQ(MODE_RESULT_DEVICE_ID_UNREACHABLE, hc.Update());
    EXPECT_TRUE(hc.GetDeviceObjectDown(1, 6));

    // Two steps lead from frame 0 to frame 2, where the script releases remote 1's buttons. Remote
    // 3 has no later line and still holds its button.
    NextFrame();
    NextFrame();
    EXPECT_FALSE(hc.GetDeviceObjectDown(1, 6));
    EXPECT_TRUE(hc.GetDeviceObjectDown(3, 12));
}

TEST_F(HardwareControllerWiiTest, ARemoteThatDisappearsKeepsItsLastData)
{
    // All four remotes are connected at first, so a result other than OK can only come from remote
    // 1. The NextFrame calls below reach its disconnect at frame 3, the busy state at frame 5 and
    // the reconnect at frame 7.
    Script("0 remote 1 buttons B pointer 0.5 0 nunchuk on stick 1 0\n"
           "0 remote 2 connect\n0 remote 3 connect\n0 remote 4 connect\n"
           "3 remote 1 disconnect\n"
           "5 remote 1 busy\n"
           "7 remote 1 connect buttons none\n");
    hc.Init();
    EXPECT_EQ(MODE_RESULT_OK, hc.Update());
    EXPECT_TRUE(hc.GetDeviceObjectDown(1, 7));
    EXPECT_EQ(WII_ONE, hc.GetDeviceObjectValue(21, 0));
    // The value must not be 0, or the comparison after the disconnect could not tell kept data
    // from cleared data.
    const int32_t pointerX = hc.GetDeviceObjectValue(11, 1);
    EXPECT_NE(0, pointerX);
    NextFrame();
    NextFrame();
    EXPECT_EQ(MODE_RESULT_DEVICE_ID_UNREACHABLE, NextFrame());
    EXPECT_FALSE(hc.GetWiimoteReachable(0));
    EXPECT_FALSE(hc.GetDeviceIDReachable(1));
    // the remote, its pointer and its Nunchuk answer from the last samples
    EXPECT_TRUE(hc.GetDeviceObjectDown(1, 7));
    EXPECT_EQ(WII_ONE, hc.GetDeviceObjectValue(1, 7));
    EXPECT_EQ(pointerX, hc.GetDeviceObjectValue(11, 1));
    EXPECT_EQ(WII_ONE, hc.GetDeviceObjectValue(21, 0));
    EXPECT_EQ(KPAD_BUTTON_B, hc.GetKPADStatus(0)->hold);
    NextFrame();
    EXPECT_EQ(MODE_RESULT_DEVICE_ID_UNREACHABLE, NextFrame()); // busy keeps the last probe
    EXPECT_EQ(WPAD_ERR_NO_CONTROLLER, hc.GetWiimoteProbeStatus(0));
    EXPECT_TRUE(hc.GetDeviceObjectDown(1, 7));
    NextFrame();
    EXPECT_EQ(MODE_RESULT_OK, NextFrame());
    EXPECT_TRUE(hc.GetWiimoteReachable(0));
    // The first sample after the reconnect replaces the kept one, so B is up at last.
    EXPECT_FALSE(hc.GetDeviceObjectDown(1, 7));

    // after Quit nothing answers, whatever the samples hold
    hc.Quit();
    EXPECT_FALSE(hc.GetDeviceObjectDown(3, 1));
    EXPECT_EQ(0, hc.GetDeviceObjectValue(11, 1));
    EXPECT_EQ(0, hc.GetDeviceObjectValue(21, 0));
}

TEST_F(HardwareControllerWiiTest, MotionPointerAndNunchukValues)
{
    // Remote 3 is used so that its devices 3, 13 and 23 also prove the mapping from device number
    // to channel.
    Script("0 remote 3 accel 3.4 -1.7 8 dist 2.5 pointer 2 -0.1 horizon 0 1 nunchuk on stick 0.5 -0.25 "
           "naccel 1 0 -1 buttons Z\n");
    hc.Init();
    hc.Update();
    // Acceleration is divided by 3.4 g, and each direction fills three objects: the signed value,
    // then its size split by sign. For -1.7 g, object 18 is -1.7 / 3.4 = -0.5, object 19 is 0.5
    // and object 20 is 0. The Nunchuk's 1 and -1 come through as full scale without that division.
    // The format ends just below 2.0, so larger results stop at INT32_MAX. Devices 33 and 0 lie
    // outside the known ranges and read 0.
    struct Case
    {
        unsigned long device, object;
        int32_t value;
    } cases[] = {
        {3, 15, WII_ONE},
        {3, 16, WII_ONE},
        {3, 17, 0},
        {3, 18, -WII_ONE / 2},
        {3, 19, WII_ONE / 2},
        {3, 20, 0},
        {3, 21, INT32_MAX}, // 8 g / 3.4 is above 2.0
        {3, 22, 0},
        {3, 23, INT32_MAX},
        {3, 25, INT32_MAX},
        {3, 28, INT32_MAX}, // 2.5 m saturates
        {3, 33, WII_ONE},
        {3, 13, 0},
        {3, 26, 0},
        {13, 1, 0x56666600},   // x clamped to 1.5,
                               // times 0.9 in single
                               // precision
        {13, 2, 0},            // -0.9 (y + 0.1)
        {13, 3, -WII_ONE / 4}, // horizon straight up: a quarter turn
        {13, 4, 0},
        {23, 0, WII_ONE / 2},
        {23, 1, -WII_ONE / 4},
        {23, 2, WII_ONE},
        {23, 3, 0},
        {23, 4, WII_ONE},
        {23, 6, -WII_ONE},
        {23, 9, 0},
        {33, 1, 0},
        {0, 6, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, hc.GetDeviceObjectValue(c.device, c.object)) << c.device << "/" << c.object;
    EXPECT_FLOAT_EQ(1.5f, hc.GetKPADStatus(2)->pos.x); // the clamp is written back
    // The value of this object is full scale, but that alone does not make it count as down.
    EXPECT_FALSE(hc.GetDeviceObjectDown(23, 2));
}

TEST_F(HardwareControllerWiiTest, PointerLostAndRoll)
{
    // Frame 0 sets a distance of 1 while the pointer is off, to show that the distance is then
    // held back. Frame 1 only switches the pointer on, and the same distance appears.
    Script("0 remote 1 pointer off dist 1 horizon 0 0\n"
           "1 remote 1 pointer 0 0 horizon -1 0\n"
           "2 remote 1 horizon 0 -1\n");
    hc.Init();
    hc.Update();
    EXPECT_TRUE(hc.GetDeviceObjectDown(11, 4));
    EXPECT_EQ(WII_ONE, hc.GetDeviceObjectValue(11, 4));
    EXPECT_EQ(0, hc.GetDeviceObjectValue(1, 28)); // no distance without the pointer
    EXPECT_EQ(0, hc.GetDeviceObjectValue(11, 3)); // a zero horizon has no angle
    NextFrame();
    EXPECT_FALSE(hc.GetDeviceObjectDown(11, 4));
    EXPECT_EQ(WII_ONE, hc.GetDeviceObjectValue(1, 28));
    // Roll is counted in turns, with VC_ONE as a full one: a horizon of (-1, 0) is half a turn and
    // (0, -1) a quarter, the opposite sign of (0, 1).
    EXPECT_EQ(WII_ONE / 2, hc.GetDeviceObjectValue(11, 3));
    // A y of 0 does not give 0, since 0.1 is added before scaling: -0.9 x (0 + 0.1) = -0.09. The
    // expected value is computed in float as well, so that the low bits agree.
    EXPECT_EQ(VCFixedFromFloat(-0.9f * 0.1f), hc.GetDeviceObjectValue(11, 2));
    NextFrame();
    EXPECT_EQ(WII_ONE / 4, hc.GetDeviceObjectValue(11, 3));
}

TEST_F(HardwareControllerWiiTest, CapabilitiesAndActivation)
{
    Script("0 remote 1 connect\n0 remote 2 connect\n0 remote 3 connect\n0 remote 4 connect\n");
    hc.Init();
    hc.Update();
    // Being within the capabilities is narrower than having a value: object 28 delivers a distance
    // in the tests above but is refused here. Device 21 fails because a Nunchuk never counts as
    // reachable.
    struct Case
    {
        unsigned long device, object;
        bool within;
    } cases[] = {{1, 1, true},   {1, 12, true},  {1, 13, false}, {1, 15, true},  {1, 25, true},
                 {1, 26, false}, {1, 28, false}, {11, 4, true},  {11, 5, false}, {21, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.within, hc.CheckObjectIDWithinCaps(c.device, c.object)) << c.device << "/" << c.object;

    ConfigurationWriter w;
    w.buttons.push_back({1, "a", 0, {MakeSlot(1, 6), MakeSlot(4, 7)}});
    w.axes.push_back({2, "x", 0, -WII_ONE, WII_ONE, 0, 0, {MakeSlot(11, 1)}});
    LinkedController ok(w);
    ok.controller.AddHardwareController(&hc);
    EXPECT_TRUE(ok.controller.Activate());
    EXPECT_EQ(RUN_MODE_NORMAL, ok.controller.GetRunMode());

    // The controller in ok was linked before this axis was added, so only the next one has the
    // Nunchuk slot and the two can be compared below.
    w.axes.push_back({3, "stick", 0, -WII_ONE, WII_ONE, 0, 0, {MakeSlot(21, 0)}});
    LinkedController nunchuk(w);
    nunchuk.controller.AddHardwareController(&hc);
    // A false return still starts the controller: it runs in unsafe mode rather than staying idle.
    EXPECT_FALSE(nunchuk.controller.Activate());
    EXPECT_EQ(RUN_MODE_UNSAFE, nunchuk.controller.GetRunMode());
    EXPECT_TRUE(hc.GetAllDeviceIDsReachable(&ok.controller));
    EXPECT_FALSE(hc.GetAllDeviceIDsReachable(&nunchuk.controller));
}

TEST_F(HardwareControllerWiiTest, CaptureAndNames)
{
    Script("0 remote 1 connect\n0 remote 2 buttons left+B+1\n1 remote 2 buttons Z\n");
    hc.Init();
    hc.Update();
    Slot s;
    // Remote 1 is connected but holds nothing, so the search goes on to remote 2.
    ASSERT_TRUE(hc.GetNextInputParameters(&s, false));
    EXPECT_EQ(2u, s.deviceID);
    EXPECT_EQ(7u, s.objectID); // B comes before left and 1
    NextFrame();
    // The marker shows that the call returns true even when it finds no button and leaves the slot
    // alone. A caller cannot take true as proof of a capture.
    s.objectID = 99;
    ASSERT_TRUE(hc.GetNextInputParameters(&s, false));
    EXPECT_EQ(99u, s.objectID); // Z is none of the eleven buttons

    char buffer[8];
    // The fill shows how far the copy goes. With size 3 the fourth byte is still '#', so the name
    // is cut to the size and gets no ending zero; with size 8 the name takes up the whole buffer.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_TRUE(hc.GetDeviceFriendlyName(1, buffer, 3));
    EXPECT_EQ(0, std::memcmp("Wii#", buffer, 4));
    EXPECT_TRUE(hc.GetDeviceFriendlyName(24, buffer, 8));
    EXPECT_EQ(0, std::memcmp("Nunchuck", buffer, 8));
    // Pointers have no friendly name, and the name of an object is refused even for a button that
    // exists.
    EXPECT_FALSE(hc.GetDeviceFriendlyName(11, buffer, 8));
    EXPECT_FALSE(hc.GetDeviceObjectName(1, 6, buffer, 8));
}

// A whole frame: script, remote tables, virtual controller.
TEST_F(HardwareControllerWiiTest, DrivesAVirtualController)
{
    Script("0 remote 1 connect\n0 remote 2 connect\n0 remote 3 connect\n0 remote 4 connect\n"
           "1 remote 2 buttons A pointer -1 0.5\n"
           "2 remote 2 buttons A\n"
           "3 remote 2 buttons none\n");
    hc.Init();
    ConfigurationWriter w;
    w.buttons.push_back({13, "left", WII_ONE / 2, {MakeSlot(2, 6)}});
    w.axes.push_back({11, "x", 0, -WII_ONE, WII_ONE, 0, 0, {MakeSlot(12, 1)}});
    LinkedController lc(w);
    lc.controller.AddHardwareController(&hc);
    // This read supplies the sample for frame 0 and probes the remotes before Activate asks
    // whether the slots can be reached. The loop therefore does not advance on its first pass.
    hc.Update();
    ASSERT_TRUE(lc.controller.Activate());
    Button* left = lc.controller.GetButtonByID(13);
    std::vector<std::string> seen;
    for (int frame = 0; frame < 4; ++frame)
    {
        if (frame > 0)
            NextFrame();
        // 68 steps of 1/4096 s are about 16.6 ms, one frame at 60 Hz.
        EXPECT_EQ(MODE_RESULT_OK, lc.controller.Update(68));
        seen.push_back(std::string(left->GetTyped() ? "T" : "") + (left->GetPressed() ? "P" : "") +
                       (left->GetReleased() ? "R" : ""));
    }
    // The states exclude each other: the frame in which A goes down is typed only, the held frame
    // pressed only, and the frame in which it goes up released only.
    EXPECT_EQ((std::vector<std::string>{"", "T", "P", "R"}), seen);
    // The pointer was last set in frame 1 and keeps its x of -1, which the factor 0.9 turns into
    // -0.9.
    EXPECT_EQ(VCFixedFromFloat(-0.9f), lc.controller.GetAxisByID(11)->GetDeflection());
}
} // namespace
