/*
 * Runs one thrower as a state machine whose position carries the rock along until the release.
 * Callers pick the waiting, aiming and throwing states through the SetState methods; once a throw
 * has begun, the machine goes on by itself to the slide and then to the glide. While aiming and
 * sliding, updates write the rock's position from the thrower's; in the glide they no longer do,
 * which leaves the rock to its own movement. Scene objects are found again by names built from the
 * player's unique id.
 */
#include "Game_CurlingPlayer.h"

#include "Game_CharacterCandidate.h"
#include "Game_Core.h"
#include "Game_Curling.h"
#include "Game_CurlingRock.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "OgreEntity.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"
#include "OgreBone.h"
#include "OgreSkeletonInstance.h"

#include <cstdio>

namespace Game
{
namespace
{
// Where a thrower waits while others throw: beside the sheet, one place per player.
constexpr float CURLING_PLAYER_WAIT_X = -1.5f;
constexpr float CURLING_PLAYER_WAIT_Y = -1.0f;
// The throwing hand of the characters' skeletons; a skeleton without it carries the rock on
// its first bone.
constexpr const char* CURLING_PLAYER_HAND_BONE = "Bone01";

// Id 2 gives for example "player2LinkedRock". InitSceneObjects finds an object again by this name,
// so the same player must get the same name each time.
std::string ThrowerName(const char* format, unsigned int uniqueId)
{
    char name[64];
    std::snprintf(name, sizeof name, format, static_cast<int>(uniqueId));
    return name;
}
} // namespace

CurlingPlayer::CurlingPlayer(int renderable)
    : m_sequenceId(0), m_uniqueId(0), m_rock(nullptr), m_linkedRockEntity(nullptr), m_linkedRockNode(nullptr),
      m_isActive(0), m_linkedRockVisible(0), m_renderable(renderable), m_aimRockVisible(0), m_aimRockEntity(nullptr),
      m_aimRockNode(nullptr), m_posX(0.0f), m_posY(0.0f), m_velocity(0.0f)
{
}

CurlingPlayer::~CurlingPlayer()
{
    DestroySceneObjects();
}

const CurlingPlayer::Definition& CurlingPlayer::GetStatemachineDefinition()
{
    // The rows follow the numbers of State. The two idle states and the end of the throw have no
    // transitions, so they last until a SetState method is called.
    static const Definition definition = {
        "Game::CurlingPlayer",
        {{&CurlingPlayer::StateOutsideIdle, {}},
         {&CurlingPlayer::StateHackIdle, {}},
         {&CurlingPlayer::StateThrowBegin, {{&CurlingPlayer::TransitionIsThrowBeginAnimationDone, S_THROW_LOOP}}},
         {&CurlingPlayer::StateThrowLoop, {{&CurlingPlayer::TransitionIsPlayerNearHog1, S_THROW_END}}},
         {&CurlingPlayer::StateThrowEnd, {}}}};
    return definition;
}

unsigned int CurlingPlayer::GetCandidate() const
{
    if (CharacterCandidate* character = MiniGameServices::Get().GetPlayer(m_uniqueId).GetCharacter())
        return static_cast<unsigned int>(character->GetCandidate());
    // Without a character the thrower counts as candidate 0 and gets the first rock material.
    return 0;
}

float CurlingPlayer::GetRockOffset(unsigned int candidate)
{
    // The comparison relies on the male candidates having the lowest numbers of the enumeration.
    return candidate <= CharacterManager::CHARACTER_MALE_CANDIDATE4 || candidate == CharacterManager::CHARACTER_ZARN
               ? ROCK_OFFSET_LONG
               : ROCK_OFFSET_SHORT;
}

void CurlingPlayer::Init(unsigned int sequenceId, unsigned int uniqueId)
{
    // Both ids are stored before anything else runs: the scene object names need the unique id,
    // and StateOutsideIdle works out the waiting place from the sequence id.
    m_sequenceId = sequenceId;
    m_uniqueId = uniqueId;
    m_rock = nullptr;
    m_velocity = 0.0f;
    m_isActive = 0;
    if (m_renderable)
        InitSceneObjects();
    Activate();
    InitStatemachine(S_OUTSIDE_IDLE);
    UpdateStatemachine();
}

// Ogre rejects a second entity or scene node of the same name, so existing objects are looked up
// and missing ones are cloned. The scene must already hold "curling_stein_fake" and
// "curling_stein", each as an entity and as a node.
void CurlingPlayer::InitSceneObjects()
{
    Ogre::SceneManager* scene = MiniGameServices::Get().GetSceneManager();
    const char* material = CurlingRock::GetMaterialName(GetCandidate());

    const std::string linkedName = ThrowerName("player%dLinkedRock", m_uniqueId);
    if (scene->hasEntity(linkedName))
    {
        m_linkedRockEntity = scene->getEntity(linkedName);
        m_linkedRockNode = scene->getSceneNode(linkedName);
    }
    else
    {
        m_linkedRockEntity = scene->getEntity("curling_stein_fake")->clone(linkedName);
        m_linkedRockEntity->setMaterialName(material);
        m_linkedRockEntity->setVisible(true);
        m_linkedRockNode =
            scene->getSceneNode("curling_stein_fake")->getParentSceneNode()->createChildSceneNode(linkedName);
        m_linkedRockNode->setVisible(false, true);
        CharacterCandidate* character = MiniGameServices::Get().GetPlayer(m_uniqueId).GetCharacter();
        Ogre::Entity* body = character ? character->GetEntity() : nullptr;
        Ogre::SkeletonInstance* skeleton = body ? body->getSkeleton() : nullptr;
        if (skeleton && skeleton->getNumBones() > 0)
        {
            const std::string bone =
                skeleton->hasBone(CURLING_PLAYER_HAND_BONE) ? CURLING_PLAYER_HAND_BONE : skeleton->getBone(0)->getName();
            // From here on the rock hangs on the skeleton and its own node stays empty. Switching
            // the node's visibility no longer reaches the rock, which is why SetRockVisible
            // switches the entity too.
            body->attachObjectToBone(bone, m_linkedRockEntity);
        }
        else
        {
            // No character to hold it: the rock stays on its own node.
            m_linkedRockNode->attachObject(m_linkedRockEntity);
        }
    }

    const std::string aimName = ThrowerName("player%dAimRock", m_uniqueId);
    if (scene->hasEntity(aimName))
    {
        m_aimRockEntity = scene->getEntity(aimName);
        m_aimRockNode = scene->getSceneNode(aimName);
    }
    else
    {
        m_aimRockEntity = scene->getEntity("curling_stein")->clone(aimName);
        m_aimRockEntity->setMaterialName(material);
        m_aimRockEntity->setVisible(true);
        m_aimRockNode = scene->getSceneNode("curling_stein")->getParentSceneNode()->createChildSceneNode(aimName);
        m_aimRockNode->attachObject(m_aimRockEntity);
        // Hidden after attaching, because setVisible on an Ogre node acts on the objects attached
        // at that moment.
        m_aimRockNode->setVisible(false, true);
    }
}

void CurlingPlayer::DestroySceneObjects()
{
    // Both Quit and the destructor come here. The pointers are cleared at the end, so a second
    // call returns at once, and a thrower that was never drawn does not ask for the scene manager.
    if (!m_linkedRockEntity && !m_linkedRockNode && !m_aimRockEntity && !m_aimRockNode)
        return;
    Ogre::SceneManager* scene = MiniGameServices::Get().GetSceneManager();
    if (!scene)
        return;
    // Destroying an entity takes it off its bone or node first.
    if (m_linkedRockEntity)
        scene->destroyEntity(m_linkedRockEntity);
    if (m_linkedRockNode)
        scene->destroySceneNode(m_linkedRockNode);
    if (m_aimRockEntity)
        scene->destroyEntity(m_aimRockEntity);
    if (m_aimRockNode)
        scene->destroySceneNode(m_aimRockNode);
    m_linkedRockEntity = nullptr;
    m_linkedRockNode = nullptr;
    m_aimRockEntity = nullptr;
    m_aimRockNode = nullptr;
}

void CurlingPlayer::Quit()
{
    QuitStatemachine();
    if (m_renderable)
        DestroySceneObjects();
}

void CurlingPlayer::Update()
{
    if (!m_isActive)
        return;
    UpdateStatemachine();
    Render();
}

void CurlingPlayer::SetStateOutsideIdle()
{
    // Without a rock SetRockPosition does nothing, so a waiting thrower cannot move a stone that
    // lies on the sheet.
    m_rock = nullptr;
    SetState(S_OUTSIDE_IDLE);
}

void CurlingPlayer::SetStateHackIdle(CurlingRock* rock)
{
    m_rock = rock;
    SetState(S_HACK_IDLE);
}

void CurlingPlayer::SetStateThrowBegin(float power, CurlingRock* rock)
{
    // The rock's launch uses the same conversion, so thrower and rock start equally fast for equal
    // power.
    m_velocity = CurlingRock::GetVelocityFromPower(power);
    m_rock = rock;
    SetState(S_THROW_BEGIN);
}

bool CurlingPlayer::IsNearHog1() const
{
    // False without a rock, so the slide can end by itself only if SetStateThrowBegin was given
    // one.
    return m_rock && m_rock->GetPosY() > RELEASE_LINE;
}

void CurlingPlayer::SetRockVisible(int visible)
{
    m_linkedRockVisible = visible;
    if (m_linkedRockNode)
        m_linkedRockNode->setVisible(visible != 0, true);
    if (m_linkedRockEntity)
        m_linkedRockEntity->setVisible(visible != 0);
}

void CurlingPlayer::ShowAimRock(const Ogre::Vector3& position)
{
    // The flag is kept for a thrower that is not drawn as well, which has no node.
    m_aimRockVisible = 1;
    if (m_aimRockNode)
    {
        m_aimRockNode->setVisible(true, true);
        m_aimRockNode->setPosition(position);
    }
}

void CurlingPlayer::HideAimRock()
{
    m_aimRockVisible = 0;
    if (m_aimRockNode)
        m_aimRockNode->setVisible(false, true);
}

void CurlingPlayer::SetRockPosition()
{
    if (m_rock)
        m_rock->SetPosition(m_posX, m_posY + GetRockOffset(GetCandidate()));
}

void CurlingPlayer::StateOutsideIdle(Sys::ProcessState ps)
{
    if (ps != Sys::PS_ENTER)
        return;
    // The places are one unit apart: sequence id 0 waits at x = -1.5, 1 at -0.5 and 2 at 0.5.
    m_posX = CURLING_PLAYER_WAIT_X + static_cast<float>(m_sequenceId);
    m_posY = CURLING_PLAYER_WAIT_Y;
}

void CurlingPlayer::StateHackIdle(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_posX = 0.0f;
        m_posY = 0.0f;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        // The thrower stands at y = 0 here, so the rock is held at y = 2.4 or 2.2, depending on
        // the character.
        SetRockPosition();
    }
}

void CurlingPlayer::StateThrowBegin(Sys::ProcessState ps)
{
    if (ps == Sys::PS_UPDATE)
        SetRockPosition();
}

void CurlingPlayer::StateThrowLoop(Sys::ProcessState ps)
{
    if (ps != Sys::PS_UPDATE)
        return;
    // The speed stays constant during the slide. With the rock held 2.4 ahead, the thrower is at y
    // = 3.1 when the rock reaches the release line at 5.5; with 2.2 it is at 3.3.
    m_posY += m_velocity * g_timestep;
    SetRockPosition();
}

// The rock is not touched here: a call of SetRockPosition would overwrite the movement it makes by
// itself after the release.
void CurlingPlayer::StateThrowEnd(Sys::ProcessState ps)
{
    if (ps != Sys::PS_UPDATE)
        return;
    m_velocity -= Curling::m_curlingPlayerFriction * g_timestep;
    // Held at 0 so that friction cannot turn the glide round: a speed of 0.1 less 0.2 gives 0, not
    // -0.1.
    if (m_velocity < 0.0f)
        m_velocity = 0.0f;
    m_posY += m_velocity * g_timestep;
}
} // namespace Game
