// The screen before every hosted minigame and during its pause: before a game it presents the
// game, lets the players choose whether they share one remote and offers a real start or a
// test game; during a pause it offers to continue or to abandon. The minigame host owns it,
// drives it and reads its two flags. Main thread only.
#pragma once

#include "Game_BaseGui.h"

#include "os/os_types.h"

namespace Game
{
class MiniGamePregameGui : public BaseGui
{
public:
    // What the screen asks of its owner (the minigame host).
    class Owner
    {
    public:
        // Leave the pause.
        virtual void ContinueGame() = 0;
        // Abandon the game and return.
        virtual void QuitGame() = 0;

    protected:
        ~Owner() {}
    };

    enum Page
    {
        PAGE_PREGAME = 0,
        PAGE_PAUSE = 1
    };
    // The controller setting the movie shows when all players share one remote.
    static constexpr u32 CONTROLLER_ONE_REMOTE = 2;

    // Names the movie; loading starts with BeginLoad. A null owner ignores "weiter" and
    // "abbrechen".
    explicit MiniGamePregameGui(Owner* owner);
    ~MiniGamePregameGui() override;

    // Shows the game's page (or the pause page) and clears both flags.
    void InitScreen(u32 gameId, u32 page, u32 gameMode, u32 controlMode, int useOnlyOneRemote);
    // The game is loaded: the movie may offer the start.
    void SetGetReady();
    // Player 0 went back on the pregame page.
    void GoBack();

    u32 GetStartGame() const { return m_startGame; }
    u32 GetStartTestGame() const { return m_startTestGame; }

    // "start", "probespiel", "weiter", "abbrechen"; every call is then published.
    void Callback(const char* methodName, const GFxValue* args, unsigned int argCount) override;

private:
    // The one-remote choice of "start" and "probespiel"; false when the argument is missing.
    static bool ApplyControllerChoice(const GFxValue* args, unsigned int argCount);

    Owner* m_owner;
    u32 m_startGame;
    u32 m_startTestGame;
};
} // namespace Game
