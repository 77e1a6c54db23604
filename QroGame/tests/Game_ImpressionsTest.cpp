// The impressions game: the grouping of its question file into pictures, the two-slot buffers
// of pictures and questions, its scoring with double-points markers in parallel and shared
// play, and the computer's hinted retry, on the knowledge bench.
#include "Game_KnowledgeBench.h"

#include "Game_Impressions.h"
#include "Game_ImpressionsDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using GameKnowledgeBench::KnowledgeBench;
using Gameplay = Game::GameplayQuestionThenAnswer;

QuestionDb::Record ImpressionsRecord(const char* image, const char* question, const char* solution = "2")
{
    QuestionDb::Record record;
    record.field[QDBF_QUESTION] = question;
    record.field[QDBF_AUDIO] = "ein_frage_00.fsb";
    record.field[QDBF_IMAGE] = image;
    record.field[QDBF_SOLUTION] = solution;
    record.field[QDBF_ANSWER1] = "a";
    record.field[QDBF_ANSWER2] = "b";
    record.field[QDBF_ANSWER3] = "c";
    record.field[QDBF_ANSWER4] = "d";
    return record;
}

// A file image held for the view over it.
struct ImpressionsFile
{
    explicit ImpressionsFile(const std::vector<QuestionDb::Record>& records) : image(QuestionDb::Build(records))
    {
        qdb.Init(image.data());
    }
    std::vector<uint8_t> image;
    Game::QuestionDatabase qdb;
};

// The questions of an item from its head on.
std::vector<std::string> QuestionsOf(const Game::ImpressionsDatabase::ItemModel& item)
{
    std::vector<std::string> texts;
    for (const auto* q = item.firstQuestion; q; q = q->next)
        texts.push_back(q->question);
    return texts;
}

TEST(ImpressionsDatabaseTest, GroupsRecordsByExactPictureNameInByteOrderWithTheLastRecordFirst)
{
    const ImpressionsFile file({ImpressionsRecord("Bild_A", "A erste"), ImpressionsRecord("Bild_B", "B einzige"),
                                ImpressionsRecord("bild_a", "a einzige"), ImpressionsRecord("Bild_B2", "B2"),
                                ImpressionsRecord("Bild_A", "A zweite", "4"), ImpressionsRecord("Bild_A", "A dritte")});
    Game::ImpressionsDatabase db;
    db.CollectData(file.qdb);
    ASSERT_EQ(4u, db.GetNumItemModels());
    EXPECT_EQ(6u, db.GetNumQuestionModels());
    // Upper-case letters sort before lower-case ones.
    const std::vector<std::string> names = {"Bild_A", "Bild_B", "Bild_B2", "bild_a"};
    for (unsigned int i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], db.GetItemModel(i).imageName);
    EXPECT_EQ(3u, db.GetItemModel(0).numQuestions);
    EXPECT_EQ((std::vector<std::string>{"A dritte", "A zweite", "A erste"}), QuestionsOf(db.GetItemModel(0)));
    EXPECT_EQ(4u, db.GetItemModel(0).firstQuestion->next->correctAnswer);
    EXPECT_EQ(std::vector<std::string>{"a einzige"}, QuestionsOf(db.GetItemModel(3)));
}

TEST(ImpressionsDatabaseTest, RecordsItCannotAskArePassedOverAndReported)
{
    struct Case
    {
        const char* name;
        QDatabaseFields field;
        const char* value; // "" = absent
    };
    const Case cases[] = {{"no question", QDBF_QUESTION, ""},   {"no recording", QDBF_AUDIO, ""},
                          {"no picture", QDBF_IMAGE, ""},       {"no third answer", QDBF_ANSWER3, ""},
                          {"no solution", QDBF_SOLUTION, ""},   {"solution 0", QDBF_SOLUTION, "0"},
                          {"solution 5", QDBF_SOLUTION, "5"},   {"solution a word", QDBF_SOLUTION, "zwei"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuestionDb::Record bad = ImpressionsRecord("Bild_A", "Schlecht");
        bad.field[c.field] = c.value;
        const ImpressionsFile file({ImpressionsRecord("Bild_A", "Gut"), bad});
        Game::ImpressionsDatabase db;
        testing::internal::CaptureStdout();
        db.CollectData(file.qdb);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, output.find("record 1 lacks")) << output;
        ASSERT_EQ(1u, db.GetNumItemModels());
        EXPECT_EQ(std::vector<std::string>{"Gut"}, QuestionsOf(db.GetItemModel(0)));
    }
    // Nothing playable: no picture to hand out.
    const ImpressionsFile none({});
    Game::ImpressionsDatabase db;
    db.CollectData(none.qdb);
    EXPECT_EQ(0u, db.GetNumItemModels());
    EXPECT_TRUE(db.AcquireItem().IsNull());
}

// The game on the bench with quick phases: the picture for half a second, three seconds to buzz
// (the buzz button listens after one), one to answer.
class ImpressionsTest : public KnowledgeBench
{
protected:
    void SetUp() override
    {
        KnowledgeBench::SetUp();
        for (const auto& tunable : std::vector<std::pair<const char*, float>>{{"Impressions_ImpressionTime", 0.5f},
                                                                              {"Impressions_BuzzTime", 3.0f},
                                                                              {"Impressions_TimeToAnswer", 1.0f},
                                                                              {"Impressions_TimeToAnswerRetry", 1.0f},
                                                                              {"Impressions_AI_MinBuzzTime", 2.5f},
                                                                              {"Impressions_AI_MaxBuzzTime", 2.5f},
                                                                              {"Impressions_AI_MinSelectionTime", 0.2f},
                                                                              {"Impressions_AI_MaxSelectionTime", 0.2f},
                                                                              {"Impressions_AI_MinSelectionTimeRetry", 0.2f},
                                                                              {"Impressions_AI_MaxSelectionTimeRetry", 0.2f}})
            m_tuned.emplace_back(new GameBench::ScopedTunable<float>(tunable.first, tunable.second));
    }
    void TearDown() override
    {
        KnowledgeBench::TearDown();
        m_tuned.clear();
    }

    Game::Impressions& Imp() { return static_cast<Game::Impressions&>(Quiz()); }
    uint32_t Phase() { return Imp().GetGameplay().GetCurrentState(); }
    void Until(uint32_t phase, int limit = 1200)
    {
        ASSERT_TRUE(FramesUntil([&] { return Phase() == phase; }, limit)) << "phase " << phase;
    }
    // The next question's phase, once its buzzer listens.
    void NextQuestion()
    {
        Until(Gameplay::S_SHOW_QUESTION);
        ASSERT_TRUE(FramesUntil([&] { return Imp().GetController().GetBuzzDelayTimer() <= 0.0f; }, 120));
    }
    // B on the player's own remote.
    void Buzz(unsigned int player)
    {
        Press(player + 1, "B");
        ASSERT_TRUE(FramesUntil([&] { return Phase() == Gameplay::S_SHOW_ANSWERS; }, 10));
        EXPECT_EQ(player, Quiz().GetCurrentPlayer());
    }
    void Answer(unsigned int player, bool right)
    {
        const unsigned int solution = Imp().GetSolution();
        Imp().GetShowAnswer().SetPlayerAnswered(player, right ? solution : solution % 4 + 1);
        Frame();
    }
    unsigned int Score(unsigned int player) { return Quiz().GetPlayer(player)->GetScore(); }
    int Marker(unsigned int player) { return Quiz().GetPlayer(player)->GetDoubleBonus(); }
    // Scores and markers once the question's result is booked.
    void ExpectBooked(const std::vector<unsigned int>& scores, const std::vector<int>& markers)
    {
        Until(Gameplay::S_SHOW_RESULT);
        Frame();
        for (unsigned int i = 0; i < scores.size(); ++i)
        {
            EXPECT_EQ(scores[i], Score(i)) << "player " << i;
            EXPECT_EQ(markers[i], Marker(i)) << "player " << i;
        }
    }

    std::vector<std::unique_ptr<GameBench::ScopedTunable<float>>> m_tuned;
};

TEST_F(ImpressionsTest, MarkersOfRetriesDoubleTheNextRightAnswerWithARemoteEach)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_IMPRESSIONS, GameQuizBench::PARTY_OWN_REMOTES));
    // Buzzer right: a point.
    NextQuestion();
    Buzz(0);
    Answer(0, true);
    ExpectBooked({1, 0, 0, 0}, {0, 0, 0, 0});
    // Buzzer wrong: the others retry; right earns a marker, wrong or silent none.
    NextQuestion();
    Buzz(1);
    Answer(1, false);
    Until(Gameplay::S_SHOW_ANSWERS_RETRY);
    Answer(2, true);
    Answer(3, false);
    ExpectBooked({1, 0, 0, 0}, {0, 0, 1, 0});
    // The marker doubles its holder's next right answer and is used up.
    NextQuestion();
    Buzz(2);
    Answer(2, true);
    ExpectBooked({1, 0, 2, 0}, {0, 0, 0, 0});
    NextQuestion();
    Buzz(3);
    Answer(3, false);
    Until(Gameplay::S_SHOW_ANSWERS_RETRY);
    Answer(0, true);
    ExpectBooked({1, 0, 2, 0}, {1, 0, 0, 0});
    // A holder gets a point when the buzzer fails, and may earn a new marker in the same retry.
    NextQuestion();
    Buzz(1);
    Answer(1, false);
    Until(Gameplay::S_SHOW_ANSWERS_RETRY);
    EXPECT_EQ(2u, Score(0));
    Answer(0, true);
    ExpectBooked({2, 0, 2, 0}, {1, 0, 0, 0});
    // Nobody buzzes: every marker is dropped.
    NextQuestion();
    ExpectBooked({2, 0, 2, 0}, {0, 0, 0, 0});
}

TEST_F(ImpressionsTest, OnASharedRemoteThePlayerWhoseTurnItIsAnswersWithoutBuzzingAndKeepsMarkers)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_IMPRESSIONS, GameQuizBench::DUEL_ONE_REMOTE));
    EXPECT_FALSE(Quiz().IsMultipleControls());
    Until(Gameplay::S_SHOW_ANSWERS);
    const unsigned int first = Quiz().GetCurrentPlayer();
    const unsigned int second = 1 - first;
    Answer(first, false);
    // The retry comes after the popup (confirmed at once on the bench), also in the duel.
    Until(Gameplay::S_SHOW_ANSWERS_RETRY);
    Answer(second, true);
    Until(Gameplay::S_SHOW_RESULT);
    Frame();
    EXPECT_EQ(1, Marker(second));
    // The next turn is the other player's: no buzz, and the marker survives the question phase.
    Until(Gameplay::S_SHOW_QUESTION);
    Until(Gameplay::S_SHOW_ANSWERS);
    EXPECT_EQ(second, Quiz().GetCurrentPlayer());
    EXPECT_EQ(1, Marker(second));
    Answer(second, true);
    Frame();
    EXPECT_EQ(2u, Score(second));
    EXPECT_EQ(0u, Score(first));
}

TEST_F(ImpressionsTest, TheComputerRetryingAvoidsTheAnswerKnownToBeWrong)
{
    // Never right, and an answer known to be wrong never taken: of the four only two remain.
    m_tuned.emplace_back(new GameBench::ScopedTunable<float>("Impressions_AI_CorrectSelectionChance", 0.0f));
    m_tuned.emplace_back(new GameBench::ScopedTunable<float>("Impressions_AI_WrongHintConsideration", 0.0f));
    ASSERT_TRUE(Start(Game::Options::MINIGAME_IMPRESSIONS, GameQuizBench::DUEL_AGAINST_COMPUTER));
    for (int question = 0; question < 6; ++question)
    {
        SCOPED_TRACE(question);
        NextQuestion();
        Buzz(0);
        const unsigned int solution = Imp().GetSolution();
        const unsigned int wrong = solution % 4 + 1;
        Answer(0, false);
        // Answer n is hint bit n - 1.
        EXPECT_EQ(1ul << (wrong - 1), static_cast<unsigned long>(Imp().GetAiHint()));
        Until(Gameplay::S_SHOW_ANSWERS_RETRY);
        ASSERT_TRUE(FramesUntil([&] { return Imp().GetShowAnswer().HasPlayerAnswered(1) != 0; }, 60));
        const unsigned int answer = Imp().GetShowAnswer().GetPlayerAnswer(1);
        EXPECT_NE(wrong, answer);
        EXPECT_NE(solution, answer);
        Until(Gameplay::S_SHOW_RESULT);
    }
    EXPECT_EQ(0u, Score(0));
}

TEST_F(ImpressionsTest, PicturesAndQuestionsComeWithoutRepeatsUntilAllWereShown)
{
    // The sample file: picture A with three questions far apart, B and C with one each.
    // The game sets up the groups; the file is then read into a database of the test's own.
    ASSERT_TRUE(Start(Game::Options::MINIGAME_IMPRESSIONS, GameQuizBench::ARENA));
    ASSERT_TRUE(Unload(300));
    Game::ImpressionsDatabase db;
    db.BeginLoad();
    ASSERT_TRUE(FramesUntil([&] { return db.IsLoaded(); }, 300));
    ASSERT_EQ(3u, db.GetNumItemModels());
    auto settled = [&] {
        return !db.GetItemSlot(0).IsLoading() && !db.GetItemSlot(0).IsUnloading() && !db.GetItemSlot(1).IsLoading() &&
               !db.GetItemSlot(1).IsUnloading();
    };
    std::vector<std::string> pictures;
    std::map<std::string, std::vector<std::string>> questions;
    for (int round = 0; round < 6; ++round)
    {
        ASSERT_TRUE(FramesUntil(settled, 300));
        WeakPtr<Game::ImpressionsDatabase::Item> item = db.AcquireItem();
        ASSERT_FALSE(item.IsNull());
        ASSERT_TRUE(item->GetImage());
        const std::string name = item->GetModel()->imageName;
        pictures.push_back(name);
        // More turns than the picture has questions.
        for (int turn = 0; turn < 4; ++turn)
        {
            WeakPtr<Game::ImpressionsDatabase::Question> question = item->AcquireQuestion();
            ASSERT_TRUE(question->GetAudio()->IsLoaded());
            questions[name].push_back(question->GetQuestion());
            item->ReleaseQuestion(question);
            Seconds(0.1f);
        }
        db.ReleaseItem(item);
    }
    // Every picture once in the first three rounds, and again in the next three.
    EXPECT_EQ(3u, std::set<std::string>(pictures.begin(), pictures.begin() + 3).size());
    EXPECT_EQ(3u, std::set<std::string>(pictures.begin() + 3, pictures.end()).size());
    for (const auto& asked : questions)
    {
        SCOPED_TRACE(asked.first);
        const std::set<std::string> distinct(asked.second.begin(), asked.second.end());
        if (asked.first == "Ein_Bild_A.psd")
        {
            // Its three questions before any comes again, in each round.
            EXPECT_EQ(3u, distinct.size());
            for (size_t round = 0; round < asked.second.size(); round += 4)
                EXPECT_EQ(3u, std::set<std::string>(asked.second.begin() + round, asked.second.begin() + round + 3).size());
        }
        else
            EXPECT_EQ(1u, distinct.size());
    }
    db.BeginUnload();
    ASSERT_TRUE(FramesUntil([&] { return db.IsUnloaded(); }, 300));
}

TEST_F(ImpressionsTest, AFileWithNothingToAskEndsTheGameWithoutAWinner)
{
    QuestionDb::Record bad = ImpressionsRecord("Ein_Bild_A.psd", "Schlecht");
    bad.field[QDBF_AUDIO] = "";
    ReplaceDatabase(Game::Impressions::DATABASE_FILE, {bad});
    testing::internal::CaptureStdout();
    const bool started = Start(Game::Options::MINIGAME_IMPRESSIONS, GameQuizBench::DUEL_AGAINST_COMPUTER);
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started);
    EXPECT_NE(std::string::npos, output.find("record 0 lacks")) << output;
    ASSERT_TRUE(FramesUntil([&] { return Quiz().IsFinished(); }, 600));
    EXPECT_EQ(Game::MiniGame::NO_PLAYER, Quiz().GetGameWinner());
    EXPECT_FALSE(Imp().GetPicture().getVisible());
}
} // namespace
