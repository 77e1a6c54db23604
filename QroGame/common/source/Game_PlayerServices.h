// What players and pointers need from the game core and the options.
// The game core implements it and installs itself at start-up; until then (and in tests) an
// installed stand-in answers. Players and pointers never reach those owners another way.
#pragma once

#include "OgrePrerequisites.h"

class HardwareController;

namespace Game
{
class CharacterManager;

class PlayerServices
{
public:
    // Null uninstalls. Main thread, at start-up, before the players are initialised.
    static void Install(PlayerServices* services);
    // Null while none is installed.
    static PlayerServices* Get();
    // The installed services; the engine's invalid-state exception when none is installed.
    static PlayerServices& Require();

    // The hardware controller every virtual controller reads.
    virtual HardwareController* GetHardwareController() = 0;
    // The scene manager in which the pointers' surfaces are created.
    virtual Ogre::SceneManager* GetSceneManager() = 0;
    // The frame time in seconds, scaled by the game's time-step factor.
    virtual float GetUpdateTime() = 0;
    // Non-zero in single-control mode: one remote drives every player.
    virtual int IsSingleControl() = 0;
    // The remote number (1..4) the options assign to a slot in multiple-controls mode.
    virtual unsigned long GetControllerNr(unsigned long slot) = 0;
    // Enables or disables movie mouse `mouse` (0..3).
    virtual void SetMouseEnabled(unsigned int mouse, int enabled) = 0;
    // The actual size in pixels of viewport 0 of the engine's automatically created render
    // window; false when there is none. The default asks the engine root.
    virtual bool GetViewportSize(Ogre::Real& width, Ogre::Real& height);

    // The game core's character manager (player characters are loaded and cleared there).
    virtual CharacterManager* GetCharacterManager() = 0;

protected:
    ~PlayerServices() {}
};
} // namespace Game
