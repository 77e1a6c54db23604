/*
 * Answers what the minigame base asks by passing it on to the game core's managers, which are
 * looked up through the Core singleton at each call, so the adapter keeps no data of its own.
 * Callers go through Get, which gives the object registered with Install or, when that is null,
 * the static default one. Candidate animations take several calls in order: begin an update, poll
 * until it is complete, then end it. The character manager may be absent; beginning and ending
 * then do nothing.
 */
#include "Game_MiniGameServices.h"

#include "Game_CharacterManager.h"
#include "Game_Core.h"
#include "Game_Player.h"
#include "Game_PlayerManager.h"
#include "Game_StudioState.h"

#include "Base_TextHandler.h"

#include "Sys_CRC32.h"

#include "OgreWiiResourceBackgroundQueue.h"

#include "VC_Button.h"
#include "VC_VirtualController.h"

namespace Game
{
namespace
{
// The game core's services.
class CoreMiniGameServices : public MiniGameServices
{
public:
    static Core& GetCore() { return Core::GetSingleton(); }

    // The manager's pointer is dereferenced untested, so the index must name an existing player.
    Player& GetPlayer(unsigned long index) override { return *GetCore().GetPlayermanager().GetPlayer(index); }

    bool IsButtonReleased(unsigned long player, PointerButton button) override
    {
        Pointer& pointer = GetPlayer(player).GetPointer();
        // Any value other than BUTTON_LEFT selects the confirm button. The button is held weakly;
        // a null one counts as not released.
        WeakPtr<Button> b = button == BUTTON_LEFT ? pointer.GetButtonLeft() : pointer.GetButtonConfirm();
        return !b.IsNull() && b->GetReleased();
    }

    void GetPointerPosition(unsigned long player, unsigned int& x, unsigned int& y) override
    {
        GetPlayer(player).GetPointer().GetPositionPixels(x, y);
    }

    void SetCursorPack(CursorPack* pack) override
    {
        // Null is replaced here, so the player manager is handed a pack in either case.
        GetCore().GetPlayermanager().SetCursorPack(pack ? pack : &GetCore().GetDefaultCursorPack());
    }

    void ConvertScaleformToScreen(int& x, int& y, unsigned& width, unsigned& height) override
    {
        // All four values are changed in place. Position and size go through separate conversions,
        // so a caller must pass both in stage units.
        GetCore().ConvertPositionScaleformToScreen(x, y);
        GetCore().ConvertSizeScaleformToScreen(width, height);
    }

    ControlMode GetControlMode() override { return GetCore().GetOptions().GetControlMode(); }
    int GetUseOnlyOneController() override { return GetCore().GetOptions().GetUseOnlyOneController(); }
    unsigned long GetControllerNr(unsigned long slot) override { return GetCore().GetOptions().GetControllerNr(slot); }
    float GetUpdateTime() override { return GetCore().GetUpdateTime(); }
    void SetSignal(unsigned int signal) override { GetCore().GetAudioCommentsManager().SetSignal(signal); }
    bool IsVoiceOverPlaying() override { return GetCore().GetAudioCommentsManager().IsPlaying(); }
    void LockVoiceOver() override { GetCore().GetAudioCommentsManager().Lock(); }
    void UnlockVoiceOver() override { GetCore().GetAudioCommentsManager().Unlock(); }

    unsigned long GetActivePlayerPointers() override
    {
        return static_cast<unsigned long>(GetCore().GetPlayermanager().GetActivePlayerPointers());
    }

    void SetActivePlayerPointers(unsigned long pointers) override
    {
        // The plain mask is cast to the manager's own set type, the reverse of
        // GetActivePlayerPointers, so a mask read there can be kept and put back here.
        GetCore().GetPlayermanager().SetActivePlayerPointers(PlayerManager::PlayerSet(pointers));
    }
    void ResetReactions() override { GetCore().GetCharacterAnimationManager().Reset(); }

    void UpdateReactions() override
    {
        CharacterAnimationManager& reactions = GetCore().GetCharacterAnimationManager();
        reactions.UpdatePlayerAnimations();
        reactions.UpdateAudience();
    }

    void FadeOutHeavyApplause() override
    {
        Base::Sound& heavy = GetCore().GetStudioState().GetAmbApplauseHeavy();
        // The sound belongs to the studio, but the handle of the running applause is kept by the
        // animation manager. Testing that handle first leaves the sound alone when that applause
        // has already ended.
        const int handle = static_cast<int>(GetCore().GetCharacterAnimationManager().GetHeavyApplauseHandle());
        if (heavy.IsPlaying(handle))
            heavy.FadeAndStop(handle, 1.0f, 1.0f, 0.0f);
    }

    void PlayMurmur() override { GetCore().GetCharacterAnimationManager().PlayMurmur(); }

    void SetStudioLighting(int mode) override
    {
        // The number is cast without a range check, so it must be one of the StudioLighting
        // values.
        GetCore().GetStudioState().SetStudioLighting(static_cast<StudioState::StudioLighting>(mode));
    }

    Base::Camera* GetCamera() override { return GetCore().GetCamera(); }
    // The minigame state is dereferenced untested: ask only while the studio has one.
    Base::Camera::Behavior* GetDefaultCamera() override { return &GetCore().GetStudioState().GetMinigameState()->GetDefaultCamera(); }
    Ogre::SceneManager* GetSceneManager() override { return GetCore().GetSceneManager(); }
    Base::AudioManager* GetAudioManager() override { return &GetCore().GetAudioManager(); }

    // The list has one element with the value 0, not zero elements. The update still has to be
    // polled and ended like any other.
    void ResetCandidateAnimations() override { UpdateCandidateAnimations(std::vector<unsigned long>(1, 0)); }

    void UpdateCandidateAnimations(const std::vector<unsigned long>& animations) override
    {
        if (CharacterManager* characters = GetCore().GetCharacterManager())
            characters->UpdateAllCandidates(animations);
    }

    void EndCandidateAnimationUpdates() override
    {
        if (CharacterManager* characters = GetCore().GetCharacterManager())
            characters->EndUpdateAllCandidates();
    }

    bool CandidateAnimationsComplete() override
    {
        CharacterManager* characters = GetCore().GetCharacterManager();
        // Without a character manager there is nothing to wait for, so a polling caller goes on at
        // once.
        return !characters || characters->AllCandidateUpdatesComplete();
    }

    void UnloadUnreferencedResources() override
    {
        Ogre::Wii::ResourceBackgroundQueue::getSingleton().unloadUnreferencedResources();
    }

    void ConfigureController(Player& player, const char* file) override
    {
        player.ConfigureController(file);
        // The controller is fetched after the file has been configured, and a player without one
        // is skipped.
        if (VirtualController* controller = player.GetController())
            controller->Activate();
    }

    void ConfigurePlayer(Player& player, unsigned long number, const char* file,
                         const std::vector<unsigned long>& animations) override
    {
        // Without a file only the number and the animations are set, and no controller is
        // activated.
        if (!file)
        {
            player.Configure(number, animations);
            return;
        }
        player.Configure(number, file, animations);
        if (VirtualController* controller = player.GetController())
            controller->Activate();
    }

    MiniGame* GetRunningMiniGame() override { return GetCore().GetStudioState().GetMinigameState()->GetCurrentMiniGame(); }

    Options* GetOptions() override { return &GetCore().GetOptions(); }
    bool IsSaveEnabled() override { return GetCore().GetSaveGame().IsSaveEnabled(); }
    CharacterManager* GetCharacterManager() override { return GetCore().GetCharacterManager(); }
    void PlayHeavyApplause(int force) override { GetCore().GetCharacterAnimationManager().PlayHeavyApplause(force); }
    void PlayStudioMusic() override { GetCore().GetStudioState().PlayMusic(); }
    void SetTextTicker(int useDefault) override { GetCore().GetStudioState().SetTextTicker(useDefault); }
    void PlayApplause() override { GetCore().GetCharacterAnimationManager().PlayApplause(); }
    // The key is hashed at each call; the text handler is given only the number.
    const char* GetText(const char* key) override { return GetCore().GetTextHandler().GetText(Sys::CRC32(key)); }
};

CoreMiniGameServices g_coreMiniGameServices;
// Borrowed, not owned; null means the default object above.
MiniGameServices* g_miniGameServices = nullptr;
} // namespace

void MiniGameServices::Install(MiniGameServices* services)
{
    // Only the pointer is kept and nothing is deleted. The caller must keep its object alive until
    // it installs another one or null.
    g_miniGameServices = services;
}

MiniGameServices& MiniGameServices::Get()
{
    // The choice is made at each call, so a reference kept across an Install still refers to the
    // earlier services.
    return g_miniGameServices ? *g_miniGameServices : g_coreMiniGameServices;
}
} // namespace Game
