// The knowledge games played headless through the game program in the minigame test mode: a
// scripted player to the end screen, and a human against two computers on the sample values.
#include "Game_KnowledgeRunSupport.h"

#include <gtest/gtest.h>

namespace QroGameRun
{
namespace
{

constexpr long GAME_FROM = PRELUDE_INTRO_FRAME + 60;

RunSpec Spec(int id, int players, int difficulty)
{
    RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = " + std::to_string(id)},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = " + std::to_string(players)},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = " + std::to_string(difficulty)}};
    return spec;
}

void ExpectEnd(const GameRun& run, int id, int winner, const std::vector<int>& points)
{
    EndScreen end;
    ASSERT_TRUE(ReadEndScreen(run, id, end)) << run.output;
    EXPECT_EQ(winner, end.winner);
    EXPECT_EQ(points, end.points);
}

// How often the game called `call` ("GUI_Schaetzen.gfx _root.showGreen(true)") on its movie.
int Calls(const GameRun& run, const std::string& call)
{
    int n = 0;
    for (size_t at = run.movieLog.find("-> " + call); at != std::string::npos;
         at = run.movieLog.find("-> " + call, at + 1))
        ++n;
    return n;
}

// One winner at the target or above, ahead of everyone.
void ExpectOneWinnerAtTarget(const GameRun& run, int id, int players, int target)
{
    EndScreen end;
    ASSERT_TRUE(ReadEndScreen(run, id, end)) << run.output;
    ASSERT_GE(end.winner, 0);
    ASSERT_EQ(static_cast<size_t>(players), end.points.size());
    EXPECT_GE(end.points[end.winner], target);
    for (int i = 0; i < players; ++i)
    {
        if (i != end.winner)
        {
            EXPECT_LT(end.points[i], end.points[end.winner]) << "player " << i;
        }
    }
}

TEST(TermRunTest, OnePlayerPickingTheFirstButtonReachesFivePoints)
{
    RunSpec spec = Spec(12, 1, 0);
    spec.tuning.push_back({"minigames_easy.ini", "Term_ResultWaitTime = 0.2"});
    spec.gameLines = EveryCycle(GAME_FROM, 24000, "movie GUI_Fachwoerter.gfx AnswerSelected 1");
    spec.arguments = "--frames 26000 --end-screen-frames 30";
    ExpectEnd(RunGame(spec), 12, 0, {5});
}

TEST(GuessRunTest, OnePlayerDiallingTheSameNumberWinsEveryRound)
{
    RunSpec spec = Spec(6, 1, 0);
    spec.gameLines = EveryCycle(GAME_FROM, 12000, "movie GUI_Schaetzen.gfx stellenreglerValue 1989");
    spec.arguments = "--frames 14000 --end-screen-frames 30";
    const GameRun run = RunGame(spec);
    ExpectEnd(run, 6, 0, {5});
    // A result shows the true value in green: five rounds.
    EXPECT_EQ(5, Calls(run, "GUI_Schaetzen.gfx _root.showGreen(true)"));
}

TEST(WheresWhatRunTest, AComputerOnThePlaceBeatsAHumanInTheCorner)
{
    RunSpec spec = Spec(10, 2, 0);
    spec.tuning.push_back({"minigames_easy.ini", "WheresWhat_AI_InnerCircleChance = 1"});
    spec.tuning.push_back({"minigames_easy.ini", "WheresWhat_AI_InnerCircleRadius = 0"});
    spec.tuning.push_back({"minigames_easy.ini", "WheresWhat_AI_PlacePinTime = 0.1"});
    spec.tuning.push_back({"minigames_easy.ini", "WheresWhat_AI_FinishAnswerTime = 0.1"});
    // The pointer near the map's top right corner, a click, then the OK button.
    spec.gameLines = "1450 remote 1 pointer 0.97 -0.93\n" +
                     EveryCycle(GAME_FROM, 16000,
                                "remote 1 buttons A\n" + std::string("movie GUI_Woliegtwas.gfx ConfirmSelection"), 40);
    spec.arguments = "--frames 18000 --end-screen-frames 30";
    const GameRun run = RunGame(spec);
    ExpectEnd(run, 10, 1, {0, 4});
    // A result marks the place: four rounds.
    EXPECT_EQ(4, Calls(run, "GUI_Woliegtwas.gfx _root.setEarthquake("));
}

// A human who never buzzes against one computer: play is parallel, and the computer, always
// right, takes every question.
TEST(ImpressionsRunTest, AComputerAlwaysRightWinsFivePicturesAgainstAHumanWhoNeverBuzzes)
{
    RunSpec spec = Spec(9, 2, 0);
    spec.tuning.push_back({"minigames_easy.ini", "Impressions_AI_CorrectSelectionChance = 1"});
    spec.tuning.push_back({"minigames_easy.ini", "Impressions_AI_MinBuzzTime = 0.5"});
    spec.tuning.push_back({"minigames_easy.ini", "Impressions_AI_MaxBuzzTime = 0.5"});
    spec.tuning.push_back({"minigames_easy.ini", "Impressions_AI_MinSelectionTime = 0.2"});
    spec.tuning.push_back({"minigames_easy.ini", "Impressions_AI_MaxSelectionTime = 0.2"});
    spec.gameLines = EveryCycle(GAME_FROM, 12000, "");
    spec.arguments = "--frames 14000 --end-screen-frames 30";
    const GameRun run = RunGame(spec);
    // No retry, so no double points: one point a picture.
    ExpectEnd(run, 9, 1, {0, 5});
    EXPECT_EQ(5, Calls(run, "GUI_Eindruecke.gfx _root.setQuestion(\"#text#txt_ein_question#\")"));
}

TEST(TmlRunTest, AComputerAlwaysRightWinsAgainstAHumanWhoNeverBuzzes)
{
    RunSpec spec = Spec(1, 2, 0);
    spec.tuning.push_back({"minigames_easy.ini", "Tml_AI_CorrectSelectionChance = 1"});
    spec.tuning.push_back({"minigames_easy.ini", "Tml_AI_MinBuzzTime = 0.5"});
    spec.tuning.push_back({"minigames_easy.ini", "Tml_AI_MaxBuzzTime = 0.5"});
    spec.tuning.push_back({"minigames_easy.ini", "Tml_AI_MinSelectionTime = 0.2"});
    spec.tuning.push_back({"minigames_easy.ini", "Tml_AI_MaxSelectionTime = 0.2"});
    spec.gameLines = EveryCycle(GAME_FROM, 6000, "");
    spec.arguments = "--frames 8000 --end-screen-frames 30";
    ExpectEnd(RunGame(spec), 1, 1, {0, 7});
}

TEST(KnowledgeRunTest, OnTheSampleValuesAHumanAndTwoComputersPlayToOneWinner)
{
    struct Game
    {
        int id;
        int target;
        std::string act;
        // Waits that decide nothing, shortened; the computers' chances and choices stay the
        // sample file's.
        std::vector<std::string> waits;
    };
    const Game games[] = {
        {12, 5, "movie GUI_Fachwoerter.gfx AnswerSelected 2", {"Term_ResultWaitTime = 0.2"}},
        {6, 5, "movie GUI_Schaetzen.gfx stellenreglerValue 500", {}},
        {10,
         4,
         "remote 1 buttons A\nmovie GUI_Woliegtwas.gfx ConfirmSelection",
         {"WheresWhat_AI_PlacePinTime = 0.1", "WheresWhat_AI_FinishAnswerTime = 0.1"}},
        // The human never buzzes; the picture is shown for a shorter while.
        {9, 5, "", {"Impressions_ImpressionTime = 3"}},
        {1, 7, "", {}},
        // The flag quiz: the human never buzzes; the computers buzz on the sample values.
        {4, 7, "", {}},
    };
    for (const Game& game : games)
    {
        SCOPED_TRACE(game.id);
        RunSpec spec = Spec(game.id, 3, 1);
        for (const std::string& wait : game.waits)
            spec.tuning.push_back({"minigames_normal.ini", wait});
        spec.gameLines = "1450 remote 1 pointer 0 0\n" + EveryCycle(GAME_FROM, 30000, game.act, 20);
        spec.arguments = "--frames 32000 --end-screen-frames 30";
        ExpectOneWinnerAtTarget(RunGame(spec), game.id, 3, game.target);
    }
}
} // namespace
} // namespace QroGameRun
