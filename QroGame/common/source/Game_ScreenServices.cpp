/*
 * Gives the menu screens one access point to the game core. ScreenServices::Get returns the
 * installed implementation or, without one, a built-in object that forwards each call to the Core
 * singleton. That object holds no data and asks for the core anew at every call, so it can be
 * constructed before the core exists; the core has to be there by the time a service is used.
 */
#include "Game_ScreenServices.h"

#include "Game_Core.h"
#include "Game_Player.h"
#include "Game_PlayerManager.h"
#include "Game_StudioState.h"

#include "Base_Camera.h"

#include "VC_Button.h"

namespace Game
{
namespace
{
// The game core's services.
class CoreScreenServices : public ScreenServices
{
public:
    static Core& GetCore() { return Core::GetSingleton(); }

    Options& GetOptions() override { return GetCore().GetOptions(); }
    SaveGame& GetSaveGame() override { return GetCore().GetSaveGame(); }
    Base::AudioManager& GetAudioManager() override { return GetCore().GetAudioManager(); }
    PlayerManager& GetPlayerManager() override { return GetCore().GetPlayermanager(); }
    CharacterManager& GetCharacterManager() override { return *GetCore().GetCharacterManager(); }
    HardwareController& GetHardwareController() override { return *GetCore().GetHardwareController(); }
    Ogre::SceneManager* GetSceneManager() override { return GetCore().GetSceneManager(); }
    Ogre::Camera* GetCamera() override
    {
        // The core may have no camera, and callers then get null instead of a call through a null
        // pointer.
        Base::Camera* camera = GetCore().GetCamera();
        return camera ? camera->GetOgreCamera() : nullptr;
    }
    float GetUpdateTime() override { return GetCore().GetUpdateTime(); }
    bool IsBackReleased() override
    {
        // Both the player and the right button can be absent; either case counts as not released.
        Player* player = GetCore().GetPlayermanager().GetPlayer(0);
        if (!player)
            return false;
        WeakPtr<Button> right = player->GetPointer().GetButtonRight();
        return !right.IsNull() && right->GetReleased();
    }
    void UpdateControllerMode() override { GetCore().GetOptions().UpdateControllerMode(); }
    void ApplyAudioOptions() override { GetCore().ApplyAudioOptions(); }
    Base::Camera* GetCameraControl() override { return GetCore().GetCamera(); }
    Popups& GetPopups() override { return GetCore().GetPopups(); }
    void SetVoiceOverSignal(unsigned int signal) override { GetCore().GetAudioCommentsManager().SetSignal(signal); }
    bool IsVoiceOverPlaying() override { return GetCore().GetAudioCommentsManager().IsPlaying(); }
    void StopVoiceOver() override { GetCore().GetAudioCommentsManager().Stop(); }
    void ResetVoiceOver() override
    {
        // Stop alone would leave the last signals remembered, which is the difference from
        // StopVoiceOver.
        GetCore().GetAudioCommentsManager().ResetLastSignals();
        GetCore().GetAudioCommentsManager().Stop();
    }
    void PlayApplause() override { GetCore().GetCharacterAnimationManager().PlayApplause(); }
    void PlayHeavyApplause(int force) override { GetCore().GetCharacterAnimationManager().PlayHeavyApplause(force); }
    void PlayStudioMusic() override { GetCore().GetStudioState().PlayMusic(); }
    void SetStudioLighting(int mode) override
    {
        // The interface passes the mode as a plain int, so the caller must supply a valid
        // StudioLighting value; it is cast without a check.
        GetCore().GetStudioState().SetStudioLighting(static_cast<StudioState::StudioLighting>(mode));
    }
};

CoreScreenServices g_coreScreenServices;
// Null selects the core's object above.
ScreenServices* g_screenServices = nullptr;
} // namespace

// Stores the bare pointer and takes no ownership: the object must outlive its use, and
// Install(nullptr) has to come before it is destroyed.
void ScreenServices::Install(ScreenServices* services)
{
    g_screenServices = services;
}

ScreenServices& ScreenServices::Get()
{
    // Chosen at each call, so an Install takes effect from the next Get; references fetched
    // earlier still point to the previous object.
    return g_screenServices ? *g_screenServices : g_coreScreenServices;
}
} // namespace Game
