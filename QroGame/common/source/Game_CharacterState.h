// The developer character viewer: the studio scene with the first male candidate at his
// selection position, a free camera and the candidate's idle animation.
#pragma once

#include "Game_ExternalVariableString.h"

#include "Base_Camera.h"
#include "Base_CameraBehaviorFree.h"
#include "Base_MaxScene.h"
#include "OgreWiiResourceBackgroundQueue.h"
#include "Sys_ExternalVariable.h"
#include "Sys_PublishSubscribe.h"
#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"
#include "VC_Axis.h"
#include "VC_Button.h"
#include "VC_VirtualController.h"

#include <vector>

namespace Ogre
{
class AnimationState;
class Overlay;
class OverlayElement;
class SceneNode;
class Viewport;
} // namespace Ogre

namespace Game
{
class Player;

class CharacterState : public Sys::StatemachineOwner<CharacterState>
{
    // Lets the state machine base reach the private state functions, the transitions and
    // GetStatemachineDefinition.
    friend class Sys::StatemachineOwner<CharacterState>;

public:
    // The values match the row order of the table in GetStatemachineDefinition, so a new state
    // needs its row at the same place.
    enum State
    {
        S_LOADING = 0,
        S_FREE = 1,
        S_CHARACTER = 2
    };

    CharacterState();

    bool Init();
    void Update();
    bool Quit();

    void Unload();
    void ScheduleReload();
    u32 OnExternalVariableChanged(void* payload) const;
    u32 OnSceneLoad(void* payload) const;
    void GatherAnimations(Ogre::SceneNode* node);

    // Empty until the first load has finished.
    const Base::MaxScenePtr& GetScene() const { return m_scene; }
    // Nonzero from the request for a load until StateLoading is left, not just until the load
    // begins.
    int IsLoadScheduled() const { return m_loadScheduled; }
    Player* GetPlayer() const { return m_players[0]; }
    const Base::CameraBehaviorFree& GetFreeCamera() const { return m_freeCamera; }
    const std::vector<Ogre::AnimationState*>& GetAnimationStates() const { return m_animationStates; }

private:
    void StateLoading(Sys::ProcessState ps);
    void StateFree(Sys::ProcessState ps);
    void StateCharacter(Sys::ProcessState ps);
    bool TransitionLoaded();
    bool TransitionToCharacter();
    bool TransitionToFree();
    bool TransitionReload();
    static const Definition& GetStatemachineDefinition();
    // The same variable switches the loading traces and the state machine's own.
    bool IsStatemachineTraceEnabled() const { return m_verbose.GetValue(); }

    void Steer();
    void SetText(const char* text);
    float AxisValue(const WeakPtr<Axis>& axis) const;

    WeakPtr<Ogre::Viewport> m_viewport;
    Base::MaxScenePtr m_scene;
    Base::Camera::BehaviorStatic m_staticCam;
    Base::CameraBehaviorFree m_freeCamera;
    // Time step of the current Update, stored so that Steer can scale its speeds by it.
    float m_timeStep;
    Sys::TypedExternalVariable<bool> m_verbose;
    ExternalVariableString m_sceneFile;
    // Both delegates refer back to this object and are registered from Init to Quit.
    Sys::SubscriberDelegate<CharacterState> m_onEVChangedDelegate;
    Sys::SubscriberDelegate<CharacterState> m_onSceneLoad;
    WeakPtr<Ogre::Overlay> m_stateOverlay;
    WeakPtr<Ogre::OverlayElement> m_stateOverlayElement;
    // Identifies the queued scene load; valid for polling once StateLoading has been entered.
    Ogre::Wii::BackgroundProcessTicket m_ticket;
    int m_loadScheduled;
    // Mode to enter after loading, either S_FREE or S_CHARACTER. Init resets it to S_FREE.
    u32 m_stateContinuation;
    // Not owned. Refilled after each load and emptied by Unload.
    std::vector<Ogre::AnimationState*> m_animationStates;
    // Holds player 0, or null when the core has none, so users check it first.
    Player* m_players[1];
    // Distance per unit of time at full deflection; m_lookSpeed is the matching factor for
    // turning.
    float m_moveSpeed;
    float m_lookSpeed;
    VirtualController m_virtualController;
    WeakPtr<Axis> m_axisMove;
    WeakPtr<Axis> m_axisStrafe;
    WeakPtr<Axis> m_axisLookH;
    WeakPtr<Axis> m_axisLookV;
    WeakPtr<Button> m_buttonReload;
    WeakPtr<Button> m_buttonSwitchMode;
    // The player buttons come from the player's controller, not from m_virtualController, and stay
    // null without one.
    WeakPtr<Button> m_buttonPlayerPreviousAnim;
    WeakPtr<Button> m_buttonPlayerNextAnim;
    WeakPtr<Button> m_buttonPlayerForward;
    WeakPtr<Button> m_buttonPlayerBackward;
    WeakPtr<Button> m_buttonPlayerLeft;
    WeakPtr<Button> m_buttonPlayerRight;
    WeakPtr<Button> m_buttonPlayerSwitchCharacterMode;
    // Animation states switched on by the viewer, and whether its scene is the studio's.
    std::vector<Ogre::AnimationState*> m_switchedOn;
    bool m_sceneBorrowed;
    // Who answered scene loads before the viewer, given the answer back on Quit.
    Sys::Subscriber* m_previousSceneAnswer = nullptr;
};
} // namespace Game
