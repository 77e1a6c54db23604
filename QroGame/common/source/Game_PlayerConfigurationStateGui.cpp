/*
 * Passes settings to the player count movie and turns the movie's callbacks into calls on the
 * owning state. Outgoing calls need a loaded view and are dropped, not queued, without one. Remote
 * states are remembered so that only changes are sent, and that memory is cleared with each load.
 * Incoming calls count only while the screen is visible: back sets a flag on the owner, and a
 * player choice goes to its Configure.
 */
#include "Game_PlayerConfigurationStateGui.h"

#include "Game_GuiValues.h"
#include "Game_MiniGameConfig.h"
#include "Game_PlayerConfigurationState.h"
#include "Game_ScreenServices.h"

#include "Base_GFx_MovieView.h"
#include "Sys_Debug.h"

#include <cstring>

namespace Game
{
PlayerConfigurationStateGui::PlayerConfigurationStateGui(PlayerConfigurationState* owner) : BaseGui(owner)
{
    std::memset(m_remoteStates, 0, sizeof m_remoteStates);
    Init("GUI_Spieleranzahl.gfx", "Scaleform");
}

PlayerConfigurationStateGui::~PlayerConfigurationStateGui() {}

void PlayerConfigurationStateGui::EndLoadImpl()
{
    BaseGui::EndLoadImpl();
    // A freshly loaded movie has been told nothing, so the remembered states go back to 0 and any
    // other state is sent again.
    std::memset(m_remoteStates, 0, sizeof m_remoteStates);
}

void PlayerConfigurationStateGui::SetPlatform(Platforms platform)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setPlattform", nullptr, platform == Wii ? "WII" : "Windows");
}

void PlayerConfigurationStateGui::SetGameMode(unsigned int gameMode)
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "setGameMode(%d)", static_cast<int>(gameMode));
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setGameMode", nullptr, gameMode);
}

void PlayerConfigurationStateGui::SetDifficultyLockState(int easy, int medium, int hard)
{
    Base::GFx::MovieView* view = GetMoveview();
    if (!view)
        return;
    // The three flags travel as one array of Flash booleans, in the order easy, medium, hard.
    GFxValue values[3];
    values[0].SetBoolean(easy != 0);
    values[1].SetBoolean(medium != 0);
    values[2].SetBoolean(hard != 0);
    view->GetMovieView()->Invoke("_root.setDifficultyLockState", nullptr, values, 3);
}

void PlayerConfigurationStateGui::SetWiiRemoteState(unsigned long playerID, unsigned long status)
{
    SYS_ASSERT_TEXT(playerID >= 1 && playerID <= NUM_REMOTES, "index < NUM_REMOTES", "remote %lu", playerID);
    // The range is tested before the array is indexed: remote 1 uses entry 0. A state equal to the
    // remembered one ends here, so calling this every frame costs no movie call.
    if (playerID < 1 || playerID > NUM_REMOTES || m_remoteStates[playerID - 1] == status)
        return;
    // Remembered even when there is no view to tell; EndLoadImpl clears it, so the next call after
    // loading sends the state.
    m_remoteStates[playerID - 1] = static_cast<u32>(status);
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setWiiRemoteState", nullptr, static_cast<unsigned int>(playerID),
                     static_cast<unsigned int>(status));
}

unsigned long PlayerConfigurationStateGui::GetSentRemoteState(unsigned long playerID) const
{
    return playerID >= 1 && playerID <= NUM_REMOTES ? m_remoteStates[playerID - 1] : 0;
}

void PlayerConfigurationStateGui::Callback(const char* methodName, const GFxValue* args,
                                           unsigned int argCount)
{
    // The base class sees every call, including those ignored below.
    BaseGui::Callback(methodName, args, argCount);
    // Only the screen on show takes its calls: a configuration at any other time would change
    // the players of a show under way.
    if (!methodName || !GetVisible())
        return;
    // strcmp gives 0 on a match. Only the flag is set here; StateRun starts the unload later,
    // outside the movie's own callback.
    if (!std::strcmp(methodName, "backSelected"))
    {
        Owner()->SetMenuBack(1);
        return;
    }
    // A nonzero result means another method name, which is ignored.
    if (std::strcmp(methodName, "playerAmountSelected"))
        return;
    const uint32_t players = GuiValues::ToUnsigned(args, argCount, 0);
    if (players < 1 || players > 4)
    {
        // Nothing to configure: the screen stays open and the options keep their values.
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "playerAmountSelected: no player count of 1 to 4");
        return;
    }
    const uint32_t code = GuiValues::ToUnsigned(args, argCount, 1);
    // The movie counts difficulties from 1 and uses 0 for no choice: 0 becomes D_NORMAL, 1 becomes
    // 0 and 3 becomes 2.
    const unsigned long difficulty = code == 0 ? static_cast<unsigned long>(D_NORMAL) : code - 1;
    // Done before Configure, which sets up the pointers according to the control mode.
    ScreenServices::Get().UpdateControllerMode();
    Owner()->Configure(players, difficulty, GuiValues::ToUnsigned(args, argCount, 2));
}
} // namespace Game
