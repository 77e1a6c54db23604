/*
 * Runs a quiz round in which one question is put to each player in a turn of his own and all
 * choices are judged together at the end. OnRoundInitLeave takes the question from the stream and
 * clears m_answers; the OnShowQuestion handlers then collect one choice per turn through Chosen,
 * and OnShowResultEnter compares the stored choices with the solution. OnRoundQuitEnter hands the
 * question back, so acquiring and releasing stay paired within a round. A choice of 0 means "none"
 * throughout, and each use of m_currentQuestion allows for it being null.
 */
#include "Game_Term.h"

#include "Game_AudioCommentsManager.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Sys_TunedValue.h"


#include <cfloat>

namespace Game
{
namespace
{
MiniGameServices& TermServices()
{
    return MiniGameServices::Get();
}

} // namespace

Sys::TypedExternalVariable<float> Term::ms_questionTime("Term_QuestionTime", "Time to answer question", 60.0f,
                                                        Sys::AnyFloat());
Sys::TypedExternalVariable<float> Term::ms_resultWaitTime(
    "Term_ResultWaitTime", "Time to wait in result screen before continuing is possible", 2.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Term::ms_cpuMinSelectionTime(
    "Term_AI_MinSelectionTime", "Minimum Time, in seconds,  the AI requires to select an answer", 1.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> Term::ms_cpuMaxSelectionTime(
    "Term_AI_MaxSelectionTime", "Maximum Time, in seconds,  the AI requires to select an answer", 3.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> Term::ms_cpuCorrectSelectionChance(
    "Term_AI_CorrectSelectionChance", "The Chance that the AI will pick correctly (0-1)", 0.5f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Term::ms_cpuWrongHintConsideration(
    "Term_AI_WrongHintConsideration", "How much the AI will consider not picking what is probably wrong (0-1)",
    0.5f, Sys::AnyFloat());

MiniGame::Descriptor Term::ms_descriptor(Options::MINIGAME_TERM, &Term::Create, "Data/Fachwoerter", RESOURCE_GROUP);

// The widget and the content structure receive addresses of members of this object. The game
// therefore keeps ownership, and the pointers hold only as long as the game itself lives.
Term::Term(WeakPtr<MiniGameConfig> config)
    : QuizGameQuestionAndAnswer(config, TARGET_SCORE), m_gui(this), m_questionStream(1), m_answers(),
      m_isFirstTurn(0), m_showAnswer(this)
{
    m_gui.SetConfig(config);
    SetCurrentPlayer(0);
    m_showAnswer.SetPointNClickController(&m_controller);
    // A record whose solution names none of its four answers cannot be played.
    m_questionStream.SetRequiredFields(QuestionDatabase::FOUR_ANSWER_FIELDS, true);
    Content content;
    content.display = &m_gui;
    content.music = "mus_tra_04.fsb";
    content.databaseFile = DATABASE_FILE;
    content.database = &m_questionDatabase;
    content.stream = &m_questionStream;
    content.streamGroup = RESOURCE_GROUP;
    SetContent(content);
}

Term::~Term() {}

MiniGame* Term::Create(WeakPtr<MiniGameConfig> config)
{
    return new Term(config);
}

bool Term::IsComputer(unsigned int player) const
{
    return TermServices().GetPlayer(player).GetCpuPlayer() != 0;
}

void Term::Update(float seconds)
{
    QuizGameQuestionAndAnswer::Update(seconds);
    m_gui.Update(seconds);
    // The controller is updated before m_showAnswer, which was given it in the constructor, so the
    // widget works with this frame's pointing and not the last one's.
    m_controller.Update(seconds);
    m_showAnswer.Update(seconds);
}

// Loading

void Term::BeginLoadImpl()
{
    QuizGameQuestionAndAnswer::BeginLoadImpl();
    m_controller.BeginLoad();
}

void Term::EndLoadImpl()
{
    m_gameWinner = NO_PLAYER;
    QuizGameQuestionAndAnswer::EndLoadImpl();
    // Read when loading ends, so the difficulty's tuning file applied before the load counts.
    const Times times = TunedTimes();
    // The question has no time-out here: its time is never counted down to an end.
    SetQuestionTime(ms_questionTime);
    SetResultWaitTime(times.resultWait);
    SetTimeoutEnabled(0);
    m_ai.SetMinSelectionTime(times.cpuMinSelection);
    m_ai.SetMaxSelectionTime(times.cpuMaxSelection);
    m_ai.SetCorrectSelectionChance(ms_cpuCorrectSelectionChance);
    m_ai.SetWrongSelectionHintConsideration(ms_cpuWrongHintConsideration);
}

// Bounds the three times on each call, so a tuned 90 seconds becomes 60 and a negative time
// becomes 0. EndLoadImpl passes on these values and not the raw variables.
Term::Times Term::TunedTimes()
{
    return Times{Sys::TunedClamp(ms_resultWaitTime, 0.0f, MAX_TUNED_SECONDS),
                 Sys::TunedClamp(ms_cpuMinSelectionTime, 0.0f, MAX_TUNED_SECONDS),
                 Sys::TunedClamp(ms_cpuMaxSelectionTime, 0.0f, MAX_TUNED_SECONDS)};
}

bool Term::IsLoadedImpl()
{
    return QuizGameQuestionAndAnswer::IsLoadedImpl() && m_controller.IsLoaded();
}

void Term::BeginUnloadImpl()
{
    QuizGameQuestionAndAnswer::BeginUnloadImpl();
    m_controller.BeginUnload();
}

void Term::EndUnloadImpl()
{
    QuizGameQuestionAndAnswer::EndUnloadImpl();
}

bool Term::IsUnloadedImpl()
{
    return QuizGameQuestionAndAnswer::IsUnloadedImpl() && m_controller.IsUnloaded();
}

// A round

void Term::OnRoundInitLeave()
{
    if (!m_questionStream.HasQuestions())
    {
        // Nothing can be asked: the game ends without a winner instead of going on for ever.
        QuizGameQuestionAndAnswer::OnRoundInitLeave();
        m_gameWinner = NO_PLAYER;
        ForceFinish();
        return;
    }
    // The same question serves every turn of the round and stays held until OnRoundQuitEnter
    // releases it.
    m_currentQuestion = m_questionStream.AcquireQuestion();
    for (unsigned int& answer : m_answers)
        answer = 0;
    // The widget starts with an empty player set; OnShowQuestionEnter admits the human whose turn
    // it is.
    m_showAnswer.Init(Sys::Bitfield<unsigned long>(0ul),
                      m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetAnswers());
    m_isFirstTurn = 1;
    QuizGameQuestionAndAnswer::OnRoundInitLeave();
}

void Term::OnShowQuestionEnter()
{
    QuizGameQuestionAndAnswer::OnShowQuestionEnter();
    const unsigned int player = GetCurrentPlayer();
    m_gui.SetQuestion(m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetQuestionText());
    m_gui.SetQuestionVisible(1);
    // The recording plays for the first player of the round only. Later turns show the same
    // question silently, and the flag is set again when the next question is acquired.
    if (m_isFirstTurn)
    {
        if (!m_currentQuestion.IsNull() && m_currentQuestion->HasAudio())
            m_currentQuestion->GetAudio()->Play();
        m_isFirstTurn = 0;
    }
    // A computer player is not entered in the widget's player set, so no pointing can answer for
    // him; his choice comes from m_ai. For a human only his own bit is set: player 2 gives 1 << 2
    // = 4.
    if (IsComputer(player))
    {
        const int solution = m_currentQuestion.IsNull() ? 0 : m_currentQuestion->GetSolutionAsInt();
        m_ai.InitSelection(static_cast<unsigned int>(solution), Sys::Bitfield<unsigned long>(0ul));
    }
    else
        m_showAnswer.SetPlayers(Sys::Bitfield<unsigned long>(1ul << player));
    m_showAnswer.SetVisible(1);
    // Drops an answer left from the previous turn, which would otherwise count for this player at
    // once.
    m_controller.ResetAnswer();
    m_sfxQuestion00.Play();
    m_humanTime = 0.0f;
}

// Taking the player out of the turn is what makes OnShowQuestionUpdate return early from then on,
// so a choice is stored once per turn. An answer of 0 records a pass.
void Term::Chosen(unsigned int player, unsigned int answer)
{
    m_answers[player] = answer;
    GetPlayer(player)->SetPlayingThisTurn(0);
    SetPlayerDone(player, 1);
}

void Term::OnShowQuestionUpdate()
{
    QuizGameQuestionAndAnswer::OnShowQuestionUpdate();
    const unsigned int player = GetCurrentPlayer();
    // Nothing is left to do once Chosen has run for this player.
    if (!GetPlayer(player)->IsPlayingThisTurn())
        return;
    if (IsComputer(player))
    {
        m_ai.Update(TermServices().GetUpdateTime());
        if (!m_ai.HasSelected())
            return;
        // The widget is told as well as m_answers, because ShowPlayerAnswers later reveals the
        // choices from the widget.
        m_showAnswer.SetPlayerAnswered(player, m_ai.GetSelection());
        Chosen(player, m_ai.GetSelection());
    }
    else if (m_showAnswer.HasPlayerAnswered(player))
        Chosen(player, m_showAnswer.GetPlayerAnswer(player));
    else if ((m_humanTime += TermServices().GetUpdateTime()) >= HUMAN_ANSWER_LIMIT)
        Chosen(player, 0);
}

void Term::OnShowQuestionLeave()
{
    QuizGameQuestionAndAnswer::OnShowQuestionLeave();
    // Ends the selection begun in OnShowQuestionEnter, under the same condition, so the two stay
    // paired.
    if (IsComputer(GetCurrentPlayer()))
        m_ai.QuitSelection();
    for (unsigned int answer = 1; answer <= QuizShowAnswerWidget::NUM_ANSWERS; ++answer)
        m_showAnswer.SetButtonStatus(answer, QuizGameGui::BS_NORMAL);
    // Each player chooses without seeing the earlier players' choices.
    m_showAnswer.SetPlayers(Sys::Bitfield<unsigned long>(0ul));
    m_showAnswer.SetVisible(0);
    m_gui.SetQuestionVisible(0);
}

void Term::OnShowResultEnter()
{
    QuizGameQuestionAndAnswer::OnShowResultEnter();
    MiniGameServices& services = TermServices();
    const unsigned int solution =
        static_cast<unsigned int>(m_currentQuestion.IsNull() ? 0 : m_currentQuestion->GetSolutionAsInt());
    m_showAnswer.SetButtonStatus(solution, QuizGameGui::BS_CORRECT);
    for (unsigned int i = 0; i < GetNumPlayers() && i < MAX_PLAYERS; ++i)
    {
        // Clears the mark set by Chosen, also for slots that are not playing.
        SetPlayerDone(i, 0);
        if (!GetPlayer(i)->IsPlaying())
            continue;
        // A pass is skipped before the comparison and brings neither score nor sound. With
        // solution 3 and answers 3, 1 and 0, the first player scores a point, the second has
        // answer 1 marked wrong, and the third is left alone.
        const unsigned int answer = m_answers[i];
        if (answer == 0)
            continue;
        if (answer == solution)
        {
            services.PlayApplause();
            GetPlayer(i)->AddScore(1);
            m_sfxRightanswer00.Play();
            services.SetSignal(AudioCommentsManager::S_GAME_RIGHT_ANSWER);
            PlayPlayerWin(i);
        }
        else
        {
            m_showAnswer.SetButtonStatus(answer, QuizGameGui::BS_WRONG);
            m_sfxWronganswer00.Play();
            services.SetSignal(AudioCommentsManager::S_GAME_WRONG_ANSWER);
            PlayPlayerLost(i);
        }
    }
    // Comes after the loop, when the solution and every wrong choice have their button status.
    m_showAnswer.ShowPlayerAnswers();
    m_showAnswer.SetVisible(1);
    m_gui.SetQuestionVisible(1);
}

void Term::OnShowResultLeave()
{
    QuizGameQuestionAndAnswer::OnShowResultLeave();
    m_showAnswer.SetVisible(0);
    m_gui.SetQuestionVisible(0);
}

void Term::OnTryRunLeave()
{
    m_gui.SetQuestionVisible(0);
    QuizGameQuestionAndAnswer::OnTryRunLeave();
}

void Term::OnRoundQuitEnter()
{
    // The widget was initialised with this question's answers, so it quits before the question
    // goes back to the stream.
    m_showAnswer.Quit();
    m_questionStream.ReleaseQuestion(m_currentQuestion);
    m_currentQuestion = nullptr;
    QuizGameQuestionAndAnswer::OnRoundQuitEnter();
}
} // namespace Game
