// The saw of one sawing station: it rests at the start or the end of the log and strokes forward
// or backward when the player moves the remote. A stroke cuts the deeper the shorter the rest
// before it was; a stroke in the other direction attempted while the saw moves spoils it. A slice
// is through at an advance of 100. Main thread only.
#pragma once

#include "Game_ExternalVariableString.h"

#include "Sys_ExternalVariable.h"
#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"

namespace Ogre
{
class Entity;
}

namespace Game
{
class Player;
class Sawing;

class SawingSaw : public Sys::StatemachineOwner<SawingSaw>
{
    friend class Sys::StatemachineOwner<SawingSaw>;

public:
    enum State
    {
        S_STARTPOS = 0,
        S_FORWARD = 1,
        S_ENDPOS = 2,
        S_BACKWARD = 3
    };

    static constexpr int NUM_PAUSE_TIMES = 5;
    static constexpr int NUM_ADVANCES = 6;
    // A slice is through at this advance.
    static constexpr float SLICE_DONE = 100.0f;
    // A backward stroke starting this deep finishes the slice.
    static constexpr float LAST_STROKE_DEPTH = 90.0f;
    // The depth of one stroke animation.
    static constexpr float DEPTH_PER_ANIMATION = 18.0f;
    // A spoiled stroke's rest counts as this long.
    static constexpr float PENALTY_PAUSE = 1.0f;

    SawingSaw();

    void SetOwner(WeakPtr<Sawing> owner) { m_owner = owner; }
    void SetPlayer(Player* player) { m_player = player; }
    void SetEntity(Ogre::Entity* entity) { m_entity = entity; }
    Ogre::Entity* GetEntity() const { return m_entity; }
    float GetAdvance() const { return m_advance; }
    // Also lets the next slice be taken off.
    void SetAdvance(float value);
    void SetPenalty(bool value) { m_penalty = value; }
    bool GetPenalty() const { return m_penalty; }
    float GetPause() const { return m_pause; }
    // For the bench.
    void SetPause(float seconds) { m_pause = seconds; }
    float GetPauseBound(int i) const { return m_StatsPauseTime[i]; }
    float GetAdvanceOfBand(int band) const { return m_StatsAdvance[band]; }
    // Advance 0, no penalty, no slice taken off.
    void Reset();
    // One step of the saw's states, then the core's frame time becomes the next rest step.
    void Update();
    // In the start position: the forward stroke begins. During a backward stroke: it is spoiled.
    void MoveForward();
    // In the end position: the backward stroke begins. During a forward stroke: it is spoiled.
    void MoveBackward();
    void SetStartState() { SetState(S_STARTPOS); }
    using Sys::StatemachineOwner<SawingSaw>::GetCurrentState;
    bool IsWaitingAtStart() const { return GetCurrentState() == S_STARTPOS; }
    bool IsWaitingAtEnd() const { return GetCurrentState() == S_ENDPOS; }
    bool IsSawing() const { return GetCurrentState() == S_FORWARD || GetCurrentState() == S_BACKWARD; }
    // The band of the rest before the stroke: 0 ... 5 by the pause bounds, -1 when spoiled.
    int GetCurrentAdvanceIntervall() const;
    // The stroke has ended: its band's advance is added and shown.
    void UpdateAdvance();

    // The stroke animation's character slot at depth `advance`, forward or backward.
    static unsigned long StrokeAnimation(float advance, bool forward);

    static ExternalVariableString m_pauseTimeText;
    static ExternalVariableString m_advanceText;
    static Sys::TypedExternalVariable<float> m_arrowDelay;
    static Sys::TypedExternalVariable<float> m_moveThreshold;

private:
    void StateStartPos(Sys::ProcessState ps);
    void StateForward(Sys::ProcessState ps);
    void StateEndPos(Sys::ProcessState ps);
    void StateBackward(Sys::ProcessState ps);
    bool TransitionStrokeOver();
    static const Definition& GetStatemachineDefinition();

    void Rest(Sys::ProcessState ps);
    void StartStroke(bool forward);
    void UpdateArrow(int direction);
    unsigned long PlayerNumber() const;

    Ogre::Entity* m_entity;
    bool m_penalty;
    bool m_arrowActive;
    bool m_sliceRemoved;
    WeakPtr<Sawing> m_owner;
    Player* m_player;
    float m_advance;
    float m_pause;
    float m_timeStep;
    float m_StatsPauseTime[NUM_PAUSE_TIMES];
    float m_StatsAdvance[NUM_ADVANCES];
};
} // namespace Game
