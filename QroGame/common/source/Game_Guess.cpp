/*
 * Runs one estimation question per round, with the players' turns linked by m_playerAnswers.
 * OnRoundInitLeave acquires the question, which the turns share until OnRoundQuitEnter releases
 * it. In a turn the estimate comes from onValueEntered, the numeric opponent or the human time
 * limit, and OnShowQuestionUpdate takes a value of 0 or more as the end of that turn.
 * OnShowResultEnter then hands the collected estimates to FindClosest and scores the winner. The
 * hooks only request the dial's visibility; Update sends it to the movie.
 */
#include "Game_Guess.h"

#include "Game_AudioCommentsManager.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"


#include "Sys_Debug.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Game
{
namespace
{
MiniGameServices& GuessServices()
{
    return MiniGameServices::Get();
}

// Takes a long long so that a parsed number is bounded before it is narrowed to int: -7 gives 0
// and 123456 gives 99999.
int GuessClampEstimate(long long value)
{
    return value < 0 ? 0 : (value > Guess::MAX_ESTIMATE ? Guess::MAX_ESTIMATE : static_cast<int>(value));
}
} // namespace

MiniGame::Descriptor Guess::ms_descriptor(Options::MINIGAME_GUESS, &Guess::Create, "Data/Schaetzen", RESOURCE_GROUP);

Guess::Guess(WeakPtr<MiniGameConfig> config)
    : QuizGameQuestionAndAnswer(config, TARGET_SCORE), m_gui(this), m_questionStream(1), m_ai(&m_gui),
      m_isFirstTurn(0), m_numericInputFuckupTimer(0.0f), m_wantedNumericInputFuckupVisible(0),
      m_valueEnteredDelegate("stellenreglerValue", *this, &Guess::onValueEntered)
{
    // -1 marks a slot without an estimate; 0 cannot, since it is a valid position of the dial.
    for (int& answer : m_playerAnswers)
        answer = -1;
    m_gui.SetConfig(config);
    m_gui.Init("GUI_Schaetzen.gfx", "Scaleform");
    m_ai.SetNumDigits(DIAL_DIGITS);
    SetResultWaitTime(RESULT_WAIT_TIME);
    SetTimeoutEnabled(0);
    // OnShowQuestionEnter plays the question's audio itself, in the first turn of a round only.
    SetDisableQuestionAudio(1);
    Content content;
    content.display = &m_gui;
    content.music = "mus_tra_06.fsb";
    content.databaseFile = DATABASE_FILE;
    content.database = &m_questionDatabase;
    content.stream = &m_questionStream;
    content.streamGroup = RESOURCE_GROUP;
    SetContent(content);
}

Guess::~Guess() {}

MiniGame* Guess::Create(WeakPtr<MiniGameConfig> config)
{
    return new Guess(config);
}

bool Guess::IsComputer(unsigned int player) const
{
    return GuessServices().GetPlayer(player).GetCpuPlayer() != 0;
}

int Guess::TrueValue() const
{
    return m_currentQuestion.IsNull() ? 0 : m_currentQuestion->GetAnswerAsInt(1);
}

// The dial changes when the wanted state differs from the shown one and the delay has run out.
// After a change, an opposite wish 0.2 s later waits another 0.3 s, and a wish taken back in that
// time sends nothing. The timer keeps falling below zero, so a change after a long pause is
// immediate.
void Guess::Update(float seconds)
{
    QuizGameQuestionAndAnswer::Update(seconds);
    m_numericInputFuckupTimer -= seconds;
    if ((m_gui.GetNumericInputButtonFuckupBullshitHackVisible() != 0) != (m_wantedNumericInputFuckupVisible != 0) &&
        m_numericInputFuckupTimer <= 0.0f)
    {
        m_gui.SetNumericInputVisible(m_wantedNumericInputFuckupVisible);
        m_numericInputFuckupTimer = DIAL_VISIBILITY_DELAY;
    }
    m_gui.Update(seconds);
}

int Guess::ReadEstimate(const GFxValue& value)
{
    // Text without leading digits gives 0 and text after the digits is ignored, so "12a" is 12. A
    // number too large for strtoll saturates there and ends up as MAX_ESTIMATE.
    if (value.IsString())
        return GuessClampEstimate(std::strtoll(value.GetString(), nullptr, 10));
    if (value.IsNumber())
    {
        const double number = value.GetNumber();
        // Clamped before it becomes an integer: a number beyond the range (or not a number)
        // must not make the conversion undefined.
        if (!(number > 0.0))
            return 0;
        return number >= MAX_ESTIMATE ? MAX_ESTIMATE : static_cast<int>(number);
    }
    SYS_ASSERT(false, "Invalid Value type received from GUI");
    return 0;
}

u32 Guess::onValueEntered(void* params) const
{
    const GFxParameters* parameters = static_cast<const GFxParameters*>(params);
    if (!parameters || parameters->argCount != 1 || !parameters->args)
        return 0;
    // The method is const but has to store the estimate; the write is valid as long as the Guess
    // object itself was not created const.
    Guess* self = const_cast<Guess*>(this);
    const unsigned int player = GetCurrentPlayer();
    if (player < MAX_PLAYERS)
        self->m_playerAnswers[player] = ReadEstimate(parameters->args[0]);
    return 0;
}

// Keeps the smallest distance so far and drops the winner when another slot equals it. With a true
// value of 100, estimates 90 and 110 tie at 10 and give NO_PLAYER, but a following 95 lowers the
// best to 5 and wins. An empty player mask also gives NO_PLAYER.
unsigned long Guess::FindClosest(const int* estimates, unsigned long players, int value)
{
    // 64 bits: the distance between two ints does not fit one.
    uint64_t best = UINT64_MAX;
    unsigned long winner = NO_PLAYER;
    for (unsigned long i = 0; i < MAX_PLAYERS; ++i)
    {
        if (!(players & (1ul << i)))
            continue;
        const int64_t difference = static_cast<int64_t>(estimates[i]) - value;
        const uint64_t distance = static_cast<uint64_t>(difference < 0 ? -difference : difference);
        if (distance < best)
        {
            best = distance;
            winner = i;
        }
        else if (distance == best)
            winner = NO_PLAYER;
    }
    return winner;
}

// Loading

void Guess::EndLoadImpl()
{
    QuizGameQuestionAndAnswer::EndLoadImpl();
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (GetPlayer(i)->IsPlaying())
            GetPlayer(i)->ActionChillOut();
    }
    m_wantedNumericInputFuckupVisible = 0;
    m_numericInputFuckupTimer = 0.0f;
}

// A round

void Guess::OnRoundInitLeave()
{
    // The question may be null, so the hooks that use it test IsNull first.
    m_currentQuestion = m_questionStream.AcquireQuestion();
    m_isFirstTurn = 1;
    QuizGameQuestionAndAnswer::OnRoundInitLeave();
}

void Guess::OnPreRoundEnter()
{
    m_gui.SetQuestion(m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetQuestionText());
    m_gui.SetQuestionVisible(1);
}

void Guess::OnShowQuestionEnter()
{
    QuizGameQuestionAndAnswer::OnShowQuestionEnter();
    MiniGameServices& services = GuessServices();
    const unsigned int player = GetCurrentPlayer();
    const bool computer = IsComputer(player);
    m_gui.InitNumericInputButtonFuckupBullshitHack(computer);
    if (computer)
    {
        // The opponent's dial holds five digits: its target stays within them.
        m_ai.Init(static_cast<unsigned int>(GuessClampEstimate(TrueValue())));
    }
    else
    {
        m_gui.SetNumericInputButtonsVisible(1);
        m_gui.SetNumericInputAnswerButtonEnabled(1);
        services.SetActivePlayerPointers(1ul << player);
        m_gui.Subscribe(m_valueEnteredDelegate);
    }
    ShowPlayerCamera(player, 1.0f);
    GetPlayer(player)->SetPlayingThisTurn(1);
    GetPlayer(player)->ActionPrepareToPlay();
    // Clears the estimate of the previous round; if it stayed, the next OnShowQuestionUpdate would
    // end this turn at once with the old number.
    m_playerAnswers[player] = -1;
    m_humanTime = 0.0f;
    SetNumericInputVisible(1);
    m_gui.SetNumericInputValue(0);
    m_gui.SetQuestion(m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetQuestionText());
    m_gui.SetQuestionVisible(1);
    // OnTurnQuitEnter clears m_isFirstTurn, so later players of the round see the text without
    // hearing the audio again.
    if (m_isFirstTurn && !m_currentQuestion.IsNull() && m_currentQuestion->HasAudio())
        m_currentQuestion->GetAudio()->Play();
}

void Guess::OnShowQuestionUpdate()
{
    QuizGameQuestionAndAnswer::OnShowQuestionUpdate();
    const unsigned int player = GetCurrentPlayer();
    // The flag is cleared when the estimate is in, so the buzz animation and SetPlayerDone run
    // once per turn even if further updates follow.
    if (!GetPlayer(player)->IsPlayingThisTurn())
        return;
    if (IsComputer(player))
    {
        // A false result means the opponent has settled on its number, and only then is the answer
        // read. The human clock in the other branch advances only while no estimate has been
        // entered.
        if (!m_ai.Update(GuessServices().GetUpdateTime()))
            m_playerAnswers[player] = static_cast<int>(m_ai.GetAnswer());
    }
    else if (m_playerAnswers[player] < 0 &&
             (m_humanTime += GuessServices().GetUpdateTime()) >= HUMAN_ANSWER_LIMIT)
        m_playerAnswers[player] = 0;
    if (m_playerAnswers[player] >= 0)
    {
        GetPlayer(player)->AnimateBuzz();
        GetPlayer(player)->SetPlayingThisTurn(0);
        SetPlayerDone(player, 1);
    }
}

void Guess::OnShowQuestionLeave()
{
    MiniGameServices& services = GuessServices();
    const unsigned int player = GetCurrentPlayer();
    ShowGameCamera(1.0f);
    services.SetActivePlayerPointers(0);
    char text[16];
    std::snprintf(text, sizeof text, "%i", m_playerAnswers[player]);
    m_gui.SetScore(player, text);
    if (IsComputer(player))
        m_ai.Quit();
    else
    {
        m_gui.SetNumericInputButtonsVisible(0);
        m_gui.SetNumericInputAnswerButtonEnabled(0);
        // Matches the Subscribe in OnShowQuestionEnter, which is made for human players only; both
        // sides must keep the same condition.
        m_gui.Unsubscribe(m_valueEnteredDelegate);
    }
    // After the last turn the dial stays up, because OnShowResultEnter shows the true value on it;
    // OnShowResultLeave hides it.
    if (!IsLastShowQuestion())
        SetNumericInputVisible(0);
    QuizGameQuestionAndAnswer::OnShowQuestionLeave();
}

void Guess::OnTurnQuitEnter()
{
    QuizGameQuestionAndAnswer::OnTurnQuitEnter();
    m_isFirstTurn = 0;
}

void Guess::OnShowResultEnter()
{
    MiniGameServices& services = GuessServices();
    const int value = TrueValue();
    // Bit i stands for slot i. The mask keeps slots that are not playing out of both the
    // comparison and the win or lose reactions.
    unsigned long playing = 0;
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        SetPlayerDone(i, 0);
        if (GetPlayer(i)->IsPlaying())
            playing |= 1ul << i;
    }
    m_gui.SetNumericInputButtonFuckupBullshitHackEnabled();
    m_gui.SetNumericInputColor(QuizGameGui::NIC_GREEN);
    // Only the displayed number is clamped to the dial. FindClosest gets the unclamped value, so a
    // true value of 150000 shows as 99999 while an estimate of 99999 is still 50001 away.
    m_gui.SetNumericInputValue(static_cast<unsigned int>(GuessClampEstimate(value)));
    m_sfxRightanswer00.Play();
    const unsigned long winner = FindClosest(m_playerAnswers, playing, value);
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (!(playing & (1ul << i)))
            continue;
        // On a tie winner is NO_PLAYER, so no slot matches and every playing player gets the
        // wrong-answer reaction.
        if (i == winner)
        {
            GetPlayer(i)->AddScore(1);
            GetPlayer(i)->ActionResolveCorrect(0);
            services.PlayApplause();
            services.SetSignal(AudioCommentsManager::S_GAME_RIGHT_ANSWER);
            PlayPlayerWin(i);
        }
        else
        {
            GetPlayer(i)->ActionResolveWrong(0);
            services.SetSignal(AudioCommentsManager::S_GAME_WRONG_ANSWER);
            PlayPlayerLost(i);
        }
    }
}

void Guess::OnShowResultLeave()
{
    SetNumericInputVisible(0);
    m_gui.SetNumericInputColor(QuizGameGui::NIC_NORMAL);
}

void Guess::OnTryQuitEnter()
{
    QuizGameQuestionAndAnswer::OnTryQuitEnter();
    m_gui.SetQuestionVisible(0);
}

void Guess::OnRoundQuitEnter()
{
    QuizGameQuestionAndAnswer::OnRoundQuitEnter();
    // Released before the pointer is cleared, since the stream needs it to know which question is
    // given back.
    m_questionStream.ReleaseQuestion(m_currentQuestion);
    m_currentQuestion = nullptr;
    for (unsigned int i = 0; i < GetNumPlayers() && i < MAX_PLAYERS; ++i)
        m_gui.SetScore(i, "     ");
}
} // namespace Game
