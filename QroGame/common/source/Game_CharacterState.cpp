/*
 * Runs a viewer that loads a scene in the background and then lets the user fly a camera or move
 * one character through it. Init hooks the viewer into the core, sets up the input and enters the
 * loading state. Update reads the controller, steps the state machine and then advances the scene
 * and its animations, and Quit undoes the hooks. m_loadScheduled links these parts: while set, it
 * holds back the scene update and sends either mode back to loading. m_stateContinuation keeps the
 * mode to return to.
 */
#include "Game_CharacterState.h"

#include "Game_Character.h"
#include "Game_CharacterCandidate.h"
#include "Game_CharacterManager.h"
#include "Game_Core.h"
#include "Game_Player.h"
#include "Game_ViewerState.h"

#include "Base_MaxSceneFileManager.h"
#include "Sys_Debug.h"

#include "OgreAnimationState.h"
#include "OgreCamera.h"
#include "OgreOverlay.h"
#include "OgreOverlayElement.h"
#include "OgreOverlayManager.h"
#include "OgreRenderWindow.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"
#include "OgreViewport.h"

namespace Game
{
namespace
{
const char* const GROUP = "Studio";
const char* const CHARACTER_CONTROLLER_FILE = "Viewer.vcc";
const char* const PLAYER_CONTROLLER_FILE = "player.vcc";
const char* const CHARACTER_OVERLAY = "Viewer/Overlay";
const char* const CHARACTER_OVERLAY_TEXT = "Viewer/StatePanel/Text";
const char* const POSITION_NODE = "char_sel_pos_";
// Divisor for axis deflections, which are fixed-point numbers with 30 fraction bits: 2 to the
// power of 30 stands for 1.0.
constexpr float CHARACTER_FIXED_ONE = 1073741824.0f;
constexpr float CHARACTER_STEP = 10.0f;

Sys::TypedExternalVariable<bool> g_fixedCam("CHARACTERVIEWER_FIXEDCAM", "", false,
                                            Sys::Unbounded(false, true));
Sys::TypedExternalVariable<float> g_fixedCamPosX("CHARACTERVIEWER_FIXEDCAMPOS_X", "", 0.0f,
                                                 Sys::Unbounded(0.0f, 1.0f));
Sys::TypedExternalVariable<float> g_fixedCamPosY("CHARACTERVIEWER_FIXEDCAMPOS_Y", "", 0.0f,
                                                 Sys::Unbounded(0.0f, 1.0f));
Sys::TypedExternalVariable<float> g_fixedCamPosZ("CHARACTERVIEWER_FIXEDCAMPOS_Z", "", 0.0f,
                                                 Sys::Unbounded(0.0f, 1.0f));
Sys::TypedExternalVariable<float> g_fixedCamRotX("CHARACTERVIEWER_FIXEDCAMROT_X", "", 0.0f,
                                                 Sys::Unbounded(0.0f, 1.0f));
Sys::TypedExternalVariable<float> g_fixedCamRotY("CHARACTERVIEWER_FIXEDCAMROT_Y", "", 0.0f,
                                                 Sys::Unbounded(0.0f, 1.0f));
Sys::TypedExternalVariable<float> g_fixedCamRotZ("CHARACTERVIEWER_FIXEDCAMROT_Z", "", 0.0f,
                                                 Sys::Unbounded(0.0f, 1.0f));
// W defaults to 1 and X, Y and Z to 0, which is the identity rotation, so a fixed camera with
// untouched variables is not turned.
Sys::TypedExternalVariable<float> g_fixedCamRotW("CHARACTERVIEWER_FIXEDCAMROT_W", "", 1.0f,
                                                 Sys::Unbounded(0.0f, 1.0f));

// An empty pointer counts as not pressed, so the code that polls a button need not check whether
// Init found it.
bool Pressed(const WeakPtr<Button>& button)
{
    return button && button->GetPressed();
}

bool Released(const WeakPtr<Button>& button)
{
    return button && button->GetReleased();
}

VirtualController* PlayerController(Player* player)
{
    return player ? player->GetController() : nullptr;
}
} // namespace

CharacterState::CharacterState()
    : m_timeStep(0.0f), m_verbose("CHARACTERVIEWER_VERBOSE", "Enables/Disables debug output in the viewer",
                                  true, Sys::Unbounded(false, true)),
      m_sceneFile("CHARACTERVIEWER_SCENEFILE", "Scene file to be loaded from the viewer", "studio.scene"),
      m_onEVChangedDelegate(*this, &CharacterState::OnExternalVariableChanged),
      m_onSceneLoad(*this, &CharacterState::OnSceneLoad), m_ticket(0), m_loadScheduled(0),
      m_stateContinuation(S_FREE), m_players{nullptr}, m_moveSpeed(1000.0f), m_lookSpeed(10.0f),
      m_sceneBorrowed(false)
{
    InitStatemachine(S_LOADING);
}

bool CharacterState::Init()
{
    Core& core = Core::GetSingleton();
    Ogre::RenderWindow* window = core.GetRoot()->getAutoCreatedWindow();
    // The viewport count is checked first because index 0 is valid only when the window has at
    // least one viewport.
    m_viewport = window && window->getNumViewports() > 0 ? window->getViewport(0) : nullptr;
    if (m_viewport)
        m_viewport->setCamera(core.GetCamera()->GetOgreCamera());

    RegisterStudioGroup(GROUP);
    // From here on the variable manager, and below it the scene loader, hold delegates bound to
    // this object, so Quit has to run before the object is destroyed.
    if (core.GetEVManager())
        core.GetEVManager()->AddSubscriber(m_onEVChangedDelegate);
    m_previousSceneAnswer = Base::MaxScene::SetLoadCB(&m_onSceneLoad);

    core.ConfigureController(m_virtualController, 1, CHARACTER_CONTROLLER_FILE);
    m_axisMove = m_virtualController.GetAxisByID(1);
    m_axisStrafe = m_virtualController.GetAxisByID(3);
    m_axisLookH = m_virtualController.GetAxisByID(4);
    m_axisLookV = m_virtualController.GetAxisByID(5);
    m_buttonReload = m_virtualController.GetButtonByID(1);
    m_buttonSwitchMode = m_virtualController.GetButtonByID(2);
    m_virtualController.Activate();

    m_staticCam.Set(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    core.GetCamera()->Start(m_staticCam, 0.0f);

    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    m_stateOverlay = overlays ? overlays->getByName(CHARACTER_OVERLAY) : nullptr;
    // Ogre throws when getOverlayElement is asked for an unknown name, hence the check first. With
    // a null element SetText does nothing.
    m_stateOverlayElement = overlays && overlays->hasOverlayElement(CHARACTER_OVERLAY_TEXT)
                                ? overlays->getOverlayElement(CHARACTER_OVERLAY_TEXT)
                                : nullptr;

    // Repeats the constructor's start values, so an Init after a Quit also begins with loading.
    // The flag stays set until StateLoading is left.
    m_loadScheduled = 1;
    m_stateContinuation = S_FREE;
    InitStatemachine(S_LOADING);
    core.SetDebugOverlayEnabled(true);

    // Animation slot 0 is the only one passed on here; in the character table it is a candidate's
    // standing idle.
    const std::vector<unsigned long> animations = {0};
    m_players[0] = core.GetPlayermanager().GetPlayer(0);
    if (m_players[0])
        m_players[0]->Configure(1, PLAYER_CONTROLLER_FILE, CharacterManager::CHARACTER_MALE_CANDIDATE1, animations);
    if (core.GetCharacterManager())
        core.GetCharacterManager()->UpdateAllCandidates(animations);

    // Fetched after Configure, which is given the player's controller file. Without a player or a
    // controller the seven buttons below become null and read as neither pressed nor released.
    VirtualController* player = PlayerController(m_players[0]);
    WeakPtr<Button>* buttons[] = {&m_buttonPlayerPreviousAnim, &m_buttonPlayerNextAnim,   &m_buttonPlayerForward,
                                  &m_buttonPlayerBackward,     &m_buttonPlayerLeft,       &m_buttonPlayerRight,
                                  &m_buttonPlayerSwitchCharacterMode};
    // The order of the array is the button mapping: id 1 goes to entry 0, the previous animation,
    // and id 7 to entry 6, the mode switch. Reordering the array would rebind the buttons.
    for (long id = 1; id <= 7; ++id)
        *buttons[id - 1] = player ? player->GetButtonByID(id) : nullptr;
    return true;
}

// Converts a deflection to a float: 536870912 gives 0.5. A missing axis reads as centred.
float CharacterState::AxisValue(const WeakPtr<Axis>& axis) const
{
    return axis ? static_cast<float>(axis->GetDeflection()) / CHARACTER_FIXED_ONE : 0.0f;
}

void CharacterState::Update()
{
    Core& core = Core::GetSingleton();
    m_timeStep = core.GetUpdateTime();
    // The controller takes the time step as a whole number with 12 fraction bits: a step of 0.5
    // becomes 2048.
    m_virtualController.Update(static_cast<long>(m_timeStep * 4096.0f));
    if (Pressed(m_buttonReload))
    {
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "Reload Variables!\n");
        if (core.GetEVManager())
            core.GetEVManager()->Reload();
    }
    UpdateStatemachine();
    // Checked after the state machine has run, so the update in which loading finishes already
    // animates the new scene. While a load is pending, neither the scene nor the collected
    // animation states advance.
    if (!m_loadScheduled)
    {
        if (m_scene)
            m_scene->GetScene().Update(m_timeStep);
        for (Ogre::AnimationState* state : m_animationStates)
            state->addTime(m_timeStep);
    }
}

bool CharacterState::Quit()
{
    Core& core = Core::GetSingleton();
    // The state machine is shut down first, while the controllers, the scene and the cameras its
    // state functions work with are still in place.
    QuitStatemachine();
    m_virtualController.Deactivate();
    m_virtualController.Quit();
    // The candidate leaves the viewer's scene, so the next visit can place him again.
    if (m_players[0] && m_players[0]->GetCharacter() && m_players[0]->GetCharacter()->GetNode())
        m_players[0]->GetCharacter()->RemoveFromSceneAndDestroy();
    Unload();
    core.GetCamera()->Stop(m_staticCam);
    // The window's main viewport is the game's: it stays, with the game's camera.
    // The core's answer (or whoever answered before) answers scene loads again.
    Base::MaxScene::SetLoadCB(m_previousSceneAnswer);
    m_previousSceneAnswer = nullptr;
    if (core.GetEVManager())
        core.GetEVManager()->RemoveSubscriber(m_onEVChangedDelegate);
    core.SetDebugOverlayEnabled(false);
    return true;
}

void CharacterState::Unload()
{
    // These are raw pointers that the viewer does not own, so they are dropped before the scene is
    // released. This happens even when there is no scene to release.
    m_animationStates.clear();
    if (!m_scene)
        return;
    ReleaseViewerScene(m_scene, m_sceneBorrowed, m_switchedOn);
    Core::GetSingleton().GetCamera()->Stop(m_freeCamera);
}

// Remembers the current mode and sets the flag that TransitionReload polls. A request during a
// load, or while one is already pending, is ignored. This keeps S_LOADING out of
// m_stateContinuation; otherwise TransitionLoaded would lead straight back into loading.
void CharacterState::ScheduleReload()
{
    if (m_loadScheduled || GetCurrentState() == S_LOADING)
        return;
    m_stateContinuation = GetCurrentState();
    m_loadScheduled = 1;
}

// Returns 1 for a change of the scene file variable, even if ScheduleReload then ignores it, and 0
// for other payloads.
u32 CharacterState::OnExternalVariableChanged(void* payload) const
{
    if (!IsSceneFileChange(payload, m_sceneFile, m_verbose.GetValue()))
        return 0;
    // The delegate's function is const; the viewer it serves is not.
    const_cast<CharacterState*>(this)->ScheduleReload();
    return 1;
}

u32 CharacterState::OnSceneLoad(void* payload) const
{
    return Core::GetSingleton().OnSceneLoad(payload);
}

void CharacterState::GatherAnimations(Ogre::SceneNode* node)
{
    // Fills two lists: the states that Update advances, and those switched on here, which Unload
    // hands to ReleaseViewerScene.
    GatherEntityAnimations(node, m_animationStates, m_switchedOn);
}

void CharacterState::SetText(const char* text)
{
    if (m_stateOverlayElement)
        m_stateOverlayElement->setCaption(text);
}

// Scales the speeds by the time step, so motion does not depend on the frame rate. With a move
// speed of 1000 and a step of 0.02, full deflection moves the camera by 20 units and half
// deflection by 10.
void CharacterState::Steer()
{
    const float look = m_lookSpeed * m_timeStep;
    const float move = m_moveSpeed * m_timeStep;
    m_freeCamera.LookAround(AxisValue(m_axisLookH) * look, AxisValue(m_axisLookV) * look);
    m_freeCamera.Move(AxisValue(m_axisMove) * move, AxisValue(m_axisStrafe) * move);
}

// Entering drops the old scene and queues the new one, updating only traces, and leaving collects
// the result. The wait itself is in TransitionLoaded, which polls m_ticket.
void CharacterState::StateLoading(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        Unload();
        if (m_verbose.GetValue())
            SYS_TRACE(Sys::Debug::CHANNEL_ALL, "Starting asynchronous load\n");
        // Has to be asked before the load is queued, since afterwards the viewer's own load could
        // make the scene look as if it had been there already.
        m_sceneBorrowed = IsSceneLoaded(m_sceneFile.GetValue(), GROUP);
        m_ticket = Ogre::Wii::ResourceBackgroundQueue::getSingleton().load("MaxScene", m_sceneFile.GetValue(), GROUP);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        if (m_verbose.GetValue())
            SYS_TRACE(Sys::Debug::CHANNEL_ALL, "Waiting for asynchronous load to complete\n");
    }
    else if (ps == Sys::PS_LEAVE)
    {
        Ogre::SceneManager* scene = Core::GetSingleton().GetSceneManager();
        Base::MaxSceneFileManager* scenes = Base::MaxSceneFileManager::getSingletonPtr();
        // The queue returned only a ticket, so the finished scene is looked up by name. The
        // pointer stays empty when there is no scene file manager.
        m_scene = scenes ? scenes->getResourceByName(m_sceneFile.GetValue(), GROUP) : Ogre::ResourcePtr();
        GatherAnimations(scene->getRootSceneNode());
        // Cleared before the early return below, so that the viewer also runs without a character.
        // If it stayed set, TransitionReload would start the load again at once.
        m_loadScheduled = 0;
        Player* player = m_players[0];
        if (!player || !player->GetCharacter())
            return;
        // The position node's name ends in the player's number: number 1 looks for
        // "char_sel_pos_1". If the scene has no such node, the origin is used.
        const std::string nodeName = POSITION_NODE + std::to_string(player->GetNumber());
        const Ogre::Vector3 position =
            scene->hasSceneNode(nodeName) ? scene->getSceneNode(nodeName)->_getDerivedPosition() : Ogre::Vector3::ZERO;
        SYS_ASSERT(scene->hasSceneNode(nodeName), "Scene node \"%s\" not found", nodeName.c_str());
        // Unload does not detach the character, so after a reload he may still have a node. He is
        // then only moved, not attached a second time.
        if (!player->GetCharacter()->GetNode())
            player->AttachToScene(scene->getRootSceneNode());
        if (player->GetCharacter()->GetNode())
            player->GetCharacter()->GetNode()->setPosition(position);
        if (VirtualController* controller = PlayerController(player))
            controller->Activate();
    }
}

void CharacterState::StateFree(Sys::ProcessState ps)
{
    Core& core = Core::GetSingleton();
    if (ps == Sys::PS_ENTER)
    {
        SetText("Free Camera");
        core.GetCamera()->Start(m_freeCamera, 0.0f);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        // With the fixed camera on, the variables are applied in every update, so edited values
        // show at once and the sticks have no effect. Ogre's quaternion constructor takes W first.
        if (g_fixedCam.GetValue())
            m_freeCamera.Set(Ogre::Vector3(g_fixedCamPosX, g_fixedCamPosY, g_fixedCamPosZ),
                             Ogre::Quaternion(g_fixedCamRotW, g_fixedCamRotX, g_fixedCamRotY, g_fixedCamRotZ));
        else
            Steer();
    }
    else if (ps == Sys::PS_LEAVE)
    {
        core.GetCamera()->Stop(m_freeCamera);
    }
}

// Hands the input from the viewer's controller to the player's on entry and back on leaving. It
// uses the same m_freeCamera object as StateFree.
void CharacterState::StateCharacter(Sys::ProcessState ps)
{
    Core& core = Core::GetSingleton();
    Player* player = m_players[0];
    if (ps == Sys::PS_ENTER)
    {
        SetText("Character State");
        m_virtualController.Deactivate();
        core.GetCamera()->Start(m_freeCamera, 0.0f);
        if (VirtualController* controller = PlayerController(player))
            controller->Activate();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        Steer();
        Character* character = player ? player->GetCharacter() : nullptr;
        if (!character)
            return;
        if (Released(m_buttonPlayerNextAnim))
            character->SetCurrentAnimation(0, 0.0f, 1, 1, 0.3f, 0);
        if (Released(m_buttonPlayerPreviousAnim))
            character->SetCurrentAnimation(0, 0.0f, 1, 1, 0.3f, 0);
        Ogre::SceneNode* node = character->GetNode();
        if (!node)
            return;
        // Each update in which a direction button reads as pressed shifts the character by
        // CHARACTER_STEP, so opposite buttons cancel out: z - 10 + 10 leaves z unchanged.
        Ogre::Vector3 position = node->getPosition();
        if (Pressed(m_buttonPlayerBackward))
            position.z -= CHARACTER_STEP;
        if (Pressed(m_buttonPlayerForward))
            position.z += CHARACTER_STEP;
        if (Pressed(m_buttonPlayerLeft))
            position.x -= CHARACTER_STEP;
        if (Pressed(m_buttonPlayerRight))
            position.x += CHARACTER_STEP;
        node->setPosition(position);
    }
    else if (ps == Sys::PS_LEAVE)
    {
        core.GetCamera()->Stop(m_freeCamera);
        m_virtualController.Activate();
        if (VirtualController* controller = PlayerController(player))
            controller->Deactivate();
    }
}

// Waits for both the background load and the character's own loading; without a character only the
// ticket counts.
bool CharacterState::TransitionLoaded()
{
    if (!Ogre::Wii::ResourceBackgroundQueue::getSingleton().isProcessComplete(m_ticket))
        return false;
    Character* character = m_players[0] ? m_players[0]->GetCharacter() : nullptr;
    if (character && !character->IsLoaded())
        return false;
    // Back to the mode the reload interrupted (the free camera the first time).
    SetState(m_stateContinuation);
    // The switch has already been made by SetState, so false is returned to keep the S_FREE target
    // in the table from replacing a continuation of S_CHARACTER.
    return false;
}

bool CharacterState::TransitionToCharacter()
{
    // Read from the viewer's own controller, whereas TransitionToFree reads the player's, because
    // StateCharacter deactivates the viewer's controller while it runs.
    return Released(m_buttonSwitchMode);
}

bool CharacterState::TransitionToFree()
{
    return Released(m_buttonPlayerSwitchCharacterMode);
}

bool CharacterState::TransitionReload()
{
    // A changed scene file loads again from either mode instead of leaving the viewer stopped.
    return m_loadScheduled != 0;
}

const CharacterState::Definition& CharacterState::GetStatemachineDefinition()
{
    // The rows stand in the order of the State enum, loading, free and character, and have to be
    // kept in step with it. The table is built once, on the first call.
    static const Definition definition = {
        "Game::CharacterState",
        {{&CharacterState::StateLoading, {{&CharacterState::TransitionLoaded, S_FREE}}},
         {&CharacterState::StateFree,
          {{&CharacterState::TransitionReload, S_LOADING}, {&CharacterState::TransitionToCharacter, S_CHARACTER}}},
         {&CharacterState::StateCharacter,
          {{&CharacterState::TransitionReload, S_LOADING}, {&CharacterState::TransitionToFree, S_FREE}}}}};
    return definition;
}
} // namespace Game
