/*
 * Runs the developer scene viewer: it loads a scene in the background, then shows it through a
 * free camera, an orbiting camera or the scene's own cameras. Init hooks the viewer into the core
 * and asks for the first load; Update reads the controller, steps the state machine and then
 * advances the scene. A reload, by button or by a changed scene file variable, only sets a flag
 * and remembers the current state; the loading state replaces the scene and returns there. Quit
 * undoes what Init set up. The flag, the scene and the gathered animation states are shared by all
 * of these steps.
 */
#include "Game_ViewerState.h"

#include "Game_Core.h"

#include "Base_MaxSceneFileManager.h"
#include "Sys_Debug.h"

#include "OgreAnimationState.h"
#include "OgreCamera.h"
#include "OgreEntity.h"
#include "OgreOverlay.h"
#include "OgreOverlayElement.h"
#include "OgreOverlayManager.h"
#include "OgreRenderWindow.h"
#include "OgreResourceGroupManager.h"
#include "OgreRoot.h"
#include "OgreSceneNode.h"
#include "OgreViewport.h"

#include <string>

namespace Game
{
namespace
{
const char* const STUDIO_FOLDER = "Data/Studio";
const char* const VIEWER_CONTROLLER_FILE = "Viewer.vcc";
const char* const VIEWER_OVERLAY = "Viewer/Overlay";
const char* const VIEWER_OVERLAY_TEXT = "Viewer/StatePanel/Text";
constexpr float VIEWER_FIXED_ONE = 1073741824.0f; // an axis at full deflection
constexpr unsigned int MAX_LOADING_DOTS = 20;

// An empty button pointer counts as not pressed, so the callers need no check of their own.
bool Typed(const WeakPtr<Button>& button)
{
    return button && button->GetTyped();
}

bool Down(const WeakPtr<Button>& button)
{
    return button && (button->GetTyped() || button->GetPressed());
}
} // namespace

// Returns true only when this call initialised the group. The caller keeps that answer, because
// only then may it clear the group again on leaving. The folder is added before initialising, so
// that its files are part of the group when it is set up.
bool RegisterStudioGroup(const char* group)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceGroupExists(group))
        groups.createResourceGroup(group);
    if (!groups.resourceLocationExists(STUDIO_FOLDER, group))
        groups.addResourceLocation(STUDIO_FOLDER, "FileSystem", group, false);
    if (groups.isResourceGroupInitialised(group))
        return false;
    groups.initialiseResourceGroup(group);
    return true;
}

// Without a scene manager, or when the file is not known in the group, the resource pointer is
// empty and the answer is false.
bool IsSceneLoaded(const std::string& file, const char* group)
{
    Base::MaxSceneFileManager* scenes = Base::MaxSceneFileManager::getSingletonPtr();
    Ogre::ResourcePtr scene = scenes ? scenes->getResourceByName(file, group) : Ogre::ResourcePtr();
    return scene && scene->isLoaded();
}

// Lets go of a scene. A borrowed scene was loaded before the viewer asked for it, so it stays
// loaded and only the reference is dropped, but the animations the viewer enabled are switched off
// in both cases.
void ReleaseViewerScene(Base::MaxScenePtr& scene, bool borrowed, std::vector<Ogre::AnimationState*>& switchedOn)
{
    // This comes before the unload, while the scene the states were gathered from is still loaded;
    // the raw pointers are then dropped.
    for (Ogre::AnimationState* state : switchedOn)
        state->setEnabled(false);
    switchedOn.clear();
    if (scene && !borrowed)
        scene->unload();
    scene.reset();
}

// Walks the node and all its descendants and enables every animation state of the entities found.
// All states go into the first list, to be advanced each frame, but only those that were off go
// into the second, so that releasing the scene leaves alone the ones that already ran.
void GatherEntityAnimations(Ogre::SceneNode* node, std::vector<Ogre::AnimationState*>& states,
                            std::vector<Ogre::AnimationState*>& switchedOn)
{
    if (!node)
        return;
    for (Ogre::MovableObject* object : node->getAttachedObjects())
    {
        // The type name check is what makes the cast to Entity below valid; lights, cameras and
        // other objects are passed over.
        if (object->getMovableType() != Ogre::EntityFactory::FACTORY_TYPE_NAME)
            continue;
        Ogre::AnimationStateSet* set = static_cast<Ogre::Entity*>(object)->getAllAnimationStates();
        if (!set)
            continue;
        for (const auto& entry : set->getAnimationStates())
        {
            if (!entry.second->getEnabled())
                switchedOn.push_back(entry.second);
            entry.second->setEnabled(true);
            states.push_back(entry.second);
        }
    }
    for (Ogre::Node* child : node->getChildren())
        GatherEntityAnimations(static_cast<Ogre::SceneNode*>(child), states, switchedOn);
}

bool IsSceneFileChange(const void* payload, const ExternalVariableString& sceneFile, bool verbose)
{
    // The payload is the changed variable itself, so comparing addresses tells whether it is this
    // viewer's scene file and not another variable.
    if (payload != static_cast<const void*>(&sceneFile))
        return false;
    if (verbose)
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "Scenefilename changed to %s\n", sceneFile.GetValue().c_str());
    return true;
}

ViewerState::ViewerState()
    : m_camera(nullptr), m_timeStep(0.0f),
      m_verbose("VIEWER_VERBOSE", "Enables/Disables debug output in the viewer", false,
                Sys::Unbounded(false, true)),
      m_sceneFile("VIEWER_SCENEFILE", "Scene file to be loaded from the viewer", "studio.scene"),
      m_onEVChangedDelegate(*this, &ViewerState::OnExternalVariableChanged),
      m_onSceneLoad(*this, &ViewerState::OnSceneLoad), m_ticket(0), m_loadScheduled(0),
      m_stateContinuation(S_FREE), m_moveSpeed(1000.0f), m_lookSpeed(50.0f), m_zoomSpeed(5000.0f),
      m_loadingDots(0), m_sceneCamerasValid(false), m_sceneBorrowed(false), m_ownsGroup(false)
{
    InitStatemachine(S_LOADING);
}

// Sets up the group and the callbacks first, then the input, the camera with its viewport and the
// overlay, and last asks for the first load. The scene itself is not there yet when this returns.
bool ViewerState::Init()
{
    Core& core = Core::GetSingleton();
    m_ownsGroup = RegisterStudioGroup(GROUP);
    if (core.GetEVManager())
        core.GetEVManager()->AddSubscriber(m_onEVChangedDelegate);
    // The callback set before is kept, so that Quit can put it back.
    m_previousSceneAnswer = Base::MaxScene::SetLoadCB(&m_onSceneLoad);

    core.ConfigureController(m_virtualController, 1, VIEWER_CONTROLLER_FILE);
    m_axisMove = m_virtualController.GetAxisByID(1);
    m_axisStrafe = m_virtualController.GetAxisByID(3);
    m_axisLookH = m_virtualController.GetAxisByID(4);
    m_axisLookV = m_virtualController.GetAxisByID(5);
    m_axisZoom = m_virtualController.GetAxisByID(6);
    m_buttonQuit = m_virtualController.GetButtonByID(1);
    m_buttonSwitchMode = m_virtualController.GetButtonByID(2);
    m_buttonNextCamera = m_virtualController.GetButtonByID(3);
    m_buttonToggleDebug = m_virtualController.GetButtonByID(4);
    m_buttonReload = m_virtualController.GetButtonByID(5);
    m_virtualController.Activate();

    CreateCamera();
    if (Ogre::RenderWindow* window = core.GetRoot()->getAutoCreatedWindow())
        m_viewport = window->addViewport(m_camera, 1, 0.0f, 0.0f, 1.0f, 1.0f);

    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    m_stateOverlay = overlays ? overlays->getByName(VIEWER_OVERLAY) : nullptr;
    // Ogre throws when asked for an unknown overlay element, so its presence is tested first.
    // Without the element SetText does nothing.
    m_stateOverlayElement = overlays && overlays->hasOverlayElement(VIEWER_OVERLAY_TEXT)
                                ? overlays->getOverlayElement(VIEWER_OVERLAY_TEXT)
                                : nullptr;
    if (m_stateOverlay)
        m_stateOverlay->show();

    // The first load continues in the free camera. The flag set with it keeps Update from
    // advancing a scene, and turns further reload requests away, until the loading state is left.
    m_stateContinuation = S_FREE;
    m_loadScheduled = 1;
    InitStatemachine(S_LOADING);
    core.SetDebugOverlayEnabled(true);
    return true;
}

// Does nothing while the camera exists, so the camera states can call it each time they are
// entered. They need to, since Unload destroys the camera along with the old scene. The camera
// gets a node of its own, which the behaviors can move and which can be destroyed with it.
void ViewerState::CreateCamera()
{
    if (m_camera)
        return;
    Ogre::SceneManager* scene = Core::GetSingleton().GetSceneManager();
    m_camera = scene->createCamera(CAMERA_NAME);
    m_camera->setNearClipDistance(1.0f);
    m_camera->setAutoAspectRatio(true);
    scene->getRootSceneNode()->createChildSceneNode()->attachObject(m_camera);
}

// Scales the fixed-point deflection to a float: 536870912 gives 0.5. A missing axis reads as 0,
// the same as one at rest.
float ViewerState::AxisValue(const WeakPtr<Axis>& axis) const
{
    return axis ? static_cast<float>(axis->GetDeflection()) / VIEWER_FIXED_ONE : 0.0f;
}

bool ViewerState::Update()
{
    m_timeStep = Core::GetSingleton().GetUpdateTime();
    // The controller takes the step in whole 1/4096 units: 0.5 becomes 2048, and any fraction is
    // cut off. It is updated before the buttons and axes are read below.
    m_virtualController.Update(static_cast<long>(m_timeStep * 4096.0f));
    // Quitting wins over a reload, and a reload is ignored in a frame in which the debug button is
    // typed too.
    if (Down(m_buttonQuit))
    {
        Core::GetSingleton().ScheduleQuit();
    }
    else if (!Typed(m_buttonToggleDebug) && Typed(m_buttonReload))
    {
        ScheduleReload();
    }
    // The state machine runs before the scene advances, so a scene whose loading state is left
    // here moves in the same frame, while one waiting for a reload stands still.
    UpdateStatemachine();
    if (!m_loadScheduled)
    {
        if (m_scene)
            m_scene->GetScene().Update(m_timeStep);
        for (Ogre::AnimationState* state : m_animationStates)
            state->addTime(m_timeStep);
    }
    return true;
}

// The state machine stops first, then the scene is released, and the viewport goes before the
// camera it may still show.
bool ViewerState::Quit()
{
    Core& core = Core::GetSingleton();
    QuitStatemachine();
    m_virtualController.Deactivate();
    m_virtualController.Quit();
    Unload();
    if (m_viewport)
    {
        if (Ogre::RenderWindow* window = core.GetRoot()->getAutoCreatedWindow())
            window->removeViewport(m_viewport->getZOrder());
        m_viewport = nullptr;
    }
    // A viewer left before its scene loaded still has its camera: it goes too.
    if (m_camera)
    {
        // The node is fetched first, because it can no longer be reached through the camera once
        // that is destroyed.
        Ogre::SceneNode* node = m_camera->getParentSceneNode();
        core.GetSceneManager()->destroyCamera(m_camera);
        if (node)
            core.GetSceneManager()->destroySceneNode(node);
        m_camera = nullptr;
    }
    if (m_stateOverlay)
        m_stateOverlay->hide();
    // The studio's group, when the studio set it up, stays whole.
    if (m_ownsGroup)
        Ogre::ResourceGroupManager::getSingleton().clearResourceGroup(GROUP);
    m_ownsGroup = false;
    // The core's answer (or whoever answered before) answers scene loads again.
    Base::MaxScene::SetLoadCB(m_previousSceneAnswer);
    m_previousSceneAnswer = nullptr;
    if (core.GetEVManager())
        core.GetEVManager()->RemoveSubscriber(m_onEVChangedDelegate);
    return true;
}

// Releases the scene and the viewer's camera. With no scene it stops early, so the camera made by
// Init survives the first entry into the loading state, and calling it twice does no harm.
void ViewerState::Unload()
{
    // The pointers and the camera iterators refer to objects that may vanish with the scene, so
    // they are given up before it is released.
    m_animationStates.clear();
    m_sceneCamerasValid = false;
    if (!m_scene)
        return;
    ReleaseViewerScene(m_scene, m_sceneBorrowed, m_switchedOn);
    if (m_camera)
    {
        // The viewport must not keep pointing at a camera that is about to be destroyed.
        if (m_viewport && m_viewport->getCamera() == m_camera)
            m_viewport->setCamera(nullptr);
        Ogre::SceneNode* node = m_camera->getParentSceneNode();
        Ogre::SceneManager* scene = Core::GetSingleton().GetSceneManager();
        scene->destroyCamera(m_camera);
        if (node)
            scene->destroySceneNode(node);
        m_camera = nullptr;
    }
}

// Requests a load that the state machine starts later. A second request while one is pending is
// dropped; otherwise, during a load, the remembered state would be the loading state itself and
// the viewer would return to loading instead of to a camera.
void ViewerState::ScheduleReload()
{
    if (m_loadScheduled)
        return;
    m_stateContinuation = GetCurrentState();
    m_loadScheduled = 1;
}

// Returns 1 when the change was for the viewer's scene file and a reload was requested, 0 for
// other variables.
u32 ViewerState::OnExternalVariableChanged(void* payload) const
{
    if (!IsSceneFileChange(payload, m_sceneFile, m_verbose.GetValue()))
        return 0;
    // The delegate's function is const; the viewer it serves is not.
    const_cast<ViewerState*>(this)->ScheduleReload();
    return 1;
}

u32 ViewerState::OnSceneLoad(void* payload) const
{
    return Core::GetSingleton().OnSceneLoad(payload);
}

void ViewerState::GatherAnimations(Ogre::SceneNode* node)
{
    GatherEntityAnimations(node, m_animationStates, m_switchedOn);
}

// Starts over at the scene manager's first camera. The list holds every camera of the manager, so
// the viewer's own is among them while it exists.
void ViewerState::InitializeSceneCameraIterator()
{
    const auto& cameras = Core::GetSingleton().GetSceneManager()->getCameras();
    m_cameraIteratorCurrent = cameras.begin();
    m_cameraIteratorEnd = cameras.end();
    m_sceneCamerasValid = true;
}

void ViewerState::SetText(const char* text)
{
    if (m_stateOverlayElement)
        m_stateOverlayElement->setCaption(text);
}

void ViewerState::ShowSceneCamera()
{
    // With no camera in the list both iterators are equal, and the viewport keeps what it had.
    if (m_viewport && m_sceneCamerasValid && m_cameraIteratorCurrent != m_cameraIteratorEnd)
        m_viewport->setCamera(m_cameraIteratorCurrent->second);
}

// Entering makes or reuses the viewer's camera, and leaving takes it off both the behavior and the
// viewport, so the next state starts with an empty viewport.
void ViewerState::StateFree(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        SetText("Free Camera");
        CreateCamera();
        if (m_viewport)
            m_viewport->setCamera(m_camera);
        m_freeBehavior.SetCamera(m_camera);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        const float look = m_lookSpeed * m_timeStep;
        // Speeds are per second and scaled by the frame's step: at full deflection and a step of
        // 0.02, 1000 gives 20 units.
        const float move = m_moveSpeed * m_timeStep;
        m_freeBehavior.LookAround(AxisValue(m_axisLookH) * look, AxisValue(m_axisLookV) * look);
        m_freeBehavior.Move(AxisValue(m_axisMove) * move, AxisValue(m_axisStrafe) * move);
    }
    else if (ps == Sys::PS_LEAVE)
    {
        m_freeBehavior.SetCamera(nullptr);
        if (m_viewport)
            m_viewport->setCamera(nullptr);
    }
}

void ViewerState::StateLocked(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        SetText("Locked Camera");
        CreateCamera();
        if (m_viewport)
            m_viewport->setCamera(m_camera);
        // This is the camera the free state steers as well, so after a switch from there the orbit
        // centres on the spot where it was left.
        m_lookAtBehavior.SetCamera(m_camera);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        const float look = m_lookSpeed * m_timeStep;
        const float move = m_moveSpeed * m_timeStep;
        m_lookAtBehavior.LookAround(AxisValue(m_axisLookH) * look, AxisValue(m_axisLookV) * look);
        m_lookAtBehavior.Zoom(AxisValue(m_axisZoom) * m_zoomSpeed * m_timeStep);
        m_lookAtBehavior.Move(AxisValue(m_axisMove) * move, AxisValue(m_axisStrafe) * move);
        // The calls above only change the orbit's values, so this comes last to place the camera
        // once with all of them.
        m_lookAtBehavior.Update();
    }
    else if (ps == Sys::PS_LEAVE)
    {
        m_lookAtBehavior.SetCamera(nullptr);
        if (m_viewport)
            m_viewport->setCamera(nullptr);
    }
}

// Shows the cameras of the scene manager in turn. The iterators are valid only between entering
// and leaving, as a reload may remove cameras from the list.
void ViewerState::StateScene(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        SetText("Scene Camera");
        InitializeSceneCameraIterator();
        ShowSceneCamera();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        if (Typed(m_buttonNextCamera) && m_sceneCamerasValid && m_cameraIteratorCurrent != m_cameraIteratorEnd)
        {
            // Past the last camera the list is started again, so the button cycles: with three
            // cameras the third is followed by the first.
            if (++m_cameraIteratorCurrent == m_cameraIteratorEnd)
                InitializeSceneCameraIterator();
            ShowSceneCamera();
        }
    }
    else if (ps == Sys::PS_LEAVE)
    {
        m_sceneCamerasValid = false;
        if (m_viewport)
            m_viewport->setCamera(nullptr);
    }
}

// Entering drops the old scene and queues the new one, updating animates the waiting text, and
// leaving takes over the loaded scene.
void ViewerState::StateLoading(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        Unload();
        if (m_verbose.GetValue())
            SYS_TRACE(Sys::Debug::CHANNEL_ALL, "Starting asynchronous load\n");
        // This has to be asked after Unload, which may have just unloaded the same file, and
        // before the load is queued, which would make any scene look loaded. A scene found loaded
        // here belongs to someone else and is not unloaded later.
        m_sceneBorrowed = IsSceneLoaded(m_sceneFile.GetValue(), GROUP);
        m_ticket = Ogre::Wii::ResourceBackgroundQueue::getSingleton().load("MaxScene", m_sceneFile.GetValue(), GROUP);
        m_loadingDots = 0;
        if (m_stateOverlay)
            m_stateOverlay->show();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        // Counts from 0 to 20 dots, one more each update, and then starts again at 0.
        m_loadingDots = m_loadingDots >= MAX_LOADING_DOTS ? 0 : m_loadingDots + 1;
        SetText(("Loading" + std::string(m_loadingDots, '.')).c_str());
        if (m_verbose.GetValue())
            SYS_TRACE(Sys::Debug::CHANNEL_ALL, "Waiting for asynchronous load to complete\n");
    }
    else if (ps == Sys::PS_LEAVE)
    {
        // Were the flag still set, TransitionLoad would send the next state straight back to
        // loading, and Update would keep the scene frozen.
        m_loadScheduled = 0;
        Base::MaxSceneFileManager* scenes = Base::MaxSceneFileManager::getSingletonPtr();
        m_scene = scenes ? scenes->getResourceByName(m_sceneFile.GetValue(), GROUP) : Ogre::ResourcePtr();
        SYS_ASSERT(m_scene && m_scene->isLoaded(), "Scene \"%s\" did not load", m_sceneFile.GetValue().c_str());
        // Starting at the root reaches the entities wherever in the node tree they are attached.
        GatherAnimations(Core::GetSingleton().GetSceneManager()->getRootSceneNode());
        if (m_viewport)
            m_viewport->setCamera(nullptr);
    }
}

bool ViewerState::TransitionNextMode()
{
    return Typed(m_buttonSwitchMode);
}

bool ViewerState::TransitionLoad()
{
    return m_loadScheduled != 0;
}

// Polls the background load by its ticket. It always returns false, so the target given for it in
// the table is never taken; SetState does the switch instead.
bool ViewerState::TransitionLoaded()
{
    // The state to return to is only known at run time: the switch is made here.
    if (Ogre::Wii::ResourceBackgroundQueue::getSingleton().isProcessComplete(m_ticket))
        SetState(m_stateContinuation);
    return false;
}

// The mode button cycles from free to locked to scene and back to free, and each of these can go
// to loading when a load is requested. The table is built on the first call and shared by all
// viewers.
const ViewerState::Definition& ViewerState::GetStatemachineDefinition()
{
    static const Definition definition = {
        "Game::ViewerState",
        {{&ViewerState::StateFree,
          {{&ViewerState::TransitionNextMode, S_LOCKED}, {&ViewerState::TransitionLoad, S_LOADING}}},
         {&ViewerState::StateLocked,
          {{&ViewerState::TransitionNextMode, S_SCENE}, {&ViewerState::TransitionLoad, S_LOADING}}},
         {&ViewerState::StateScene,
          {{&ViewerState::TransitionNextMode, S_FREE}, {&ViewerState::TransitionLoad, S_LOADING}}},
         {&ViewerState::StateLoading, {{&ViewerState::TransitionLoaded, S_LOADING}}}}};
    return definition;
}
} // namespace Game
