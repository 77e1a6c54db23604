// The options' console part: which remotes are reachable and the control mode they allow.
#include "Game_Core.h"
#include "Game_MiniGame.h"
#include "Game_Options.h"
#include "Game_Player.h"
#include "Game_PlayerManager.h"

#include "VC_HardwareController.h"

namespace Game
{
namespace
{
// Remotes count from 1 up to this number at the hardware, while players and slots count from 0.
constexpr unsigned long NUM_REMOTES = 4;
}

unsigned int Options::GetNumController(HardwareController& hardware) const
{
    unsigned int reachable = 0;
    for (unsigned long remote = 1; remote <= NUM_REMOTES; ++remote)
    {
        if (hardware.GetDeviceIDReachable(remote))
            ++reachable;
    }
    return reachable;
}

unsigned int Options::GetNumController() const
{
    return GetNumController(*Core::GetSingleton().GetHardwareController());
}

// More than one remote must answer and they must cover the players: 3 players with 3 remotes get
// one each, 4 players with 3 remotes share one, and a lone player with one remote gets the single
// mode too.
ControlMode Options::GetPossibleControlMode(HardwareController& hardware) const
{
    const unsigned int remotes = GetNumController(hardware);
    return remotes > 1 && GetNumPlayer() <= remotes ? CM_MULTIPLE_CONTROLS : CM_SINGLE_CONTROL;
}

ControlMode Options::GetPossibleControlMode() const
{
    return GetPossibleControlMode(*Core::GetSingleton().GetHardwareController());
}

// The mode is stored first because the running game's configuration takes it from GetControlMode
// further down. m_useOnlyController forces the single mode however many remotes answer.
void Options::UpdateControllerMode(HardwareController& hardware, PlayerManager& players, MiniGame* running)
{
    const bool multiple = GetPossibleControlMode(hardware) == CM_MULTIPLE_CONTROLS && !m_useOnlyController;
    SetControlMode(multiple ? CM_MULTIPLE_CONTROLS : CM_SINGLE_CONTROL);
    for (unsigned long i = 0; i < NUM_REMOTES; ++i)
    {
        if (Player* player = players.GetPlayer(i))
            player->GetPointer().Configure(multiple ? i : 0, i + 1);
    }
    if (!running)
        return;
    // The game's turn rule, its sequencer and its rules read the configuration: all of them
    // follow the mode, the players' choice of one shared remote included.
    WeakPtr<MiniGameConfig> config = running->GetConfig();
    if (!config.IsNull())
        config->controlMode = GetControlMode();
    running->UpdateControllerConfig();
}

void Options::UpdateControllerMode()
{
    Core& core = Core::GetSingleton();
    UpdateControllerMode(*core.GetHardwareController(), core.GetPlayermanager(),
                         core.GetStudioState().GetMinigameState()->GetCurrentMiniGame());
}

// Follows the stored mode, not what the remotes would allow at this moment. With several controls
// slot 2 asks for remote 3; with one shared remote the slot is ignored and remote 1 decides.
bool Options::ControllerReachable(HardwareController& hardware, unsigned long slot) const
{
    if (!m_useOnlyController && GetControlMode() == CM_MULTIPLE_CONTROLS)
        return hardware.GetDeviceIDReachable(slot + 1);
    return hardware.GetDeviceIDReachable(1);
}

bool Options::ControllerReachable(unsigned long slot) const
{
    return ControllerReachable(*Core::GetSingleton().GetHardwareController(), slot);
}
} // namespace Game
