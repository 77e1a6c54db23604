// The technical-terms quiz on the quiz bench: a round's choices, hidden from one turn to the
// next and revealed together, every right chooser scoring; the recording once a round; the
// computer's think time against a human's open time; sudden death on a tie at the target.
#include "Game_KnowledgeBench.h"

#include "Game_AudioCommentsManager.h"
#include "Game_Term.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

namespace GameKnowledgeBench
{
namespace
{
using Game::QuizGameGui;
using Game::Term;
using GameBench::ScopedTunable;

// Each odd value goes into each of the three tunables in turn, so a bound missing from just one of
// them shows. NaN and everything below zero must come out as 0, infinity and 1e30 as
// MAX_TUNED_SECONDS, and 2.5 unchanged.
TEST(TermRules, TunedWaitAndThinkTimesAreBoundedSoNoValueWaitsForEver)
{
    struct Case
    {
        float value;
        float used;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{std::nanf(""), 0.0f}, {inf, Term::MAX_TUNED_SECONDS}, {-inf, 0.0f},
                          {-7.5f, 0.0f},         {1e30f, Term::MAX_TUNED_SECONDS}, {2.5f, 2.5f}};
    // The member pointer pairs a tunable's name with the field of Times it fills, so one loop body
    // checks all three.
    const std::pair<const char*, float Term::Times::*> tunables[] = {
        {"Term_ResultWaitTime", &Term::Times::resultWait},
        {"Term_AI_MinSelectionTime", &Term::Times::cpuMinSelection},
        {"Term_AI_MaxSelectionTime", &Term::Times::cpuMaxSelection}};
    for (const auto& tunable : tunables)
    {
        for (const Case& c : cases)
        {
            ScopedTunable<float> value(tunable.first, c.value);
            // The capture ends before the first expectation: failure messages go to stdout too and
            // would otherwise vanish into the captured text.
            testing::internal::CaptureStdout();
            const Term::Times times = Term::TunedTimes();
            const std::string output = testing::internal::GetCapturedStdout();
            EXPECT_EQ(c.used, times.*tunable.second) << tunable.first << " " << c.value;
            // A value that is bounded is reported by the tunable's name.
            if (c.value == -7.5f)
            {
                EXPECT_NE(std::string::npos, output.find(std::string("tuned value ") + tunable.first)) << output;
            }
        }
    }
}

// Adds turn and round helpers to the quiz bench. Two numberings meet here: answers count in the
// question's own order, buttons in the order shown. The tests reason in answers and convert with
// ButtonOf just before a press.
class TermBench : public KnowledgeBench
{
protected:
    // The cast is unchecked, so it holds only once Start has been given MINIGAME_TERM.
    Term& Game() { return static_cast<Term&>(Quiz()); }
    // Reads the question current at the time of the call, so a result kept from one round is no
    // use in the next.
    unsigned int Solution() { return static_cast<unsigned int>(Game().GetCurrentQuestion()->GetSolutionAsInt()); }
    unsigned int ButtonOf(unsigned int answer) { return Game().GetShowAnswer().GetButtonOfAnswer(answer); }
    // The player picks the button in its turn; false when its turn never came or did not end.
    bool Pick(unsigned int player, unsigned int button)
    {
        if (!FramesUntil([this, player] { return QuestionOpenFor(player); }, 3000))
            return false;
        Raise("AnswerSelected", {MovieValue(double(button))});
        // Waiting for the question to close keeps a following wait from taking this same turn for
        // the next one.
        return FramesUntil([this, player] { return !QuestionOpenFor(player); }, 60);
    }
    // Plays a round: each player in turn (whoever the round starts with) picks the button
    // `choose` gives it; false when a turn never came or did not end.
    bool PlayRound(const std::function<unsigned int(unsigned int player)>& choose)
    {
        for (unsigned long turn = 0; turn < m_config.numPlayers; ++turn)
        {
            // The current player is read again on every frame, since it can change while the wait
            // runs. Only when the turn is open is `choose` called, so a Solution() inside it
            // belongs to this round's question.
            if (!FramesUntil([this] { return QuestionOpenFor(Quiz().GetCurrentPlayer()); }, 3000))
                return false;
            if (!Pick(Quiz().GetCurrentPlayer(), choose(Quiz().GetCurrentPlayer())))
                return false;
        }
        return true;
    }
};

TEST_F(TermBench, ChoicesStayHiddenUntilTheResultWhereEveryRightChooserScores)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_TERM, GameQuizBench::PARTY_OWN_REMOTES));
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(0); }, 3000));
    const unsigned int solution = Solution();
    // Steps round the answers 1 to 4 without ever meeting the solution: a solution of 3 gives 4
    // and then 1, a solution of 4 gives 1 and then 2.
    const unsigned int wrong1 = solution % 4 + 1;
    const unsigned int wrong2 = wrong1 % 4 + 1;
    // Players 0 and 2 share the right button, which shows that a second right chooser scores as
    // well as the first.
    const unsigned int buttons[4] = {ButtonOf(solution), ButtonOf(wrong1), ButtonOf(solution), ButtonOf(wrong2)};
    for (unsigned int player = 0; player < 4; ++player)
    {
        ASSERT_TRUE(Pick(player, buttons[player])) << player;
        // The game counts the answer the button shows, in the question's own order.
        EXPECT_EQ(Game().GetShowAnswer().GetAnswerOfButton(buttons[player]), Game().GetAnswer(player));
        // Nothing is hidden any more after the fourth pick, as the result follows it, so these
        // checks cover the first three turns only.
        if (player < 3)
        {
            // Between turns nobody may choose and the choices stay hidden.
            EXPECT_EQ(0ul, static_cast<unsigned long>(Game().GetShowAnswer().GetAllowedPlayers()));
            EXPECT_EQ(MovieValue(false), Calls("_root.setAnswersVisible").back().args.at(0));
            EXPECT_TRUE(Calls("_root.setButtonPlayerColour").empty());
        }
    }
    // Player 0 chose right, so its first point is the sign that the result has been reached and
    // the other scores can be read.
    ASSERT_TRUE(FramesUntil([this] { return Game().GetPlayer(0)->GetScore() > 0; }, 600));
    const unsigned int scores[4] = {1, 0, 1, 0};
    for (unsigned int player = 0; player < 4; ++player)
        EXPECT_EQ(scores[player], Game().GetPlayer(player)->GetScore()) << player;
    // The solution marked right, the two wrong choices wrong, every choice in colour.
    std::set<std::pair<unsigned int, unsigned int>> statuses;
    // BS_NORMAL calls are left out because they mark nothing. The set drops order and repeats, so
    // the button shared by players 0 and 2 counts once.
    for (const MovieInvokeRecord& call : Calls("_root.setButtonStatus"))
        if (call.args.at(1).number != QuizGameGui::BS_NORMAL)
            statuses.insert({unsigned(call.args.at(0).number), unsigned(call.args.at(1).number)});
    EXPECT_EQ((std::set<std::pair<unsigned int, unsigned int>>{{buttons[0], QuizGameGui::BS_CORRECT},
                                                               {buttons[1], QuizGameGui::BS_WRONG},
                                                               {buttons[3], QuizGameGui::BS_WRONG}}),
              statuses);
    // One colour call for each player, four in all, although only three different buttons were
    // chosen.
    EXPECT_EQ(4u, Calls("_root.setButtonPlayerColour").size());
    EXPECT_EQ(MovieValue(true), Calls("_root.setAnswersVisible").back().args.at(0));
}

TEST_F(TermBench, APlayerWithoutAnAnswerScoresNothingAndIsNotMarkedWrong)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_TERM, GameQuizBench::DUEL_TWO_REMOTES));
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(Quiz().GetCurrentPlayer()); }, 3000));
    const unsigned int first = Quiz().GetCurrentPlayer();
    // Either player may start a duel, so the second is worked out from the first: 1 - 0 is 1 and 1
    // - 1 is 0.
    const unsigned int second = 1 - first;
    const unsigned int wrong = Solution() % 4 + 1;
    ASSERT_TRUE(Pick(first, ButtonOf(wrong)));
    ASSERT_TRUE(FramesUntil([this, second] { return QuestionOpenFor(second); }, 3000));
    // The result comes before the second player chose: its answer is 0.
    ClearCalls();
    // With the calls and signals emptied, whatever is counted below comes from OnShowResultEnter
    // alone.
    m_gameServices.signals.clear();
    // Entering the result directly, instead of letting the flow get there, catches the second
    // player while its turn is still open.
    Game().OnShowResultEnter();
    EXPECT_EQ(0u, Game().GetAnswer(second));
    EXPECT_EQ(0u, Game().GetPlayer(0)->GetScore());
    EXPECT_EQ(0u, Game().GetPlayer(1)->GetScore());
    std::set<std::pair<unsigned int, unsigned int>> statuses;
    // No status is filtered out here, so even a BS_NORMAL call during the result would fail the
    // comparison.
    for (const MovieInvokeRecord& call : Calls("_root.setButtonStatus"))
        statuses.insert({unsigned(call.args.at(0).number), unsigned(call.args.at(1).number)});
    EXPECT_EQ((std::set<std::pair<unsigned int, unsigned int>>{{ButtonOf(Solution()), QuizGameGui::BS_CORRECT},
                                                               {ButtonOf(wrong), QuizGameGui::BS_WRONG}}),
              statuses);
    // Neither player scored, yet exactly one signal is expected: the missing answer must not add a
    // second.
    EXPECT_EQ(1, std::count(m_gameServices.signals.begin(), m_gameServices.signals.end(),
                            unsigned(Game::AudioCommentsManager::S_GAME_WRONG_ANSWER)));
}

TEST_F(TermBench, TheRecordingPlaysOnlyInARoundsFirstTurn)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_TERM, GameQuizBench::DUEL_TWO_REMOTES));
    // A duel's round has two turns, so a recording started in both would give 2. Button 1 is
    // pressed each time, since right or wrong makes no difference to the count.
    EXPECT_EQ(1, RecordingStartsInARound([this] { return Game().GetCurrentQuestion(); },
                                         [this] { Raise("AnswerSelected", {MovieValue(1.0)}); }));
}

TEST_F(TermBench, TheComputerChoosesAfterItsThinkTimeWhileAHumanMayTakeUpToTheAnswerLimit)
{
    // Equal limits leave the computer no range to choose from, which fixes its think time at 2
    // seconds.
    ScopedTunable<float> min("Term_AI_MinSelectionTime", 2.0f);
    ScopedTunable<float> max("Term_AI_MaxSelectionTime", 2.0f);
    ASSERT_TRUE(Start(Game::Options::MINIGAME_TERM, GameQuizBench::DUEL_AGAINST_COMPUTER));
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(0); }, 3000));
    // Frames of one second cover the long human wait in few steps. The wait stops 2 seconds short
    // of the limit, so the turn must still be open, and the fine step returns before the
    // computer's frames are counted.
    m_gameServices.updateTime = 1.0f;
    Seconds(Term::HUMAN_ANSWER_LIMIT - 2.0f);
    m_gameServices.updateTime = 1.0f / 60.0f;
    EXPECT_TRUE(QuestionOpenFor(0));
    ASSERT_TRUE(Pick(0, 1));
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(1); }, 3000));
    int frames = 0;
    // The cap of 600 frames ends the loop with a failed expectation instead of a hang if the
    // computer never chooses.
    while (QuestionOpenFor(1) && frames < 600)
    {
        Frame();
        ++frames;
    }
    // 2 seconds at 60 frames a second are 120 frames, with two frames of slack either way.
    EXPECT_NEAR(120, frames, 2);
    // An answer of 0 means none was given, so this tells a real choice from a turn that merely ran
    // out.
    EXPECT_NE(0u, Game().GetAnswer(1));
}

// An idle human passes his turn at the answer limit without an answer: no point, nothing marked.
TEST_F(TermBench, AnIdleHumanPassesHisTurnWithoutAnAnswerAtTheAnswerLimit)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_TERM, GameQuizBench::DUEL_TWO_REMOTES));
    // The driver's confirmations would stand for input, so they stay off while the human idles and
    // come back for the other player's turn.
    m_driver->confirmEveryFrame = false;
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(Quiz().GetCurrentPlayer()); }, 3000));
    const unsigned int first = Quiz().GetCurrentPlayer();
    const int limit = static_cast<int>(Term::HUMAN_ANSWER_LIMIT * 60.0f);
    int frames = 0;
    // Running to twice the limit lets a turn that ends late be measured and reported, where a
    // tighter cap would hide by how much.
    while (QuestionOpenFor(first) && frames < 2 * limit)
    {
        Frame();
        ++frames;
    }
    EXPECT_NEAR(limit, frames, 2);
    EXPECT_EQ(0u, Game().GetAnswer(first));
    // The other player's turn follows.
    m_driver->confirmEveryFrame = true;
    ASSERT_TRUE(Pick(1 - first, ButtonOf(Solution())));
    // The other player's point shows that the result has been worked out, so the idle player's 0
    // is a final score and not an early reading.
    ASSERT_TRUE(FramesUntil([this, first] { return Game().GetPlayer(1 - first)->GetScore() > 0; }, 600));
    EXPECT_EQ(0u, Game().GetPlayer(first)->GetScore());
}

TEST_F(TermBench, ATieAtTheTargetGoesToSuddenDeath)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_TERM, GameQuizBench::DUEL_TWO_REMOTES));
    // Both right until both have 5; then only player 1.
    for (int round = 0; round < 6; ++round)
    {
        // Rounds 0 to 4 bring both players to 5. In round 5 player 0 takes the answer after the
        // solution and stays at 5, while player 1 reaches 6.
        ASSERT_TRUE(PlayRound(
            [this, round](unsigned int player)
            { return ButtonOf(player == 0 && round == 5 ? Solution() % 4 + 1 : Solution()); }))
            << round;
        if (round == 4)
        {
            // The tie at 5 must switch to sudden death before another round is played, and must
            // not finish the game.
            ASSERT_TRUE(FramesUntil([this] { return Game().IsSuddenDeath(); }, 600));
            EXPECT_FALSE(Game().IsFinished());
        }
    }
    ASSERT_TRUE(FramesUntil([this] { return Game().IsFinished(); }, 3000));
    EXPECT_EQ(1u, Game().GetGameWinner());
    EXPECT_EQ(5u, Game().GetPlayer(0)->GetScore());
    EXPECT_EQ(6u, Game().GetPlayer(1)->GetScore());
}

TEST_F(TermBench, ADatabaseWithNothingPlayableEndsTheGameWithoutAWinner)
{
    // The solution names none of the four answers: nobody could ever be right.
    QuestionDb::Record badSolution;
    badSolution.field[QDBF_QUESTION] = "q";
    badSolution.field[QDBF_SOLUTION] = "9";
    badSolution.field[QDBF_ANSWER1] = "a";
    badSolution.field[QDBF_ANSWER2] = "b";
    badSolution.field[QDBF_ANSWER3] = "c";
    badSolution.field[QDBF_ANSWER4] = "d";
    // The database is replaced before Start, so the game loads with this one record as its whole
    // stock of questions.
    ReplaceDatabase(Term::DATABASE_FILE, {badSolution});
    testing::internal::CaptureStdout();
    const bool started = Start(Game::Options::MINIGAME_TERM, GameQuizBench::DUEL_AGAINST_COMPUTER);
    const std::string output = testing::internal::GetCapturedStdout();
    // The result of Start is held back until the capture has ended, because a failing ASSERT
    // returns at once and would leave stdout captured.
    ASSERT_TRUE(started);
    EXPECT_NE(std::string::npos, output.find("no question with the fields the game needs")) << output;
    ASSERT_TRUE(FramesUntil([this] { return Game().IsFinished(); }, 600));
    EXPECT_EQ(Game::MiniGame::NO_PLAYER, Game().GetGameWinner());
    EXPECT_EQ(0u, Game().GetPlayer(0)->GetScore());
    EXPECT_EQ(0u, Game().GetPlayer(1)->GetScore());
    // A game that ended without a winner must still be able to unload.
    EXPECT_TRUE(Unload(300));
}
} // namespace
} // namespace GameKnowledgeBench
