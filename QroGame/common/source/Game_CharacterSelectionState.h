// Character selection before a duel, a party or an arena game: the nine selectable characters
// (the eight candidates and the show's star) load one after another onto their places in the
// studio while the camera visits them; each human player in turn points at a character, clicks
// it and confirms it on the movie; the computer player gets its character; on leaving, the
// players keep their characters (with their win and lose speech loading) and the others go.
//
// The studio state runs it: Init on entering its character-selection state, Update once a
// frame; it reads SelectionComplete, GetBackButton and IsUnloaded. The selection ends itself.
//
// Main thread only; characters, animations, sounds and the movie load on the loader thread and
// are polled once a frame.
#pragma once

#include "Game_CharacterManager.h"
#include "Game_CharacterSelectionStateGui.h"
#include "Game_MiniGameConfig.h"

#include "Base_Camera.h"
#include "Base_CameraBehaviorNode.h"
#include "Base_Sound.h"

#include "Sys_Bitfield.h"
#include "Sys_ExternalVariable.h"
#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"

#include "OgreAxisAlignedBox.h"
#include "OgreColourValue.h"
#include "OgreQuaternion.h"
#include "OgreVector.h"

#include <list>

class Axis;

namespace Ogre
{
class Entity;
class Pass;
class RaySceneQuery;
class SceneManager;
} // namespace Ogre

namespace Game
{
class Character;

class CharacterSelectionState : public Sys::StatemachineOwner<CharacterSelectionState>
{
    friend class Sys::StatemachineOwner<CharacterSelectionState>;

public:
    enum State
    {
        S_LOAD = 0,
        S_SELECT_CHARACTERS = 1,
        S_MOVE_CAMERA = 2,
        S_QUIT = 3
    };

    static constexpr unsigned int NUM_SLOTS = 9;
    // No slot, no player.
    static constexpr unsigned long NONE = 0xFFFFFFFFul;
    static constexpr int NUM_WELCOME_LINES = 8;
    // The picking box is the mesh box narrowed by this much across.
    static const Ogre::Vector3 PICKING_BOX_SCALE;
    // The fades run at this many colour units a second.
    static constexpr float FADE_SPEED = 3.0f;
    // The entities of the characters answer ray queries with this mask.
    static constexpr unsigned int QUERY_MASK = 1;

    // A confirmed character's material pass fading to black.
    struct PassColorInterpolator
    {
        Ogre::ColourValue srcDiffuseColor = Ogre::ColourValue::White;
        Ogre::ColourValue dstDiffuseColor = Ogre::ColourValue::White;
        float diffuseTime = 0.0f;
        Ogre::ColourValue srcSpecularColor = Ogre::ColourValue::White;
        Ogre::ColourValue dstSpecularColor = Ogre::ColourValue::White;
        float specularTime = 0.0f;
        Ogre::ColourValue srcAmbientColor = Ogre::ColourValue::White;
        Ogre::ColourValue dstAmbientColor = Ogre::ColourValue::White;
        float ambientTime = 0.0f;
        Ogre::Pass* pass = nullptr;

        // One frame: writes the three colours to the pass (when there is one), then the elapsed
        // times grow by dt. True when the fade is over.
        bool Advance(float dt);
        // The eased factor 0..1 of a fade after `elapsed` seconds; a fade of no distance has
        // ended.
        static float Factor(const Ogre::ColourValue& src, const Ogre::ColourValue& dst, float elapsed);
        static Ogre::ColourValue Blend(const Ogre::ColourValue& src, const Ogre::ColourValue& dst, float factor);
    };

    // The pointer axes' range as fractions of one, mapped to viewport coordinates 0..1.
    struct ViewportMapping
    {
        float width = 0.0f;
        float height = 0.0f;
        float offsetX = 0.0f;
        float offsetY = 0.0f;

        static ViewportMapping FromAxisRange(float minX, float maxX, float minY, float maxY);
        // Deflections as fractions of one; y grows upwards on the remote, downwards on screen.
        Ogre::Vector2 ToViewport(float x, float y) const;
    };

    // The character types in load order: the star last in a single-player duel.
    static void LoadOrder(GameMode gameMode, PlayerMode playerMode, u32 order[NUM_SLOTS]);
    // The first slot from `from` on whose type is unlocked (unlock flags by type); NUM_SLOTS
    // when there is none.
    static u32 NextVisibleSlot(const u32 order[NUM_SLOTS], const s32* unlockedCharacters, u32 from);
    // The close-up pose of a character at `place`: the camera keeps its direction from the
    // focus above the place and comes `distanceFactor` of the way.
    static void CloseUpPose(const Ogre::Vector3& place, const Ogre::Vector3& overviewCamera, float focusOffsetY,
                            float distanceFactor, Ogre::Vector3* position, Ogre::Quaternion* orientation);
    // What the computer may be given when player 0 took the star: slots with a character of
    // an active type other than player 0's that nobody took. `types` holds NONE for empty slots.
    static u32 ComputerCandidates(const u32 types[NUM_SLOTS], const CharacterManager::CharacterSaveData* active,
                                  u32 humanType, unsigned long takenMask, u32 candidates[NUM_SLOTS]);

    CharacterSelectionState();
    ~CharacterSelectionState();

    CharacterSelectionState(const CharacterSelectionState&) = delete;
    CharacterSelectionState& operator=(const CharacterSelectionState&) = delete;

    // Starts a selection: every player inactive, nothing chosen, the camera on its way to the
    // quiz master's view; the next update begins loading.
    bool Init();
    void Update();

    // Every player has a character and everything of the selection has gone (movie, sounds),
    // and the kept characters' speech has loaded.
    bool SelectionComplete();
    // The selection has ended and its movie and the characters' updates are done.
    bool IsUnloaded();
    int GetBackButton() const { return m_backButton; }
    // The human who plays the star in a two-player duel (NONE: nobody).
    void SetZarnPlayer(unsigned long player) { m_zarnPlayer = player; }
    unsigned long GetZarnPlayer() const { return m_zarnPlayer; }
    uint32_t GetCurrentState() const { return StatemachineOwner::GetCurrentState(); }

    // The movie's calls: confirm the clicked character; go back.
    void ConfirmPlayer();
    void SetBackButton();

    unsigned long GetCurrentPlayer() const { return m_currentPlayer; }
    unsigned long GetHoveredCharacter() const { return m_hoveredCharacter; }
    unsigned long GetSelectedCharacter() const { return m_selectedCharacter; }
    unsigned long GetTakenMask() const { return m_selectedCharacterMask; }
    unsigned long GetLockedMask() const { return m_lockedCharacterMask; }
    Character* GetSlotCharacter(unsigned int slot) const { return slot < NUM_SLOTS ? m_pCharacters[slot] : nullptr; }
    u32 GetSlotType(unsigned int slot) const { return slot < NUM_SLOTS ? ms_characterLoadOrder[slot] : NONE; }
    int GetShowingIndex() const { return m_showingIndex; }
    int GetLoadingIndex() const { return m_loadingIndex; }
    size_t GetNumInterpolators() const { return m_interpolators.size(); }
    const Base::Camera::BehaviorStatic& GetCloseUpCamera(unsigned int slot) const { return m_targetCamera[slot]; }
    CharacterSelectionStateGui& GetGui() { return m_gui; }

    static Sys::TypedExternalVariable<float> ms_cameraDistance;
    static Sys::TypedExternalVariable<float> ms_focusOffsetYAxis;

private:
    void StateLoad(Sys::ProcessState ps);
    void StateSelectCharacters(Sys::ProcessState ps);
    void StateMoveCamera(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    bool TransitionLoaded();
    bool TransitionSelectionDone();
    bool TransitionCameraStill();
    static const Definition& GetStatemachineDefinition();

    void BeginLoadSlot(u32 slot);
    void AttachSlot(u32 slot);
    void UpdateLoading();
    void StartPlayer(unsigned long player);
    // The slot under the current player's pointer, or NONE.
    unsigned long Pick();
    void UpdateChoosing();
    void RollOver(unsigned long slot);
    void RollOut(unsigned long slot);
    void Select(unsigned long slot);
    void Unselect(unsigned long slot);
    void Darken(unsigned long slot, bool gradually);
    void AdvanceInterpolators(float dt);
    void ChooseComputerCharacter();
    // The slot of the star's character; slot 0 when none holds it.
    unsigned long StarSlot() const;
    Ogre::Pass* SlotPass(unsigned long slot) const;
    void ShowSpotlight(unsigned long slot, bool visible);
    void MoveCameraTo(Base::Camera::Behavior& behaviour, float seconds);
    bool CameraInTransition();
    void RaiseVoiceOver();
    void DestroyRayQuery();

    unsigned long m_hoveredCharacter;
    unsigned long m_selectedCharacter;
    Sys::Bitfield<unsigned long> m_selectedCharacterMask;
    Sys::Bitfield<unsigned long> m_lockedCharacterMask;
    std::list<PassColorInterpolator*> m_interpolators;
    Base::Sound m_sfxRollOver;
    Base::Sound m_sfxSelectChar;
    Base::Sound m_sfxConfirmChar;
    Base::Sound m_commModerator;
    int m_commModeratorHandle;
    Ogre::RaySceneQuery* m_pRaySceneQuery;
    Ogre::SceneManager* m_querySceneManager; // the query's creator, which destroys it
    unsigned long m_currentPlayer;
    Character* m_pCharacters[NUM_SLOTS];
    Ogre::Entity* m_pSpotlights[NUM_SLOTS];
    Ogre::ColourValue m_ambient[NUM_SLOTS];
    Ogre::ColourValue m_diffuse[NUM_SLOTS];
    Ogre::ColourValue m_specular[NUM_SLOTS];
    Ogre::AxisAlignedBox m_savedBoundingBoxes[NUM_SLOTS];
    Base::Camera::BehaviorStatic m_targetCamera[NUM_SLOTS];
    Base::CameraBehaviorNode m_baseCamera;
    Base::CameraBehaviorNode m_baseHideCharacterCamera;
    Base::CameraBehaviorNode m_showCamera;
    CharacterSelectionStateGui m_gui;
    WeakPtr<Axis> m_xAxis;
    WeakPtr<Axis> m_yAxis;
    ViewportMapping m_mapping;
    int m_loadingIndex;
    int m_showingIndex;
    unsigned long m_zarnPlayer;
    int m_selectionComplete;
    int m_backButton;

    static u32 ms_characterLoadOrder[NUM_SLOTS];
};
} // namespace Game
