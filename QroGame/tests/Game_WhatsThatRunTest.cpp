// The picture quiz played headless through the game program in the minigame test mode: a duel
// of a human who never buzzes against a computer that always knows the picture, and the arena
// of a human and two computers on the sample values.
#include "Game_KnowledgeRunSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(WhatsThatRunTest, AComputerThatAlwaysKnowsThePictureWinsTheDuelSevenToNothing)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 3"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 0"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 2"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 0"},
                   {"minigames_easy.ini", "WhatsThat_AI_CorrectSelectionChance = 1"},
                   // Buzzing early: each question is short.
                   {"minigames_easy.ini", "WhatsThat_AI_MinBuzzTime = 1"},
                   {"minigames_easy.ini", "WhatsThat_AI_MaxBuzzTime = 1"}};
    // A goes on after each result; the human never buzzes.
    spec.gameLines = QroGameRun::EveryCycle(QroGameRun::PRELUDE_INTRO_FRAME + 60, 9000, "", 30);
    spec.arguments = "--frames 11000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, 3, end)) << run.output;
    EXPECT_EQ(1, end.winner);
    EXPECT_EQ(std::vector<int>({0, 7}), end.points);
}

// The sample values (arena, normal): a human who never buzzes and two computers. Outside the duel
// a buzz is worth more the earlier it comes, and the end screen shows scores against the target
// "WhatsThat_MaxScore".
TEST(WhatsThatRunTest, OnTheSampleValuesAHumanAndTwoComputersPlayToOneWinnerAtTheTarget)
{
    QroGameRun::RunSpec spec = QroGameRun::KnowledgeSpec(3, 2, 3, 1);
    spec.gameLines = "1450 remote 1 pointer 0 0\n" +
                     QroGameRun::EveryCycle(QroGameRun::PRELUDE_INTRO_FRAME + 60, 18000, "", 20);
    spec.arguments = "--frames 20000 --end-screen-frames 30";
    QroGameRun::ExpectOneWinnerByScore(QroGameRun::RunGame(spec), 3, 3, 300);
}
} // namespace
