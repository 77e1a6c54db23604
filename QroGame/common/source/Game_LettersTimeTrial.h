// Letter counting as a time trial (party and arena): each player in turn counts as many spoken
// words as the turn time allows, a right count scoring twice the letters less the seconds taken
// (at least 1); every turn starts at the easiest level. Created by the game's registry entry
// outside the duel (Game_Letters.cpp).
//
// Threads: main thread only.
#pragma once

#include "Game_Letters.h"
#include "Game_QuizGameTimeTrial.h"

#include "Sys_ExternalVariable.h"

namespace Game
{
class LettersTimeTrial : public QuizGameTimeTrial
{
public:
    explicit LettersTimeTrial(WeakPtr<MiniGameConfig> config);
    ~LettersTimeTrial() override;

    void Update(float seconds) override;
    unsigned int GetNumRounds() const override { return 1; }
    unsigned int GetNumTurns() const override { return 1; }
    void UpdateControllerConfig() override {}
    MiniGameBaseGui* GetGui() override { return &m_logic.GetGui(); }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_LETTERS; }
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
    void OnShowResultUpdate() override;
    void OnShowResultLeave() override;
    void OnTurnFinished() override;

    Letters& GetLogic() { return m_logic; }

    static Sys::TypedExternalVariable<float> ms_turnTime;
    static Sys::TypedExternalVariable<float> ms_initialCountdownTime;
    static Sys::TypedExternalVariable<float> ms_showAnswerTime;
    static Sys::TypedExternalVariable<float> ms_afterAnswerWaitTime;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;

private:
    bool IsComputer(unsigned int player) const;

    Letters m_logic;
    unsigned int m_lastCountdownValue;
    float m_turnTimer;
};
} // namespace Game
