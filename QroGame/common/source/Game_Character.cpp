/*
 * Handles a character's lifetime: its animation slots, asynchronous loading and unloading, and its
 * place in a scene. Loading brings in the mesh and entity through a render data loader and links
 * the requested animations only after that, since linking needs the mesh's skeleton. Unloading
 * runs the other way: pending loads are abandoned, the blender stops, slots are unlinked, the
 * render data goes, and skeletons that nobody uses are swept out. The scene node is separate from
 * this and exists only between CreateAndAttachToScene and RemoveFromSceneAndDestroy.
 */
#include "Game_Character.h"

#include "Game_CharacterAnimationDataLoader.h"
#include "Game_CharacterRenderDataLoader.h"

#include "Sys_Debug.h"
#include "Sys_ExternalVariable.h"

#include "OgreEntity.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"
#include "OgreSkeletonManager.h"

#include <limits>
#include <string>

namespace Game
{
namespace
{
// Registered for the characters; nothing reads it.
Sys::TypedExternalVariable<float>
    g_blendTime("Character_BlendTime", "Blend time between two animations", 0.3f,
                Sys::Range<float>(std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()));

// Makes every entity name unique.
unsigned long g_nextCharacterNumber = 0;
} // namespace

const char* const Character::RESOURCE_GROUP = "Characters";

Character::Character(const std::string& displayName, const std::string& meshName)
    : m_characterName(displayName), m_candidateType(CharacterManager::MAX_CHARACTER),
      m_renderDataLoader(nullptr), m_sceneNode(nullptr), m_animationExclusiveMode(0), m_numSequences(0),
      m_currentAnimationSequence(0), m_currentAnimationLoop(0), m_updateAnimationSequence(0),
      m_action(ACTION_NONE), m_lastSequenceState(nullptr), m_lastSequenceTimePos(0.0f)
{
    m_modelData.meshName = meshName;
    // Two characters both displayed as "Host" get "Host0" and "Host1" if they are the first two
    // created. The scene node later takes the same name.
    m_modelData.entityName = displayName + std::to_string(g_nextCharacterNumber++);
}

Character::~Character()
{
    // This has to happen here: once the base destructor runs, the overridden unload steps of this
    // class can no longer be reached.
    if (!IsUnloaded())
        Unload();
    // A loader whose request is still queued must live on until it is served.
    for (auto* list : {&m_animationDataLoader, &m_abandonedLoaders})
    {
        for (CharacterAnimationDataLoader* loader : *list)
        {
            loader->Load();
            delete loader;
        }
    }
    delete m_renderDataLoader;
}

void Character::InitAnimationList(std::uint32_t count)
{
    // Loaders are given pointers to these elements and are matched to slots by address, so no
    // animation load may be under way when the list is replaced.
    m_animationData.assign(count, CharacterAnimationData());
    m_modelData.numAnimations = count;
}

void Character::AddAnimation(const std::string& fileName, std::uint32_t slot)
{
    SYS_ASSERT(slot < m_modelData.numAnimations, "Invalid Animation Index");
    if (slot < m_modelData.numAnimations)
        m_animationData[slot].animationName = fileName;
}

const CharacterAnimationData& Character::GetAnimationData(std::uint32_t slot) const
{
    // An invalid slot yields this shared empty entry, so the returned reference is never dangling.
    static const CharacterAnimationData none;
    SYS_ASSERT(slot < m_modelData.numAnimations, "Invalid animation index!");
    return slot < m_modelData.numAnimations ? m_animationData[slot] : none;
}

// ---- loading --------------------------------------------------------------------------------

void Character::BeginLoadImpl()
{
    delete m_renderDataLoader;
    // The second argument separates the two uses of this loader: 0 here for loading, 1 in
    // BeginUnloadImpl for unloading.
    m_renderDataLoader = new CharacterRenderDataLoader(&m_modelData, 0, m_sceneManager);
    m_renderDataLoader->BeginLoad();
}

bool Character::IsLoadedImpl()
{
    // The animation loads are polled only once the render data is there. UpdateAnimation then
    // links what has arrived; when EndLoadImpl runs it again, the refresh flags are already
    // cleared, so nothing is linked twice.
    const bool loaded = m_renderDataLoader->IsLoaded() && UpdateCurrentAnimationListComplete();
    if (loaded)
        UpdateAnimation();
    return loaded;
}

void Character::EndLoadImpl()
{
    EndUpdateCurrentAnimationList();
    delete m_renderDataLoader;
    m_renderDataLoader = nullptr;
}

void Character::BeginUnloadImpl()
{
    // Loads of an animation-list update still under way end unlinked.
    while (!m_animationDataLoader.empty())
        AbandonLoader(m_animationDataLoader.begin());
    // The blender lets go before the animations and the entity it plays are taken away.
    m_animationBlender.Quit();
    Ogre::SkeletonManager& skeletons = Ogre::SkeletonManager::getSingleton();
    for (std::uint32_t slot = 0; slot < m_modelData.numAnimations; ++slot)
    {
        CharacterAnimationData& data = m_animationData[slot];
        // The engine refuses to unload a skeleton that was never created.
        if (Ogre::ResourcePtr skeleton = skeletons.getResourceByName(data.animationName, RESOURCE_GROUP))
            skeleton->unload();
        UnlinkAnimation(slot);
        // A loaded skeleton not yet linked is gone too: the next load must not link it.
        data.refreshAnimation = 0;
    }
    delete m_renderDataLoader;
    m_renderDataLoader = new CharacterRenderDataLoader(&m_modelData, 1, m_sceneManager);
    m_renderDataLoader->BeginUnload();
}

bool Character::IsUnloadedImpl()
{
    // The abandoned loads finish first, so the sweep below finds their skeletons unreferenced.
    const bool reaped = ReapAbandonedLoaders();
    return m_renderDataLoader->IsUnloaded() && reaped;
}

void Character::EndUnloadImpl()
{
    delete m_renderDataLoader;
    m_renderDataLoader = nullptr;
    // Must come before the sweep: this reference would push the use count above the system's own,
    // and the skeleton would stay loaded.
    m_pSkeleton.reset();

    // The engine's own sweep skips groups outside the global pool: test each skeleton here.
    const long systemReferences = Ogre::ResourceGroupManager::RESOURCE_SYSTEM_NUM_REFERENCE_COUNTS;
    std::vector<Ogre::Resource*> unreferenced;
    // The sweep covers every skeleton of the manager, not just this character's. Entries are read
    // by reference, because a copied pointer would count as one more user and spoil the exact
    // comparison.
    for (const auto& entry : Ogre::SkeletonManager::getSingleton().getResourceIterator())
        if (entry.second->isLoaded() && entry.second.use_count() == systemReferences)
            unreferenced.push_back(entry.second.get());
    for (Ogre::Resource* skeleton : unreferenced)
        skeleton->unload();
}

// ---- scene placement ------------------------------------------------------------------------

void Character::CreateAndAttachToScene(Ogre::SceneNode* parent)
{
    SYS_ASSERT(!m_sceneNode, "This Character has already been attached to a scene.");
    SYS_ASSERT(m_modelData.entity, "The Character is not loaded.");
    if (m_sceneNode || !m_modelData.entity)
        return;
    m_sceneNode =
        parent->createChildSceneNode(m_modelData.entityName, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    m_sceneNode->attachObject(m_modelData.entity);
    m_sceneNode->setVisible(true, true);
    m_sceneNode->setPosition(0.0f, 0.0f, 0.0f);
}

void Character::RemoveFromSceneAndDestroy()
{
    SYS_ASSERT(m_sceneNode, "This Character has not been attached to a scene.");
    if (!m_sceneNode)
        return;
    // Destroying the node only detaches the entity, which belongs to the render data and can be
    // placed in a scene again.
    if (Ogre::SceneNode* parent = m_sceneNode->getParentSceneNode())
        parent->removeAndDestroyChild(m_sceneNode->getName());
    else
        m_sceneNode->getCreator()->destroySceneNode(m_sceneNode); // kept by RemoveFromScene
    m_sceneNode = nullptr;
}

void Character::RemoveFromScene()
{
    SYS_ASSERT(m_sceneNode, "This Character has not been attached to a scene.");
    // m_sceneNode is kept, so IsInScene still answers true afterwards. A second call finds no
    // parent and does nothing.
    if (m_sceneNode && m_sceneNode->getParentSceneNode())
        m_sceneNode->getParentSceneNode()->removeChild(m_sceneNode);
}

void Character::AttachToScene(Ogre::SceneNode* parent)
{
    SYS_ASSERT(m_sceneNode, "This Character has not been attached to a scene.");
    // The node must have no parent at this point, as after RemoveFromScene; the engine rejects a
    // child that already hangs under another node.
    if (m_sceneNode)
        parent->addChild(m_sceneNode);
}
} // namespace Game
