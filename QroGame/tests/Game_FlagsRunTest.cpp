// The flag quiz played headless through the game program in the minigame test mode: a duel
// of a human who never buzzes against a computer that always knows the flag.
#include "Game_KnowledgeRunSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(FlagsRunTest, AComputerThatAlwaysKnowsTheFlagWinsTheDuelSevenToNothing)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 4"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 0"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 2"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 0"},
                   {"minigames_easy.ini", "Flags_AI_CorrectSelectionChance = 1"},
                   // Buzzing early: each question is short.
                   {"minigames_easy.ini", "Flags_AI_MinBuzzTime = 1"},
                   {"minigames_easy.ini", "Flags_AI_MaxBuzzTime = 1"}};
    // A goes on after each result; the human never buzzes.
    spec.gameLines = QroGameRun::EveryCycle(QroGameRun::PRELUDE_INTRO_FRAME + 60, 9000, "", 30);
    spec.arguments = "--frames 11000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, 4, end)) << run.output;
    EXPECT_EQ(1, end.winner);
    EXPECT_EQ(std::vector<int>({0, 7}), end.points);
}
} // namespace
