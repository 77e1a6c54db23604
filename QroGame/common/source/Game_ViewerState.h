// The developer scene viewer: loads a studio scene file and flies through it with a free camera,
// orbits it with a look-at camera or steps through the scene's own cameras.
#pragma once

#include "Game_ExternalVariableString.h"
#include "Game_ViewerCameraBehaviors.h"

#include "Base_MaxScene.h"
#include "OgreWiiResourceBackgroundQueue.h"
#include "Sys_ExternalVariable.h"
#include "Sys_PublishSubscribe.h"
#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"
#include "VC_Axis.h"
#include "VC_Button.h"
#include "VC_VirtualController.h"

#include "OgreSceneManager.h"

#include <map>
#include <vector>

namespace Ogre
{
class AnimationState;
class Camera;
class Overlay;
class OverlayElement;
class SceneNode;
class Viewport;
} // namespace Ogre

namespace Game
{
// What the developer viewers share: the studio folder registered with a group once (true when
// this call set the group up, so the viewer may clear it again), the animation states of every
// entity below a node (enabled; those that were off also go to `switchedOn`), and the test
// whether a tunable change is a viewer's scene file (traced when verbose).
bool RegisterStudioGroup(const char* group);
void GatherEntityAnimations(Ogre::SceneNode* node, std::vector<Ogre::AnimationState*>& states,
                            std::vector<Ogre::AnimationState*>& switchedOn);
bool IsSceneFileChange(const void* payload, const ExternalVariableString& sceneFile, bool verbose);

// A viewer entered from the studio finds the studio's scene already loaded under the same name:
// it shows that scene as it stands and never unloads it, and when it lets go it switches off
// the animation states it switched on, so the studio gets its scene back as it left it.
bool IsSceneLoaded(const std::string& file, const char* group);
void ReleaseViewerScene(Base::MaxScenePtr& scene, bool borrowed, std::vector<Ogre::AnimationState*>& switchedOn);

class ViewerState : public Sys::StatemachineOwner<ViewerState>
{
    friend class Sys::StatemachineOwner<ViewerState>;

public:
    enum State
    {
        S_FREE = 0,
        S_LOCKED = 1,
        S_SCENE = 2,
        S_LOADING = 3
    };

    // The viewer's own camera: the game's camera is "ViewerCamera".
    static constexpr const char* CAMERA_NAME = "SceneViewerCamera";
    static constexpr const char* GROUP = "Studio";

    ViewerState();

    bool Init();
    bool Update();
    bool Quit();

    void Unload();
    void ScheduleReload();
    u32 OnExternalVariableChanged(void* payload) const;
    u32 OnSceneLoad(void* payload) const;
    void GatherAnimations(Ogre::SceneNode* node);
    void InitializeSceneCameraIterator();

    Ogre::Camera* GetCamera() const { return m_camera; }
    Ogre::Viewport* GetViewport() { return m_viewport; }
    const Base::MaxScenePtr& GetScene() const { return m_scene; }
    const std::vector<Ogre::AnimationState*>& GetAnimationStates() const { return m_animationStates; }
    int IsLoadScheduled() const { return m_loadScheduled; }
    FreeCameraBehavior& GetFreeBehavior() { return m_freeBehavior; }
    LookAtCameraBehavior& GetLookAtBehavior() { return m_lookAtBehavior; }
    VirtualController& GetVirtualController() { return m_virtualController; }

private:
    void StateFree(Sys::ProcessState ps);
    void StateLocked(Sys::ProcessState ps);
    void StateScene(Sys::ProcessState ps);
    void StateLoading(Sys::ProcessState ps);
    bool TransitionNextMode();
    bool TransitionLoad();
    bool TransitionLoaded();
    bool TransitionToLocked() { return TransitionNextMode(); }
    static const Definition& GetStatemachineDefinition();

    void SetText(const char* text);
    float AxisValue(const WeakPtr<Axis>& axis) const;
    void CreateCamera();
    void ShowSceneCamera();

    WeakPtr<Ogre::Viewport> m_viewport;
    Base::MaxScenePtr m_scene;
    Ogre::Camera* m_camera;
    FreeCameraBehavior m_freeBehavior;
    LookAtCameraBehavior m_lookAtBehavior;
    std::map<Ogre::String, Ogre::Camera*>::const_iterator m_cameraIteratorCurrent;
    std::map<Ogre::String, Ogre::Camera*>::const_iterator m_cameraIteratorEnd;
    float m_timeStep;
    Sys::TypedExternalVariable<bool> m_verbose;
    ExternalVariableString m_sceneFile;
    Sys::SubscriberDelegate<ViewerState> m_onEVChangedDelegate;
    Sys::SubscriberDelegate<ViewerState> m_onSceneLoad;
    WeakPtr<Ogre::Overlay> m_stateOverlay;
    WeakPtr<Ogre::OverlayElement> m_stateOverlayElement;
    Ogre::Wii::BackgroundProcessTicket m_ticket;
    int m_loadScheduled;
    u32 m_stateContinuation;
    std::vector<Ogre::AnimationState*> m_animationStates;
    float m_moveSpeed;
    float m_lookSpeed;
    float m_zoomSpeed;
    VirtualController m_virtualController;
    WeakPtr<Axis> m_axisMove;
    WeakPtr<Axis> m_axisStrafe;
    WeakPtr<Axis> m_axisLookH;
    WeakPtr<Axis> m_axisLookV;
    WeakPtr<Axis> m_axisZoom;
    WeakPtr<Button> m_buttonQuit;
    WeakPtr<Button> m_buttonSwitchMode;
    WeakPtr<Button> m_buttonNextCamera;
    WeakPtr<Button> m_buttonToggleDebug;
    WeakPtr<Button> m_buttonReload;
    unsigned int m_loadingDots;
    bool m_sceneCamerasValid;
    bool m_sceneBorrowed;
    bool m_ownsGroup;
    std::vector<Ogre::AnimationState*> m_switchedOn;
    // Who answered scene loads before the viewer, given the answer back on Quit.
    Sys::Subscriber* m_previousSceneAnswer = nullptr;
};
} // namespace Game
