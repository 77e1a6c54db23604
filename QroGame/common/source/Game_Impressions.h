// The impressions game, a memory quiz: each round a picture is shown for a while, then hidden,
// and questions about it follow, each with four answers. With a remote per player (or one
// player against the computer) everybody may buzz and the fastest answers; on one shared remote
// each player still in the game answers one question in turn without buzzing. After a wrong
// answer or none the others may try: a right retry earns a double-points marker, which doubles
// that player's next right answer. First to 5 points wins, with the quiz base's rules.
//
// Reached only through its registry entry (identifier 9). Main thread only.
#pragma once

#include "Game_ImpressionsDatabase.h"
#include "Game_PointNClickAI.h"
#include "Game_QuizGameGui.h"
#include "Game_QuizGameQuestionThenAnswer.h"
#include "Game_QuizShowAnswerWidget.h"
#include "Game_WiiPointNClickController.h"

#include "Base_SimpleSurface.h"

#include "Sys_Bitfield.h"
#include "Sys_ExternalVariable.h"
#include "Sys_GroupAsyncObject.h"

namespace Game
{
class Impressions : public QuizGameQuestionThenAnswer
{
public:
    static constexpr unsigned int TARGET_SCORE = 5;
    static constexpr const char* RESOURCE_GROUP = ImpressionsDatabase::RESOURCE_GROUP;
    static constexpr const char* DATABASE_FILE = ImpressionsDatabase::DATABASE_FILE;
    static constexpr const char* MOVIE = "GUI_Eindruecke.gfx";
    static constexpr float RESULT_SECONDS = 4.0f;
    // The picture's place on the movie's 1280 x 720 stage, and its render queue group (above the
    // studio, below the display).
    static constexpr int PICTURE_X = 322;
    static constexpr int PICTURE_Y = 216;
    static constexpr unsigned PICTURE_WIDTH = 640;
    static constexpr unsigned PICTURE_HEIGHT = 320;
    static constexpr unsigned char PICTURE_RENDER_QUEUE_GROUP = 90;
    // The longest time a tuning file may give any of the game's phases.
    static constexpr float MAX_TUNED_SECONDS = 600.0f;

    explicit Impressions(WeakPtr<MiniGameConfig> config);
    ~Impressions() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float seconds) override;
    unsigned int GetNumRounds() const override { return 0xFFFFFFFFu; }
    bool SupportParallelPlaying() const override { return true; }
    void UpdateControllerConfig() override {}
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_IMPRESSIONS; }
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_SEQUENTIALLY; }
    bool HandlePlayerDone() const override { return false; }
    int UseCameraMoveAtTurnQuit() const override { return 0; }
    ScoreType GetScoreType() const override { return ST_POINTS; }
    void ForceFinish() override;
    // Without a picture (a file with nothing playable) every try is over at once.
    bool IsTryOver() override { return m_currentItem.IsNull() || m_gameplay.IsFinished(); }
    int IsPreRoundFinished() override { return m_timer <= 0.0f ? 1 : 0; }

    void OnInit() override;
    void OnPauseEnter() override;
    void OnPauseLeave() override;
    void OnRoundInitLeave() override;
    void OnRoundQuitEnter() override;
    void OnTryRunEnter() override;
    void OnTryRunUpdate() override;
    void OnTryRunLeave() override;
    void OnPreRoundEnter() override;
    void OnPreRoundUpdate() override;
    void OnPreRoundLeave() override;
    void OnShowQuestionEnter() override;
    void OnShowQuestionUpdate() override;
    void OnShowQuestionLeave() override;
    void OnShowAnswersEnter() override;
    void OnShowAnswersLeave() override;
    void OnShowAnswersCorrect() override;
    void OnShowAnswersWrong() override;
    void OnShowAnswersRetryEnter() override;
    void OnShowAnswersRetryLeave() override;
    void OnShowAnswersCommonEnter() override;
    void OnShowAnswersCommonUpdate() override;
    void OnShowAnswersCommonLeave() override;
    void OnShowResultEnter() override;
    void OnShowResultLeave() override;

    // A tuned time as the game uses it: bounded to 0..MAX_TUNED_SECONDS (reported by name), so
    // that no value of a tuning file (not a number, infinite) keeps a phase running for ever.
    static float TunedSeconds(const Sys::TypedExternalVariable<float>& tunable);

    // For tests.
    WeakPtr<ImpressionsDatabase::Item> GetCurrentItem() const { return m_currentItem; }
    WeakPtr<ImpressionsDatabase::Question> GetCurrentQuestion() const { return m_currentQuestion; }
    unsigned int GetSolution() const;
    QuizShowAnswerWidget& GetShowAnswer() { return m_showAnswer; }
    WiiPointNClickController& GetController() { return m_controller; }
    Base::SimpleSurface& GetPicture() { return m_picture; }
    ImpressionsDatabase& GetDatabase() { return m_database; }
    Sys::Bitfield<unsigned long> GetAiHint() const { return m_aiHint; }
    const PointNClickAI& GetAI() const { return m_ai; }
    float GetTimer() const { return m_timer; }

    static Sys::TypedExternalVariable<float> ms_buzzTime;
    static Sys::TypedExternalVariable<float> ms_impressionTime;
    static Sys::TypedExternalVariable<float> ms_timeToAnswer;
    static Sys::TypedExternalVariable<float> ms_timeToAnswerRetry;
    static Sys::TypedExternalVariable<float> ms_cpuMinBuzzTime;
    static Sys::TypedExternalVariable<float> ms_cpuMaxBuzzTime;
    static Sys::TypedExternalVariable<float> ms_cpuBuzzCurve;
    static Sys::TypedExternalVariable<float> ms_cpuMinSelectionTime;
    static Sys::TypedExternalVariable<float> ms_cpuMaxSelectionTime;
    static Sys::TypedExternalVariable<float> ms_cpuMinSelectionTimeRetry;
    static Sys::TypedExternalVariable<float> ms_cpuMaxSelectionTimeRetry;
    static Sys::TypedExternalVariable<float> ms_cpuCorrectSelectionChance;
    static Sys::TypedExternalVariable<float> ms_cpuWrongHintConsideration;
    static Descriptor ms_descriptor;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    bool IsSinglePlayer() const;
    // The answering player failed: preliminary points and markers of this turn are gone, the
    // others retry and each marker they hold turns into a point.
    void OnShowAnswersWrongOrTimedOut();

    WeakPtr<ImpressionsDatabase::Item> m_currentItem;
    WeakPtr<ImpressionsDatabase::Question> m_currentQuestion;
    float m_timer;
    Sys::Bitfield<unsigned long> m_aiHint;
    int m_wasPictureVisible;
    int m_hasBuzzed;
    ImpressionsDatabase m_database;
    QuizGameGui m_gui;
    WiiPointNClickController m_controller;
    QuizShowAnswerWidget m_showAnswer;
    Base::SimpleSurface m_picture;
    PointNClickAI m_ai;
    Sys::GroupAsyncObject m_loader;
};
} // namespace Game
