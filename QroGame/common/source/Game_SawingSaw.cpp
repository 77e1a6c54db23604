/*
 * Moves one saw between two resting positions and turns the length of each rest into cutting
 * depth. MoveForward and MoveBackward start a stroke only from the matching rest, and the stroke
 * lasts as long as its character animation. When it ends, UpdateAdvance adds a depth chosen by the
 * pause before it; with the default tuning a shorter pause cuts deeper. Once a forward stroke ends
 * with the advance at SLICE_DONE, the saw takes a slice off its station's log, and does so again
 * only after SetAdvance or Reset.
 */
#include "Game_SawingSaw.h"

#include "Game_CharacterCandidate.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"
#include "Game_Sawing.h"
#include "Game_SawingPlayer.h"

#include "Sys_Debug.h"

#include <vector>

namespace Game
{
namespace SawingSawLocal
{
constexpr float STROKE_BLEND = 0.3f;
// The deepest of the six stroke animations.
constexpr int DEEPEST_STROKE = 5;
} // namespace SawingSawLocal

ExternalVariableString SawingSaw::m_pauseTimeText("GAME_SAWING_PAUSETIME", "pause time intervalls",
                                                  "0.0, 0.25, 0.5, 0.75, 1.0");
ExternalVariableString SawingSaw::m_advanceText("GAME_SAWING_ADVANCE", "advance for each saw move",
                                                "0.0, 3.0, 2.5, 2.0, 1.5, 1.0");
Sys::TypedExternalVariable<float> SawingSaw::m_arrowDelay(
    "GAME_SAWING_ARROWDELAY", "delay for showing arrow icons, in percent of the current animation", 0.75f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> SawingSaw::m_moveThreshold("GAME_SAWING_MOVETRESHOLD",
                                                             "min distance the controller has to be moved", 0.1f,
                                                             Sys::AnyFloat());

SawingSaw::SawingSaw()
    : m_entity(nullptr), m_penalty(false), m_arrowActive(false), m_sliceRemoved(false), m_owner(), m_player(nullptr),
      m_advance(0.0f), m_pause(0.0f), m_timeStep(0.0f), m_StatsPauseTime(), m_StatsAdvance()
{
    const std::vector<float> pauses = SplitTunedNumbers(m_pauseTimeText, NUM_PAUSE_TIMES);
    const std::vector<float> advances = SplitTunedNumbers(m_advanceText, NUM_ADVANCES);
    // Entries that the tuned text does not supply keep the 0 from the constructor.
    for (size_t i = 0; i < pauses.size(); ++i)
        m_StatsPauseTime[i] = pauses[i];
    for (size_t i = 0; i < advances.size(); ++i)
        m_StatsAdvance[i] = advances[i];
    InitStatemachine(S_STARTPOS);
    Reset();
}

const SawingSaw::Definition& SawingSaw::GetStatemachineDefinition()
{
    typedef SawingSaw S;
    // The two resting states have no transitions of their own: the saw leaves them when a move
    // call sets the stroke state.
    static const Definition definition = {"Game::SawingSaw",
                                          {{&S::StateStartPos, {}},
                                           {&S::StateForward, {{&S::TransitionStrokeOver, S_ENDPOS}}},
                                           {&S::StateEndPos, {}},
                                           {&S::StateBackward, {{&S::TransitionStrokeOver, S_STARTPOS}}}}};
    return definition;
}

void SawingSaw::SetAdvance(float value)
{
    m_advance = value;
    m_sliceRemoved = false;
}

void SawingSaw::Reset()
{
    m_advance = 0.0f;
    m_penalty = false;
    m_sliceRemoved = false;
}

void SawingSaw::Update()
{
    UpdateStatemachine();
    // Read after the states have run, so a rest grows by the time of the previous update.
    m_timeStep = MiniGameServices::Get().GetUpdateTime();
}

void SawingSaw::MoveForward()
{
    if (GetCurrentState() == S_STARTPOS)
    {
        SetState(S_FORWARD);
        if (!m_owner.IsNull())
            m_owner->GetSoundForwards().Play();
    }
    else if (GetCurrentState() == S_BACKWARD)
    {
        // Reversing during a stroke does not turn the saw round. The stroke runs on, but the
        // penalty selects advance entry 0 when it ends, which is 0.0 by default.
        m_penalty = true;
    }
}

void SawingSaw::MoveBackward()
{
    if (GetCurrentState() == S_ENDPOS)
    {
        SetState(S_BACKWARD);
        if (!m_owner.IsNull())
            m_owner->GetSoundBackwards().Play();
    }
    else if (GetCurrentState() == S_FORWARD)
    {
        m_penalty = true;
    }
}

int SawingSaw::GetCurrentAdvanceIntervall() const
{
    if (m_penalty)
        return -1;
    const float p = m_pause;
    // The first limit above the pause gives the band, so the limits must ascend. By default a
    // pause of 0.3 is band 2 and adds 2.5, while 1.2 passes every limit and lands in the last
    // band, adding 1.0. The first limit is 0.0, which no pause is below, so band 0 is then reached
    // through a penalty alone.
    for (int band = 0; band < NUM_PAUSE_TIMES; ++band)
    {
        if (p < m_StatsPauseTime[band])
            return band;
    }
    return NUM_PAUSE_TIMES;
}

void SawingSaw::UpdateAdvance()
{
    int band = GetCurrentAdvanceIntervall();
    if (band < 0)
        band = 0;
    if (!m_owner.IsNull())
        m_owner->GetSawingGui().ShowMessage(PlayerNumber(), band);
    m_advance += m_StatsAdvance[band];
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, ">> advance %f", static_cast<double>(m_StatsAdvance[band]));
}

unsigned long SawingSaw::StrokeAnimation(float advance, bool forward)
{
    int depth = 0;
    // Counts the full DEPTH_PER_ANIMATION steps in the advance, up to 5. The animation values must
    // alternate forward and backward from the shallowest on: an advance of 2.5 steps gives depth
    // 2, and its backward stroke is 2 * 2 + 1 = 5 places after the first.
    while (depth < SawingSawLocal::DEEPEST_STROKE && advance >= DEPTH_PER_ANIMATION * static_cast<float>(depth + 1))
        ++depth;
    return static_cast<unsigned long>(CharacterCandidate::ANIMATION_SAWING1_FORW + 2 * depth + (forward ? 0 : 1));
}

unsigned long SawingSaw::PlayerNumber() const
{
    return m_player ? m_player->GetNumber() : 0;
}

// States

void SawingSaw::Rest(Sys::ProcessState ps)
{
    // The pause starts anew at each rest and stands still during the stroke that follows, so
    // UpdateAdvance can still judge it at the stroke's end.
    if (ps == Sys::PS_ENTER)
        m_pause = m_penalty ? PENALTY_PAUSE : 0.0f;
    else if (ps == Sys::PS_UPDATE)
        m_pause += m_timeStep;
}

void SawingSaw::StartStroke(bool forward)
{
    // The penalty of the last stroke lasts through the rest, where Rest reads it on entry, and
    // ends here so that the new stroke starts without it.
    m_penalty = false;
    // From this depth on, the backward stroke counts as cutting the slice through. The next
    // forward stroke then plays no animation and serves to take the slice off.
    if (!forward && m_advance >= LAST_STROKE_DEPTH)
        m_advance = SLICE_DONE;
    CharacterCandidate* character = m_player ? m_player->GetCharacter() : nullptr;
    // A forward stroke on a slice already through only ends it.
    if (character && (!forward || m_advance < SLICE_DONE))
        character->SetCurrentAnimation(static_cast<std::uint32_t>(StrokeAnimation(m_advance, forward)), 0.0f, 0, 0,
                                       SawingSawLocal::STROKE_BLEND, 0);
    m_arrowActive = false;
}

void SawingSaw::UpdateArrow(int direction)
{
    CharacterCandidate* character = m_player ? m_player->GetCharacter() : nullptr;
    if (m_arrowActive || !character)
        return;
    // The delay is a fraction of the animation's length: at 0.75, a stroke of 2 seconds shows its
    // arrow after 1.5. The flag limits this to once per stroke.
    if (character->AnimationGetTimePos() > m_arrowDelay * character->AnimationGetLenght())
    {
        m_arrowActive = true;
        if (!m_owner.IsNull())
            m_owner->GetSawingGui().ShowArrow(PlayerNumber(), direction);
    }
}

void SawingSaw::StateStartPos(Sys::ProcessState ps)
{
    Rest(ps);
}

void SawingSaw::StateForward(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        StartStroke(true);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        UpdateArrow(1);
    }
    else if (ps == Sys::PS_LEAVE)
    {
        // Comes before the test so that this stroke's own gain can finish the slice.
        UpdateAdvance();
        if (m_advance >= SLICE_DONE && !m_sliceRemoved)
        {
            m_sliceRemoved = true;
            SawingPlayer* station = nullptr;
            if (!m_owner.IsNull() && m_player)
                station = m_owner->GetSawingPlayer(m_player->GetIndex());
            if (station)
                station->GetWoodblock().RemoveSlice();
            if (CharacterCandidate* character = m_player ? m_player->GetCharacter() : nullptr)
            {
                // Read after RemoveSlice, so that the last slice gets the displace animation
                // instead of another replace. A saw without a station counts as having slices
                // left.
                const bool slicesLeft = !station || station->GetWoodblock().GetRemainingSlices() > 0;
                character->SetCurrentAnimation(slicesLeft ? CharacterCandidate::ANIMATION_SAWING_REPLACE_SAW
                                                          : CharacterCandidate::ANIMATION_SAWING_DISPLACE_SAW,
                                               0.0f, 0, 1, SawingSawLocal::STROKE_BLEND, 0);
            }
        }
    }
}

void SawingSaw::StateEndPos(Sys::ProcessState ps)
{
    Rest(ps);
}

void SawingSaw::StateBackward(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        StartStroke(false);
    else if (ps == Sys::PS_UPDATE)
        UpdateArrow(0);
    else if (ps == Sys::PS_LEAVE)
        UpdateAdvance();
}

bool SawingSaw::TransitionStrokeOver()
{
    CharacterCandidate* character = m_player ? m_player->GetCharacter() : nullptr;
    // Without a character there is no animation to wait for, so the stroke ends at the next check.
    return !character || character->AnimationHasEnded();
}
} // namespace Game
