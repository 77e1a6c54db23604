// One sawing station: a player's character with its saw in front of its log. The station places
// the saw, lets the player (the remote in Game_WiiSawingPlayer.cpp) or the computer saw, takes
// each cut slice off and moves the character one slice along, and records the game time at which
// the last slice came off. Main thread only.
#pragma once

#include "Game_ExternalVariableString.h"
#include "Game_MiniGameConfig.h"
#include "Game_SawingSaw.h"
#include "Game_SawingWoodBlock.h"

#include "Sys_StatemachineOwner.h"

namespace Game
{
class Player;
class SawingGui;

class SawingPlayer : public Sys::StatemachineOwner<SawingPlayer>
{
    friend class Sys::StatemachineOwner<SawingPlayer>;

public:
    enum State
    {
        S_PLACE = 0,
        S_SAWING = 1,
        S_REPLACE = 2
    };

    // The result of a station whose log is not through yet.
    static constexpr float NO_RESULT = 99990.0f;
    // How far the character steps along the log after each slice.
    static constexpr float SLICE_STEP = -7.389f;
    // A human whose saw has not cut deeper this long gives up the log: the try is over for the
    // station, which keeps NO_RESULT; the game counts that as no time (last, never the winner).
    static constexpr float HUMAN_IDLE_LIMIT = 30.0f;

    SawingPlayer(Player* player, SawingGui* gui);

    void Reset();
    // One step of the station's states; `time` is the game time of the try.
    void Update(float dt, float time);
    // The log is through and its last slice has finished falling, or the human gave it up.
    bool IsTryOver() const;
    bool HasGivenUp() const { return m_gaveUp; }
    float GetResult() const { return m_result; }
    void SetResult(float result) { m_result = result; }
    SawingSaw& GetSaw() { return m_saw; }
    SawingWoodBlock& GetWoodblock() { return m_woodBlock; }
    Player* GetPlayer() const { return m_player; }
    int GetAIMove() const { return m_AIMove; }
    const float* GetAIDescisionProb() const { return m_aiDescisionProb; }
    void PrepareAI(Difficulty difficulty);
    // The human's strokes from the remote's axis 1.
    void ProcessInput();
    // The computer's strokes.
    void AI();
    // The computer's target band: the two probabilities and three draws of the 15-bit generator.
    static int DrawTargetBand(const float probabilities[2]);

    static ExternalVariableString m_aiDescisionProbText;

    // The remote's stroke counters of every player index (kept for the whole run).
    static int ms_counterPos[4];
    static int ms_counterNeg[4];

private:
    void StatePlace(Sys::ProcessState ps);
    void StateSawing(Sys::ProcessState ps);
    void StateReplace(Sys::ProcessState ps);
    bool TransitionAnimationOver();
    bool TransitionSliceThrough();
    static const Definition& GetStatemachineDefinition();

    Player* m_player;
    SawingWoodBlock m_woodBlock;
    SawingSaw m_saw;
    float m_timeStamp;
    float m_result;
    float m_humanIdle = 0.0f;   // seconds the human's saw has not cut deeper while sawing
    float m_humanAdvance = 0.0f; // the saw's advance when it last cut deeper
    bool m_gaveUp = false;
    SawingGui* m_gui;
    int m_AIMove;
    float m_aiDescisionProb[2];
};
} // namespace Game
