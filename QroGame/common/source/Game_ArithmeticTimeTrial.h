// Mental arithmetic as a time trial (party and arena): each player in turn solves as many
// expressions as the turn time allows, each right value scoring the expression's points; the
// difficulty starts again at two operators with every turn. Created by the game's registry
// entry outside the duel (Game_Arithmetic.cpp).
//
// Threads: main thread only.
#pragma once

#include "Game_Arithmetic.h"
#include "Game_QuizGameTimeTrial.h"

#include "Sys_ExternalVariable.h"

namespace Game
{
class ArithmeticTimeTrial : public QuizGameTimeTrial
{
public:
    explicit ArithmeticTimeTrial(WeakPtr<MiniGameConfig> config);
    ~ArithmeticTimeTrial() override;

    void Update(float seconds) override;
    unsigned int GetNumRounds() const override { return 1; }
    unsigned int GetNumTurns() const override { return 1; }
    void UpdateControllerConfig() override {}
    MiniGameBaseGui* GetGui() override { return &m_logic.GetGui(); }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_ARITHMETIC; }
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_RANDOM; }

    void OnInit() override;
    void OnQuit() override;
    void OnTryRunEnter() override;
    void OnTryRunLeave() override;
    void OnTryQuitEnter() override;
    void OnInitialCountdownEnter() override;
    void OnInitialCountdownUpdate() override;
    void OnInitialCountdownLeave() override;
    void OnShowQuestionEnter() override;
    void OnShowQuestionStart() override;
    void OnShowQuestionUpdate() override;
    void OnShowQuestionLeave() override;
    void OnShowResultEnter() override;
    void OnShowResultLeave() override;
    void OnTurnFinished() override;

    Arithmetic& GetLogic() { return m_logic; }

    static Sys::TypedExternalVariable<float> ms_turnTime;
    static Sys::TypedExternalVariable<float> ms_initialCountdownTime;
    static Sys::TypedExternalVariable<float> ms_showAnswerTime;
    static Sys::TypedExternalVariable<float> ms_afterAnswerWaitTime;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;

private:
    bool IsComputer(unsigned int player) const;

    Arithmetic m_logic;
    float m_turnTimer;
};
} // namespace Game
