// Mental arithmetic as a buzzer duel: an expression is shown, the first player to buzz dials its
// value alone; a right value scores 1, a wrong one or none in time gives the other player 1.
// First to 7 wins. Created by the game's registry entry in the duel (Game_Arithmetic.cpp).
//
// Threads: main thread only.
#pragma once

#include "Game_Arithmetic.h"
#include "Game_PointNClickAI.h"
#include "Game_QuizGameQuestionThenAnswer.h"
#include "Game_WiiPointNClickController.h"

#include "Sys_ExternalVariable.h"

namespace Game
{
class ArithmeticQuestionThenAnswer : public QuizGameQuestionThenAnswer
{
public:
    static constexpr unsigned int TARGET_SCORE = 7;
    static constexpr float CAMERA_BLEND_TIME = 2.0f;

    explicit ArithmeticQuestionThenAnswer(WeakPtr<MiniGameConfig> config);
    ~ArithmeticQuestionThenAnswer() override;

    void Update(float seconds) override;
    unsigned int GetNumRounds() const override { return 0xFFFFFFFFu; }
    unsigned int GetNumTurns() const override { return 1; }
    bool SupportParallelPlaying() const override { return true; }
    void UpdateControllerConfig() override {}
    MiniGameBaseGui* GetGui() override { return &m_logic.GetGui(); }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_ARITHMETIC; }
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_RANDOM; }
    ScoreType GetScoreType() const override { return ST_POINTS; }

    void OnInit() override;
    void OnQuit() override;
    void OnTryRunEnter() override;
    void OnTryRunLeave() override;
    void OnTryQuitLeave() override;
    void OnShowQuestionEnter() override;
    void OnShowQuestionUpdate() override;
    void OnShowQuestionLeave() override;
    void OnShowAnswersEnter() override;
    void OnShowAnswersUpdate() override;
    void OnShowAnswersLeave() override;
    void OnShowResultEnter() override;
    void OnShowResultLeave() override;

    Arithmetic& GetLogic() { return m_logic; }
    WiiPointNClickController& GetController() { return m_controller; }

    static Sys::TypedExternalVariable<float> ms_cpuMinBuzzTime;
    static Sys::TypedExternalVariable<float> ms_cpuMaxBuzzTime;
    static Sys::TypedExternalVariable<float> ms_cpuBuzzCurve;
    static Sys::TypedExternalVariable<float> ms_showQuestionTime;
    static Sys::TypedExternalVariable<float> ms_showAnswerTime;
    static Sys::TypedExternalVariable<float> ms_showResultTime;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

private:
    bool IsComputer(unsigned int player) const;

    Arithmetic m_logic;
    WiiPointNClickController m_controller;
    PointNClickAI m_ai;
};
} // namespace Game
