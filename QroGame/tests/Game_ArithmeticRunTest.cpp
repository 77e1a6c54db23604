// Mental arithmetic played headless through the game program: a human who never buzzes or
// dials against one computer, in the duel and in the arena, and a human and two computers on the
// sample values.
#include "Game_KnowledgeRunSupport.h"

#include "Game_Arithmetic.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace
{
using namespace QroGameRun;

constexpr long ARITHMETIC_GAME_FROM = PRELUDE_INTRO_FRAME + 60;
constexpr int ARITHMETIC_ID = 7;

RunSpec ArithmeticSpec(int mode, int players, int difficulty)
{
    return KnowledgeSpec(ARITHMETIC_ID, mode, players, difficulty);
}

// The computer always dials the exact value, at once.
void ArithmeticExactComputer(RunSpec& spec)
{
    for (const char* line : {"Arithmetic_AI_ForceCorrectChance = 100", "Arithmetic_AI_DifficultyDegradation = 0",
                             "Arithmetic_AI_CrazyAnswerChance = 0", "Arithmetic_AI_MinThinkTime = 0.2",
                             "Arithmetic_AI_MaxThinkTime = 0.2", "Arithmetic_AI_TimePerDigit = 0.1"})
        spec.tuning.push_back({"minigames_easy.ini", line});
}

// The points of an expression as the movie showed it: the operators, and each number by the
// operator in front of it.
unsigned int ArithmeticPointsOf(const std::string& text)
{
    std::istringstream in(text);
    int number = 0;
    in >> number;
    unsigned int points = Game::g_pointsForOps[Sys::MathOp::OPTYPE_NONE][number];
    char op = 0;
    while (in >> op >> number)
    {
        const Sys::MathOp::OpType type =
            op == '+' ? Sys::MathOp::OPTYPE_PLUS : op == '-' ? Sys::MathOp::OPTYPE_MINUS : Sys::MathOp::OPTYPE_MUL;
        points += 1 + Game::g_pointsForOps[type][number];
    }
    return points;
}

// The points of the expressions answered right, as the movie log's category lines show them.
int ArithmeticSolvedPoints(const GameRun& run)
{
    const std::regex category(R"re(-> GUI_Kopfrechnen\.gfx _root\.setCategory\("?([^")]*)"?\))re");
    const std::regex expression(R"(^\d( [-+*] \d)+$)");
    std::string last;
    int sum = 0;
    for (auto it = std::sregex_iterator(run.movieLog.begin(), run.movieLog.end(), category);
         it != std::sregex_iterator(); ++it)
    {
        const std::string text = (*it)[1];
        if (std::regex_match(text, expression))
            last = text;
        else if (text.rfind("Richtig!", 0) == 0 && !last.empty())
            sum += static_cast<int>(ArithmeticPointsOf(last));
    }
    return sum;
}

TEST(ArithmeticRunTest, AnExactComputerWinsTheDuelSevenToNothing)
{
    RunSpec spec = ArithmeticSpec(0, 2, 0);
    ArithmeticExactComputer(spec);
    for (const char* line : {"Arithmetic_Show_AI_MinBuzzTime = 0.5", "Arithmetic_Show_AI_MaxBuzzTime = 0.5",
                             "Arithmetic_Show_ShowResultTime = 0.5"})
        spec.tuning.push_back({"minigames_easy.ini", line});
    spec.gameLines = EveryCycle(ARITHMETIC_GAME_FROM, 6000, "");
    spec.arguments = "--frames 8000 --end-screen-frames 30";
    const GameRun run = RunGame(spec);
    EndScreen end;
    ASSERT_TRUE(ReadEndScreen(run, ARITHMETIC_ID, end)) << run.output;
    EXPECT_EQ(1, end.winner);
    EXPECT_EQ((std::vector<int>{0, 7}), end.points);
}

TEST(ArithmeticRunTest, AnExactComputerWinsTheArenaWithThePointsOfWhatItSolved)
{
    RunSpec spec = ArithmeticSpec(2, 2, 0);
    ArithmeticExactComputer(spec);
    for (const char* line : {"Arithmetic_Arena_TurnTime = 8", "Arithmetic_Arena_InitialCountdownTime = 1",
                             "Arithmetic_Arena_ShowAnswerTime = 0.5", "Arithmetic_Arena_AfterAnswerWaitTime = 0.2"})
        spec.tuning.push_back({"minigames_easy.ini", line});
    spec.gameLines = EveryCycle(ARITHMETIC_GAME_FROM, 3000, "");
    spec.arguments = "--frames 5000 --end-screen-frames 30";
    const GameRun run = RunGame(spec);
    EndScreen end;
    ASSERT_TRUE(ReadEndScreen(run, ARITHMETIC_ID, end)) << run.output;
    EXPECT_EQ(1, end.winner);
    // The time trial shows scores, not points.
    ASSERT_EQ(2u, end.scores.size());
    EXPECT_EQ(0, std::stoi(end.scores[0]));
    EXPECT_LT(0, std::stoi(end.scores[1]));
    EXPECT_EQ(ArithmeticSolvedPoints(run), std::stoi(end.scores[1]));
}
// The sample values (normal): the two computers' sums part them; a tie would add a round.
TEST(ArithmeticRunTest, OnTheSampleValuesAHumanAndTwoComputersPlayToOneWinner)
{
    RunSpec spec = ArithmeticSpec(2, 3, 1);
    for (const char* line : {"Arithmetic_Arena_TurnTime = 15", "Arithmetic_Arena_InitialCountdownTime = 1"})
        spec.tuning.push_back({"minigames_normal.ini", line});
    spec.gameLines = EveryCycle(ARITHMETIC_GAME_FROM, 8000, "");
    spec.arguments = "--frames 10000 --end-screen-frames 30";
    ExpectOneWinnerByScore(RunGame(spec), ARITHMETIC_ID, 3);
}
} // namespace
