/*
 * Runs one station through placing the saw, sawing, and replacing the saw after each slice. While
 * slices remain, the sawing state hands control to AI or ProcessInput, whose strokes deepen the
 * saw's advance. The saw itself takes the slice off the log at the end of a forward stroke; the
 * station then sees the advance at SLICE_DONE, clears it and waits for the replace animation
 * before the next slice. The result is the game time of the first update that finds no slices
 * left.
 */
#include "Game_SawingPlayer.h"

#include "Game_CharacterCandidate.h"
#include "Game_Player.h"
#include "Game_SawingGui.h"

#include "os/os.h"

#include "OgreSceneNode.h"

#include <vector>

namespace Game
{
namespace SawingPlayerLocal
{
constexpr float ANIMATION_BLEND = 0.3f;
constexpr int RAND_LIMIT = 32767;

// A draw of 0.00 ... 1.00 in hundredths.
float DrawHundredths()
{
    // The integer division comes first and cuts to whole hundredths: a draw of 16384 gives 50, so
    // 0.50. Only 32767 gives 1.00, the one draw that is not below a probability of 1.0.
    return static_cast<float>(OSRand() * 100 / RAND_LIMIT) / 100.0f;
}
} // namespace SawingPlayerLocal

ExternalVariableString SawingPlayer::m_aiDescisionProbText("GAME_SAWING_AIDESCPROB", "", "0.0, 1.0");

SawingPlayer::SawingPlayer(Player* player, SawingGui* gui)
    : m_player(player), m_woodBlock(), m_saw(), m_timeStamp(0.0f), m_result(NO_RESULT), m_gui(gui), m_AIMove(-1),
      m_aiDescisionProb()
{
    InitStatemachine(S_PLACE);
    const std::vector<float> probabilities = SplitTunedNumbers(m_aiDescisionProbText, 2);
    for (size_t i = 0; i < probabilities.size(); ++i)
        m_aiDescisionProb[i] = probabilities[i];
}

const SawingPlayer::Definition& SawingPlayer::GetStatemachineDefinition()
{
    typedef SawingPlayer P;
    // The rows stand in the order of the State values, so a new state needs its row at the
    // matching place.
    static const Definition definition = {"Game::SawingPlayer",
                                          {{&P::StatePlace, {{&P::TransitionAnimationOver, S_SAWING}}},
                                           {&P::StateSawing, {{&P::TransitionSliceThrough, S_REPLACE}}},
                                           {&P::StateReplace, {{&P::TransitionAnimationOver, S_SAWING}}}}};
    return definition;
}

void SawingPlayer::Reset()
{
    m_result = NO_RESULT;
    m_AIMove = -1;
    m_woodBlock.Reset();
    m_saw.Reset();
}

void SawingPlayer::Update(float dt, float time)
{
    UpdateStatemachine();
    // Stored after the states have run, so they work with the dt of the previous update, and with
    // 0 in the first one after construction.
    m_timeStamp = dt;
    if (m_result == NO_RESULT && m_woodBlock.GetRemainingSlices() == 0)
        m_result = time;
}

bool SawingPlayer::IsTryOver() const
{
    return m_woodBlock.GetRemainingSlices() == 0 && m_woodBlock.SliceRemoved(0);
}

void SawingPlayer::PrepareAI(Difficulty)
{
    // The computer's strength is the difficulty's "GAME_SAWING_AIDESCPROB" alone.
}

int SawingPlayer::DrawTargetBand(const float probabilities[2])
{
    if (SawingPlayerLocal::DrawHundredths() < probabilities[0])
        return 1;
    if (SawingPlayerLocal::DrawHundredths() < probabilities[1])
        return OSRand() * 2 / SawingPlayerLocal::RAND_LIMIT == 0 ? 0 : 5;
    // The quotient is 0, 1 or 2, but 3 for a draw of 32767; the default branch takes both of the
    // last two.
    switch (OSRand() * 3 / SawingPlayerLocal::RAND_LIMIT)
    {
    case 0:
        return 1;
    case 1:
        return 2;
    default:
        return 3;
    }
}

void SawingPlayer::AI()
{
    const bool atStart = m_saw.IsWaitingAtStart();
    const bool atEnd = m_saw.IsWaitingAtEnd();
    if (!atStart && !atEnd)
        return;
    // The slice is through and about to be taken off.
    if (atEnd && m_saw.GetAdvance() >= SawingSaw::SLICE_DONE)
        return;
    // The target is drawn once per rest and kept over the updates until the stroke starts; -1
    // means none is drawn yet.
    if (m_AIMove == -1)
        m_AIMove = DrawTargetBand(m_aiDescisionProb);
    const int band = m_saw.GetCurrentAdvanceIntervall();
    // Waits until the pause has grown into the target band. With the default pause times, target 3
    // waits until 0.5 and target 5 until 1.0. A band of -1 marks a penalty, after which the
    // computer strokes without waiting.
    if (band != -1 && band < m_AIMove)
        return;
    if (atStart)
        m_saw.MoveForward();
    else
        m_saw.MoveBackward();
    // Target 0 is a deliberate mistake. The flag has to follow the move, because StartStroke
    // clears it when a stroke begins.
    if (m_AIMove == 0)
        m_saw.SetPenalty(true);
    m_AIMove = -1;
}

// States

void SawingPlayer::StatePlace(Sys::ProcessState ps)
{
    if (ps != Sys::PS_ENTER)
        return;
    if (CharacterCandidate* character = m_player ? m_player->GetCharacter() : nullptr)
        character->SetCurrentAnimation(CharacterCandidate::ANIMATION_SAWING_PLACE_SAW, 0.0f, 0, 0,
                                       SawingPlayerLocal::ANIMATION_BLEND, 0);
}

void SawingPlayer::StateSawing(Sys::ProcessState ps)
{
    if (ps == Sys::PS_UPDATE)
    {
        m_saw.Update();
        m_woodBlock.Update(m_timeStamp, m_saw.IsSawing());
        if (m_woodBlock.GetRemainingSlices() > 0)
        {
            if (m_player && m_player->GetCpuPlayer())
                AI();
            else
                ProcessInput();
        }
    }
    else if (ps == Sys::PS_LEAVE)
    {
        if (m_gui && m_player)
            m_gui->SetPoints(m_player->GetIndex(),
                             static_cast<unsigned long>(SawingWoodBlock::NUM_SLICES - m_woodBlock.GetRemainingSlices()));
        // Ends the slice: without this the advance would stay at SLICE_DONE and the saw would not
        // take off another one.
        m_saw.SetAdvance(0.0f);
    }
}

void SawingPlayer::StateReplace(Sys::ProcessState ps)
{
    if (ps == Sys::PS_UPDATE)
    {
        m_woodBlock.Update(m_timeStamp, false);
    }
    else if (ps == Sys::PS_LEAVE)
    {
        CharacterCandidate* character = m_player ? m_player->GetCharacter() : nullptr;
        // The character steps along only if there is more to cut. After the last slice it goes
        // idle, and the sawing state it returns to takes no more strokes.
        if (m_woodBlock.GetRemainingSlices() > 0)
        {
            if (character)
            {
                // The pose at the end of the first backward stroke: the saw at the log's start.
                character->SetCurrentAnimation(CharacterCandidate::ANIMATION_SAWING1_BACW, 0.0f, 0, 0,
                                               SawingPlayerLocal::ANIMATION_BLEND, 0);
                // Jumping to the end shows the pose without playing the stroke.
                character->AnimationSetTimePos(character->AnimationGetLenght());
                if (Ogre::SceneNode* node = character->GetNode())
                    node->translate(0.0f, 0.0f, SLICE_STEP);
            }
            m_saw.SetStartState();
        }
        else if (character)
        {
            character->SetCurrentAnimation(CharacterCandidate::ANIMATION_SAWING_IDLE, 0.0f, 1, 0,
                                           SawingPlayerLocal::ANIMATION_BLEND, 0);
        }
    }
}

bool SawingPlayer::TransitionAnimationOver()
{
    CharacterCandidate* character = m_player ? m_player->GetCharacter() : nullptr;
    return !character || character->AnimationHasEnded();
}

bool SawingPlayer::TransitionSliceThrough()
{
    return m_saw.GetAdvance() >= SawingSaw::SLICE_DONE && m_saw.IsWaitingAtEnd();
}
} // namespace Game
