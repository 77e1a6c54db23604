// The hidden-choice controller of the knowledge minigames: every player secretly releases one of
// two buttons (A: id 10i + 1, B: id 10i + 2 of "HiddenChoice.vcc" in group "Input"). The first
// choice holds until Reset; when both buttons are released in the same frame, B counts.
//
// Threads: main thread only; the configuration file is read on the loader thread.
#pragma once

#include "Base_AsyncOgreResource.h"
#include "Base_VirtualControllerResource.h"
#include "Sys_AsyncObject.h"

class Button;
class VirtualController;

namespace Game
{
class HiddenChoiceController : public Sys::AsyncObject
{
public:
    static constexpr unsigned int NUM_PLAYERS = 4;
    static constexpr const char* FILE_NAME = "HiddenChoice.vcc";
    static constexpr const char* GROUP_NAME = "Input";

    enum PlayerInput
    {
        PI_NONE = 0,
        PI_CHOICE_A = 1,
        PI_CHOICE_B = 2
    };

    struct Player
    {
        PlayerInput state;
        Button* buttonA;
        Button* buttonB;
    };

    HiddenChoiceController();
    ~HiddenChoiceController() override;

    HiddenChoiceController(const HiddenChoiceController&) = delete;
    HiddenChoiceController& operator=(const HiddenChoiceController&) = delete;

    // Evaluates the controls for this frame and records the choice of every player still
    // without one.
    void Update(float dt);
    // Every player's choice becomes PI_NONE.
    void Reset();
    // Players 0..3; any other player is reported and answers PI_NONE.
    PlayerInput GetPlayerInput(unsigned int player) const;

    // Null while unloaded.
    VirtualController* GetVirtualController() const;

protected:
    void BeginLoadImpl() override;
    bool IsLoadedImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    void ClearPlayers();

    Player m_players[NUM_PLAYERS];
    Base::AsyncOgreResource m_loader;
    Base::VirtualControllerResourcePtr m_vcResource;
};
} // namespace Game
