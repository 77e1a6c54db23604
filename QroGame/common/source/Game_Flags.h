// The flag quiz. A flag waves in the studio with the question's picture as its cloth; the first
// player to buzz picks one of four countries. A right buzz is worth a point (two with a
// double-points marker); a wrong answer or none in time gives the others a retry, in which a
// right answer earns a marker for a later question. First to "Flags_MaxScore" wins, with the
// quiz base's tie and sudden-death rules.
//
// Reached only through its registry entry (identifier 4). Main thread only.
#pragma once

#include "Game_FlagsGui.h"
#include "Game_PointNClickAI.h"
#include "Game_QuestionDatabase.h"
#include "Game_QuestionStream.h"
#include "Game_QuizGameQuestionThenAnswer.h"
#include "Game_QuizShowAnswerWidget.h"
#include "Game_WiiPointNClickController.h"

#include "Sys_ExternalVariable.h"

namespace Ogre
{
class AnimationState;
class Entity;
class SceneNode;
} // namespace Ogre

namespace Game
{
class Flags : public QuizGameQuestionThenAnswer
{
public:
    static constexpr const char* RESOURCE_GROUP = "Flaggen";
    static constexpr const char* DATABASE_FILE = "fla.qdb";
    static constexpr const char* SCENE_FILE = "spiel_flaggen.scene";
    static constexpr const char* FLAG_NAME = "Spiel_flaggen_flagge";
    static constexpr const char* FLAG_ANIMATION = "wehen";
    static constexpr const char* FLAG_MATERIAL = "flaggen_material";
    static constexpr float RESULT_TIME = 2.0f;

    explicit Flags(WeakPtr<MiniGameConfig> config);
    ~Flags() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    Options::MiniGames GetGameID() const override { return Options::MINIGAME_FLAGS; }
    unsigned int GetNumRounds() const override { return 0xFFFFFFFFu; }
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_SEQUENTIALLY; }
    ScoreType GetScoreType() const override { return ST_POINTS; }
    bool SupportParallelPlaying() const override { return true; }
    bool HandleResultEvaluation() const override { return false; }
    bool HandlePlayerDone() const override { return false; }
    int UseCameraMoveAtTurnQuit() const override { return 0; }
    unsigned int GetNumRemainingPlayers() const override;
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    void UpdateControllerConfig() override {}

    void Update(float seconds) override;
    void OnInit() override;
    void OnGameRunEnter() override;
    void OnGameRunLeave() override;

    void OnRoundInitLeave() override;
    void OnTryRunEnter() override;
    void OnTryRunLeave() override;
    void OnTryQuitLeave() override;
    void OnRoundQuitEnter() override;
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

    // The tuned phase times and the target as the game uses them: times bounded to
    // 0.1..MAX_TUNED_SECONDS, the target to 1..MAX_TUNED_SCORE (reported by name), so that no
    // value of a tuning file keeps a question open for ever or makes the game unwinnable.
    struct Tuned
    {
        float buzzTime;
        float timeToAnswer;
        unsigned int maxScore;
    };
    static constexpr float MAX_TUNED_SECONDS = 600.0f;
    static constexpr int MAX_TUNED_SCORE = 9999;
    static Tuned TunedValues();

    // For tests.
    WeakPtr<QuestionLoader> GetCurrentQuestion() const { return m_currentQuestion; }
    QuizShowAnswerWidget& GetShowAnswer() { return m_showAnswer; }
    PointNClickAI& GetAI() { return m_ai; }
    WiiPointNClickController& GetController() { return m_controller; }
    Ogre::Entity* GetFlagEntity() const { return m_pFlagEntity; }
    Ogre::AnimationState* GetFlagAnimation() const { return m_pFlagAnimation; }
    Sys::Bitfield<unsigned long> GetWrongHint() const { return m_wrongHint; }
    // The answer (1..4, game order) a player gave on this question; 0 for none.
    unsigned int GetAnswer(unsigned int player) const;

    static Sys::TypedExternalVariable<float> m_buzzTime;
    static Sys::TypedExternalVariable<float> m_timeToAnswer;
    static Sys::TypedExternalVariable<int> m_maxScore;
    static Sys::TypedExternalVariable<float> ms_cpuMinBuzzTime;
    static Sys::TypedExternalVariable<float> ms_cpuMaxBuzzTime;
    static Sys::TypedExternalVariable<float> ms_cpuBuzzCurve;
    static Sys::TypedExternalVariable<float> ms_cpuMinSelectionTime;
    static Sys::TypedExternalVariable<float> ms_cpuMaxSelectionTime;
    static Sys::TypedExternalVariable<float> ms_cpuCorrectSelectionChance;
    static Sys::TypedExternalVariable<float> ms_cpuWrongHintConsideration;
    static Descriptor ms_descriptor;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    bool IsComputer(unsigned int player) const;
    unsigned int Solution() const;
    // The buzz of `player`: it alone plays this turn, worth 1 until judged.
    void Buzz(unsigned int player);
    // The buzzing player was wrong or gave no answer: the others retry.
    void WrongOrTimedOut();

    WeakPtr<QuestionLoader> m_currentQuestion;
    Ogre::Entity* m_pFlagEntity;
    Ogre::SceneNode* m_pFlagNode;
    Ogre::AnimationState* m_pFlagAnimation;
    int m_flagWasVisible;
    Sys::Bitfield<unsigned long> m_wrongHint;
    int m_hasBuzzed;
    // The wrong-or-timed-out handling ran for this question's answer phase.
    int m_wrongHandled;
    QuestionDatabase m_questionDatabase;
    QuestionStream m_questionStream;
    FlagsGui m_gui;
    WiiPointNClickController m_controller;
    Base::AsyncOgreResource m_flagSceneLoader;
    QuizShowAnswerWidget m_showAnswer;
    PointNClickAI m_ai;
};
} // namespace Game
