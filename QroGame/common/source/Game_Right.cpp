/*
 * Runs a true-or-false question on top of the hidden-choice base class: the hooks call the base's
 * version and add the statement's text, sound and lifetime. A question is taken from the stream as
 * the round's init ends, kept in m_currentQuestion while it is shown and resolved, and given back
 * when the round quits. The pointer can be null, so the code tests it before reading from it.
 * Tuned bounds the adjustable values, and EndLoadImpl hands them to the base and its AI.
 */
#include "Game_Right.h"

#include "Game_MiniGameServices.h"

#include "Sys_Debug.h"
#include "Sys_TunedValue.h"

#include <cfloat>
#include <climits>
#include <cstdlib>

namespace Game
{

Sys::TypedExternalVariable<float> Right::ms_questionTime("Right_QuestionTime", "Time to answer question", 5.0f,
                                                         Sys::AnyFloat());
Sys::TypedExternalVariable<float> Right::ms_resultWaitTime(
    "Right_ResultWaitTime", "Time to wait in result screen before continuing is possible", 4.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<int> Right::ms_cpuRightAnswerChance(
    "Right_AI_RightAnswerChance", "Chance, in percent, of the easy CPU answering correctly", 50, Sys::AnyInt());
Sys::TypedExternalVariable<float> Right::ms_cpuTimeToAnswer(
    "Right_AI_TimeToAnswer", "How long, in seconds, the AI player takes to answer", 1.0f, Sys::AnyFloat());

MiniGame::Descriptor Right::ms_descriptor(Options::MINIGAME_RIGHT, &Right::Create, "Data/Stimmts", RESOURCE_GROUP);

Right::Right(WeakPtr<MiniGameConfig> config)
    : QuizQuestionAnswerHiddenChoice(config, TARGET_SCORE), m_gui(this), m_questionStream(1), m_isFirstTurn(0)
{
    m_gui.SetConfig(config);
    m_gui.Init("GUI_Stimmts.gfx", "Scaleform");
    // A statement needs its text and its solution; the resolution is shown only for a false one.
    m_questionStream.SetRequiredFields((1u << QDBF_QUESTION) | (1u << QDBF_SOLUTION));
    // The base works on this object's own display, database and stream through these pointers, so
    // they must stay members that live as long as the game does.
    Content content;
    content.display = &m_gui;
    content.music = "mus_tra_08.fsb";
    content.databaseFile = DATABASE_FILE;
    content.database = &m_questionDatabase;
    content.stream = &m_questionStream;
    content.streamGroup = RESOURCE_GROUP;
    SetContent(content);
}

Right::~Right() {}

MiniGame* Right::Create(WeakPtr<MiniGameConfig> config)
{
    return new Right(config);
}

Right::Tuning Right::Tuned()
{
    Tuning tuning;
    tuning.questionTime = Sys::TunedClamp(static_cast<float>(ms_questionTime), 0.0f, MAX_TUNED_SECONDS,
                                          "Right_QuestionTime");
    tuning.resultWait = Sys::TunedClamp(static_cast<float>(ms_resultWaitTime), 0.0f, MAX_TUNED_SECONDS,
                                        "Right_ResultWaitTime");
    // The tuning holds a percentage while the AI wants a fraction: 50 becomes 0.5, and 150 is
    // first held at 100 and becomes 1.0.
    tuning.cpuRightChance =
        static_cast<float>(Sys::TunedClamp(static_cast<int>(ms_cpuRightAnswerChance), 0, 100,
                                           "Right_AI_RightAnswerChance")) /
        100.0f;
    tuning.cpuTimeToAnswer = Sys::TunedClamp(static_cast<float>(ms_cpuTimeToAnswer), 0.0f, MAX_TUNED_SECONDS,
                                             "Right_AI_TimeToAnswer");
    return tuning;
}

unsigned int Right::AnswerOfSolution(const char* solution)
{
    // atoi reads leading digits and gives 0 for other text, so "1" means A, while "0", "abc" and a
    // null text mean B.
    return solution && std::atoi(solution) != 0 ? ANSWER_A : ANSWER_B;
}

unsigned int Right::GetCorrectAnswer()
{
    return m_currentQuestion.IsNull() ? ANSWER_A : AnswerOfSolution(m_currentQuestion->GetSolutionText());
}

void Right::Update(float seconds)
{
    QuizQuestionAnswerHiddenChoice::Update(seconds);
    m_gui.Update(seconds);
}

void Right::EndLoadImpl()
{
    m_gui.SetQuestionVisible(0);
    m_gameWinner = NO_PLAYER;
    QuizQuestionAnswerHiddenChoice::EndLoadImpl();
    // Read when loading ends, so that the difficulty's tuning file applied before the load counts.
    const Tuning tuning = Tuned();
    SetQuestionTime(tuning.questionTime);
    SetResultWaitTime(tuning.resultWait);
    // The question stays open until every player has answered.
    SetTimeoutEnabled(0);
    // With a minimum of 0 the tuned value is the upper end of the computer's answer time, 1 second
    // by default.
    GetAI().SetMinAnswerTime(0.0f);
    GetAI().SetMaxAnswerTime(tuning.cpuTimeToAnswer);
    GetAI().SetCorrectAnswerChance(tuning.cpuRightChance);
}

// A round

void Right::OnRoundInitLeave()
{
    // Acquired before the base's hook runs, so that the new question is in place for whatever
    // follows. The flag below is set once a round and makes the first display of the statement the
    // one that is read out.
    m_currentQuestion = m_questionStream.AcquireQuestion();
    m_isFirstTurn = 1;
    QuizQuestionAnswerHiddenChoice::OnRoundInitLeave();
}

void Right::OnShowQuestionEnter()
{
    QuizQuestionAnswerHiddenChoice::OnShowQuestionEnter();
    m_gui.SetQuestion(m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetQuestionText());
    m_gui.SetQuestionVisible(1);
    // Players sharing a remote answer by turns: the statement is read out in the first only.
    if (m_isFirstTurn)
    {
        if (!m_currentQuestion.IsNull() && m_currentQuestion->HasAudio())
            m_currentQuestion->GetAudio()->Play();
        // Cleared even when the statement has no audio, so the flag always means that the question
        // has been shown once in this round.
        m_isFirstTurn = 0;
    }
}

void Right::OnShowQuestionLeave()
{
    m_gui.SetAnswersVisible(0);
    m_gui.SetQuestionVisible(0);
    QuizQuestionAnswerHiddenChoice::OnShowQuestionLeave();
}

void Right::OnShowResultEnter()
{
    QuizQuestionAnswerHiddenChoice::OnShowResultEnter();
    m_gui.SetQuestionVisible(1);
    m_gui.SetAnswersVisible(1);
    // After a true statement its own text is shown again; after a false one the answer text with
    // index 1 takes its place. Without a question GetCorrectAnswer gives A, so the first branch
    // runs and passes a null text to the display.
    if (GetCorrectAnswer() == ANSWER_A)
    {
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "Question was True\n");
        m_gui.SetQuestion(m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetQuestionText());
    }
    else
    {
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "Question was False\n");
        m_gui.SetQuestion(m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetAnswerText(1));
    }
    // One correct player is enough for the applause and the right-answer sound; the wrong-answer
    // sound means that nobody was correct.
    if (IsAnyPlayerCorrect())
    {
        MiniGameServices::Get().PlayApplause();
        m_sfxRightanswer00.Play();
    }
    else
        m_sfxWronganswer00.Play();
}

void Right::OnShowResultLeave()
{
    m_gui.SetQuestionVisible(0);
    QuizQuestionAnswerHiddenChoice::OnShowResultLeave();
}

void Right::OnRoundQuitEnter()
{
    QuizQuestionAnswerHiddenChoice::OnRoundQuitEnter();
    // Counterpart of AcquireQuestion in OnRoundInitLeave. The question is handed back first and
    // the pointer cleared after it, so no later hook reads a question that belongs to the stream
    // again.
    m_questionStream.ReleaseQuestion(m_currentQuestion);
    m_currentQuestion = nullptr;
}
} // namespace Game
