// What the show's menu screens need from the game core: the options and the save game, the
// audio manager, the players and their pointers, the characters, the remotes, the scene and
// its camera. The game core answers by default; tests install their own.
//
// Threads: main thread only.
#pragma once

#include "OgrePrerequisites.h"

class HardwareController;

namespace Base
{
class AudioManager;
class Camera;
}

namespace Game
{
class CharacterManager;
class Options;
class PlayerManager;
class Popups;
class SaveGame;

class ScreenServices
{
public:
    // Null: the game core's.
    static void Install(ScreenServices* services);
    static ScreenServices& Get();

    virtual ~ScreenServices() {}

    virtual Options& GetOptions() = 0;
    virtual SaveGame& GetSaveGame() = 0;
    virtual Base::AudioManager& GetAudioManager() = 0;
    virtual PlayerManager& GetPlayerManager() = 0;
    virtual CharacterManager& GetCharacterManager() = 0;
    virtual HardwareController& GetHardwareController() = 0;
    virtual Ogre::SceneManager* GetSceneManager() = 0;
    // The engine camera the studio is seen through (null where there is none).
    virtual Ogre::Camera* GetCamera() = 0;

    // The scaled frame time in seconds.
    virtual float GetUpdateTime() = 0;
    // Player 0's right pointer button was released this frame: "back" on the menus.
    virtual bool IsBackReleased() = 0;
    // The options' control mode from the reachable remotes (the players' pointers follow).
    virtual void UpdateControllerMode() = 0;
    // The saved volume groups become the audio manager's type volumes.
    virtual void ApplyAudioOptions() = 0;

    // The camera that poses the engine camera through behaviours (null where there is none).
    virtual Base::Camera* GetCameraControl() = 0;
    virtual Popups& GetPopups() = 0;
    // The voice-over selector: a signal raised, whether a comment plays, the comment stopped;
    // ResetVoiceOver forgets the last signals as well.
    virtual void SetVoiceOverSignal(unsigned int signal) = 0;
    virtual bool IsVoiceOverPlaying() = 0;
    virtual void StopVoiceOver() = 0;
    virtual void ResetVoiceOver() = 0;
    // The audience: medium applause unless applause runs; heavy applause (over running
    // applause with `force`).
    virtual void PlayApplause() = 0;
    virtual void PlayHeavyApplause(int force) = 0;
    // The studio: its music, and its lighting mode (a StudioState::StudioLighting value).
    virtual void PlayStudioMusic() = 0;
    virtual void SetStudioLighting(int mode) = 0;
};
} // namespace Game
