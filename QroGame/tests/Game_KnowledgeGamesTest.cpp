// Every knowledge game on the quiz bench, one table row each: it loads and unloads cleanly, a
// human who is always right beats a computer that is always wrong to the target, and a game
// ended in the middle of a question leaves nothing behind. A new knowledge game adds its row.
#include "Game_KnowledgeBench.h"

#include "Game_Arithmetic.h"
#include "Game_ArithmeticQuestionThenAnswer.h"
#include "Game_ArithmeticTimeTrial.h"
#include "Game_AudioCommentsManager.h"
#include "Game_Flags.h"
#include "Game_Guess.h"
#include "Game_Impressions.h"
#include "Game_LettersQuestionThenAnswer.h"
#include "Game_LettersTimeTrial.h"
#include "Game_MiniGameFlow.h"
#include "Game_MoreOrLess.h"
#include "Game_Right.h"
#include "Game_Term.h"
#include "Game_Tml.h"
#include "Game_WhatsThat.h"
#include "Game_WhatsThatDisplay.h"
#include "Game_WheresWhat.h"

#include "OgreEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace GameKnowledgeBench
{
namespace
{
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
    // Where a game differs from the sequential duel for points of the games above: the show it is
    // played in, what it answers, and when the human's question is open (null: the bench's test).
    GameQuizBench::BenchShow show = GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER);
    bool parallel = false;
    Game::MiniGame::PlayerOrder order = Game::MiniGame::PLAYERORDER_SEQUENTIALLY;
    Game::QuizGame::ScoreType scoreType = Game::QuizGame::ST_POINTS;
    unsigned int rounds = 0xFFFFFFFFu;
    bool (*questionOpen)(KnowledgeBench& bench) = nullptr;
};

bool HumanQuestionOpen(const KnowledgeRow& row, KnowledgeBench& bench)
{
    return row.questionOpen ? row.questionOpen(bench) : bench.QuestionOpenFor(0);
}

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

// Impressions: B on remote 1 every third of a second once the buzzer listens, then the button
// that shows the solution.
void ImpressionsRight(KnowledgeBench& bench)
{
    auto& game = static_cast<Game::Impressions&>(bench.Quiz());
    if (bench.QuestionOpenFor(0))
    {
        const long listening = std::lround(-game.GetController().GetBuzzDelayTimer() * 60.0f);
        if (listening >= 0 && listening % 20 == 1)
            bench.Press(1, "B");
        return;
    }
    const uint32_t state = game.GetGameplay().GetCurrentState();
    if ((state != Game::GameplayQuestionThenAnswer::S_SHOW_ANSWERS &&
         state != Game::GameplayQuestionThenAnswer::S_SHOW_ANSWERS_RETRY) ||
        !game.GetPlayer(0)->IsPlayingThisTurn() || game.GetShowAnswer().HasPlayerAnswered(0) ||
        MovieControlGetPendingCalls() != 0)
        return;
    bench.Raise("AnswerSelected", {MovieValue(double(game.GetShowAnswer().GetButtonOfAnswer(game.GetSolution())))});
}

// The sidekick quiz: B on remote 1 once the buzzer listens, then the button that shows the solution.
void TmlRight(KnowledgeBench& bench)
{
    auto& game = static_cast<Game::Tml&>(bench.Quiz());
    if (bench.QuestionOpenFor(0))
    {
        const long listening = std::lround(-game.GetController().GetBuzzDelayTimer() * 60.0f);
        if (listening >= 0 && listening % 20 == 1)
            bench.Press(1, "B");
        return;
    }
    const int state = game.GetCurrentState();
    const bool answering = (state == Game::Tml::StateShowAnswer && game.GetActivePlayer() == 0) ||
                           (state == Game::Tml::StateAnswerRetry && game.GetPlayer(0)->IsPlayingThisTurn());
    if (!answering || game.GetShowAnswer().HasPlayerAnswered(0) || MovieControlGetPendingCalls() != 0)
        return;
    bench.Raise("AnswerSelected", {MovieValue(double(game.GetShowAnswer().GetButtonOfAnswer(game.GetSolution())))});
}

std::string TmlState(Game::QuizGame& game)
{
    return std::to_string(static_cast<Game::Tml&>(game).GetShowAnswer().GetPlayerAnswer(0));
}

std::string ImpressionsState(Game::QuizGame& game)
{
    return std::to_string(static_cast<Game::Impressions&>(game).GetShowAnswer().GetPlayerAnswer(0));
}

// A buzzer game: the human (remote 1) buzzes as the question opens, then points at the solution.
template <typename BuzzerGame> void BuzzerRight(KnowledgeBench& bench)
{
    auto& game = static_cast<BuzzerGame&>(bench.Quiz());
    if (bench.QuestionOpenFor(0))
    {
        bench.Buzz(1);
        return;
    }
    if (bench.GameplayState() != Game::GameplayQuestionThenAnswer::S_SHOW_ANSWERS || game.GetCurrentPlayer() != 0 ||
        game.GetAnswer(0) != 0 || MovieControlGetPendingCalls() != 0)
        return;
    const unsigned int solution = static_cast<unsigned int>(game.GetCurrentQuestion()->GetSolutionAsInt());
    bench.Raise("AnswerSelected", {MovieValue(double(game.GetShowAnswer().GetButtonOfAnswer(solution)))});
}

template <typename BuzzerGame> std::string BuzzerState(Game::QuizGame& game)
{
    return std::to_string(static_cast<BuzzerGame&>(game).GetAnswer(0));
}

bool PictureVisible(Game::QuizGame& game)
{
    return static_cast<Game::Impressions&>(game).GetPicture().getVisible();
}

// The dial games' duels (mental arithmetic, letter counting): a shake of remote 1 (the human's,
// or the one the humans share) as the player's question comes up, then the right value once the
// player answers.
template <typename Duel> bool DialDuelQuestionOpenFor(KnowledgeBench& bench, unsigned int player)
{
    auto& game = static_cast<Duel&>(bench.Quiz());
    return game.GetGameplay().GetCurrentState() == Game::GameplayQuestionThenAnswer::S_SHOW_QUESTION &&
           game.GetAllPlayingThisTurn().GetBit(player);
}

template <typename Duel> void DialDuelRightFor(KnowledgeBench& bench, unsigned int player)
{
    auto& game = static_cast<Duel&>(bench.Quiz());
    if (DialDuelQuestionOpenFor<Duel>(bench, player) &&
        game.GetLogic().GetQuestionTimer() < 1.5f * bench.Services().updateTime)
    {
        bench.Shake(1);
        return;
    }
    if (game.GetGameplay().GetCurrentState() != Game::GameplayQuestionThenAnswer::S_SHOW_ANSWERS ||
        game.GetCurrentPlayer() != player || game.GetLogic().GetPlayerAnswer() >= 0 ||
        MovieControlGetPendingCalls() != 0)
        return;
    bench.Raise("stellenreglerValue", {MovieValue(double(game.GetLogic().GetQuestionAnswer()))});
}

template <typename Duel> bool DialDuelQuestionOpen(KnowledgeBench& bench)
{
    return DialDuelQuestionOpenFor<Duel>(bench, 0);
}

template <typename Duel> void DialDuelRight(KnowledgeBench& bench)
{
    DialDuelRightFor<Duel>(bench, 0);
}

// The dial games' time trials: the right value of each question of the human's turn.
template <typename Trial> bool DialTrialQuestionOpen(KnowledgeBench& bench)
{
    auto& game = static_cast<Trial&>(bench.Quiz());
    return game.GetCurrentState() == Game::QuizGameTimeTrial::S_SHOW_QUESTION && game.GetCurrentPlayer() == 0;
}

template <typename Trial> void DialTrialRight(KnowledgeBench& bench)
{
    auto& game = static_cast<Trial&>(bench.Quiz());
    // A second after the question came up, so that the turn clock runs down.
    if (!DialTrialQuestionOpen<Trial>(bench) || game.GetLogic().GetQuestionTimer() < 1.0f ||
        game.GetLogic().GetPlayerAnswer() >= 0 || MovieControlGetPendingCalls() != 0)
        return;
    bench.Raise("stellenreglerValue", {MovieValue(double(game.GetLogic().GetQuestionAnswer()))});
}

template <typename DialGame> std::string DialState(Game::QuizGame& game)
{
    return std::to_string(static_cast<DialGame&>(game).GetLogic().GetPlayerAnswer());
}

bool WhatsThatPictureVisible(Game::QuizGame& game)
{
    Game::WhatsThatDisplay* display = static_cast<Game::WhatsThat&>(game).GetWhatsThatGui().GetDisplay();
    return display && display->GetVisible();
}

bool FlagVisible(Game::QuizGame& game)
{
    Ogre::Entity* flag = static_cast<Game::Flags&>(game).GetFlagEntity();
    return flag && flag->getVisible();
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

// The hidden-choice games play everyone at once: the human's question is open while the round's
// question is and the human still plays.
bool HiddenChoiceQuestionOpen(KnowledgeBench& bench)
{
    return bench.GameplayState() == Game::QuizGameQuestionAndAnswer::Gameplay::S_SHOW_QUESTION &&
           bench.Quiz().GetPlayer(0)->IsPlayingThisTurn();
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
    // The computer buzzes late and is never right; the picture shows for a second.
    {"Impressions",
     Game::Options::MINIGAME_IMPRESSIONS,
     Game::Impressions::TARGET_SCORE,
     {{"Impressions_AI_CorrectSelectionChance", 0.0f},
      {"Impressions_AI_MinBuzzTime", 2.5f},
      {"Impressions_AI_MaxBuzzTime", 2.5f},
      {"Impressions_AI_MinSelectionTime", 0.2f},
      {"Impressions_AI_MaxSelectionTime", 0.2f},
      {"Impressions_AI_MinSelectionTimeRetry", 0.2f},
      {"Impressions_AI_MaxSelectionTimeRetry", 0.2f},
      {"Impressions_ImpressionTime", 1.0f},
      {"Impressions_BuzzTime", 3.0f}},
     &ImpressionsRight,
     &ImpressionsState,
     {{"AnswerSelected", {MovieValue(1.0)}}},
     &PictureVisible,
     GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER),
     true},
    // The computer never buzzes first and is never right.
    {"Tml",
     Game::Options::MINIGAME_TML,
     Game::Tml::TARGET_SCORE,
     {{"Tml_AI_CorrectSelectionChance", 0.0f},
      {"Tml_AI_MinBuzzTime", 30.0f},
      {"Tml_AI_MaxBuzzTime", 30.0f},
      {"Tml_ShowResultTime", 0.5f}},
     &TmlRight,
     &TmlState,
     {{"AnswerSelected", {MovieValue(1.0)}}},
     &NoSurface,
     GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER),
     true},
    // The computer's exact chance is 0 and it never dials at random: its value is a near miss.
    {"ArithmeticDuel",
     Game::Options::MINIGAME_ARITHMETIC,
     Game::ArithmeticQuestionThenAnswer::TARGET_SCORE,
     {{"Arithmetic_AI_DifficultyDegradation", 1000.0f},
      {"Arithmetic_AI_CrazyAnswerChance", 0.0f},
      {"Arithmetic_AI_TimePerDigit", 0.1f},
      {"Arithmetic_Show_ShowResultTime", 0.5f}},
     &DialDuelRight<Game::ArithmeticQuestionThenAnswer>,
     &DialState<Game::ArithmeticQuestionThenAnswer>,
     {{"stellenreglerValue", {MovieValue(7.0)}}},
     &NoSurface,
     GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER),
     true,
     Game::MiniGame::PLAYERORDER_RANDOM,
     Game::QuizGame::ST_POINTS,
     0xFFFFFFFFu,
     &DialDuelQuestionOpen<Game::ArithmeticQuestionThenAnswer>},
    // Two humans sharing remote 1 play by turns; the second never buzzes.
    {"ArithmeticDuelOnOneRemote",
     Game::Options::MINIGAME_ARITHMETIC,
     Game::ArithmeticQuestionThenAnswer::TARGET_SCORE,
     {{"Arithmetic_Show_ShowQuestionTime", 2.0f}, {"Arithmetic_Show_ShowResultTime", 0.5f}},
     &DialDuelRight<Game::ArithmeticQuestionThenAnswer>,
     &DialState<Game::ArithmeticQuestionThenAnswer>,
     {{"stellenreglerValue", {MovieValue(7.0)}}},
     &NoSurface,
     GameQuizBench::ShowOf(GameQuizBench::DUEL_ONE_REMOTE),
     true,
     Game::MiniGame::PLAYERORDER_RANDOM,
     Game::QuizGame::ST_POINTS,
     0xFFFFFFFFu,
     &DialDuelQuestionOpen<Game::ArithmeticQuestionThenAnswer>},
    // The arena: the human and a computer, each a short turn of its own.
    {"ArithmeticTimeTrial",
     Game::Options::MINIGAME_ARITHMETIC,
     Game::QuizGame::NO_TARGET,
     {{"Arithmetic_AI_DifficultyDegradation", 1000.0f},
      {"Arithmetic_AI_CrazyAnswerChance", 0.0f},
      {"Arithmetic_AI_MinThinkTime", 0.2f},
      {"Arithmetic_AI_MaxThinkTime", 0.2f},
      {"Arithmetic_AI_TimePerDigit", 0.1f},
      {"Arithmetic_Arena_TurnTime", 5.0f},
      {"Arithmetic_Arena_InitialCountdownTime", 0.5f},
      {"Arithmetic_Arena_ShowAnswerTime", 0.3f},
      {"Arithmetic_Arena_AfterAnswerWaitTime", 0.2f}},
     &DialTrialRight<Game::ArithmeticTimeTrial>,
     &DialState<Game::ArithmeticTimeTrial>,
     {{"stellenreglerValue", {MovieValue(7.0)}}},
     &NoSurface,
     {2, Game::PM_SINGLEPLAYER, Game::GM_ARENA, {false, true}, 1, false},
     false,
     Game::MiniGame::PLAYERORDER_RANDOM,
     Game::QuizGame::ST_SCORE,
     1,
     &DialTrialQuestionOpen<Game::ArithmeticTimeTrial>},
    {"LettersDuel",
     Game::Options::MINIGAME_LETTERS,
     Game::LettersQuestionThenAnswer::TARGET_SCORE,
     {{"Letters_AI_DifficultyDegradation", 1000.0f},
      {"Letters_AI_CrazyAnswerChance", 0.0f},
      {"Letters_AI_TimePerDigit", 0.1f},
      {"Letters_Show_ShowResultTime", 0.5f}},
     &DialDuelRight<Game::LettersQuestionThenAnswer>,
     &DialState<Game::LettersQuestionThenAnswer>,
     {{"stellenreglerValue", {MovieValue(7.0)}}, {"repeat", {}}},
     &NoSurface,
     GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER),
     true,
     Game::MiniGame::PLAYERORDER_RANDOM,
     Game::QuizGame::ST_POINTS,
     0xFFFFFFFFu,
     &DialDuelQuestionOpen<Game::LettersQuestionThenAnswer>},
    {"LettersDuelOnOneRemote",
     Game::Options::MINIGAME_LETTERS,
     Game::LettersQuestionThenAnswer::TARGET_SCORE,
     {{"Letters_Show_ShowQuestionTime", 2.0f}, {"Letters_Show_ShowResultTime", 0.5f}},
     &DialDuelRight<Game::LettersQuestionThenAnswer>,
     &DialState<Game::LettersQuestionThenAnswer>,
     {{"stellenreglerValue", {MovieValue(7.0)}}},
     &NoSurface,
     GameQuizBench::ShowOf(GameQuizBench::DUEL_ONE_REMOTE),
     true,
     Game::MiniGame::PLAYERORDER_RANDOM,
     Game::QuizGame::ST_POINTS,
     0xFFFFFFFFu,
     &DialDuelQuestionOpen<Game::LettersQuestionThenAnswer>},
    {"LettersTimeTrial",
     Game::Options::MINIGAME_LETTERS,
     Game::QuizGame::NO_TARGET,
     {{"Letters_AI_DifficultyDegradation", 1000.0f},
      {"Letters_AI_CrazyAnswerChance", 0.0f},
      {"Letters_AI_MinThinkTime", 0.2f},
      {"Letters_AI_MaxThinkTime", 0.2f},
      {"Letters_AI_TimePerDigit", 0.1f},
      {"Letters_Arena_TurnTime", 5.0f},
      {"Letters_Arena_InitialCountdownTime", 0.5f},
      {"Letters_Arena_ShowAnswerTime", 0.3f},
      {"Letters_Arena_AfterAnswerWaitTime", 0.2f}},
     &DialTrialRight<Game::LettersTimeTrial>,
     &DialState<Game::LettersTimeTrial>,
     {{"stellenreglerValue", {MovieValue(7.0)}}, {"repeat", {}}},
     &NoSurface,
     {2, Game::PM_SINGLEPLAYER, Game::GM_ARENA, {false, true}, 1, false},
     false,
     Game::MiniGame::PLAYERORDER_RANDOM,
     Game::QuizGame::ST_SCORE,
     1,
     &DialTrialQuestionOpen<Game::LettersTimeTrial>},
    // The computer right by its default chance; the target is the crosses that put it out.
    {"Right",
     Game::Options::MINIGAME_RIGHT,
     Game::QuizQuestionAnswerHiddenChoice::MAX_CROSSES,
     {{"Right_AI_TimeToAnswer", 0.2f}, {"Right_ResultWaitTime", 0.5f}},
     &HiddenChoiceRight,
     &HiddenChoiceState,
     {},
     &NoSurface,
     GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER),
     true,
     Game::MiniGame::PLAYERORDER_RANDOM,
     Game::QuizGame::ST_CROSS,
     0xFFFFFFFFu,
     &HiddenChoiceQuestionOpen},
    {"MoreOrLess",
     Game::Options::MINIGAME_MOREORLESS,
     Game::QuizQuestionAnswerHiddenChoice::MAX_CROSSES,
     {{"MoreOrLess_AI_MinAnswerTime", 0.2f}, {"MoreOrLess_AI_MaxAnswerTime", 0.2f}, {"MoreOrLess_ResultWaitTime", 0.5f}},
     &HiddenChoiceRight,
     &HiddenChoiceState,
     {{"QuizBoxVisible", {MovieValue(true)}}},
     &MoreOrLessPictures,
     GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER),
     true,
     Game::MiniGame::PLAYERORDER_RANDOM,
     Game::QuizGame::ST_CROSS,
     0xFFFFFFFFu,
     &HiddenChoiceQuestionOpen},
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
        {
            // A whole-number tunable takes the row's value as it stands.
            if (dynamic_cast<Sys::TypedExternalVariable<int>*>(Sys::ExternalVariableBase::GetByName(tunable.first)))
                m_tunedInts.emplace_back(new ScopedTunable<int>(tunable.first, static_cast<int>(tunable.second)));
            else
                m_tuned.emplace_back(new ScopedTunable<float>(tunable.first, tunable.second));
        }
    }
    void TearDown() override
    {
        KnowledgeBench::TearDown();
        m_tuned.clear();
        m_tunedInts.clear();
    }

    std::vector<std::unique_ptr<ScopedTunable<float>>> m_tuned;
    std::vector<std::unique_ptr<ScopedTunable<int>>> m_tunedInts;
};

class KnowledgeGamesTest : public TunedKnowledgeTest<KnowledgeRow>
{
protected:
    const KnowledgeRow& Row() const override { return GetParam(); }
};

TEST_P(KnowledgeGamesTest, LoadsAndUnloadsCleanly)
{
    ASSERT_TRUE(Start(GetParam().id, GetParam().show));
    EXPECT_EQ(GetParam().id, Quiz().GetGameID());
    EXPECT_EQ(GetParam().parallel, Quiz().SupportParallelPlaying());
    EXPECT_EQ(GetParam().order, Quiz().GetPlayerOrder());
    EXPECT_EQ(GetParam().scoreType, Quiz().GetScoreType());
    EXPECT_EQ(GetParam().rounds, Quiz().GetNumRounds());
    EXPECT_TRUE(Unload(300));
    EXPECT_EQ(m_gameServices.voiceOverLocks, m_gameServices.voiceOverUnlocks);
}

TEST_P(KnowledgeGamesTest, AHumanAlwaysRightBeatsAComputerAlwaysWrongToTheTarget)
{
    ASSERT_TRUE(Start(GetParam().id, GetParam().show));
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
    // Without a target (time trials) the human wins with what the answers scored.
    if (GetParam().target == Game::QuizGame::NO_TARGET)
        EXPECT_LT(0u, Quiz().GetPlayer(0)->GetScore());
    else
        EXPECT_EQ(GetParam().target, Quiz().GetPlayer(0)->GetScore());
    EXPECT_EQ(0u, Quiz().GetPlayer(1)->GetScore());
}

TEST_P(KnowledgeGamesTest, EndedInTheMiddleOfAQuestionItLeavesNothingBehind)
{
    ASSERT_TRUE(Start(GetParam().id, GetParam().show));
    ASSERT_TRUE(FramesUntil([this] { return HumanQuestionOpen(GetParam(), *this); }, 3000));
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

// The buzzer games that load question pictures: the bench stands them in before the group's scripts.
const KnowledgeRow BUZZER_ROWS[] = {
    // The computer would buzz only after the question ended, and picks wrongly.
    {"WhatsThat",
     Game::Options::MINIGAME_WHATSTHAT,
     Game::WhatsThat::DUEL_TARGET,
     {{"WhatsThat_AI_MinBuzzTime", 100.0f},
      {"WhatsThat_AI_MaxBuzzTime", 100.0f},
      {"WhatsThat_AI_CorrectSelectionChance", 0.0f},
      {"WhatsThat_DescramblingImageTime", 3.0f}},
     &BuzzerRight<Game::WhatsThat>,
     &BuzzerState<Game::WhatsThat>,
     {{"AnswerSelected", {MovieValue(1.0)}}},
     &WhatsThatPictureVisible,
     GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER),
     true,
     Game::MiniGame::PLAYERORDER_RANDOM},
    {"Flags",
     Game::Options::MINIGAME_FLAGS,
     7,
     {{"Flags_AI_MinBuzzTime", 100.0f},
      {"Flags_AI_MaxBuzzTime", 100.0f},
      {"Flags_AI_CorrectSelectionChance", 0.0f},
      {"Flags_BuzzTime", 3.0f}},
     &BuzzerRight<Game::Flags>,
     &BuzzerState<Game::Flags>,
     {{"AnswerSelected", {MovieValue(1.0)}}},
     &FlagVisible,
     GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER),
     true},
};

INSTANTIATE_TEST_SUITE_P(BuzzerGames, KnowledgeGamesTest, ::testing::ValuesIn(BUZZER_ROWS),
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

// The game row of that name (rows may be added anywhere in the table).
const KnowledgeRow* RowNamed(const std::string& name)
{
    for (const KnowledgeRow& row : ROWS)
        if (name == row.name)
            return &row;
    for (const KnowledgeRow& row : BUZZER_ROWS)
        if (name == row.name)
            return &row;
    return nullptr;
}

// A four-answer record with a picture, as the buzzer games' databases hold them.
QuestionDb::Record PictureRecord(const char* question, const char* image, const char* solution)
{
    QuestionDb::Record record = Record({{QDBF_QUESTION, question},
                                        {QDBF_SOLUTION, solution},
                                        {QDBF_ANSWER1, "a"},
                                        {QDBF_ANSWER2, "b"},
                                        {QDBF_ANSWER3, "c"},
                                        {QDBF_ANSWER4, "d"}});
    if (image)
        record.field[QDBF_IMAGE] = image;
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

// The buzzer games' records without a picture or with a solution outside 1 to 4.
const BadRecordRow BUZZER_BAD_RECORD_ROWS[] = {
    {"WhatsThatWithoutAPicture",
     RowNamed("WhatsThat"),
     Game::WhatsThat::DATABASE_FILE,
     PictureRecord("Schlecht", nullptr, "1"),
     PictureRecord("Gut", "wid_bild_00.psd", "1"),
     [](Game::QuizGame& game) { return static_cast<Game::WhatsThat&>(game).GetCurrentQuestion(); }},
    {"WhatsThatWithASolutionOutsideItsAnswers",
     RowNamed("WhatsThat"),
     Game::WhatsThat::DATABASE_FILE,
     PictureRecord("Schlecht", "wid_bild_01.psd", "5"),
     PictureRecord("Gut", "wid_bild_00.psd", "3"),
     [](Game::QuizGame& game) { return static_cast<Game::WhatsThat&>(game).GetCurrentQuestion(); }},
    {"FlagsWithoutAPicture",
     RowNamed("Flags"),
     Game::Flags::DATABASE_FILE,
     PictureRecord("Schlecht", nullptr, "2"),
     PictureRecord("Gut", "fla_flagge_00.psd", "2"),
     [](Game::QuizGame& game) { return static_cast<Game::Flags&>(game).GetCurrentQuestion(); }},
    {"FlagsWithASolutionOutsideItsAnswers",
     RowNamed("Flags"),
     Game::Flags::DATABASE_FILE,
     PictureRecord("Schlecht", "fla_flagge_01.psd", "0"),
     PictureRecord("Gut", "fla_flagge_00.psd", "4"),
     [](Game::QuizGame& game) { return static_cast<Game::Flags&>(game).GetCurrentQuestion(); }},
};

INSTANTIATE_TEST_SUITE_P(BuzzerGamesDatabases, KnowledgeBadRecordTest, ::testing::ValuesIn(BUZZER_BAD_RECORD_ROWS),
                         [](const ::testing::TestParamInfo<BadRecordRow>& info) { return std::string(info.param.name); });
} // namespace

namespace
{
// The games of hidden choices with two humans sharing one remote, as the pregame lets them: each
// answers in a turn of their own on it, and one question is judged for both.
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

// The dial duels with two humans sharing one remote: they take turns, and a buzz on the remote is
// that of the player whose turn it is.
struct DialSharedRemoteRow
{
    const KnowledgeRow* game;
    void (*answerRight)(KnowledgeBench& bench, unsigned int player);
};

class DialDuelSharedRemoteTest : public TunedKnowledgeTest<DialSharedRemoteRow>
{
protected:
    const KnowledgeRow& Row() const override { return *GetParam().game; }
};

TEST_P(DialDuelSharedRemoteTest, TheSecondHumanBuzzesOnItInHisTurnAndScores)
{
    ASSERT_TRUE(Start(Row().id, GameQuizBench::DUEL_ONE_REMOTE));
    EXPECT_FALSE(Quiz().IsMultipleControls());
    // Only the second player answers; the first lets his turns pass.
    for (int frame = 0; frame < 3000 && Quiz().GetPlayer(1)->GetScore() == 0; ++frame)
    {
        GetParam().answerRight(*this, 1);
        Frame();
    }
    EXPECT_EQ(1u, Quiz().GetPlayer(1)->GetScore());
    EXPECT_EQ(1u, Quiz().GetCurrentPlayer());
    EXPECT_EQ(0u, Quiz().GetPlayer(0)->GetScore());
}

INSTANTIATE_TEST_SUITE_P(
    DialGames, DialDuelSharedRemoteTest,
    ::testing::Values(DialSharedRemoteRow{RowNamed("ArithmeticDuelOnOneRemote"),
                                          &DialDuelRightFor<Game::ArithmeticQuestionThenAnswer>},
                      DialSharedRemoteRow{RowNamed("LettersDuelOnOneRemote"),
                                          &DialDuelRightFor<Game::LettersQuestionThenAnswer>}),
    [](const ::testing::TestParamInfo<DialSharedRemoteRow>& info)
    { return std::string(info.param.game->name); });

// The dial games' time trials, the human against a computer that is always wrong: nobody answers,
// so the round ends on a tie at 0 and the next one is sudden death, on the round's popup and to
// the commentary.
class DialTrialSuddenDeathTest : public TunedKnowledgeTest<const KnowledgeRow*>
{
protected:
    const KnowledgeRow& Row() const override { return *GetParam(); }
};

TEST_P(DialTrialSuddenDeathTest, ATiedRoundGoesIntoSuddenDeath)
{
    ASSERT_TRUE(Start(Row().id, Row().show));
    ASSERT_TRUE(
        FramesUntil([this] { return Quiz().GetFlowState() == Game::MiniGameFlow::S_ROUND_RESULT; }, 3000));
    Frame();
    EXPECT_EQ(0u, Quiz().GetPlayer(0)->GetScore());
    EXPECT_EQ(0u, Quiz().GetPlayer(1)->GetScore());
    EXPECT_EQ(1u, Quiz().GetRemainingRounds());
    EXPECT_TRUE(Quiz().IsSuddenDeath());
    const std::vector<MovieInvokeRecord> popups = Calls("_root.showReadyPopup2");
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(double(Game::MiniGameBaseGui::READY_TWO_LINES_SUDDENDEATH), popups.back().args.at(1).number);
    EXPECT_EQ(1, std::count_if(signals.begin(), signals.end(),
                               [](const std::pair<int, unsigned int>& s)
                               { return s.second == Game::AudioCommentsManager::S_MODE_SUDDEN_DEATH; }));
}

INSTANTIATE_TEST_SUITE_P(DialGames, DialTrialSuddenDeathTest,
                         ::testing::Values(RowNamed("ArithmeticTimeTrial"), RowNamed("LettersTimeTrial")),
                         [](const ::testing::TestParamInfo<const KnowledgeRow*>& info)
                         { return std::string(info.param->name); });
} // namespace
} // namespace GameKnowledgeBench
