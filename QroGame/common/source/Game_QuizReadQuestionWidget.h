// Reveals a question's text on the quiz display character by character in step with its spoken
// recording. While the recording plays the voice-over selector is locked, so no comment talks
// over the question; every lock taken is released exactly once (Stop, Quit or the next Init),
// also when the recording has ended by itself.
//
// Threads: main thread only.
#pragma once

#include "Sys_Bitfield.h"
#include "Sys_WeakPtr.h"

#include <string>

namespace Base
{
class Sound;
}

namespace Game
{
class QuizGame;
class QuizGameGui;

class QuizReadQuestionWidget
{
public:
    enum Flags
    {
        F_INITIALISED = 0,
        F_VISIBLE = 1,
        F_PLAYING = 2,
        F_REDRAW = 3
    };

    explicit QuizReadQuestionWidget(WeakPtr<QuizGame> game);
    // Releases a lock still held.
    ~QuizReadQuestionWidget();

    QuizReadQuestionWidget(const QuizReadQuestionWidget&) = delete;
    QuizReadQuestionWidget& operator=(const QuizReadQuestionWidget&) = delete;

    // A null text is an empty one; a null recording lasts no time.
    void Init(const char* text, WeakPtr<Base::Sound> audio);
    void Start();
    void Stop();
    void Update(float seconds);
    // The recording's time is over (timer below 0).
    bool IsFinished() const { return m_timer < 0.0f; }
    void SetVisible(int visible);
    // The next update with any positive time shows the whole text.
    void SkipToEnd();
    void Quit();

    const std::string& GetQuestionText() const { return m_questionText; }
    float GetTimer() const { return m_timer; }
    unsigned int GetNumCharactersPrinted() const { return m_numCharactersPrinted; }
    int GetAudioVoiceHandle() const { return m_audioVoiceHandle; }
    bool HoldsVoiceOverLock() const { return m_voiceOverLocked; }
    Sys::Bitfield<unsigned long> GetFlags() const { return m_flags; }

private:
    QuizGameGui* GetGui() const;
    float GetLength() const;
    // Locks the voice-over (once) and starts the recording.
    void PlayRecording();
    // Stops a playing channel and gives back a lock held.
    void ReleaseRecording();

    WeakPtr<QuizGame> m_game;
    std::string m_questionText;
    WeakPtr<Base::Sound> m_questionAudio;
    float m_timer;
    unsigned int m_numCharactersPrinted;
    int m_audioVoiceHandle;
    Sys::Bitfield<unsigned long> m_flags;
    bool m_voiceOverLocked;
};
} // namespace Game
