// The player configuration's console part: which remotes are connected.
#include "Game_PlayerConfigurationState.h"
#include "Game_ScreenServices.h"

#include "VC_HardwareController.h"

namespace Game
{
// Asks for the remotes by their hardware numbers, from 1 up, and gives the GUI 1 for a reachable
// one and 0 otherwise; the controller mode is refreshed afterwards.
void PlayerConfigurationState::UpdateControllerSettings()
{
    ScreenServices& services = ScreenServices::Get();
    HardwareController& hardware = services.GetHardwareController();
    for (unsigned long remote = 1; remote <= PlayerConfigurationStateGui::NUM_REMOTES; ++remote)
        m_gui->SetWiiRemoteState(remote, hardware.GetDeviceIDReachable(remote) ? 1 : 0);
    services.UpdateControllerMode();
}
} // namespace Game
