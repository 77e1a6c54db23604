// Every knowledge game on the quiz bench, one table row each: it loads and unloads cleanly, a
// human who is always right beats a computer that is always wrong to the target, and a game
// ended in the middle of a question leaves nothing behind. A new knowledge game adds its row.
#include "Game_KnowledgeBench.h"

#include "Game_Guess.h"
#include "Game_MoreOrLess.h"
#include "Game_Right.h"
#include "Game_Term.h"
#include "Game_WheresWhat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace GameKnowledgeBench;
using GameBench::ScopedTunable;

struct KnowledgeRow
{
    const char* name;
    Game::Options::MiniGames id;
    unsigned int target;
    // Tunables that make the computer always wrong, and the game quick.
    std::vector<std::pair<const char*, float>> tuning;
    // Run every frame: the human (slot 0) answers the open question right.
    void (*answerRight)(KnowledgeBench& bench);
    // What the human's answer calls from the movie left behind, as text.
    std::string (*answerState)(Game::QuizGame& game);
    // The calls the movie makes to answer, raised after the game ended.
    std::vector<std::pair<const char*, std::vector<MovieValue>>> movieAnswers;
    // Any surface of the game's own still drawn.
    bool (*surfaceVisible)(Game::QuizGame& game);
};

// Term: the button that shows the solution.
void TermRight(KnowledgeBench& bench)
{
    auto& game = static_cast<Game::Term&>(bench.Quiz());
    if (!bench.QuestionOpenFor(0) || MovieControlGetPendingCalls() != 0)
        return;
    const unsigned int solution = static_cast<unsigned int>(game.GetCurrentQuestion()->GetSolutionAsInt());
    bench.Raise("AnswerSelected", {MovieValue(double(game.GetShowAnswer().GetButtonOfAnswer(solution)))});
}

std::string TermState(Game::QuizGame& game)
{
    return std::to_string(static_cast<Game::Term&>(game).GetAnswer(0));
}

// Guess: the true value on the dial.
void GuessRight(KnowledgeBench& bench)
{
    auto& game = static_cast<Game::Guess&>(bench.Quiz());
    if (!bench.QuestionOpenFor(0) || MovieControlGetPendingCalls() != 0)
        return;
    bench.Raise("stellenreglerValue", {MovieValue(double(game.GetCurrentQuestion()->GetAnswerAsInt(1)))});
}

std::string GuessState(Game::QuizGame& game)
{
    return std::to_string(static_cast<Game::Guess&>(game).GetPlayerAnswer(0));
}

// Where is what: a click on the place's pixel, then the OK button.
void WheresWhatRight(KnowledgeBench& bench)
{
    auto& game = static_cast<Game::WheresWhat&>(bench.Quiz());
    if (!bench.QuestionOpenFor(0) || MovieControlGetPendingCalls() != 0)
        return;
    if (game.GetPlayerEntry(0).hasEntered)
    {
        bench.Raise("ConfirmSelection", {});
        return;
    }
    int left, top;
    unsigned width, height;
    game.GetPixelBox(left, top, width, height);
    const Game::WheresWhat::Point place = game.GetPlace();
    bench.Services().pointerPositions[0][0] =
        static_cast<unsigned>(left + std::lround(place.x / Game::WheresWhat::MAP_WIDTH_KM * width) + 2);
    bench.Services().pointerPositions[0][1] =
        static_cast<unsigned>(top + std::lround(place.y / Game::WheresWhat::MAP_HEIGHT_KM * height) + 2);
    bench.Services().Release(0, Game::MiniGameServices::BUTTON_LEFT);
}

std::string WheresWhatState(Game::QuizGame& game)
{
    auto& w = static_cast<Game::WheresWhat&>(game);
    return std::to_string(w.IsSelectionConfirmed()) + "/" + std::to_string(w.GetPlayerEntry(0).hasEntered);
}

// True or false, more or less: the button of the right answer on the remote, once a question.
void HiddenChoiceRight(KnowledgeBench& bench)
{
    // A press takes a few frames from the button going down to its release.
    static int s_pressFrames = 0;
    auto& game = dynamic_cast<Game::QuizQuestionAnswerHiddenChoice&>(bench.Quiz());
    if (bench.GameplayState() != Game::QuizGameQuestionAndAnswer::Gameplay::S_SHOW_QUESTION ||
        !game.GetPlayer(0)->IsPlayingThisTurn() || game.GetPlayerAnswer(0) != Game::Right::NO_ANSWER)
    {
        s_pressFrames = 0;
        return;
    }
    if (s_pressFrames > 0)
    {
        --s_pressFrames;
        return;
    }
    bench.Press(1, game.GetCorrectAnswer() == Game::Right::ANSWER_A ? "A" : "B");
    s_pressFrames = 10;
}

std::string HiddenChoiceState(Game::QuizGame& game)
{
    return std::to_string(dynamic_cast<Game::QuizQuestionAnswerHiddenChoice&>(game).GetPlayerAnswer(0));
}

// More or less: a result picture or the collections' pictures.
bool MoreOrLessPictures(Game::QuizGame& game)
{
    auto& m = static_cast<Game::MoreOrLess&>(game);
    return m.GetAnswerPicture(0).getVisible() || m.GetAnswerPicture(1).getVisible() ||
           m.GetPreRound().GetDisplayObjects() != nullptr;
}

bool NoSurface(Game::QuizGame&)
{
    return false;
}

bool MapVisible(Game::QuizGame& game)
{
    return static_cast<Game::WheresWhat&>(game).GetMap().getVisible();
}

const KnowledgeRow ROWS[] = {
    {"Term",
     Game::Options::MINIGAME_TERM,
     Game::Term::TARGET_SCORE,
     {{"Term_AI_CorrectSelectionChance", 0.0f},
      {"Term_AI_MinSelectionTime", 0.2f},
      {"Term_AI_MaxSelectionTime", 0.2f},
      {"Term_ResultWaitTime", 0.5f}},
     &TermRight,
     &TermState,
     {{"AnswerSelected", {MovieValue(1.0)}}},
     &NoSurface},
    // The computer's near miss is never the true value.
    {"Guess",
     Game::Options::MINIGAME_GUESS,
     Game::Guess::TARGET_SCORE,
     {},
     &GuessRight,
     &GuessState,
     {{"stellenreglerValue", {MovieValue(7.0)}}},
     &NoSurface},
    // Chances 0, 0, 0: the computer's pin lies beyond the outer ring.
    {"WheresWhat",
     Game::Options::MINIGAME_WHERESWHAT,
     Game::WheresWhat::TARGET_SCORE,
     {{"WheresWhat_AI_InnerCircleChance", 0.0f},
      {"WheresWhat_AI_MiddleCircleChance", 0.0f},
      {"WheresWhat_AI_OuterCircleChance", 0.0f},
      {"WheresWhat_AI_PlacePinTime", 0.2f},
      {"WheresWhat_AI_FinishAnswerTime", 0.2f}},
     &WheresWhatRight,
     &WheresWhatState,
     {{"ConfirmSelection", {}}},
     &MapVisible},
    // The computer right by its default chance; the target is the crosses that put it out.
    {"Right",
     Game::Options::MINIGAME_RIGHT,
     Game::QuizQuestionAnswerHiddenChoice::MAX_CROSSES,
     {{"Right_AI_TimeToAnswer", 0.2f}, {"Right_ResultWaitTime", 0.5f}},
     &HiddenChoiceRight,
     &HiddenChoiceState,
     {},
     &NoSurface},
    {"MoreOrLess",
     Game::Options::MINIGAME_MOREORLESS,
     Game::QuizQuestionAnswerHiddenChoice::MAX_CROSSES,
     {{"MoreOrLess_AI_MinAnswerTime", 0.2f}, {"MoreOrLess_AI_MaxAnswerTime", 0.2f}, {"MoreOrLess_ResultWaitTime", 0.5f}},
     &HiddenChoiceRight,
     &HiddenChoiceState,
     {{"QuizBoxVisible", {MovieValue(true)}}},
     &MoreOrLessPictures},
};

// The bench with the tunables of a game's row set for the test.
template <typename Param> class TunedKnowledgeTest : public KnowledgeBench, public ::testing::WithParamInterface<Param>
{
protected:
    virtual const KnowledgeRow& Row() const = 0;
    void SetUp() override
    {
        KnowledgeBench::SetUp();
        for (const auto& tunable : Row().tuning)
            m_tuned.emplace_back(new ScopedTunable<float>(tunable.first, tunable.second));
    }
    void TearDown() override
    {
        KnowledgeBench::TearDown();
        m_tuned.clear();
    }

    std::vector<std::unique_ptr<ScopedTunable<float>>> m_tuned;
};

class KnowledgeGamesTest : public TunedKnowledgeTest<KnowledgeRow>
{
protected:
    const KnowledgeRow& Row() const override { return GetParam(); }
};

TEST_P(KnowledgeGamesTest, LoadsAndUnloadsCleanly)
{
    ASSERT_TRUE(Start(GetParam().id, GameQuizBench::DUEL_AGAINST_COMPUTER));
    EXPECT_EQ(GetParam().id, Quiz().GetGameID());
    // The games that count crosses are answered by everyone at once, in a random order.
    const bool crosses = Quiz().GetScoreType() == Game::QuizGame::ST_CROSS;
    EXPECT_EQ(crosses, Quiz().SupportParallelPlaying());
    EXPECT_EQ(crosses ? Game::MiniGame::PLAYERORDER_RANDOM : Game::MiniGame::PLAYERORDER_SEQUENTIALLY,
              Quiz().GetPlayerOrder());
    if (!crosses)
    {
        EXPECT_EQ(Game::QuizGame::ST_POINTS, Quiz().GetScoreType());
    }
    EXPECT_EQ(0xFFFFFFFFu, Quiz().GetNumRounds());
    EXPECT_TRUE(Unload(300));
    EXPECT_EQ(m_gameServices.voiceOverLocks, m_gameServices.voiceOverUnlocks);
}

TEST_P(KnowledgeGamesTest, AHumanAlwaysRightBeatsAComputerAlwaysWrongToTheTarget)
{
    ASSERT_TRUE(Start(GetParam().id, GameQuizBench::DUEL_AGAINST_COMPUTER));
    for (int frame = 0; frame < 30000 && !Quiz().IsFinished(); ++frame)
    {
        GetParam().answerRight(*this);
        Frame();
    }
    ASSERT_TRUE(Quiz().IsFinished());
    EXPECT_EQ(0u, Quiz().GetGameWinner());
    if (Quiz().GetScoreType() == Game::QuizGame::ST_CROSS)
    {
        // The computer collected the crosses that put it out; the human none.
        EXPECT_EQ(0u, Quiz().GetPlayer(0)->GetNumCrosses());
        EXPECT_EQ(GetParam().target, Quiz().GetPlayer(1)->GetNumCrosses());
        return;
    }
    EXPECT_EQ(GetParam().target, Quiz().GetPlayer(0)->GetScore());
    EXPECT_EQ(0u, Quiz().GetPlayer(1)->GetScore());
}

TEST_P(KnowledgeGamesTest, EndedInTheMiddleOfAQuestionItLeavesNothingBehind)
{
    ASSERT_TRUE(Start(GetParam().id, GameQuizBench::DUEL_AGAINST_COMPUTER));
    // Games played all at once open one question for everybody, whoever is current.
    ASSERT_TRUE(FramesUntil(
        [this]
        {
            return QuestionOpenFor(0) ||
                   (Quiz().SupportParallelPlaying() &&
                    GameplayState() == Game::QuizGameQuestionAndAnswer::Gameplay::S_SHOW_QUESTION);
        },
        3000));
    Quiz().ForceFinish();
    Seconds(0.5f);
    const std::string before = GetParam().answerState(Quiz());
    // Nobody listens to the movie's answers any more.
    for (const auto& call : GetParam().movieAnswers)
    {
        std::vector<GFxValue> args;
        for (const MovieValue& value : call.second)
            args.push_back(value.ToGFxValue());
        Quiz().GetGui()->Callback(call.first, args.empty() ? nullptr : args.data(),
                                  static_cast<unsigned int>(args.size()));
    }
    Seconds(0.5f);
    EXPECT_EQ(before, GetParam().answerState(Quiz()));
    EXPECT_FALSE(GetParam().surfaceVisible(Quiz()));
    EXPECT_EQ(0ul, m_gameServices.activePointers);
    EXPECT_EQ(m_gameServices.voiceOverLocks, m_gameServices.voiceOverUnlocks);
    EXPECT_TRUE(Unload(300));
}

INSTANTIATE_TEST_SUITE_P(EveryKnowledgeGame, KnowledgeGamesTest, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<KnowledgeRow>& info) { return std::string(info.param.name); });

// A record the game cannot play, first in the game's database beside one it can.
struct BadRecordRow
{
    const char* name;
    const KnowledgeRow* game;
    const char* file;
    QuestionDb::Record bad;
    QuestionDb::Record good;
    WeakPtr<Game::QuestionLoader> (*current)(Game::QuizGame& game);
};

QuestionDb::Record Record(const std::vector<std::pair<QDatabaseFields, const char*>>& fields)
{
    QuestionDb::Record record;
    for (const auto& field : fields)
        record.field[field.first] = field.second;
    return record;
}

const BadRecordRow BAD_RECORD_ROWS[] = {
    {"TermWithoutASolutionOfItsAnswers",
     &ROWS[0],
     Game::Term::DATABASE_FILE,
     Record({{QDBF_QUESTION, "Schlecht"},
             {QDBF_SOLUTION, "7"},
             {QDBF_ANSWER1, "a"},
             {QDBF_ANSWER2, "b"},
             {QDBF_ANSWER3, "c"},
             {QDBF_ANSWER4, "d"}}),
     Record({{QDBF_QUESTION, "Gut"},
             {QDBF_SOLUTION, "2"},
             {QDBF_ANSWER1, "a"},
             {QDBF_ANSWER2, "b"},
             {QDBF_ANSWER3, "c"},
             {QDBF_ANSWER4, "d"}}),
     [](Game::QuizGame& game) { return static_cast<Game::Term&>(game).GetCurrentQuestion(); }},
    {"WheresWhatWithoutItsPlace",
     &ROWS[2],
     Game::WheresWhat::DATABASE_FILE,
     Record({{QDBF_QUESTION, "Schlecht"}, {QDBF_ANSWER1, "Nirgends"}}),
     Record({{QDBF_QUESTION, "Gut"}, {QDBF_ANSWER1, "Mitte"}, {QDBF_ANSWER2, "720"}, {QDBF_ANSWER3, "400"}}),
     [](Game::QuizGame& game) { return static_cast<Game::WheresWhat&>(game).GetCurrentQuestion(); }},
};

class KnowledgeBadRecordTest : public TunedKnowledgeTest<BadRecordRow>
{
protected:
    const KnowledgeRow& Row() const override { return *GetParam().game; }
};

TEST_P(KnowledgeBadRecordTest, IsPassedOverNamingItAndTheGamePlaysOnWithTheOthers)
{
    const BadRecordRow& row = GetParam();
    ReplaceDatabase(row.file, {row.bad, row.good});
    testing::internal::CaptureStdout();
    const bool started = Start(row.game->id, GameQuizBench::DUEL_AGAINST_COMPUTER);
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started);
    EXPECT_NE(std::string::npos, output.find("question 0 lacks fields the game needs; passed over")) << output;
    // Every question asked is the good one, up to the end.
    std::set<std::string> asked;
    for (int frame = 0; frame < 30000 && !Quiz().IsFinished(); ++frame)
    {
        const WeakPtr<Game::QuestionLoader> question = row.current(Quiz());
        if (!question.IsNull())
            asked.insert(question->GetQuestionText());
        row.game->answerRight(*this);
        Frame();
    }
    EXPECT_TRUE(Quiz().IsFinished());
    EXPECT_EQ(std::set<std::string>{"Gut"}, asked);
    EXPECT_EQ(row.game->target, Quiz().GetPlayer(0)->GetScore());
}

INSTANTIATE_TEST_SUITE_P(KnowledgeGamesDatabases, KnowledgeBadRecordTest, ::testing::ValuesIn(BAD_RECORD_ROWS),
                         [](const ::testing::TestParamInfo<BadRecordRow>& info) { return std::string(info.param.name); });
} // namespace

namespace
{
// The games of hidden choices with two humans sharing one remote, as the pregame lets them: each
// answers in a turn of their own on it, and one question is judged for both.
const KnowledgeRow* RowNamed(const std::string& name)
{
    for (const KnowledgeRow& row : ROWS)
        if (name == row.name)
            return &row;
    return nullptr;
}

class HiddenChoiceSharedRemoteTest : public TunedKnowledgeTest<const KnowledgeRow*>
{
protected:
    const KnowledgeRow& Row() const override { return *GetParam(); }
};

TEST_P(HiddenChoiceSharedRemoteTest, TwoHumansOnOneRemoteAnswerInTurnOnIt)
{
    ASSERT_TRUE(Start(Row().id, GameQuizBench::DUEL_ONE_REMOTE));
    auto& game = dynamic_cast<Game::QuizQuestionAnswerHiddenChoice&>(Quiz());
    EXPECT_FALSE(game.IsMultipleControls());
    std::vector<unsigned long> turns;
    for (int frame = 0; frame < 6000 && turns.size() < 2; ++frame)
    {
        const unsigned int player = game.GetCurrentPlayer();
        if (QuestionOpenFor(player) && (turns.empty() || turns.back() != player))
        {
            // The first player in the round answers right, the second wrong.
            turns.push_back(player);
            const bool right = turns.size() == 1;
            const bool a = (game.GetCorrectAnswer() == Game::QuizQuestionAnswerHiddenChoice::ANSWER_A) == right;
            Press(1, a ? "A" : "B");
        }
        Frame();
    }
    ASSERT_EQ(2u, turns.size());
    EXPECT_NE(turns[0], turns[1]);
    ASSERT_TRUE(FramesUntil([this, &turns] { return Quiz().GetPlayer(turns[1])->GetNumCrosses() > 0; }, 600));
    EXPECT_EQ(0u, Quiz().GetPlayer(turns[0])->GetNumCrosses());
    EXPECT_EQ(1u, Quiz().GetPlayer(turns[1])->GetNumCrosses());
}

INSTANTIATE_TEST_SUITE_P(HiddenChoiceGames, HiddenChoiceSharedRemoteTest, ::testing::Values(RowNamed("Right"), RowNamed("MoreOrLess")),
                         [](const ::testing::TestParamInfo<const KnowledgeRow*>& info)
                         { return std::string(info.param->name); });
} // namespace
