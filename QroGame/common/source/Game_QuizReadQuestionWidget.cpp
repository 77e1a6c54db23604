/*
 * Reveals a question's text in step with its recording and holds the voice-over lock for that
 * recording. Init sets the text, the audio and a timer of the recording's length, Start plays it,
 * and Update turns the remaining time into a number of characters. Flags carry the state between
 * calls, so Start and SetVisible may come before Init. Stop, Quit, a new Init and the destructor
 * give voice and lock back through ReleaseRecording.
 */
#include "Game_QuizReadQuestionWidget.h"

#include "Game_MiniGameServices.h"
#include "Game_QuizGame.h"
#include "Game_QuizGameGui.h"

#include "Base_Sound.h"

#include <cmath>

namespace Game
{
QuizReadQuestionWidget::QuizReadQuestionWidget(WeakPtr<QuizGame> game)
    : m_game(game), m_timer(0.0f), m_numCharactersPrinted(0), m_audioVoiceHandle(-1), m_flags(0ul),
      m_voiceOverLocked(false)
{
}

QuizReadQuestionWidget::~QuizReadQuestionWidget()
{
    ReleaseRecording();
}

// Null when the game is gone, so callers test the result at each use.
QuizGameGui* QuizReadQuestionWidget::GetGui() const
{
    return m_game.IsNull() ? nullptr : m_game->GetQuizGameGui();
}

float QuizReadQuestionWidget::GetLength() const
{
    return m_questionAudio.IsNull() ? 0.0f : m_questionAudio->GetLengthSeconds();
}

void QuizReadQuestionWidget::PlayRecording()
{
    if (m_questionAudio.IsNull())
        return;
    // m_voiceOverLocked pairs each lock with one unlock, even if playback is started twice without
    // a release.
    if (!m_voiceOverLocked)
    {
        MiniGameServices::Get().LockVoiceOver();
        m_voiceOverLocked = true;
    }
    m_audioVoiceHandle = m_questionAudio->Play();
}

void QuizReadQuestionWidget::ReleaseRecording()
{
    if (m_audioVoiceHandle != -1)
    {
        if (!m_questionAudio.IsNull() && m_questionAudio->IsPlaying(m_audioVoiceHandle))
            m_questionAudio->Stop(&m_audioVoiceHandle);
        m_audioVoiceHandle = -1;
    }
    if (m_voiceOverLocked)
    {
        MiniGameServices::Get().UnlockVoiceOver();
        m_voiceOverLocked = false;
    }
}

void QuizReadQuestionWidget::Init(const char* text, WeakPtr<Base::Sound> audio)
{
    // The recording of the previous question ends here, with its lock.
    ReleaseRecording();
    m_questionText = text ? text : "";
    m_questionAudio = audio;
    m_timer = GetLength();
    // F_PLAYING outlives Quit and is cleared only by Stop, so after an earlier Start the new
    // recording begins right here.
    if (m_flags.GetBit(F_PLAYING))
        PlayRecording();
    if (QuizGameGui* gui = GetGui())
    {
        gui->SetQuestion("");
        gui->SetQuestionVisible(1);
    }
    m_numCharactersPrinted = 0;
    m_flags.SetBit(F_INITIALISED);
}

void QuizReadQuestionWidget::Start()
{
    const bool wasPlaying = m_flags.GetBit(F_PLAYING) != 0;
    m_flags.SetBit(F_PLAYING);
    if (!wasPlaying && m_flags.GetBit(F_INITIALISED))
        m_flags.SetBit(F_REDRAW);
    const bool channelPlays = m_audioVoiceHandle != -1 && !m_questionAudio.IsNull() &&
                              m_questionAudio->IsPlaying(m_audioVoiceHandle);
    if (!channelPlays)
    {
        // A recording that ended by itself still holds its lock: give it back first.
        ReleaseRecording();
        PlayRecording();
    }
}

void QuizReadQuestionWidget::Stop()
{
    m_flags.ClearBit(F_PLAYING);
    ReleaseRecording();
}

void QuizReadQuestionWidget::Update(float seconds)
{
    if (!m_flags.GetBit(F_INITIALISED))
        return;
    // Runs down even while the text is hidden, so that it appears at the current position when
    // shown again.
    m_timer -= seconds;
    const bool redraw = m_flags.GetBit(F_REDRAW) != 0;
    if (redraw || (m_flags.GetBit(F_PLAYING) && m_flags.GetBit(F_VISIBLE)))
    {
        QuizGameGui* gui = GetGui();
        const unsigned int length = static_cast<unsigned int>(m_questionText.size());
        if (m_timer < 0.0f)
        {
            if (gui)
                gui->SetQuestion(m_questionText.c_str());
            m_numCharactersPrinted = length;
        }
        else
        {
            // A recording without length shows the whole text at once.
            const float duration = GetLength();
            unsigned int wanted = length;
            if (duration > 0.0f)
            {
                // With 20 characters, a 4 second recording and 3 seconds left, (1 - 0.75) * 20
                // shows 5. The next line keeps the count between 0 and the text length.
                const float shown = std::floor((1.0f - m_timer / duration) * static_cast<float>(length));
                wanted = shown <= 0.0f ? 0u : (shown >= static_cast<float>(length) ? length : static_cast<unsigned int>(shown));
            }
            if (wanted != m_numCharactersPrinted || redraw)
            {
                if (gui)
                    gui->SetQuestion(m_questionText.substr(0, wanted).c_str());
                m_numCharactersPrinted = wanted;
            }
        }
    }
    m_flags.ClearBit(F_REDRAW);
}

void QuizReadQuestionWidget::SetVisible(int visible)
{
    m_flags.SetBit(F_VISIBLE, visible != 0);
    if (!m_flags.GetBit(F_INITIALISED))
        return;
    if (visible)
    {
        // Forces the text to be rewritten for the current time before the question becomes
        // visible.
        m_flags.SetBit(F_REDRAW);
        Update(0.0f);
    }
    if (QuizGameGui* gui = GetGui())
        gui->SetQuestionVisible(visible);
}

void QuizReadQuestionWidget::SkipToEnd()
{
    // The next Update writes the whole text, even when stopped or hidden, because of the redraw
    // flag; the recording plays on.
    m_timer = 0.0f;
    m_flags.SetBit(F_REDRAW);
}

void QuizReadQuestionWidget::Quit()
{
    if (QuizGameGui* gui = GetGui())
        gui->SetQuestionVisible(0);
    ReleaseRecording();
    // Update does nothing from here until the next Init.
    m_flags.ClearBit(F_INITIALISED);
}
} // namespace Game
