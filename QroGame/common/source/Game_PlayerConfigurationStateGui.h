// The player configuration's movie "GUI_Spieleranzahl.gfx": platform, game mode, open
// difficulty levels and connected remotes go in; the number of players and the difficulty, or
// "back", come out to the owner.
#pragma once

#include "Game_BaseGui.h"

namespace Game
{
class PlayerConfigurationState;

class PlayerConfigurationStateGui : public BaseGui
{
public:
    enum Platforms
    {
        Wii = 0,
        Win32 = 1
    };
    static constexpr unsigned long NUM_REMOTES = 4;

    explicit PlayerConfigurationStateGui(PlayerConfigurationState* owner);
    ~PlayerConfigurationStateGui() override;

    // "_root.setPlattform" with "WII" for Wii, "Windows" for anything else.
    void SetPlatform(Platforms platform);
    void SetGameMode(unsigned int gameMode);
    void SetDifficultyLockState(int easy, int medium, int hard);
    // "_root.setWiiRemoteState"(remote 1..4, 0 or 1), only when the state differs from the one
    // sent last for that remote since the movie was loaded.
    void SetWiiRemoteState(unsigned long playerID, unsigned long status);
    unsigned long GetSentRemoteState(unsigned long playerID) const;

    // "backSelected" and "playerAmountSelected"(players, difficulty, third).
    void Callback(const char* methodName, const GFxValue* args, unsigned int argCount) override;

protected:
    // The base's, then no remote state sent yet.
    void EndLoadImpl() override;

private:
    PlayerConfigurationState* Owner() const { return static_cast<PlayerConfigurationState*>(GetParent()); }

    u32 m_remoteStates[NUM_REMOTES];
};
} // namespace Game
