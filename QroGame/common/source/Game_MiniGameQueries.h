// What the game core's reactions ask of the running minigame: its round winners, whether its
// players sit, the state of its round/turn/try sequencer and how it wants the studio to react.
// The minigame base answers it; tests fake it.
#pragma once

namespace Game
{
class MiniGameQueries
{
public:
    // Sequencer states the reactions look for.
    enum FlowState
    {
        FLOW_ROUND_QUIT = 3,
        FLOW_TURN_QUIT = 6
    };

    virtual ~MiniGameQueries() {}

    // Won and lost animations follow this minigame's round winners (the base: yes).
    virtual int HandleCharacterAnimations() const = 0;
    // The audience reacts at every turn end (the base: yes).
    virtual int HandleAudienceOnTurnQuit() const = 0;
    // The camera moves when a turn ends, so a requested animation starts after one idle pass
    // (the base: yes).
    virtual int UseCameraMoveAtTurnQuit() const = 0;
    // The players' characters sit at desks (the base: no).
    virtual int PlayersAreSitting() = 0;
    // The winners recorded for the current round, and the player slot of the one of a rank (0-3).
    virtual unsigned long GetNumRoundWinner() const = 0;
    virtual unsigned long GetRoundWinner() const = 0;
    virtual unsigned long GetRoundWinner(unsigned long rank) const = 0;
    // The number of players of the show's configuration.
    virtual unsigned long GetNumPlayers() const = 0;
    // The sequencer's state number and the turns and tries left in the current round and turn.
    virtual unsigned long GetFlowState() const = 0;
    virtual unsigned long GetRemainingTurns() const = 0;
    virtual unsigned long GetRemainingTrys() const = 0;
};
} // namespace Game
