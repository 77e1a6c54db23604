/*
 * Runs the choice of the star's player as a machine of three states: loading, running and
 * quitting. Init starts the loads, and Update steps the machine and the movie. The movie's
 * callbacks and the back button just raise flags; StateRun reads them on an update and calls
 * BeginLeave once, which undoes the star's changes and starts the unloading. The machine then
 * waits in the run state until everything is gone. As a render queue listener the object is
 * registered from entering the run state until leaving it.
 */
#include "Game_ZarnSelectionState.h"

#include "Game_Character.h"
#include "Game_CharacterCandidate.h"
#include "Game_CharacterManager.h"
#include "Game_PlayerManager.h"
#include "Game_ScreenServices.h"

#include "Sys_Debug.h"

#include "OgreCamera.h"
#include "OgreEntity.h"
#include "OgreRenderQueue.h"
#include "OgreRenderQueueInvocation.h"
#include "OgreRenderSystem.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

namespace Game
{
const Ogre::Vector3 ZarnSelectionState::CAMERA_OFFSET(-10.0f, -85.0f, 0.0f);

namespace
{
// Looked up at each use instead of being kept, since BeginLeave clears the character while the run
// state is still active. The callers check the result for null.
Character* Star()
{
    return ScreenServices::Get().GetCharacterManager().GetCharacter(CharacterManager::CHARACTER_ZARN);
}
} // namespace

ZarnSelectionState::ZarnSelectionState()
    : m_gui(this), m_back(0), m_quit(0), m_playerSelected(0), m_selectedPlayer(NO_PLAYER),
      m_zarnRenderOrder(0), m_zarnPos(Ogre::Vector3::ZERO)
{
    InitStatemachine(S_LOADING);
}

ZarnSelectionState::~ZarnSelectionState() {}

const ZarnSelectionState::Definition& ZarnSelectionState::GetStatemachineDefinition()
{
    static const Definition definition = {
        "Game::ZarnSelectionState",
        {{&ZarnSelectionState::StateLoading, {{&ZarnSelectionState::TransitionLoadingComplete, S_RUN}}},
         {&ZarnSelectionState::StateRun, {{&ZarnSelectionState::TransitionQuit, S_QUIT}}},
         {&ZarnSelectionState::StateQuit, {}}}};
    return definition;
}

void ZarnSelectionState::Init()
{
    // Init puts the machine and all flags back to the start, so nothing from an earlier visit,
    // such as a raised m_quit, can end the new one.
    InitStatemachine(S_LOADING);
    m_gui.BeginLoad();
    m_quit = 0;
    m_back = 0;
    m_playerSelected = 0;
    m_zarnRenderOrder = 0;
    m_selectedPlayer = NO_PLAYER;
    if (Character* star =
            ScreenServices::Get().GetCharacterManager().LoadCharacter(CharacterManager::CHARACTER_ZARN))
        star->UpdateCurrentAnimationList({0, CharacterCandidate::ANIMATION_STAND_CHOSEN});
}

void ZarnSelectionState::Update()
{
    UpdateStatemachine();
    m_gui.Update(ScreenServices::Get().GetUpdateTime());
}

void ZarnSelectionState::Quit()
{
    QuitStatemachine();
    m_quit = 0;
    m_back = 0;
    m_playerSelected = 0;
}

void ZarnSelectionState::SetPlayer(const unsigned long player)
{
    // The number and the flag are separate: SetSelectedPlayer changes the number alone, while this
    // call also makes StateRun leave the screen.
    m_selectedPlayer = player;
    m_playerSelected = 1;
}

bool ZarnSelectionState::TransitionLoadingComplete()
{
    return m_gui.IsLoaded() && ScreenServices::Get().GetCharacterManager().AllCandidateUpdatesComplete();
}

bool ZarnSelectionState::TransitionQuit()
{
    // BeginLeave is what raises m_quit, so the unload has been started before its end is asked for
    // here.
    return m_quit && m_gui.IsUnloaded() &&
           ScreenServices::Get().GetCharacterManager().AllCandidateUpdatesComplete();
}

void ZarnSelectionState::StateLoading(Sys::ProcessState ps)
{
    if (ps == Sys::PS_LEAVE)
        ScreenServices::Get().GetCharacterManager().EndUpdateAllCandidates();
}

void ZarnSelectionState::StateRun(Sys::ProcessState ps)
{
    ScreenServices& services = ScreenServices::Get();
    Ogre::SceneManager* scene = services.GetSceneManager();
    Character* star = Star();
    switch (ps)
    {
    case Sys::PS_ENTER:
    {
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "*** SETTING GUI TO VISIBLE ***");
        m_gui.SetVisible(1);
        services.GetPlayerManager().EnableSinglePointer(0);
        SYS_ASSERT(star && star->GetEntity(), "The star is not loaded");
        if (!star || !star->GetEntity())
            break;
        if (!star->GetNode() && scene)
            star->CreateAndAttachToScene(scene->getRootSceneNode());
        star->SetCurrentAnimation(0, 0.0f, 1, 1, 0.3f, 0);
        Ogre::SceneNode* node = star->GetNode();
        Ogre::Entity* entity = star->GetEntity();
        if (node)
            node->setVisible(true, true);
        // The old group has to be read before it is overwritten in the next line; BeginLeave gives
        // it back to the entity.
        m_zarnRenderOrder = entity->getRenderQueueGroup();
        entity->setRenderQueueGroup(RENDER_QUEUE_GROUP);
        entity->setVisible(true);
        if (Ogre::Camera* camera = services.GetCamera())
        {
            // The offset is added along the world axes and does not turn with the camera. A camera
            // at the origin looking along -z puts the star at (-10, -85, -450).
            m_zarnPos = camera->getDerivedPosition() + CAMERA_DISTANCE * camera->getDerivedDirection() +
                        CAMERA_OFFSET;
            if (node)
            {
                // The orientation replaces whatever the node had, so the yaw has to follow it. The
                // star first takes the camera's orientation and then turns by -20 degrees about
                // its own vertical axis.
                node->setOrientation(camera->getDerivedOrientation());
                node->yaw(Ogre::Degree(TURN_DEGREES), Ogre::Node::TS_LOCAL);
                node->setPosition(m_zarnPos);
            }
        }
        if (scene)
        {
            // Ogre creates a queue group when it is first asked for, so the call is made for that
            // effect and its result is dropped.
            scene->getRenderQueue()->getQueueGroup(RENDER_QUEUE_GROUP);
            scene->addRenderQueueListener(this);
        }
        break;
    }
    case Sys::PS_UPDATE:
        if (services.IsBackReleased())
            m_back = 1;
        // The request flags stay raised after the leave has begun; m_quit keeps later updates from
        // unloading and clearing a second time.
        if ((m_back && !m_quit) || (m_playerSelected && !m_quit))
            BeginLeave();
        // The position is set anew on each update until the leave. After BeginLeave, in this same
        // update too, the star has its initial pose back and has been cleared, so the pointer
        // fetched above is no longer used.
        if (!m_quit && star && star->GetNode())
            star->GetNode()->setPosition(m_zarnPos);
        break;
    case Sys::PS_LEAVE:
        if (scene)
            scene->removeRenderQueueListener(this);
        break;
    default:
        break;
    }
}

void ZarnSelectionState::BeginLeave()
{
    m_gui.SetVisible(0);
    m_gui.BeginUnload();
    if (Character* star = Star())
    {
        // Group and pose are restored before ClearCharacter, while the entity and the node can
        // still be reached through the star.
        if (Ogre::Entity* entity = star->GetEntity())
            entity->setRenderQueueGroup(static_cast<Ogre::uint8>(m_zarnRenderOrder));
        if (Ogre::SceneNode* node = star->GetNode())
        {
            node->setOrientation(node->getInitialOrientation());
            node->setPosition(node->getInitialPosition());
        }
        ScreenServices::Get().GetCharacterManager().ClearCharacter(star);
    }
    m_quit = 1;
}

void ZarnSelectionState::StateQuit(Sys::ProcessState) {}

void ZarnSelectionState::renderQueueStarted(Ogre::uint8 queueGroupId, const Ogre::String& invocation, bool&)
{
    if (queueGroupId != RENDER_QUEUE_GROUP ||
        invocation == Ogre::RenderQueueInvocation::RENDER_QUEUE_INVOCATION_SHADOWS)
        return;
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    // Just the depth is cleared, to the far value 1, so the studio's picture stays and nothing
    // drawn earlier can hide the star. The black colour has no effect without the colour buffer
    // bit.
    if (Ogre::RenderSystem* renderSystem = root ? root->getRenderSystem() : nullptr)
        renderSystem->clearFrameBuffer(Ogre::FBT_DEPTH, Ogre::ColourValue::Black, 1.0f, 0);
}

void ZarnSelectionState::renderQueueEnded(Ogre::uint8, const Ogre::String&, bool&) {}
} // namespace Game
