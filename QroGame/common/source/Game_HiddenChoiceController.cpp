/*
 * Turns button releases on a shared virtual controller into one latched choice per player. Loading
 * fetches the controller resource and looks up two buttons for each player; after that, Update
 * polls them and GetPlayerInput reports the result. A choice stays until Reset, which has to be
 * called before the next question can take new input.
 */
#include "Game_HiddenChoiceController.h"

#include "Game_Player.h"

#include "Base_VirtualControllerResourceManager.h"
#include "Sys_Debug.h"

#include "VC_Button.h"
#include "VC_VirtualController.h"

namespace Game
{
HiddenChoiceController::HiddenChoiceController()
{
    ClearPlayers();
}

HiddenChoiceController::~HiddenChoiceController() {}

void HiddenChoiceController::ClearPlayers()
{
    for (Player& player : m_players)
        player = Player{PI_NONE, nullptr, nullptr};
}

void HiddenChoiceController::Update(float dt)
{
    // The controller takes whole ticks, 4096 to one unit of dt: 0.5 becomes 2048, and a fraction
    // is cut off. It is updated before the buttons are read, so the loop below sees this step's
    // releases.
    if (VirtualController* controller = GetVirtualController())
        controller->Update(static_cast<long>(dt * 4096.0f));
    for (Player& player : m_players)
    {
        if (player.state != PI_NONE)
            continue;
        if (player.buttonA && player.buttonA->GetReleased())
            player.state = PI_CHOICE_A;
        // Tested after A without an else, so B wins when both are released in the same update.
        if (player.buttonB && player.buttonB->GetReleased())
            player.state = PI_CHOICE_B;
    }
}

void HiddenChoiceController::Reset()
{
    for (Player& player : m_players)
        player.state = PI_NONE;
}

HiddenChoiceController::PlayerInput HiddenChoiceController::GetPlayerInput(unsigned int player) const
{
    SYS_ASSERT_TEXT(player < NUM_PLAYERS, "_idx < NUM_PLAYERS", "Player %u out of range", player);
    return player < NUM_PLAYERS ? m_players[player].state : PI_NONE;
}

VirtualController* HiddenChoiceController::GetVirtualController() const
{
    return m_vcResource ? &m_vcResource->getVirtualController() : nullptr;
}

void HiddenChoiceController::BeginLoadImpl()
{
    m_loader.SetResource(Base::VirtualControllerResourceManager::GetSingleton().getResourceType(), FILE_NAME,
                         GROUP_NAME);
    m_loader.BeginLoad();
}

bool HiddenChoiceController::IsLoadedImpl()
{
    return m_loader.IsLoaded();
}

void HiddenChoiceController::EndLoadImpl()
{
    m_vcResource = Ogre::static_pointer_cast<Base::VirtualControllerResource>(m_loader.GetResource());
    VirtualController* controller = GetVirtualController();
    if (!controller)
        return;
    Game::Player::ActivateSharedController(*controller);
    for (unsigned int i = 0; i < NUM_PLAYERS; ++i)
    {
        // Button ids run in tens per player: player 0 has 1 and 2, player 1 has 11 and 12.
        const long base = 10 * static_cast<long>(i);
        m_players[i].buttonA = controller->GetButtonByID(base + 1);
        m_players[i].buttonB = controller->GetButtonByID(base + 2);
    }
}

void HiddenChoiceController::BeginUnloadImpl()
{
    m_vcResource.reset();
    // The button pointers came from the controller in this resource, so they are dropped together
    // with it before the unload starts.
    ClearPlayers();
    m_loader.BeginUnload();
}

bool HiddenChoiceController::IsUnloadedImpl()
{
    return m_loader.IsUnloaded();
}
} // namespace Game
