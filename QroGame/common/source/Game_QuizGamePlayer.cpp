/*
 * Keeps one contestant's score, crosses, double-points marker and answer timer, and mirrors them
 * into the quiz display and the bound player's result. Changes to the score end in UpdateScore,
 * which decides what the name tag may show, since the score and the answer timer share that tag.
 * The display may be handed over before or after a slot is bound, so the display is checked for
 * null before it is used. The Action methods combine an animation, the timer and the tag state for
 * one step of a question, and they expect the display to be set.
 */
#include "Game_QuizGamePlayer.h"

#include "Game_CharacterCandidate.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"
#include "Game_QuizGame.h"
#include "Game_QuizGameGui.h"

#include "Sys_Debug.h"

#include <cstdio>
#include <limits>

namespace Game
{
Sys::TypedExternalVariable<float> QuizGamePlayer::ms_animationBlendTime(
    "QuizGame_PlayerAnimationBlendTime", "", 0.2f,
    Sys::Range<float>(std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()));

namespace
{
constexpr float IDLE_BLEND_TIME = 0.5f;
// The idle part before a happy or sad reaction of the one-argument forms.
constexpr float REACTION_DELAY = 1.0f;
} // namespace

QuizGamePlayer::QuizGamePlayer()
    : m_player(nullptr), m_score(0), m_preliminaryScore(0), m_id(UNBOUND_ID), m_numCrosses(0), m_flags(0),
      m_gui(nullptr), m_game(nullptr)
{
}

// The flags are cleared before UpdateScore so that a timer left on from an earlier binding can't
// keep the new score out of the name tag. The player is bound before it too, so that the result is
// reset to 0 as well.
void QuizGamePlayer::Init(unsigned int id)
{
    m_score = 0;
    m_numCrosses = 0;
    m_preliminaryScore = 0;
    m_id = id;
    m_flags = 0;
    m_flags.SetBit(F_PLAYING);
    m_player = &MiniGameServices::Get().GetPlayer(id);
    UpdateScore();
    if (!m_gui.IsNull())
        InitGui();
}

// The display, the game and the last score are kept. With no player bound the animations do
// nothing, and SetGui shows nothing until Init binds a slot again.
void QuizGamePlayer::Quit()
{
    m_player = nullptr;
    m_id = UNBOUND_ID;
}

void QuizGamePlayer::SetGui(WeakPtr<QuizGameGui> gui)
{
    m_gui = gui;
    if (!m_gui.IsNull() && !m_player.IsNull())
        InitGui();
}

void QuizGamePlayer::SetScore(unsigned int score)
{
    m_score = score;
    UpdateScore();
}

// Books the preliminary score. With 300 points, 100 preliminary and the marker held, the score
// becomes 300 + 200 = 500. The marker is used up even when the preliminary score is 0.
void QuizGamePlayer::ApplyPreliminaryScore()
{
    unsigned int points = m_preliminaryScore;
    if (GetDoubleBonus())
    {
        points *= 2;
        if (!m_gui.IsNull())
            m_gui->_ShowDoubleBonus(m_id, QuizGameGui::DBM_WON);
        // Cleared directly, because SetDoubleBonus(0) would show the marker as lost right after it
        // was shown as won.
        m_flags.ClearBit(F_DOUBLE_BONUS);
    }
    m_score += points;
    m_preliminaryScore = 0;
    UpdateScore();
}

void QuizGamePlayer::DiscardPreliminaryScore()
{
    m_preliminaryScore = 0;
    SetDoubleBonus(0);
}

// Acts on a change of the held marker alone, so giving up a marker that isn't held shows no loss.
// DiscardPreliminaryScore relies on this.
void QuizGamePlayer::SetDoubleBonus(int on)
{
    if (GetDoubleBonus() && !on)
    {
        if (!m_gui.IsNull())
            m_gui->_ShowDoubleBonus(m_id, QuizGameGui::DBM_LOST);
        m_flags.ClearBit(F_DOUBLE_BONUS);
    }
    else if (!GetDoubleBonus() && on)
    {
        if (!m_gui.IsNull())
            m_gui->_ShowDoubleBonus(m_id, QuizGameGui::DBM_SHOW);
        m_flags.SetBit(F_DOUBLE_BONUS);
    }
}

// Without the marker the call adds nothing, so callers need not test for it first. The n points
// are added as they are, not doubled.
void QuizGamePlayer::ConvertDoubleBonusToScore(unsigned int n)
{
    if (!GetDoubleBonus())
        return;
    m_flags.ClearBit(F_DOUBLE_BONUS);
    m_score += n;
    if (!m_gui.IsNull())
        m_gui->_ShowDoubleBonus(m_id, QuizGameGui::DBM_WON);
    UpdateScore();
}

void QuizGamePlayer::AddCross()
{
    SetNumCrosses(m_numCrosses + 1);
}

// The count is stored uncapped; the limit is applied by the display, so GetNumCrosses can return
// more than is shown.
void QuizGamePlayer::SetNumCrosses(unsigned int n)
{
    m_numCrosses = n;
    if (!m_gui.IsNull())
        m_gui->SetNumCrosses(m_id, m_numCrosses);
}

// Works in one direction on the display: 0 disables the tag, but setting 1 again restores only the
// flag and the player's completed state.
void QuizGamePlayer::SetPlaying(int playing)
{
    m_flags.SetBit(F_PLAYING, playing);
    if (!m_player.IsNull())
        m_player->SetCurrentGameCompleted(playing == 0);
    if (!playing && !m_gui.IsNull())
    {
        m_gui->DisableNametag(m_id);
        m_gui->SetPlayerEnabled(m_id, 0);
    }
}

void QuizGamePlayer::SetTimerEnabled(int on)
{
    // A repeated call must change nothing, or switching on twice would set the timer display back
    // to its start. Both sides are compared as booleans, so any non-zero value counts as on.
    if ((GetTimerEnabled() != 0) == (on != 0))
        return;
    if (on)
    {
        // With the flag already set, UpdateScore leaves the tag alone and refreshes just the
        // player's result.
        m_flags.SetBit(F_TIMER_ENABLED);
        UpdateScore();
        if (!m_gui.IsNull())
            m_gui->SetTimer(m_id, 0.0f);
    }
    else
    {
        // The flag has to be cleared before UpdateScore, which skips the tag while the timer is
        // on. The tag is restored first and then gets the current score.
        m_flags.ClearBit(F_TIMER_ENABLED);
        if (!m_gui.IsNull())
            m_gui->RestorePlayer(m_id);
        UpdateScore();
    }
}

void QuizGamePlayer::SetTimerPhase(float phase)
{
    SYS_ASSERT(GetTimerEnabled(), "The answer timer is not shown");
    if (!m_gui.IsNull())
        m_gui->SetTimer(m_id, phase);
}

// Clamps the shown value and leaves m_score as it is: with a maximum of 10 and a score of 12 the
// text is "10", or "10/10" when the maximum is shown too. Without a display there is no maximum to
// clamp to.
void QuizGamePlayer::UpdateScore()
{
    unsigned int shown = m_score;
    if (!m_gui.IsNull() && shown > m_gui->GetMaxScore())
        shown = m_gui->GetMaxScore();
    // Two ints of at most 11 characters, the slash and the terminator need 24 bytes.
    char text[32];
    if (!m_gui.IsNull() && m_gui->GetShowMaxScore())
        std::snprintf(text, sizeof(text), "%d/%d", static_cast<int>(shown), static_cast<int>(m_gui->GetMaxScore()));
    else
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(shown));
    if (!m_gui.IsNull() && !GetTimerEnabled())
    {
        if (!m_game.IsNull() && m_game->GetScoreType() == QuizGame::ST_POINTS)
            m_gui->SetPoints(m_id, shown);
        else
            m_gui->SetScore(m_id, text);
    }
    // Written even while the timer hides the score, so the result doesn't lag behind. It is the
    // text form in points games as well.
    if (!m_player.IsNull())
        m_player->SetResult(text);
}

bool QuizGamePlayer::IsCpuPlayer() const
{
    return !m_player.IsNull() && m_player->GetCpuPlayer() != 0;
}

unsigned long QuizGamePlayer::GetControllerId() const
{
    return MiniGameServices::Get().GetControllerNr(m_id);
}

// A player without a character gets colour 0. The display expects this call between its
// BeginSetPlayerAnswer and EndSetPlayerAnswer, which the caller has to provide.
void QuizGamePlayer::ShowAnswer(unsigned int button)
{
    SYS_ASSERT(!m_gui.IsNull(), "The display is not set");
    if (m_gui.IsNull())
        return;
    CharacterCandidate* character = m_player.IsNull() ? nullptr : m_player->GetCharacter();
    m_gui->SetAnswerButtonColor(button, m_id, character ? static_cast<unsigned int>(character->GetColor()) : 0u);
}

void QuizGamePlayer::AnimateIdle()
{
    CharacterCandidate* character = m_player.IsNull() ? nullptr : m_player->GetCharacter();
    if (character)
        character->SetCurrentAnimation(CharacterCandidate::ANIMATION_SIT_IDLE, 0.0f, 1, 1, IDLE_BLEND_TIME, 0);
}

void QuizGamePlayer::AnimateBuzz()
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "CHARACTER %08X: AnimateBuzz", m_id);
    CharacterCandidate* character = m_player.IsNull() ? nullptr : m_player->GetCharacter();
    if (!character)
        return;
    const float blend = ms_animationBlendTime;
    character->ClearAnimationSequence();
    character->AddAnimationSequence(CharacterCandidate::ANIMATION_SIT_BUZZ,
                                    Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, blend, 1u, 0);
    character->AddAnimationSequence(CharacterCandidate::ANIMATION_SIT_IDLE,
                                    Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, blend,
                                    Character::UNLIMITED_LOOPS, 1);
}

// With a delay of 1.0 the sequence is one second of idling, the reaction once, then idling without
// end; with 0 the reaction comes first. When clear is 0 the parts are added without dropping what
// is already queued.
void QuizGamePlayer::AnimateReaction(unsigned long animation, float delay, int clear)
{
    CharacterCandidate* character = m_player.IsNull() ? nullptr : m_player->GetCharacter();
    if (!character)
        return;
    const float blend = ms_animationBlendTime;
    if (clear)
        character->ClearAnimationSequence();
    if (delay > 0.0f)
        character->AddAnimationSequence(CharacterCandidate::ANIMATION_SIT_IDLE,
                                        Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, blend, delay);
    character->AddAnimationSequence(static_cast<std::uint32_t>(animation),
                                    Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, blend, 1u, 0);
    character->AddAnimationSequence(CharacterCandidate::ANIMATION_SIT_IDLE,
                                    Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, blend,
                                    Character::UNLIMITED_LOOPS, 1);
}

void QuizGamePlayer::AnimateHappy(int clear)
{
    AnimateHappy(REACTION_DELAY, clear);
}

void QuizGamePlayer::AnimateHappy(float delay, int clear)
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "CHARACTER %08X: AnimateHappy", m_id);
    AnimateReaction(CharacterCandidate::ANIMATION_SIT_WON_ROUND, delay, clear);
}

void QuizGamePlayer::AnimateSad(int clear)
{
    AnimateSad(REACTION_DELAY, clear);
}

void QuizGamePlayer::AnimateSad(float delay, int clear)
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "CHARACTER %08X: AnimateSad", m_id);
    AnimateReaction(CharacterCandidate::ANIMATION_SIT_LOST_ROUND, delay, clear);
}

// The actions require the display (it exists from the end of the game's load).

void QuizGamePlayer::ActionBuzz()
{
    SYS_ASSERT(!m_gui.IsNull(), "The display is not set");
    AnimateBuzz();
    if (!m_gui.IsNull())
        m_gui->SetActiveState(m_id, MiniGameBaseGui::AS_BUZZING);
}

void QuizGamePlayer::ActionResolveWrong(int clear)
{
    SYS_ASSERT(!m_gui.IsNull(), "The display is not set");
    AnimateSad(clear);
    SetTimerEnabled(0);
    if (!m_gui.IsNull())
        m_gui->SetActiveState(m_id, MiniGameBaseGui::AS_ACTIVE);
}

void QuizGamePlayer::ActionResolveCorrect(int clear)
{
    SYS_ASSERT(!m_gui.IsNull(), "The display is not set");
    AnimateHappy(clear);
    SetTimerEnabled(0);
    if (!m_gui.IsNull())
        m_gui->SetActiveState(m_id, MiniGameBaseGui::AS_ACTIVE);
}

void QuizGamePlayer::ActionPrepareToPlay()
{
    SYS_ASSERT(!m_gui.IsNull(), "The display is not set");
    AnimateIdle();
    SetTimerEnabled(0);
    // Only an inactive tag is activated; one in another state keeps it.
    if (!m_gui.IsNull() && m_gui->GetActiveState(m_id) == MiniGameBaseGui::AS_INACTIVE)
        m_gui->SetActiveState(m_id, MiniGameBaseGui::AS_ACTIVATING);
}

void QuizGamePlayer::ActionBeginAnswerTime()
{
    SYS_ASSERT(!m_gui.IsNull(), "The display is not set");
    AnimateIdle();
    if (!m_gui.IsNull())
    {
        // A player who has just buzzed keeps the buzzing state while answering, and an activation
        // already under way isn't started again.
        const MiniGameBaseGui::ActiveState state = m_gui->GetActiveState(m_id);
        if (state != MiniGameBaseGui::AS_ACTIVATING && state != MiniGameBaseGui::AS_BUZZING)
            m_gui->SetActiveState(m_id, MiniGameBaseGui::AS_ACTIVATING);
    }
    SetTimerEnabled(1);
}

void QuizGamePlayer::ActionChillOut()
{
    SYS_ASSERT(!m_gui.IsNull(), "The display is not set");
    AnimateIdle();
    SetTimerEnabled(0);
    if (!m_gui.IsNull())
        m_gui->SetActiveState(m_id, MiniGameBaseGui::AS_INACTIVE);
}

void QuizGamePlayer::ActionFinishAnswering()
{
    // Answering over looks the same as sitting a question out.
    ActionChillOut();
}
} // namespace Game
