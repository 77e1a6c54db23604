// The flag quiz on the knowledge bench: who a buzz belongs to in each kind of show, the points
// and double-points markers of buzz, retry and silence, the computer's retry avoiding the answer
// shown wrong, the flag's cloth and visibility, and a database with nothing playable.
#include "Game_KnowledgeBench.h"

#include "Game_Flags.h"

#include "OgreEntity.h"
#include "OgreMaterialManager.h"
#include "OgrePass.h"
#include "OgreResourceGroupManager.h"
#include "OgreTechnique.h"
#include "OgreTextureUnitState.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Game::GameplayQuestionThenAnswer;
using GameBench::ScopedTunable;

class FlagsTest : public GameKnowledgeBench::KnowledgeBench
{
protected:
    void SetUp() override
    {
        // The bench is set up before the tunables below are overridden.
        KnowledgeBench::SetUp();
        // Short phases; the computer buzzes only when a test says so.
        Tune("Flags_BuzzTime", 2.0f);
        // The answering time is far longer than the computer's 0.1 selection time below, so the
        // computer's answer arrives before time runs out.
        Tune("Flags_TimeToAnswer", 1.0f);
        // 100 lies far beyond the buzz time of 2, so the question is over before the computer
        // would buzz.
        Tune("Flags_AI_MinBuzzTime", 100.0f);
        Tune("Flags_AI_MaxBuzzTime", 100.0f);
        Tune("Flags_AI_MinSelectionTime", 0.1f);
        Tune("Flags_AI_MaxSelectionTime", 0.1f);
    }
    void TearDown() override
    {
        // The bench is torn down first, so the overrides stay in force until the quiz has ended.
        KnowledgeBench::TearDown();
        m_tuned.clear();
    }
    // The override lasts as long as its object, so it is kept in m_tuned until TearDown instead of
    // ending with this call.
    void Tune(const char* name, float value) { m_tuned.emplace_back(new ScopedTunable<float>(name, value)); }

    // The cast is unchecked: valid only once Start has been called with the flag quiz.
    Game::Flags& Flags() { return static_cast<Game::Flags&>(Quiz()); }
    // Steps frames until the state is reached. It also stops when the quiz finishes, so a game
    // that ends early fails at once instead of using up the limit; the second comparison turns
    // that case into false.
    bool UntilState(uint32_t state, int limit = 1200)
    {
        return FramesUntil([&] { return GameplayState() == state || Quiz().IsFinished(); }, limit) &&
               GameplayState() == state;
    }
    unsigned int Solution() { return static_cast<unsigned int>(Flags().GetCurrentQuestion()->GetSolutionAsInt()); }
    // Answers count from 1 to 4, and this takes the next one round: solution 1 gives 2, solution 4
    // gives 4 % 4 + 1 = 1. The result is in range and differs from the solution.
    unsigned int Wrong() { return Solution() % 4 + 1; }
    void SetMarker(unsigned int player, int on) { Quiz().GetPlayer(player)->SetDoubleBonus(on); }

    // One question: `remote` (0: nobody) buzzes; the buzzer answers right, wrong or not at all
    // (0); the retrying players answer as given (true: right). Ends once the result is over.
    enum Answer
    {
        NONE,
        RIGHT,
        WRONG
    };
    // Remotes count from 1 but the keys of `retry` are players from 0. `retry` is used only when
    // somebody buzzed, and it needs a buzz that fails, since a right one leads straight to the
    // result. A failed ASSERT leaves only this helper, and the test goes on to its next check.
    void Question(unsigned int remote, Answer buzzAnswer, const std::map<unsigned int, bool>& retry = {})
    {
        ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_QUESTION));
        if (remote != 0)
        {
            Buzz(remote);
            ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_ANSWERS));
            // With NONE no answer is entered, and the question goes on when the answering time
            // runs out.
            if (buzzAnswer != NONE)
                Flags().GetShowAnswer().SetPlayerAnswered(Quiz().GetCurrentPlayer(),
                                                          buzzAnswer == RIGHT ? Solution() : Wrong());
            if (!retry.empty())
            {
                ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_ANSWERS_RETRY));
                for (const auto& answer : retry)
                    Flags().GetShowAnswer().SetPlayerAnswered(answer.first, answer.second ? Solution() : Wrong());
            }
        }
        ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_RESULT));
        // Waits until the result has been left, so that the scores are settled and the next call
        // does not meet the old question.
        ASSERT_TRUE(FramesUntil([&] { return GameplayState() != GameplayQuestionThenAnswer::S_SHOW_RESULT; }, 600));
    }
    // Gives the score of each player in order, with a star for a held marker and a blank after
    // each: "2* 0 0 1 " means that player 0 has 2 points and a marker.
    std::string Scores()
    {
        std::string text;
        for (unsigned int i = 0; i < m_config.numPlayers; ++i)
            text += std::to_string(Quiz().GetPlayer(i)->GetScore()) + (Quiz().GetPlayer(i)->GetDoubleBonus() ? "*" : "") +
                    " ";
        return text;
    }

    std::vector<std::unique_ptr<ScopedTunable<float>>> m_tuned;
};

// Who a buzz belongs to: the single player's own remote or the computer's timing, each player's
// own remote in parallel play, and the current player for a shared remote.
struct FlagsBuzzRow
{
    const char* name;
    GameQuizBench::ShowSetup setup;
    unsigned int remote;  // 0: the computer buzzes
    int expected;         // -1: the current player before the buzz
};

// Remote n belongs to player n - 1 where players have their own: remote 2 gives player 1, remote 3
// gives player 2. With a shared remote the number says nothing about the player, hence the -1.
const FlagsBuzzRow FLAGS_BUZZ_ROWS[] = {
    {"SinglePlayerHuman", GameQuizBench::DUEL_AGAINST_COMPUTER, 1, 0},
    {"SinglePlayerComputer", GameQuizBench::DUEL_AGAINST_COMPUTER, 0, 1},
    {"ParallelSecondRemote", GameQuizBench::DUEL_TWO_REMOTES, 2, 1},
    {"SharedRemote", GameQuizBench::DUEL_ONE_REMOTE, 1, -1},
    {"PartyOwnRemotes", GameQuizBench::PARTY_OWN_REMOTES, 3, 2},
};

// Adds the row parameter to the existing fixture, so these tests keep its tuning and helpers.
class FlagsBuzzTest : public FlagsTest, public ::testing::WithParamInterface<FlagsBuzzRow>
{
};

TEST_P(FlagsBuzzTest, TheBuzzGoesToItsPlayerWhoAloneAnswersForOnePoint)
{
    const FlagsBuzzRow& row = GetParam();
    if (row.remote == 0)
    {
        // Half a second falls within the buzz time of 2, so here the computer does buzz. With a
        // chance of 1 it also answers right, which is why no answer is entered for it below.
        Tune("Flags_AI_MinBuzzTime", 0.5f);
        Tune("Flags_AI_MaxBuzzTime", 0.5f);
        Tune("Flags_AI_CorrectSelectionChance", 1.0f);
    }
    ASSERT_TRUE(Start(Game::Options::MINIGAME_FLAGS, row.setup));
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_QUESTION));
    // Has to be read before the buzz, which can change the current player.
    const unsigned int before = Quiz().GetCurrentPlayer();
    if (row.remote != 0)
        Buzz(row.remote);
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_ANSWERS));
    const unsigned int buzzer = Quiz().GetCurrentPlayer();
    EXPECT_EQ(row.expected < 0 ? before : static_cast<unsigned int>(row.expected), buzzer);
    // The set holds one bit per player, so a buzz by player 2 leaves 0x4: nobody else may answer.
    EXPECT_EQ(Sys::Bitfield<unsigned long>(1ul << buzzer), Quiz().GetAllPlayingThisTurn());
    // The point is already at stake as a preliminary score when the answers appear; it counts as
    // score only with the result.
    EXPECT_EQ(1u, Quiz().GetPlayer(buzzer)->GetPreliminaryScore());
    if (row.remote != 0)
        Flags().GetShowAnswer().SetPlayerAnswered(buzzer, Solution());
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_RESULT));
    EXPECT_EQ(1u, Quiz().GetPlayer(buzzer)->GetScore());
    EXPECT_TRUE(Unload(300));
}

// The test names come from the rows, so a row's name must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryShow, FlagsBuzzTest, ::testing::ValuesIn(FLAGS_BUZZ_ROWS),
                         [](const ::testing::TestParamInfo<FlagsBuzzRow>& info) { return std::string(info.param.name); });

TEST_F(FlagsTest, PointsAndMarkersFollowBuzzRetryAndSilence)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_FLAGS, GameQuizBench::PARTY_OWN_REMOTES));
    // A right buzz: one point; the others' markers go.
    SetMarker(2, 1);
    Question(1, RIGHT);
    // Remote 1 is player 0. Player 2's marker is gone without having earned a point.
    EXPECT_EQ("1 0 0 0 ", Scores());
    // A wrong buzz: the buzzer's marker goes, every other holder gets a point for theirs; the
    // retry's right answers earn markers, the others' are dropped.
    SetMarker(0, 1);
    SetMarker(1, 1);
    SetMarker(3, 1);
    // Player 1 buzzes wrong and loses the marker. Holders 0 and 3 get a point each, going from 1
    // to 2 and from 0 to 1. In the retry player 0 is right and earns a new marker, player 2 is
    // wrong, and player 3 gives no answer and is left without one.
    Question(2, WRONG, {{0, true}, {2, false}});
    EXPECT_EQ("2* 0 0 1 ", Scores());
    // A buzz with a marker: two points, the marker used up.
    Question(1, RIGHT);
    // Player 0 still holds the marker from the retry, so the buzz takes the score from 2 to 4 and
    // the star disappears.
    EXPECT_EQ("4 0 0 1 ", Scores());
    // No answer in time counts as wrong; nobody answering the retry leaves no marker.
    SetMarker(3, 1);
    Question(1, NONE);
    // Player 0's silence pays player 3 for the marker, from 1 to 2, just as a wrong answer would.
    EXPECT_EQ("4 0 0 2 ", Scores());
    // Nobody buzzes: every marker is dropped.
    SetMarker(1, 1);
    Question(0, NONE);
    // Without a buzz there is no failed buzzer, so player 1's marker goes unpaid.
    EXPECT_EQ("4 0 0 2 ", Scores());
    EXPECT_TRUE(Unload(300));
}

TEST_F(FlagsTest, TheRetryShowsThePointersOfEveryHumanWhoRetries)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_FLAGS, GameQuizBench::PARTY_OWN_REMOTES));
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_QUESTION));
    Buzz(3);
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_ANSWERS));
    Seconds(0.1f);
    // Remote 3 is player 2, so only bit 2 is set while the buzzer alone may answer.
    EXPECT_EQ(1ul << 2, m_gameServices.activePointers);
    Flags().GetShowAnswer().SetPlayerAnswered(2, Wrong());
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_ANSWERS_RETRY));
    Seconds(0.1f);
    // 0xB is binary 1011: players 0, 1 and 3 may retry, and player 2, who was wrong, is left out.
    EXPECT_EQ(0xBul, m_gameServices.activePointers);
    EXPECT_EQ(Sys::Bitfield<unsigned long>(0xBul), Quiz().GetAllPlayingThisTurn());
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_RESULT));
    EXPECT_EQ(0ul, m_gameServices.activePointers);
    EXPECT_TRUE(Unload(300));
}

TEST_F(FlagsTest, TheComputersRetryAvoidsTheAnswerShownWrongWhenItsHintCountsFully)
{
    Tune("Flags_AI_CorrectSelectionChance", 0.0f);
    // At 0 the computer takes the hint into account fully. With the solution ruled out by the
    // chance of 0 as well, two of the four answers remain for it.
    Tune("Flags_AI_WrongHintConsideration", 0.0f);
    ASSERT_TRUE(Start(Game::Options::MINIGAME_FLAGS, GameQuizBench::DUEL_AGAINST_COMPUTER));
    // One question would prove little, since a computer ignoring the hint could miss the wrong
    // answer by luck. Picking evenly among three answers, it would do so eight times running in
    // about 4 of 100 runs.
    for (int question = 0; question < 8; ++question)
    {
        ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_QUESTION));
        Buzz(1);
        ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_ANSWERS));
        const unsigned int wrong = Wrong();
        Flags().GetShowAnswer().SetPlayerAnswered(0, wrong);
        ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_ANSWERS_RETRY));
        // The hint is a set of answers with bit 0 for answer 1, so wrong answer 3 gives 0x4.
        EXPECT_EQ(Sys::Bitfield<unsigned long>(1ul << (wrong - 1)), Flags().GetWrongHint());
        // 0 means that the computer has not chosen yet.
        ASSERT_TRUE(FramesUntil([&] { return Flags().GetAnswer(1) != 0; }, 300));
        EXPECT_NE(wrong, Flags().GetAnswer(1)) << question;
        EXPECT_NE(Solution(), Flags().GetAnswer(1)) << question;
        ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_RESULT));
    }
    // A right retry would have earned a marker, and the next wrong buzz would have paid a point
    // for it.
    EXPECT_EQ(0u, Quiz().GetPlayer(1)->GetScore());
    EXPECT_TRUE(Unload(300));
}

TEST_F(FlagsTest, TheClothChangesAtTryStartBeforeTheFlagShows)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_FLAGS, GameQuizBench::DUEL_TWO_REMOTES));
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
        Game::Flags::FLAG_MATERIAL, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    ASSERT_TRUE(material);
    // Ogre returns no best technique when it finds none supported, so the first defined one is
    // used then.
    Ogre::Technique* technique = material->getBestTechnique(0) ? material->getBestTechnique(0) : material->getTechnique(0);
    ASSERT_NE(nullptr, technique);
    Ogre::TextureUnitState* cloth = technique->getPass(0)->getTextureUnitState(0);
    const Ogre::Entity* flag = Flags().GetFlagEntity();
    ASSERT_NE(nullptr, flag);
    EXPECT_FALSE(flag->getVisible());
    std::vector<std::string> shown;
    int checked = 0;
    for (int frame = 0; frame < 60 * 20; ++frame)
    {
        Frame();
        WeakPtr<Game::QuestionLoader> question = Flags().GetCurrentQuestion();
        // Asked for anew in each frame, because the question is replaced as the game goes on and
        // is absent between tries.
        if (question.IsNull())
        {
            EXPECT_FALSE(flag->getVisible()) << frame;
            continue;
        }
        // From the try's first frame the cloth is the question's flag.
        EXPECT_EQ(question->GetImage()->getName(), cloth->getTextureName()) << frame;
        ++checked;
        // A flag visible over many frames is recorded once, when its texture differs from the last
        // one noted.
        if (flag->getVisible() && (shown.empty() || shown.back() != cloth->getTextureName()))
            shown.push_back(cloth->getTextureName());
    }
    // Makes sure the comparison in the loop ran at all; without a question it would be skipped on
    // every frame.
    EXPECT_GT(checked, 0);
    EXPECT_GE(shown.size(), 3u);
    // The flag waves all along.
    EXPECT_TRUE(Flags().GetFlagAnimation()->getEnabled());
    EXPECT_GT(Flags().GetFlagAnimation()->getTimePosition(), 0.0f);
    EXPECT_TRUE(Unload(300));
}

TEST_F(FlagsTest, APauseHidesTheFlagAndResumingRestoresItsVisibility)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_FLAGS, GameQuizBench::DUEL_TWO_REMOTES));
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_QUESTION));
    // Gives the quiz one more frame in the new state before the flag's visibility is read.
    Frame();
    Ogre::Entity* flag = Flags().GetFlagEntity();
    ASSERT_TRUE(flag->getVisible());
    Quiz().OnGameRunLeave();
    EXPECT_FALSE(flag->getVisible());
    Quiz().OnGameRunEnter();
    EXPECT_TRUE(flag->getVisible());
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_RESULT));
    ASSERT_FALSE(flag->getVisible());
    // Pausing while the flag is hidden is the other half of the rule: resuming restores what was
    // there and does not simply show the flag.
    Quiz().OnGameRunLeave();
    Quiz().OnGameRunEnter();
    EXPECT_FALSE(flag->getVisible());
    EXPECT_TRUE(Unload(300));
}

TEST_F(FlagsTest, ADatabaseWithNothingPlayableEndsTheGameWithoutAWinner)
{
    // The record has a solution and four answers but names no flag, so it cannot be played.
    QuestionDb::Record noFlag;
    noFlag.field[QDBF_SOLUTION] = "1";
    noFlag.field[QDBF_ANSWER1] = "a";
    noFlag.field[QDBF_ANSWER2] = "b";
    noFlag.field[QDBF_ANSWER3] = "c";
    noFlag.field[QDBF_ANSWER4] = "d";
    // The database is replaced before Start, so the quiz begins with this single record.
    ReplaceDatabase(Game::Flags::DATABASE_FILE, {noFlag});
    ASSERT_TRUE(Start(Game::Options::MINIGAME_FLAGS, GameQuizBench::DUEL_AGAINST_COMPUTER));
    ASSERT_TRUE(FramesUntil([&] { return Quiz().IsFinished(); }, 600));
    EXPECT_EQ(Game::MiniGame::NO_PLAYER, Quiz().GetGameWinner());
    EXPECT_EQ(0u, Quiz().GetPlayer(0)->GetScore());
    EXPECT_TRUE(Unload(300));
}
} // namespace
