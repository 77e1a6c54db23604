/*
 * Feeds text descriptions to ConfigurationWriter and checks both outcomes. A good description is
 * parsed, linked through LinkedController into a VirtualController and read back with that
 * controller's getters, so values are checked after the whole trip. A bad one must make Parse
 * return false with a message giving the source name and the line.
 */
#include "VC_TestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(ConfigurationWriter, DescriptionBuildsTheRecords)
{
    ConfigurationWriter w;
    std::string error;
    ASSERT_TRUE(
        w.Parse("# every kind\n"
                "names 8\n"
                "button 3 fire threshold 0.2 slots 1:6 2:6   # A of two remotes\n"
                "axis 1 steer deadzone 0x0CCCCCCD min -0.5 max 1 attenuation 2 digital reset slots 21:0\n"
                "dsp drive axis 1 speed 1 fadeback 0.5 add slots 1:4:+ 1:5:- 1:2:fade\n"
                "brp again button 3 interval 0.5 slots 1:3\n"
                "recognizer\n",
                "desc", &error))
        << error;
    // The record pointers fetched below belong to lc's controller, so lc must outlive them.
    LinkedController lc(w);
    ASSERT_TRUE(lc.linked);
    VirtualController& vc = lc.controller;
    Button* fire = vc.GetButtonByID(3);
    ASSERT_NE(nullptr, fire);
    EXPECT_STREQ("fire", fire->GetName());
    // Decimal 0.2 rounds to the raw word that the axis line gives in hex: 0.2 x 2^30 =
    // 214748364.8, stored as 214748365 or 0x0CCCCCCD.
    EXPECT_EQ(0x0CCCCCCD, fire->GetThreshold());
    EXPECT_EQ(2u, fire->GetSlot(1)->deviceID);
    Axis* steer = vc.GetAxisByID(1);
    EXPECT_EQ(0x0CCCCCCD, steer->GetDeadZone());
    EXPECT_EQ(-VC_ONE / 2, steer->GetMinValue());
    EXPECT_EQ(2, steer->GetAttenuation());
    EXPECT_EQ(AXIS_FLAG_DIGITAL | AXIS_FLAG_RESET_ON_RELEASE, steer->GetFlags());
    Dsp* drive = vc.GetDspByIndex(0);
    EXPECT_EQ(steer, drive->GetAxis());
    // Driver speeds and repeat intervals are scaled by 4096, not by VC_ONE: 1 becomes 4096 and 0.5
    // becomes 2048.
    EXPECT_EQ(4096, drive->GetSpeed());
    EXPECT_EQ(2048, drive->GetSpeedFadeBack());
    EXPECT_EQ(1, drive->GetAddMode());
    EXPECT_EQ(uint32_t(Dsp::DIRECTION_FADEBACK), drive->GetSlot(2)->direction);
    EXPECT_EQ(fire, vc.GetBrpByIndex(0)->GetButton());
    EXPECT_EQ(2048, vc.GetBrpByIndex(0)->GetRepeatInterval());
    EXPECT_NE(nullptr, vc.GetRecognizer2D());
}

TEST(ConfigurationWriter, DescriptionErrorsNameTheLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"names 6", "d:1: name size 6 is not a multiple of 4"},
        {"names x", "d:1: bad name size 'x'"},
        {"\nbutton 1 b slots 1:6", "d:2: expected threshold, not 'slots'"},
        {"button 1 b threshold 0.5", "d:1: missing slots"},
        {"button 1 b threshold 0.5 slots 1", "d:1: bad slot '1' (device:object)"},
        {"button 1 b threshold 1e10 slots", "d:1: bad threshold '1e10'"},
        {"axis 1 a wobble 3 slots", "d:1: unknown axis setting 'wobble'"},
        {"dsp d axis 1 speed 1 slots 1:4", "d:1: bad slot '1:4' (device:object:+|-|fade)"},
        {"dsp d axis 1 speed 1 slots 1:4:up", "d:1: bad slot direction 'up' (+, - or fade)"},
        {"brp r interval 1 slots", "d:1: expected button, not 'interval'"},
        {"stick 1", "d:1: unknown record kind 'stick' (names button axis dsp brp recognizer)"},
    };
    for (const Case& c : cases)
    {
        // A new writer for each case keeps the state of an earlier parse out.
        ConfigurationWriter w;
        std::string error;
        EXPECT_FALSE(w.Parse(c.text, "d", &error)) << c.text;
        EXPECT_EQ(c.error, error);
    }
}
} // namespace
