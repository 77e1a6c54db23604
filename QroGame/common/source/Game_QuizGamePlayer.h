// One contestant of a quiz: the player of a slot with the quiz's own score, crosses, a score
// earned but not yet booked and the double-points marker, the answer timer in the name tag, the
// seated animations and the combined actions that the play patterns use at each step of a
// question. What it shows goes through the quiz display once the game has handed it out.
//
// Threads: main thread only.
#pragma once

#include "Sys_Bitfield.h"
#include "Sys_ExternalVariable.h"
#include "Sys_WeakPtr.h"

namespace Game
{
class Player;
class QuizGame;
class QuizGameGui;

class QuizGamePlayer
{
public:
    enum Flags
    {
        F_DOUBLE_BONUS = 0,
        F_PLAYING = 1,
        F_PLAYING_THIS_TURN = 2,
        F_TIMER_ENABLED = 3
    };

    // The slot number of a quiz player that is not bound.
    static constexpr unsigned int UNBOUND_ID = 0x12345678u;

    QuizGamePlayer();

    QuizGamePlayer(const QuizGamePlayer&) = delete;
    QuizGamePlayer& operator=(const QuizGamePlayer&) = delete;

    void SetGame(WeakPtr<QuizGame> game) { m_game = game; }
    // Binds slot `id`: score, crosses and preliminary score 0, only the playing flag set.
    void Init(unsigned int id);
    void Quit();
    // Shows the score at once when the slot is bound.
    void SetGui(WeakPtr<QuizGameGui> gui);
    void InitGui() { UpdateScore(); }

    WeakPtr<Player> GetPlayer() const { return m_player; }
    unsigned int GetId() const { return m_id; }
    unsigned int GetScore() const { return m_score; }
    unsigned int GetPreliminaryScore() const { return m_preliminaryScore; }
    unsigned int GetNumCrosses() const { return m_numCrosses; }
    int GetDoubleBonus() const { return m_flags.GetBit(F_DOUBLE_BONUS); }
    int IsPlaying() const { return m_flags.GetBit(F_PLAYING); }
    int IsPlayingThisTurn() const { return m_flags.GetBit(F_PLAYING_THIS_TURN); }
    int GetTimerEnabled() const { return m_flags.GetBit(F_TIMER_ENABLED); }

    void SetScore(unsigned int score);
    void AddScore(int n) { SetScore(static_cast<unsigned int>(GetScore() + n)); }
    // Earned, not shown until ApplyPreliminaryScore books it (doubled while the marker is held).
    void SetPreliminaryScore(unsigned int score) { m_preliminaryScore = score; }
    void ApplyPreliminaryScore();
    // Drops the preliminary score and the marker.
    void DiscardPreliminaryScore();
    // Shows the marker when it is taken and its loss when it is given up; a repeat shows nothing.
    void SetDoubleBonus(int on);
    // A held marker becomes `n` points.
    void ConvertDoubleBonusToScore(unsigned int n);
    void AddCross();
    void SetNumCrosses(unsigned int n);
    // 0 takes the player out of the rest of the game (its tag disabled).
    void SetPlaying(int playing);
    void SetPlayingThisTurn(int playing) { m_flags.SetBit(F_PLAYING_THIS_TURN, playing); }
    // While on, the name tag shows the answer timer instead of the score.
    void SetTimerEnabled(int on);
    // The elapsed fraction 0..1 of the answer time.
    void SetTimerPhase(float phase);
    // The score (clamped to the display's maximum) in the name tag and as the player's result.
    void UpdateScore();

    bool IsCpuPlayer() const;
    // The remote the options give this slot.
    unsigned long GetControllerId() const;
    // Colours answer button `button` with the player's character colour.
    void ShowAnswer(unsigned int button);

    void AnimateIdle();
    void AnimateBuzz();
    void AnimateHappy(int clear);
    // The leading idle part covers `delay` seconds, or is left out when delay <= 0.
    void AnimateHappy(float delay, int clear);
    void AnimateSad(int clear);
    void AnimateSad(float delay, int clear);

    // Animation, answer timer and name-tag state of one step of a question together.
    void ActionBuzz();
    void ActionResolveWrong(int clear);
    void ActionResolveCorrect(int clear);
    void ActionPrepareToPlay();
    void ActionBeginAnswerTime();
    void ActionChillOut();
    void ActionFinishAnswering();

    static Sys::TypedExternalVariable<float> ms_animationBlendTime;

private:
    // Idle for `delay` seconds (when positive), `animation` once, then idle looping.
    void AnimateReaction(unsigned long animation, float delay, int clear);

    WeakPtr<Player> m_player;
    unsigned int m_score;
    unsigned int m_preliminaryScore;
    unsigned int m_id;
    unsigned int m_numCrosses;
    Sys::Bitfield<unsigned long> m_flags;
    WeakPtr<QuizGameGui> m_gui;
    WeakPtr<QuizGame> m_game;
};
} // namespace Game
