// Letter counting played headless through the game program: a human who never buzzes or dials
// against one computer, in the duel and in the arena, and a human and two computers on the
// sample values.
#include "Game_KnowledgeRunSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
using namespace QroGameRun;

// Scripts start 60 frames after PRELUDE_INTRO_FRAME, and EveryCycle counts its frames from there,
// so the run's --frames has to cover the start as well as the script.
constexpr long LETTERS_GAME_FROM = PRELUDE_INTRO_FRAME + 60;
constexpr int LETTERS_ID = 8;

RunSpec LettersSpec(int mode, int players, int difficulty)
{
    // The difficulty decides which tuning file a test extends: runs at 0 add their lines to
    // minigames_easy.ini, the run at 1 to minigames_normal.ini.
    return KnowledgeSpec(LETTERS_ID, mode, players, difficulty);
}

// The computer always dials the exact count, at once.
void LettersExactComputer(RunSpec& spec)
{
    // These lines go to minigames_easy.ini, so the spec must have difficulty 0. With 100 percent
    // and no degradation, a long word lowers the chance of an exact count no more than a short
    // one.
    for (const char* line : {"Letters_AI_ForceCorrectChance = 100", "Letters_AI_DifficultyDegradation = 0",
                             "Letters_AI_CrazyAnswerChance = 0", "Letters_AI_MinThinkTime = 0.2",
                             "Letters_AI_MaxThinkTime = 0.2", "Letters_AI_TimePerDigit = 0.1"})
        spec.tuning.push_back({"minigames_easy.ini", line});
}

// The points the result lines of right counts showed.
int LettersShownPoints(const GameRun& run)
{
    // The group captures the number, 10 in "Richtig! (10 Punkte". The duel's plain "Richtig!"
    // carries no number and does not match.
    const std::regex right(R"re(-> GUI_Buchstaben\.gfx _root\.setCategory\("?Richtig! \((\d+) Punkte\))re");
    int sum = 0;
    for (auto it = std::sregex_iterator(run.movieLog.begin(), run.movieLog.end(), right);
         it != std::sregex_iterator(); ++it)
        sum += std::stoi((*it)[1]);
    return sum;
}

TEST(LettersRunTest, AnExactComputerWinsTheDuelSevenToNothing)
{
    RunSpec spec = LettersSpec(0, 2, 0);
    LettersExactComputer(spec);
    for (const char* line : {"Letters_Show_AI_MinBuzzTime = 0.5", "Letters_Show_AI_MaxBuzzTime = 0.5",
                             "Letters_Show_ShowResultTime = 0.5"})
        spec.tuning.push_back({"minigames_easy.ini", line});
    // With an empty act EveryCycle writes only the A presses, so the human goes on after results
    // but never dials.
    spec.gameLines = EveryCycle(LETTERS_GAME_FROM, 6000, "");
    spec.arguments = "--frames 8000 --end-screen-frames 30";
    const GameRun run = RunGame(spec);
    EndScreen end;
    ASSERT_TRUE(ReadEndScreen(run, LETTERS_ID, end)) << run.output;
    EXPECT_EQ(1, end.winner);
    EXPECT_EQ((std::vector<int>{0, 7}), end.points);
}

TEST(LettersRunTest, AnExactComputerWinsTheArenaWithThePointsOfWhatItCounted)
{
    RunSpec spec = LettersSpec(2, 2, 0);
    LettersExactComputer(spec);
    for (const char* line : {"Letters_Arena_TurnTime = 8", "Letters_Arena_InitialCountdownTime = 1",
                             "Letters_Arena_ShowAnswerTime = 0.5", "Letters_Arena_AfterAnswerWaitTime = 0.2"})
        spec.tuning.push_back({"minigames_easy.ini", line});
    spec.gameLines = EveryCycle(LETTERS_GAME_FROM, 3000, "");
    spec.arguments = "--frames 5000 --end-screen-frames 30";
    const GameRun run = RunGame(spec);
    EndScreen end;
    ASSERT_TRUE(ReadEndScreen(run, LETTERS_ID, end)) << run.output;
    EXPECT_EQ(1, end.winner);
    // The time trial shows scores, not points.
    ASSERT_EQ(2u, end.scores.size());
    EXPECT_EQ(0, std::stoi(end.scores[0]));
    EXPECT_LT(0, std::stoi(end.scores[1]));
    // The human counts nothing, so the shown points are all the computer's. The text gives points
    // before doubling, so the sums agree only while the computer holds no double marker.
    EXPECT_EQ(LettersShownPoints(run), std::stoi(end.scores[1]));
}

TEST(LettersRunTest, OnTheSampleValuesAHumanAndTwoComputersPlayToOneWinner)
{
    RunSpec spec = LettersSpec(2, 3, 1);
    for (const char* line : {"Letters_Arena_TurnTime = 15", "Letters_Arena_InitialCountdownTime = 1"})
        spec.tuning.push_back({"minigames_normal.ini", line});
    spec.gameLines = EveryCycle(LETTERS_GAME_FROM, 8000, "");
    spec.arguments = "--frames 10000 --end-screen-frames 30";
    // No target is passed, so the minimum is 0 and the strict lead decides: a tie fails, and so
    // does a win by the human.
    ExpectOneWinnerByScore(RunGame(spec), LETTERS_ID, 3);
}
} // namespace
