// What the minigame base and its sequencer need from the game core: players and their
// buttons, the options, the voice-over selector, the reactions of characters and audience, the
// studio's lighting, the camera and the loading services. The game core answers by default;
// tests install their own.
//
// Threads: main thread only.
#pragma once

#include "Game_MiniGameConfig.h"

#include "Base_Camera.h"

#include <vector>

namespace Ogre
{
class SceneManager;
}

namespace Base
{
class AudioManager;
}

namespace Game
{
class CharacterManager;
class CursorPack;
class MiniGame;
class Options;
class Player;

class MiniGameServices
{
public:
    enum PointerButton
    {
        BUTTON_LEFT = 0,
        BUTTON_CONFIRM = 1
    };

    // Null: the game core's.
    static void Install(MiniGameServices* services);
    static MiniGameServices& Get();

    virtual ~MiniGameServices() {}

    // Player slot 0..3.
    virtual Player& GetPlayer(unsigned long index) = 0;
    // The button of the player's pointer was released this frame.
    virtual bool IsButtonReleased(unsigned long player, PointerButton button) = 0;
    // Where the player's pointer points, in viewport pixels (0 off the screen's left or top).
    virtual void GetPointerPosition(unsigned long player, unsigned int& x, unsigned int& y) = 0;
    // Every pointer draws its cursor from `pack`; null gives back the game core's default pack.
    virtual void SetCursorPack(CursorPack* pack) = 0;
    // A rectangle of the movies' stage in viewport pixels: position and size.
    virtual void ConvertScaleformToScreen(int& x, int& y, unsigned& width, unsigned& height) = 0;

    // The options.
    virtual ControlMode GetControlMode() = 0;
    virtual int GetUseOnlyOneController() = 0;
    virtual unsigned long GetControllerNr(unsigned long slot) = 0;

    // The scaled frame time in seconds.
    virtual float GetUpdateTime() = 0;

    // The voice-over selector.
    virtual void SetSignal(unsigned int signal) = 0;
    virtual bool IsVoiceOverPlaying() = 0;
    // Nested: while locked the selector chooses no comment (a spoken question is playing).
    virtual void LockVoiceOver() = 0;
    virtual void UnlockVoiceOver() = 0;

    // The player manager's visible pointers, bit i for slot i; Set shows exactly those.
    virtual unsigned long GetActivePlayerPointers() = 0;
    virtual void SetActivePlayerPointers(unsigned long pointers) = 0;

    // The character animation manager: clears its requests; updates the players' animations and
    // then the audience; fades out the studio's heavy applause when it plays on its handle.
    virtual void ResetReactions() = 0;
    virtual void UpdateReactions() = 0;
    virtual void FadeOutHeavyApplause() = 0;
    // The audience murmurs, unless it already does.
    virtual void PlayMurmur() = 0;

    // The studio's lighting mode (the studio's StudioLighting values).
    virtual void SetStudioLighting(int mode) = 0;

    // The game core's camera (null where there is none) and the minigame host's default view.
    virtual Base::Camera* GetCamera() = 0;
    virtual Base::Camera::Behavior* GetDefaultCamera() = 0;

    virtual Ogre::SceneManager* GetSceneManager() = 0;
    virtual Base::AudioManager* GetAudioManager() = 0;

    // The candidates' wanted animations become standing idle only; true once that is done.
    virtual void ResetCandidateAnimations() = 0;
    // The candidates' wanted animations become `animations` (slot indices); poll
    // CandidateAnimationsComplete, then EndCandidateAnimationUpdates links them.
    virtual void UpdateCandidateAnimations(const std::vector<unsigned long>& animations) = 0;
    virtual void EndCandidateAnimationUpdates() = 0;
    virtual bool CandidateAnimationsComplete() = 0;
    // Queues the unloading of every engine resource nothing references.
    virtual void UnloadUnreferencedResources() = 0;

    // A human player loads `file` and its controller is activated.
    virtual void ConfigureController(Player& player, const char* file) = 0;
    // Configures the player with its number and animations, and with `file` when not null
    // (activating its controller).
    virtual void ConfigurePlayer(Player& player, unsigned long number, const char* file,
                                 const std::vector<unsigned long>& animations) = 0;

    // The minigame running now, or null.
    virtual MiniGame* GetRunningMiniGame() = 0;

    // The show around the games: the options (null where there are none), whether the save
    // game writes, the character manager (null where there is none), the studio's heavy
    // applause, music and ticker (useDefault 1: the studio's own text).
    virtual Options* GetOptions() = 0;
    virtual bool IsSaveEnabled() = 0;
    virtual CharacterManager* GetCharacterManager() = 0;
    virtual void PlayHeavyApplause(int force) = 0;
    virtual void PlayStudioMusic() = 0;
    virtual void SetTextTicker(int useDefault) = 0;
    // The studio audience's applause at a knowledge question's result.
    virtual void PlayApplause() = 0;
    // The text-pack entry whose key is the CRC-32 of `key` (the handler's missing-text mark
    // when there is none).
    virtual const char* GetText(const char* key) = 0;
};
} // namespace Game
