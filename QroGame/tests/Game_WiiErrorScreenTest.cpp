// The disc-error screen's texts and layout: the built-in packs by console language, and the
// wrapping of a message to the 500-pixel column over a fake fixed-width font.
#include "Game_WiiDVDErrorHandler.h"
#include "Game_WiiErrorTextHandler.h"
#include "Game_WiiErrorTextPacks.h"

#include "Base_TextHandler.h"
#include "Sys_CRC32.h"

#include "sc/sc_control.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct LanguageCase
{
    u8 code;
    const char* disc01;
    const char* nand11Start;
};

// Japanese, the Chinese variants, Korean and unknown codes read the first English variant.
const LanguageCase kLanguages[] = {
    {0, "Please insert the Taktorum disc.", "Could not access Wii system memory."},
    {1, "Please insert the Taktorum Disc.", "Could not access the Wii System Memory."},
    {2, "Bitte schiebe die Taktorum-Disc ein.", "Auf den Speicher"},
    {3, "Veuillez ins\xE9rer le disque Taktorum.", "Impossible d'acc\xE9" "der"},
    {4, "Inserta el disco de Taktorum.", "No se ha podido"},
    {5, "Inserisci il disco di Taktorum.", "Impossibile accedere"},
    {6, "Voer de disk van Taktorum in.", "Het interne geheugen"},
    {7, "Please insert the Taktorum disc.", "Could not access Wii"},
    {8, "Please insert the Taktorum disc.", "Could not access Wii"},
    {9, "Please insert the Taktorum disc.", "Could not access Wii"},
    {10, "Please insert the Taktorum disc.", "Could not access Wii"},
    {255, "Please insert the Taktorum disc.", "Could not access Wii"},
};

TEST(WiiErrorTexts, EachConsoleLanguageGetsItsBuiltInPack)
{
    for (const LanguageCase& c : kLanguages)
    {
        SCControlReset();
        SCControlSetLanguage(c.code);
        Game::WiiErrorTextHandler texts;
        EXPECT_STREQ(c.disc01, texts.GetText("disc_01")) << int(c.code);
        EXPECT_STREQ(c.disc01, texts.GetText("disc_02")) << int(c.code);
        EXPECT_EQ(0, std::string(texts.GetText("nand_11")).find(c.nand11Start)) << int(c.code);
        EXPECT_STREQ(texts.GetText("disc_01"), texts.GetText(Sys::CRC32("disc_01"))) << int(c.code);
    }
    SCControlReset();
}

TEST(WiiErrorTexts, PacksHoldTenEntriesSortedByKeyInLatin1)
{
    for (unsigned int language = 0; language < 10; ++language)
    {
        const Game::WiiErrorTextPack& pack = Game::WiiErrorTextHandler::GetPack(language);
        Base::TextHandler handler;
        ASSERT_TRUE(handler.RegisterTextPack(0, pack.data, pack.size)) << handler.GetLastError();
        Base::TextHandler::TextPack raw;
        raw.numEntries = 10;
        raw.toc = pack.data + 4;
        raw.data = pack.data;
        raw.size = static_cast<u32>(pack.size);
        EXPECT_EQ(10u, static_cast<u32>(pack.data[3]));
        for (u32 i = 1; i < 10; ++i)
            EXPECT_LT(Base::TextHandler::ReadEntry(raw, i - 1).name, Base::TextHandler::ReadEntry(raw, i).name);
    }
    // u with diaeresis is one byte.
    EXPECT_NE(std::string::npos, std::string(reinterpret_cast<const char*>(Game::WiiErrorTextHandler::GetPack(2).data),
                                             Game::WiiErrorTextHandler::GetPack(2).size)
                                     .find("Dr\xFC" "cke"));
}

// Every character 10 pixels wide, one byte each.
const char* FixedWidth(const char* p, s32* width)
{
    *width = 10;
    return p + 1;
}

std::vector<std::string> Wrap(const std::string& text)
{
    std::vector<std::string> lines;
    for (const Game::WiiDVDErrorHandler::Line& line :
         Game::WiiDVDErrorHandler::WrapText(text.c_str(), Game::WiiDVDErrorHandler::TEXT_WIDTH, &FixedWidth))
        lines.push_back(text.substr(line.start, line.length));
    return lines;
}

TEST(WiiErrorScreenLayout, MessagesWrapAtSpacesToLinesOfAtMost500Pixels)
{
    // 30 words of 9 letters: 10 words (500 pixels with their spaces) would overflow by the
    // space, so lines hold 5 words... the break position decides, never the width alone.
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += std::string(9, static_cast<char>('a' + i % 26)) + " ";
    text += "end";
    const std::vector<std::string> lines = Wrap(text);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& line : lines)
    {
        EXPECT_LE(line.size() * 10, 500u) << line;
        EXPECT_TRUE(line.back() == ' ' || &line == &lines.back()) << line; // the space stays at the end
        joined += line;
    }
    EXPECT_EQ(text, joined);
    EXPECT_EQ("end", lines.back());

    // Line feeds are breaks like spaces, never forced ones.
    EXPECT_EQ((std::vector<std::string>{"one\ntwo"}), Wrap("one\ntwo"));
    EXPECT_TRUE(Wrap("").empty());
}

TEST(WiiErrorScreenLayout, AWordWiderThanTheColumnIsBrokenBeforeTheOverflowingCharacter)
{
    const std::string word(120, 'w'); // 1200 pixels
    const std::vector<std::string> lines = Wrap("ab " + word + " cd");
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("ab ", lines[0]);
    EXPECT_EQ(std::string(50, 'w'), lines[1]);
    EXPECT_EQ(std::string(50, 'w'), lines[2]);
    EXPECT_EQ(std::string(20, 'w') + " cd", lines[3]);

    // A character wider than the column alone still moves on.
    const std::vector<Game::WiiDVDErrorHandler::Line> wide = Game::WiiDVDErrorHandler::WrapText(
        "xy", 5, [](const char* p, s32* width) { *width = 10; return p + 1; });
    EXPECT_EQ(2u, wide.size());
}

TEST(WiiErrorScreenLayout, TheTextBlockIsCentredVertically)
{
    EXPECT_EQ((480 - 3 * 24) / 2, Game::WiiDVDErrorHandler::CentredTop(480, 3, 24));
    EXPECT_EQ(240, Game::WiiDVDErrorHandler::CentredTop(480, 0, 24));
}
} // namespace
