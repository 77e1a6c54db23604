/*
 * Tests the lookup of texts by the CRC-32 of their identifier and the checks a pack must pass
 * before it is registered. Packs are built in memory as a big-endian count, then 12-byte entries
 * of key, offset and length, then the texts, each followed by two zero bytes. Good packs are
 * searched in order of registration, while damaged ones must be refused whole.
 */
#include "Base_TextHandler.h"
#include "Base_TextPackTestSupport.h"

#include "Sys_CRC32.h"
#include "Sys_DebugControl.h"

#include "os/os_control.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using BaseTest::MakeTextPack;
using BaseTest::PutU32;

namespace
{
class TextHandlerTest : public BaseTest::QuietTextTest
{
protected:
    std::string Text(const Base::TextHandler& handler, const char* id)
    {
        // Starts at -1 so that a handler that never sets the length makes the string constructor
        // throw instead of passing unnoticed.
        int length = -1;
        const char* text = handler.GetText(Sys::CRC32(id), &length);
        return std::string(text, size_t(length));
    }
};

TEST_F(TextHandlerTest, FindsTextsAndTheFirstRegisteredPackWins)
{
    const auto first = MakeTextPack({{"txt_a", "Alpha"}, {"txt_empty", ""}, {"txt_shared", "first"}});
    const auto second = MakeTextPack({{"txt_shared", "second"}, {"txt_b", "Beta"}});
    Base::TextHandler handler;
    ASSERT_TRUE(handler.RegisterTextPack(1, first.data(), first.size()));
    ASSERT_TRUE(handler.RegisterTextPack(2, second.data(), second.size()));

    EXPECT_EQ("Alpha", Text(handler, "txt_a"));
    EXPECT_EQ("Beta", Text(handler, "txt_b"));
    EXPECT_EQ("first", Text(handler, "txt_shared"));
    EXPECT_EQ("", Text(handler, "txt_empty"));
    // Texts point into the pack and end at its zero byte.
    EXPECT_STREQ("Beta", handler.GetText(Sys::CRC32("txt_b")));
    // The count takes 4 bytes and three entries 12 each, so the first text starts at 40. Since no
    // copy is made, the pack bytes must outlive the handler.
    EXPECT_EQ(reinterpret_cast<const char*>(first.data()) + 4 + 3 * 12, handler.GetText(Sys::CRC32("txt_a")));
}

TEST_F(TextHandlerTest, MissingKeyGivesMissingTextWithoutItsTerminator)
{
    Base::TextHandler handler;
    // Compares by reported length, which must be 12; counting the terminator would give 13 and
    // fail.
    EXPECT_EQ("missing text", Text(handler, "txt_nowhere"));
    EXPECT_STREQ("missing text", handler.GetText(1234));
}

TEST_F(TextHandlerTest, EleventhPackIsRefused)
{
    const auto pack = MakeTextPack({{"txt_a", "A"}});
    const auto late = MakeTextPack({{"txt_late", "late"}});
    Base::TextHandler handler;
    // The same bytes may be registered repeatedly under different ids, which fills the ten places.
    for (int i = 0; i < Base::TextHandler::MAX_TEXT_PACKS; ++i)
        ASSERT_TRUE(handler.RegisterTextPack(i, pack.data(), pack.size()));
    EXPECT_FALSE(handler.RegisterTextPack(10, late.data(), late.size()));
    EXPECT_EQ(10, handler.GetNumPacks());
    EXPECT_EQ("missing text", Text(handler, "txt_late"));
    EXPECT_EQ(Sys::DebugControl::kReportsEnabled ? 1u : 0u, m_recorder->Count());
}

TEST_F(TextHandlerTest, PackCutShortAnywhereIsRefused)
{
    const auto pack = MakeTextPack({{"txt_a", "Alpha"}, {"txt_b", "Beta"}});
    // The whole pack is 28 + 7 + 6 = 41 bytes. Even size 40, which loses just the last zero byte,
    // must fail.
    for (size_t size = 0; size < pack.size(); ++size)
    {
        Base::TextHandler handler;
        EXPECT_FALSE(handler.RegisterTextPack(7, pack.data(), size)) << "cut at " << size;
        EXPECT_EQ(0, handler.GetNumPacks());
        EXPECT_NE(std::string(), handler.GetLastError());
    }
    Base::TextHandler handler;
    EXPECT_TRUE(handler.RegisterTextPack(7, pack.data(), pack.size()));
    EXPECT_STREQ("", handler.GetLastError());
}

TEST_F(TextHandlerTest, EntriesOutsideTheTextsAreRefused)
{
    struct Case
    {
        const char* what;
        // Byte position of the field to overwrite: 0 is the count, 8 and 12 are the first entry's
        // offset and length, 20 and 24 the second's.
        size_t at;
        uint32_t value;
    };
    // Pack of two entries: table ends at 28, texts "Alpha\0\0" at 28 and "Beta\0\0" at 35.
    const Case cases[] = {
        {"count larger than the table", 0, 3},
        {"count that overflows the table size", 0, 0x40000000},
        {"offset into the table", 8, 4},
        {"offset beyond the pack", 20, 1000},
        {"length past the end", 24, 6},
        {"offset and length that wrap", 20, 0xFFFFFFF0},
        {"length that runs into the next text", 12, 7},
    };
    // Some values pass a careless check. A count of 3 ends the table at 40, inside the pack but
    // over the first text at 28. 0x40000000 * 12 is 0 in 32 bits. A second length of 6 ends at 35
    // + 6 = 41, leaving no room for the zero bytes.
    for (const Case& c : cases)
    {
        auto pack = MakeTextPack({{"txt_a", "Alpha"}, {"txt_b", "Beta"}});
        PutU32(pack, c.at, c.value);
        Base::TextHandler handler;
        EXPECT_FALSE(handler.RegisterTextPack(3, pack.data(), pack.size())) << c.what;
    }
}
} // namespace
