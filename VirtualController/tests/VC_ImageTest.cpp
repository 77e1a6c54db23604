/*
 * Checks how VirtualController links a binary configuration image and how it refuses a broken one.
 * One image is written by hand, byte by byte, to pin down the layout; the others come from
 * ConfigurationWriter, whose output is compared with the handmade bytes. Good images are read back
 * through the getters. Broken ones are made by cutting an image, by overwriting a header or count
 * word, or by random changes, and a refusal must leave the earlier configuration in use.
 */
#include "VC_TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
// Appends the high byte first, as the image is big-endian: 0x0CCCCCCD becomes 0C CC CC CD.
void Put(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// Fills up with zeros to the fixed size and cuts a longer name. A name of exactly that size gets
// no ending zero.
void PutName(std::vector<uint8_t>& out, const char* name, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        out.push_back(i < std::strlen(name) ? uint8_t(name[i]) : 0);
}

// Two buttons (slot counts 1 and 2), name size 16, written byte by byte as the file lays it out.
std::vector<uint8_t> TwoButtonImage()
{
    std::vector<uint8_t> out;
    // The header is six words: the counts of buttons, axes, drivers and repeaters, then the name
    // size and the recognizer flag.
    for (uint32_t v : {2u, 0u, 0u, 0u, 16u, 0u})
        Put(out, v);
    // A button record is eight words, or 32 bytes: number, threshold, two words that are 0 here,
    // the slot count at byte 16 and three link words. The junk in the links shows that linking
    // must not rely on what the image holds there.
    for (uint32_t v : {7u, 0x0CCCCCCDu, 0u, 0u, 1u, 0xDEADBEEFu, 0xDEADBEEFu, 0xDEADBEEFu})
        Put(out, v);
    for (uint32_t v : {9u, 0u, 0u, 0u, 2u, 0u, 0u, 0u})
        Put(out, v);
    // Names follow after all the records, and slots after all the names, each in record order. A
    // button slot is a device and an object word, so the first button owns 1:6 and the second 2:7
    // and 12:1.
    PutName(out, "confirm", 16);
    PutName(out, "back", 16);
    for (uint32_t v : {1u, 6u, 2u, 7u, 12u, 1u})
        Put(out, v);
    return out;
}

// An image with every kind of record, used as the valid starting point for the tests that damage
// it. The driver "orphan" and the repeater "lost" name numbers that no axis or button has, which
// is allowed.
ConfigurationWriter FullWriter()
{
    ConfigurationWriter w;
    w.nameSize = 8;
    w.buttons.push_back({3, "b3", VC_ONE / 2, {MakeSlot(1, 6)}});
    w.buttons.push_back({4, "b4", VC_ONE / 2, {MakeSlot(1, 7), MakeSlot(2, 7)}});
    w.axes.push_back({1, "x", 0, -VC_ONE, VC_ONE, 0, 0, {MakeSlot(11, 1)}});
    w.axes.push_back({2, "y", 0, -VC_ONE, VC_ONE, 1, AXIS_FLAG_DIGITAL, {MakeSlot(11, 2)}});
    w.dsps.push_back({"drive", 2, 4096, 0, 0, {MakeDspSlot(1, 4, 0), MakeDspSlot(1, 5, 1)}});
    w.dsps.push_back({"orphan", 99, 4096, 0, 0, {}});
    w.brps.push_back({"repeat", 4, 2048, {MakeSlot(1, 2)}});
    w.brps.push_back({"lost", 77, 2048, {MakeSlot(1, 3)}});
    w.recognizer = true;
    return w;
}

TEST(VirtualControllerImage, LinksTheFileLayout)
{
    std::vector<uint8_t> image = TwoButtonImage();
    // Header 24, two records of 32, two names of 16 and three slots of 8 bytes make 144.
    ASSERT_EQ(24u + 64u + 32u + 24u, image.size());
    VirtualController vc;
    ASSERT_TRUE(vc.SetConfigurationData(image.data(), int(image.size())));
    EXPECT_EQ(image.data(), vc.GetConfigurationData());
    EXPECT_EQ(144, vc.GetConfigurationSize());
    EXPECT_EQ(2, vc.GetNumButtons());
    EXPECT_EQ(0, vc.GetNumAxes());

    Button* first = vc.GetButtonByIndex(0);
    Button* second = vc.GetButtonByIndex(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second, first->GetNext());
    EXPECT_EQ(nullptr, second->GetNext());
    EXPECT_EQ(0x0CCCCCCD, first->GetThreshold());
    EXPECT_STREQ("confirm", first->GetName());
    EXPECT_STREQ("back", second->GetName());
    // the second button's slots follow the first's one slot
    EXPECT_EQ(first->GetSlot(0) + 1, second->GetSlot(0));
    EXPECT_EQ(6u, first->GetSlot(0)->objectID);
    EXPECT_EQ(12u, second->GetSlot(1)->deviceID);
    // The first button has one slot, so index 1 must give null and not run on into the second
    // button's slots.
    EXPECT_EQ(nullptr, first->GetSlot(1));
    EXPECT_EQ(nullptr, vc.GetButtonByIndex(-1));
    EXPECT_EQ(nullptr, vc.GetButtonByIndex(2));
    EXPECT_EQ(second, vc.GetButtonByID(9));
    EXPECT_EQ(nullptr, vc.GetAxisByID(9));

    // the writer lays out the same bytes
    ConfigurationWriter w;
    w.buttons.push_back({7, "confirm", 0x0CCCCCCD, {MakeSlot(1, 6)}});
    w.buttons.push_back({9, "back", 0, {MakeSlot(2, 7), MakeSlot(12, 1)}});
    std::vector<uint8_t> written = w.Build();
    ASSERT_EQ(image.size(), written.size());
    for (size_t i = 0; i < image.size(); ++i)
    {
        // The first record starts at byte 24 and its link words 20 bytes later, at 44 to 55. The
        // writer puts zeros where the handmade image has junk.
        const bool link = i >= 44 && i < 56; // the first button's links carry nothing
        EXPECT_EQ(link ? 0 : image[i], written[i]) << "byte " << i;
    }
}

TEST(VirtualControllerImage, LinksEveryKind)
{
    LinkedController lc(FullWriter());
    ASSERT_TRUE(lc.linked);
    VirtualController& vc = lc.controller;
    EXPECT_EQ(2, vc.GetNumDSPs());
    EXPECT_EQ(2, vc.GetNumBRPs());
    // Drivers and repeaters name their target by its number, and linking turns that into a
    // pointer. An unknown number gives null instead of a refusal.
    EXPECT_EQ(vc.GetAxisByID(2), vc.GetDspByIndex(0)->GetAxis());
    EXPECT_EQ(nullptr, vc.GetDspByIndex(1)->GetAxis());
    EXPECT_EQ(vc.GetButtonByID(4), vc.GetBrpByIndex(0)->GetButton());
    EXPECT_EQ(nullptr, vc.GetBrpByIndex(1)->GetButton());
    EXPECT_EQ(1u, vc.GetDspByIndex(0)->GetSlot(1)->direction);
    EXPECT_STREQ("orphan", vc.GetDspByIndex(1)->GetName());
    EXPECT_EQ(AXIS_FLAG_DIGITAL, vc.GetAxisByIndex(1)->GetFlags());
    ASSERT_NE(nullptr, vc.GetRecognizer2D());
    EXPECT_EQ(&vc, vc.GetRecognizer2D()->m_pParent);
    EXPECT_EQ(SR_NONE, vc.GetRecognizer2D()->m_sampleRate);
}

TEST(VirtualControllerImage, HeaderCasesAndLookups)
{
    // a negative count is an absent kind
    std::vector<uint8_t> image = TwoButtonImage();
    // The count was 0 before, so the image has no axis data and the rest of the layout still fits
    // when -1 is read as none.
    image[4] = 0xFF, image[5] = 0xFF, image[6] = 0xFF, image[7] = 0xFF; // axes: -1
    VirtualController vc;
    ASSERT_TRUE(vc.SetConfigurationData(image.data(), int(image.size())));
    EXPECT_EQ(nullptr, vc.GetAxisByIndex(0));
    EXPECT_EQ(2, vc.GetNumButtons());

    // duplicate ids: the first in file order
    ConfigurationWriter w;
    w.buttons.push_back({5, "first", 0, {}});
    w.buttons.push_back({5, "second", 0, {}});
    LinkedController dup(w);
    ASSERT_TRUE(dup.linked);
    EXPECT_STREQ("first", dup.controller.GetButtonByID(5)->GetName());

    // a name that fills its bytes still ends
    ConfigurationWriter full;
    full.nameSize = 4;
    // The four letters use up all four bytes, so the image itself holds no ending zero for this
    // name.
    full.buttons.push_back({1, "ABCD", 0, {}});
    LinkedController named(full);
    EXPECT_STREQ("ABCD", named.controller.GetButtonByIndex(0)->GetName());

    // no image: nothing
    VirtualController empty;
    EXPECT_EQ(0, empty.GetNumButtons());
    EXPECT_EQ(nullptr, empty.GetButtonByID(0));
    EXPECT_EQ(nullptr, empty.GetBrpByIndex(0));
}

TEST(VirtualControllerImage, FourthHardwareControllerIsRefused)
{
    VirtualController vc;
    FakeHardwareController h[4];
    // The pointers are kept as given, so the fakes must live as long as the controller uses them.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(vc.AddHardwareController(&h[i]));
    EXPECT_FALSE(vc.AddHardwareController(&h[3]));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(&h[i], vc.GetHardwareController(i));
}

// A refused image leaves the controller on the configuration it had.
void ExpectRefusedKeepingOld(VirtualController& vc, std::vector<uint8_t> bad, const char* why)
{
    // The controller must already be linked to FullWriter's image, which has button 3 and two
    // buttons in all. Comparing the pointer shows that the old records are still in place and were
    // not built anew.
    Button* before = vc.GetButtonByID(3);
    // A refusal prints to stdout, so the output is captured, and the error line must be the very
    // first thing in it.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(vc.SetConfigurationData(bad.data(), int(bad.size()))) << why;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0u, out.find("ERROR: configuration-file incorrect!\n")) << why;
    EXPECT_FALSE(vc.GetLastError().empty()) << why;
    EXPECT_EQ(before, vc.GetButtonByID(3)) << why;
    EXPECT_EQ(2, vc.GetNumButtons()) << why;
}

TEST(VirtualControllerImage, TruncatedImagesAreRefusedAtEveryField)
{
    const std::vector<uint8_t> image = FullWriter().Build();
    LinkedController lc(FullWriter());
    ASSERT_TRUE(lc.linked);
    // Numeric fields are words of 4 bytes, so these cuts fall on each field boundary, starting
    // with an empty image. The cut after the loop ends inside a word.
    for (size_t cut = 0; cut < image.size(); cut += 4)
        ExpectRefusedKeepingOld(lc.controller, std::vector<uint8_t>(image.begin(), image.begin() + cut),
                                ("cut at " + std::to_string(cut)).c_str());
    ExpectRefusedKeepingOld(lc.controller, std::vector<uint8_t>(image.begin(), image.end() - 1),
                            "one byte short");
}

TEST(VirtualControllerImage, MalformedHeadersAndCountsAreRefused)
{
    LinkedController lc(FullWriter());
    const std::vector<uint8_t> image = lc.image;
    // Each case overwrites one word of a valid image and names a part of the expected message. The
    // large counts check the size arithmetic: 2147483647 x 32 would wrap to -32 in 32 bits and
    // could pass a naive length test. With one repeater too many, all that follows is read from
    // the wrong place, so that case only asks for some byte position.
    struct Case
    {
        size_t offset;
        uint32_t value;
        const char* error;
    } cases[] = {
        {0, 0x7FFFFFFF, "button records at byte 24: 2147483647 x 32 bytes"},
        {4, 0x10000000, "axis records"},
        {8, 1000, "driver records"},
        {12, 3, " at byte "},
        {16, 6, "header name size at byte 24: 6 is not a multiple of 4"},
        {16, 0xFFFFFFFC, "header name size at byte 24: -4 is negative"},
        {16, 0x40000000, "button names"},
        {24 + 16, 0x7FFFFFFF, "button slots"}, // first button's slot count
        {24 + 16, 0xFFFFFFFF, "slot count"},   // negative slot count
        {20, 2, ""},                           // recognizer present stays valid
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bad = image;
        // Writes the word high byte first, as Put does.
        for (int i = 0; i < 4; ++i)
            bad[c.offset + size_t(i)] = uint8_t(c.value >> (24 - 8 * i));
        if (c.error[0] == '\0')
        {
            // A controller of its own takes this image, so that lc stays on the configuration the
            // remaining cases compare with.
            VirtualController vc;
            EXPECT_TRUE(vc.SetConfigurationData(bad.data(), int(bad.size())));
            continue;
        }
        ExpectRefusedKeepingOld(lc.controller, bad, c.error);
        EXPECT_NE(std::string::npos, lc.controller.GetLastError().find(c.error))
            << lc.controller.GetLastError();
    }
    testing::internal::CaptureStdout();
    // A null pointer with a positive size and a valid pointer with a negative size are both
    // refused, and the two buttons stay.
    EXPECT_FALSE(lc.controller.SetConfigurationData(nullptr, 100));
    EXPECT_FALSE(lc.controller.SetConfigurationData(lc.image.data(), -5));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(2, lc.controller.GetNumButtons());
}

// Random corruption of a valid image never crashes; what links is walkable.
TEST(VirtualControllerImage, FuzzedImagesLinkOrAreRefused)
{
    const std::vector<uint8_t> image = FullWriter().Build();
    // The fixed seed gives the same images on each run, so a failing round can be repeated.
    std::mt19937 random(1234);
    testing::internal::CaptureStdout();
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<uint8_t> bad = image;
        // One to four bytes are overwritten, and about every fourth image is also cut to a random
        // shorter length, which may be 0.
        const int flips = 1 + int(random() % 4);
        for (int f = 0; f < flips; ++f)
            bad[random() % bad.size()] = uint8_t(random());
        if (random() % 4 == 0)
            bad.resize(random() % bad.size());
        VirtualController vc;
        FakeHardwareController h;
        // Input 1:6 is held down, so a first button that keeps its slot through the damage is
        // evaluated with a live input.
        h.Set(1, 6, VC_ONE, true);
        vc.AddHardwareController(&h);
        if (vc.SetConfigurationData(bad.data(), int(bad.size())))
        {
            // Refusal and success are both fine here. What links is then activated, stepped, reset
            // and searched for conflicts, so that a bad link or count would show up as a crash.
            vc.Activate();
            vc.Update(68);
            vc.ResetAll();
            vc.CheckSlotConflicts();
        }
    }
    // One capture spans all the rounds, and its text is dropped because the refusals differ from
    // round to round.
    testing::internal::GetCapturedStdout();
}
} // namespace
