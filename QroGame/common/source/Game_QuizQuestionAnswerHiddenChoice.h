// The hidden-choice play pattern of the knowledge minigames: every question has two answers, A
// and B, and every player picks one secretly with the remote's A and B buttons while the question
// is open. A wrong or missing answer earns a cross; four crosses put a player out; the last player
// standing wins. When everyone still in would go out together, nobody leaves and the game turns to
// sudden death. All computer players share one opponent, so they answer alike.
//
// The game answers GetCorrectAnswer for the question it shows.
//
// Threads: main thread only.
#pragma once

#include "Game_HiddenChoiceAI.h"
#include "Game_HiddenChoiceController.h"
#include "Game_QuizGameQuestionAndAnswer.h"

namespace Game
{
class QuizQuestionAnswerHiddenChoice : public QuizGameQuestionAndAnswer
{
public:
    static constexpr unsigned int NO_ANSWER = 0xFFFFFFFFu;
    static constexpr unsigned int ANSWER_A = 0;
    static constexpr unsigned int ANSWER_B = 1;
    static constexpr unsigned int MAX_CROSSES = 4;

    // The target score goes to the quiz base only; the rules here count crosses.
    QuizQuestionAnswerHiddenChoice(WeakPtr<MiniGameConfig> config, unsigned int targetScore);
    ~QuizQuestionAnswerHiddenChoice() override;

    // ANSWER_A or ANSWER_B for the question being shown.
    virtual unsigned int GetCorrectAnswer() = 0;

    // Records the answer; the player is done for this question.
    void SetPlayerAnswer(unsigned int player, unsigned int answer);
    unsigned int GetPlayerAnswer(unsigned int player) const
    {
        return player < MAX_PLAYERS ? m_playerAnswers[player] : NO_ANSWER;
    }
    bool IsAnyPlayerCorrect();
    ScoreType GetScoreType() const override { return ST_CROSS; }

    // The controller first, then the quiz flow with the hooks below.
    void Update(float dt) override;
    void OnRoundInitLeave() override;
    void OnShowQuestionEnter() override;
    void OnShowQuestionUpdate() override;
    void OnShowQuestionLeave() override;
    void OnShowResultEnter() override;
    void OnShowResultLeave() override;

    HiddenChoiceController& GetController() { return m_controller; }
    HiddenChoiceAI& GetAI() { return m_ai; }

protected:
    void BeginLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    // A computer player answers once the shared opponent has; a human with the remote's choice.
    void ReadAnswer(unsigned int player, unsigned int controllerIndex, float dt);

    unsigned int m_playerAnswers[MAX_PLAYERS];
    HiddenChoiceController m_controller;
    HiddenChoiceAI m_ai;
};
} // namespace Game
