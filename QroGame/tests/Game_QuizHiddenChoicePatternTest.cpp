// The hidden-choice pattern on the quiz bench: a test game asking two-way questions of a fixed set,
// with scripted answers, remote presses and computer players.
#include "Game_QuizPatternBench.h"

#include "Game_AudioCommentsManager.h"
#include "Game_MiniGameFlow.h"
#include "Game_QuizQuestionAnswerHiddenChoice.h"

#include "movie/movie_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace GameQuizBench
{
namespace
{
using HiddenChoice = Game::QuizQuestionAnswerHiddenChoice;

constexpr Game::Options::MiniGames QUIZ_HIDDEN_CHOICE_PATTERN_TEST_ID = static_cast<Game::Options::MiniGames>(24);
constexpr unsigned int NO_CHOICE = HiddenChoice::NO_ANSWER;

// Questions whose correct choices are A, B, A, ... (the solution field holds 0 or 1), one a round.
class HiddenChoicePatternTestGame : public PatternTestGame<HiddenChoice>
{
public:
    explicit HiddenChoicePatternTestGame(WeakPtr<Game::MiniGameConfig> config) : PatternTestGame(config)
    {
        numRounds = 5;
    }
    static Game::MiniGame* Create(WeakPtr<Game::MiniGameConfig> config)
    {
        return new HiddenChoicePatternTestGame(config);
    }
    Game::Options::MiniGames GetGameID() const override { return QUIZ_HIDDEN_CHOICE_PATTERN_TEST_ID; }
    unsigned int GetCorrectAnswer() override { return Solution(); }

    // One question a round: in sequential play every player gets the same.
    void OnPreRoundEnter() override { Ask(); }
    void OnShowQuestionEnter() override
    {
        HiddenChoice::OnShowQuestionEnter();
        ++questions;
    }
    void OnShowQuestionUpdate() override
    {
        if (onQuestionUpdate)
            onQuestionUpdate(*this);
        HiddenChoice::OnShowQuestionUpdate();
        ++questionUpdates;
        // The answers as they stand at the end of each update of the question.
        std::vector<unsigned int> now;
        for (unsigned int i = 0; i < ConfiguredPlayers(); ++i)
            now.push_back(GetPlayerAnswer(i));
        answerUpdates.push_back(now);
    }
    void OnShowResultEnter() override
    {
        HiddenChoice::OnShowResultEnter();
        ++results;
    }

    // Runs before the pattern reads the answers, in each update of the question.
    std::function<void(HiddenChoicePatternTestGame&)> onQuestionUpdate;
    int questions = 0;
    int questionUpdates = 0;
    int results = 0;
    std::vector<std::vector<unsigned int>> answerUpdates;

    static Descriptor ms_descriptor;
};

Game::MiniGame::Descriptor HiddenChoicePatternTestGame::ms_descriptor(QUIZ_HIDDEN_CHOICE_PATTERN_TEST_ID,
                                                                      &HiddenChoicePatternTestGame::Create, nullptr,
                                                                      "Quiz");

class QuizHiddenChoicePatternTest : public QuizBench
{
protected:
    // A loaded game of `players` players of the setup; `crosses` to start with; computers where
    // `cpu` says. Question phases end after 1 s; no waits for commentary.
    HiddenChoicePatternTestGame& Start(ShowSetup setup, unsigned int players, std::vector<unsigned int> crosses = {},
                                       std::vector<unsigned long> cpu = {})
    {
        BenchShow show = ShowOf(setup);
        show.players = players;
        for (unsigned long i : cpu)
        {
            show.cpu.resize(4);
            show.cpu[i] = true;
        }
        return Start(show, crosses);
    }
    HiddenChoicePatternTestGame& Start(const BenchShow& show, std::vector<unsigned int> crosses = {})
    {
        std::vector<QuestionDb::Record> records(4);
        for (unsigned int i = 0; i < records.size(); ++i)
        {
            records[i].field[QDBF_QUESTION] = "Wahr oder falsch " + std::to_string(i + 1);
            records[i].field[QDBF_SOLUTION] = std::to_string(i % 2);
        }
        AddDatabase(PATTERN_QUESTIONS, records);
        Configure(show);
        Create(QUIZ_HIDDEN_CHOICE_PATTERN_TEST_ID);
        EXPECT_TRUE(Load());
        m_driver->confirmEveryFrame = true;
        HiddenChoicePatternTestGame& game = Game();
        game.SetQuestionTime(1.0f);
        game.SetTimeoutEnabled(1);
        game.SetDisablePreRoundAudio(1);
        game.SetDisableQuestionAudio(1);
        for (unsigned int i = 0; i < crosses.size(); ++i)
            game.GetPlayer(i)->SetNumCrosses(crosses[i]);
        return game;
    }
    HiddenChoicePatternTestGame& Game() { return dynamic_cast<HiddenChoicePatternTestGame&>(*m_game); }

    // Plays until the `n`th result (1-based) with each player's answer from `answers` (NO_CHOICE for no
    // answer) given in the question's first update.
    bool PlayQuestion(int n, std::vector<unsigned int> answers)
    {
        HiddenChoicePatternTestGame& game = Game();
        game.onQuestionUpdate = [answers](HiddenChoicePatternTestGame& g)
        {
            for (unsigned int i = 0; i < answers.size(); ++i)
            {
                if (answers[i] != NO_CHOICE && g.GetPlayer(i)->IsPlaying() &&
                    g.GetPlayer(i)->IsPlayingThisTurn())
                    g.SetPlayerAnswer(i, answers[i]);
            }
        };
        MovieControlClearRecords();
        m_gameServices.applause = 0;
        m_gameServices.murmurs = 0;
        signals.clear();
        return FramesUntil([&] { return game.results >= n; }, 600);
    }
    int Count(const std::string& path)
    {
        const std::vector<GameGuiTest::Call> calls = GameGuiTest::Invokes();
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const GameGuiTest::Call& c) { return c.path == path; }));
    }
    int Signals(unsigned int signal)
    {
        return static_cast<int>(std::count_if(signals.begin(), signals.end(),
                                              [&](const std::pair<int, unsigned int>& s) { return s.second == signal; }));
    }
    std::vector<unsigned int> Crosses(unsigned int players)
    {
        std::vector<unsigned int> crosses;
        for (unsigned int i = 0; i < players; ++i)
            crosses.push_back(Game().GetPlayer(i)->GetNumCrosses());
        return crosses;
    }
    std::vector<int> Playing(unsigned int players)
    {
        std::vector<int> playing;
        for (unsigned int i = 0; i < players; ++i)
            playing.push_back(Game().GetPlayer(i)->IsPlaying());
        return playing;
    }
};

constexpr unsigned int A = HiddenChoice::ANSWER_A;
constexpr unsigned int B = HiddenChoice::ANSWER_B;
constexpr unsigned int RIGHT = Game::AudioCommentsManager::S_GAME_RIGHT_ANSWER;
constexpr unsigned int WRONG = Game::AudioCommentsManager::S_GAME_WRONG_ANSWER;

TEST_F(QuizHiddenChoicePatternTest, AMissingAnswerEarnsACrossAndShowsNoChoice)
{
    HiddenChoicePatternTestGame& game = Start(PARTY_OWN_REMOTES, 3);
    ASSERT_TRUE(game.IsMultipleControls());
    // The first question's answer is A: player 0 right, player 1 wrong, player 2 silent.
    ASSERT_TRUE(PlayQuestion(1, {A, B, NO_CHOICE}));
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 1}), Crosses(3));
    EXPECT_EQ(2, Count("_root.setPlayerChoice"));
    EXPECT_EQ(NO_CHOICE, game.GetPlayerAnswer(2));
    EXPECT_EQ(1, m_gameServices.applause);
    EXPECT_EQ(1, Signals(RIGHT));
    EXPECT_EQ(0, Signals(WRONG));
    EXPECT_EQ((std::vector<int>{1, 1, 1}), Playing(3));
}

TEST_F(QuizHiddenChoicePatternTest, TwoAtThreeCrossesAnsweringWrongLeaveAndTheThirdWinsInTheLastRound)
{
    HiddenChoicePatternTestGame& game = Start(PARTY_OWN_REMOTES, 3, {3, 3, 1});
    ASSERT_TRUE(PlayQuestion(1, {B, B, A}));
    EXPECT_EQ((std::vector<unsigned int>{4, 4, 1}), Crosses(3));
    EXPECT_EQ((std::vector<int>{0, 0, 1}), Playing(3));
    EXPECT_EQ(2u, game.GetGameWinner());
    EXPECT_FALSE(game.IsSuddenDeath());
    ASSERT_TRUE(FramesUntil([&] { return m_game->IsFinished(); }, 1200));
    EXPECT_EQ(1, game.questions);
}

TEST_F(QuizHiddenChoicePatternTest, TwoLastPlayersGoingOutTogetherGiveSuddenDeathThenTheWrongOneLeaves)
{
    HiddenChoicePatternTestGame& game = Start(DUEL_TWO_REMOTES, 2, {3, 3});
    ASSERT_TRUE(PlayQuestion(1, {B, NO_CHOICE}));
    EXPECT_EQ((std::vector<unsigned int>{4, 4}), Crosses(2));
    EXPECT_EQ((std::vector<int>{1, 1}), Playing(2));
    EXPECT_TRUE(game.IsSuddenDeath());
    // Nobody right: murmur, the lost animations, one wrong-answer signal.
    EXPECT_EQ(1, m_gameServices.murmurs);
    EXPECT_EQ(0, m_gameServices.applause);
    EXPECT_EQ(1, Signals(WRONG));

    // The next question (B): player 1 right, player 0 wrong again: no fifth cross, and out.
    ASSERT_TRUE(PlayQuestion(2, {A, B}));
    EXPECT_EQ((std::vector<unsigned int>{4, 4}), Crosses(2));
    EXPECT_EQ((std::vector<int>{0, 1}), Playing(2));
    EXPECT_EQ(1u, game.GetGameWinner());
    EXPECT_EQ(1, Signals(RIGHT));
    ASSERT_TRUE(FramesUntil([&] { return m_game->IsFinished(); }, 1200));
}

TEST_F(QuizHiddenChoicePatternTest, EveryoneRightGetsApplauseOnly)
{
    HiddenChoicePatternTestGame& game = Start(PARTY_OWN_REMOTES, 4);
    ASSERT_TRUE(PlayQuestion(1, {A, A, A, A}));
    EXPECT_EQ((std::vector<unsigned int>{0, 0, 0, 0}), Crosses(4));
    EXPECT_EQ(1, m_gameServices.applause);
    EXPECT_EQ(0, Signals(RIGHT));
    EXPECT_EQ(0, Signals(WRONG));
    EXPECT_EQ(4, Count("_root.setPlayerChoice"));
    EXPECT_TRUE(game.IsAnyPlayerCorrect());
}

// The one shared opponent moves on once per computer still to answer: the later slot never
// answers after the earlier one, and both give the same answer.
TEST_F(QuizHiddenChoicePatternTest, TwoComputersAnswerAlike)
{
    HiddenChoicePatternTestGame& game = Start(PARTY_OWN_REMOTES, 4, {}, {2, 3});
    // At once: both in the question's first update.
    game.GetAI().SetMinAnswerTime(0.0f);
    game.GetAI().SetMaxAnswerTime(0.0f);
    ASSERT_TRUE(PlayQuestion(1, {A, B}));
    ASSERT_FALSE(game.answerUpdates.empty());
    EXPECT_NE(NO_CHOICE, game.answerUpdates[0][2]);
    EXPECT_EQ(game.answerUpdates[0][2], game.answerUpdates[0][3]);

    game.GetAI().SetMaxAnswerTime(0.8f);
    for (int question = 2; question <= 4; ++question)
    {
        game.answerUpdates.clear();
        ASSERT_TRUE(PlayQuestion(question, {A, B}));
        int first[2] = {-1, -1};
        for (int update = 0; update < static_cast<int>(game.answerUpdates.size()); ++update)
            for (int p : {0, 1})
                if (first[p] < 0 && game.answerUpdates[update][2 + p] != NO_CHOICE)
                    first[p] = update;
        ASSERT_GE(first[0], 0) << question;
        EXPECT_LE(first[1], first[0]);
        EXPECT_LE(first[0] - first[1], 1);
        EXPECT_EQ(game.GetPlayerAnswer(2), game.GetPlayerAnswer(3));
    }
}

TEST_F(QuizHiddenChoicePatternTest, AThenBOnTheRemoteKeepsA)
{
    HiddenChoicePatternTestGame& game = Start(DUEL_TWO_REMOTES, 2);
    game.SetQuestionTime(3.0f);
    // Player 1 presses A, then B while the question is open; player 2 answers B.
    game.onQuestionUpdate = [this](HiddenChoicePatternTestGame& g)
    {
        if (g.questionUpdates == 2)
        {
            Press(1, "A");
            Remote(6, 1, "buttons B");
            Remote(9, 1, "buttons none");
            Press(2, "B");
        }
    };
    ASSERT_TRUE(FramesUntil([&] { return game.results >= 1; }, 600));
    EXPECT_EQ(A, game.GetPlayerAnswer(0));
    EXPECT_EQ(B, game.GetPlayerAnswer(1));
    EXPECT_EQ((std::vector<unsigned int>{0, 1}), Crosses(2));
}

TEST_F(QuizHiddenChoicePatternTest, TwoHumansOnOneRemoteChooseInTurn)
{
    HiddenChoicePatternTestGame& game = Start(DUEL_ONE_REMOTE, 2);
    EXPECT_FALSE(game.IsMultipleControls());
    game.SetQuestionTime(3.0f);
    std::vector<unsigned long> choosers;
    game.onQuestionUpdate = [this, &choosers](HiddenChoicePatternTestGame& g)
    {
        // Each player, in their turn, presses on the shared remote: the first A, the second B.
        if (std::find(choosers.begin(), choosers.end(), g.GetCurrentPlayer()) != choosers.end())
            return;
        choosers.push_back(g.GetCurrentPlayer());
        Press(1, choosers.size() == 1 ? "A" : "B");
    };
    ASSERT_TRUE(FramesUntil([&] { return game.results >= 1; }, 900));
    EXPECT_EQ((std::vector<unsigned long>{0, 1}), choosers);
    EXPECT_EQ(A, game.GetPlayerAnswer(0));
    EXPECT_EQ(B, game.GetPlayerAnswer(1));
    // One question for both, whose answer is A: the second player's B earns the cross.
    EXPECT_EQ((std::vector<unsigned int>{0, 1}), Crosses(2));
    EXPECT_EQ(2, game.questions);
}

// The show's settings with the pregame's choice of one shared remote: whoever the options let
// answer does so on their remote (by turns on remote 1), the computers through their opponent;
// the player meant to win answers right, the others, one answer from going out, answer wrong.
// Every game ends after its first round with that winner.
struct RemoteChoiceCase
{
    const char* name;
    BenchShow show;
    unsigned int winner;
    bool parallel;
};

void PrintTo(const RemoteChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class QuizRemoteChoiceTest : public QuizHiddenChoicePatternTest,
                             public ::testing::WithParamInterface<RemoteChoiceCase>
{
};

TEST_P(QuizRemoteChoiceTest, TheGameEndsWithItsWinner)
{
    const RemoteChoiceCase& c = GetParam();
    std::vector<unsigned int> crosses(c.show.players, 3);
    crosses[c.winner] = 0;
    HiddenChoicePatternTestGame& game = Start(c.show, crosses);
    EXPECT_EQ(c.parallel, game.IsMultipleControls());
    const bool computerWins = c.winner < c.show.cpu.size() && c.show.cpu[c.winner];
    game.GetAI().SetCorrectAnswerChance(computerWins ? 1.0f : 0.0f);
    int answered = 0;
    game.onQuestionUpdate = [this, &c, &answered](HiddenChoicePatternTestGame& g)
    {
        // Once per question phase.
        if (g.questions == answered)
            return;
        answered = g.questions;
        const unsigned int right = g.GetCorrectAnswer();
        for (unsigned int i = 0; i < c.show.players; ++i)
        {
            const bool computer = i < c.show.cpu.size() && c.show.cpu[i];
            if (computer || !g.GetPlayer(i)->IsPlayingThisTurn())
                continue;
            if (!g.IsMultipleControls() && i != g.GetCurrentPlayer())
                continue;
            const bool choosesA = (i == c.winner) == (right == A);
            Press(g.IsMultipleControls() ? i + 1 : 1, choosesA ? "A" : "B");
        }
    };
    ASSERT_TRUE(FramesUntil([&] { return game.IsFinished(); }, 1500))
        << "sequencer state " << game.GetFlow().GetCurrentState() << " after " << game.questions << " questions";
    EXPECT_EQ(1, game.results);
    EXPECT_EQ(c.winner, game.GetGameWinner());
    for (unsigned int i = 0; i < c.show.players; ++i)
        EXPECT_EQ(i == c.winner, game.GetPlayer(i)->IsPlaying() != 0) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Shows, QuizRemoteChoiceTest,
    ::testing::Values(
        RemoteChoiceCase{"duel_two_remotes", {2, Game::PM_MULTIPLAYER, Game::GM_DUELL, {}, 2, false}, 1, true},
        RemoteChoiceCase{"duel_two_remotes_one_chosen", {2, Game::PM_MULTIPLAYER, Game::GM_DUELL, {}, 2, true}, 1,
                         false},
        RemoteChoiceCase{"duel_one_remote", {2, Game::PM_MULTIPLAYER, Game::GM_DUELL, {}, 1, false}, 0, false},
        RemoteChoiceCase{"duel_against_the_computer",
                         {2, Game::PM_SINGLEPLAYER, Game::GM_DUELL, {false, true}, 1, false}, 1, true},
        RemoteChoiceCase{"duel_against_the_computer_two_remotes_one_chosen",
                         {2, Game::PM_SINGLEPLAYER, Game::GM_DUELL, {false, true}, 2, true}, 0, true},
        RemoteChoiceCase{"party_four_remotes", {4, Game::PM_MULTIPLAYER, Game::GM_PARTY, {}, 4, false}, 2, true},
        RemoteChoiceCase{"party_four_remotes_one_chosen", {4, Game::PM_MULTIPLAYER, Game::GM_PARTY, {}, 4, true}, 3,
                         false},
        RemoteChoiceCase{"party_one_remote", {4, Game::PM_MULTIPLAYER, Game::GM_PARTY, {}, 1, false}, 1, false},
        RemoteChoiceCase{"party_with_computers_four_remotes_one_chosen",
                         {4, Game::PM_MULTIPLAYER, Game::GM_PARTY, {false, false, true, true}, 4, true}, 1, false}),
    [](const ::testing::TestParamInfo<RemoteChoiceCase>& info) { return std::string(info.param.name); });
} // namespace
} // namespace GameQuizBench
