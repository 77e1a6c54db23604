// One animated 3D person of the studio: a skinned mesh shown as an engine entity, animation
// slots each filled from its own one-animation skeleton file, an animation blender and a queue
// of animations played in order.
//
// Loading: the mesh, its components and the entity first (Sys::AsyncObject), then only the
// animations that UpdateCurrentAnimationList asks for, each skeleton file loaded on the loader
// thread in the resource group "Characters" and linked into the mesh's skeleton once all are
// there. Main thread only, like every asynchronous object.
#pragma once

#include "Game_CharacterManager.h"

#include "Base_AnimationBlender.h"

#include "Sys_AsyncObject.h"
#include "Sys_WeakPtr.h"

#include "OgreMesh.h"
#include "OgreSkeleton.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Ogre
{
class Animation;
class AnimationState;
class Entity;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace Game
{
class CharacterAnimationDataLoader;
class CharacterRenderDataLoader;

// The mesh and entity of one character.
struct CharacterRenderData
{
    std::string meshName;
    Ogre::MeshPtr mesh;
    std::uint32_t numAnimations = 0; // number of animation slots
    std::string entityName;
    Ogre::Entity* entity = nullptr;
};

// One animation slot.
struct CharacterAnimationData
{
    std::string animationName;            // file name of the skeleton that holds the animation
    Ogre::Animation* animation = nullptr; // null while the slot is not linked
    int refreshAnimation = 0;             // loaded, still to be linked into the character's skeleton
};

class Character : public Sys::AsyncObject
{
public:
    enum ColorIndex
    {
        CHARACTER_COLOR_NO_COLOR = 0,
        CHARACTER_COLOR_GREEN = 1,
        CHARACTER_COLOR_VIOLET = 2,
        CHARACTER_COLOR_DARK_BLUE = 3,
        CHARACTER_COLOR_LIGHT_BLUE = 4,
        CHARACTER_COLOR_YELLOW = 5,
        CHARACTER_COLOR_ORANGE = 6,
        CHARACTER_COLOR_BROWN = 7,
        CHARACTER_COLOR_BLACK = 8,
        CHARACTER_COLOR_WHITE = 9,
        MAX_CHARACTER_COLOR = 10
    };

    // The character manager's pending request.
    enum Action
    {
        ACTION_NONE = 0,
        ACTION_CREATE = 1,
        ACTION_DELETE = 2,
        MAX_ACTION = 3
    };

    static constexpr std::uint32_t NO_ANIMATION = 0xFFFFFFFFu;
    static constexpr std::uint32_t UNLIMITED_LOOPS = 0xFFFFFFFFu;
    static constexpr std::uint32_t MAX_ANIMATION_SEQUENCES = 32;

    // One queue entry.
    struct AnimationSequence
    {
        std::uint32_t m_animationIndex = NO_ANIMATION;
        std::uint32_t m_loops = 1; // passes before the next entry; UNLIMITED_LOOPS: no limit
        Base::AnimationBlender::BlendMode m_blendMode = Base::AnimationBlender::BM_SWITCH;
        float m_blendTime = 0.0f; // seconds
        int m_handled = 0;        // the end of the current pass has been counted
        int m_loop = 0;           // repeat this entry until another is queued
    };

    // The resource group of meshes, skeletons and voices of all characters.
    static const char* const RESOURCE_GROUP;

    // The entity name is the display name followed by a number unique to this object.
    Character(const std::string& displayName, const std::string& meshName);
    // Unloads (blocking) when not unloaded.
    ~Character() override;

    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    // The scene manager in which the entity is created; given before the first load.
    void SetSceneManager(WeakPtr<Ogre::SceneManager> sceneManager) { m_sceneManager = sceneManager; }

    // Creates `count` empty slots (replacing any).
    void InitAnimationList(std::uint32_t count);
    // Names the skeleton file of a slot.
    void AddAnimation(const std::string& fileName, std::uint32_t slot);

    // Scene placement. A character is in at most one scene at a time, through its own node.
    void CreateAndAttachToScene(Ogre::SceneNode* parent);
    void RemoveFromSceneAndDestroy();
    // Detaches the node from its parent and keeps it for AttachToScene.
    void RemoveFromScene();
    void AttachToScene(Ogre::SceneNode* parent);
    bool IsInScene() const { return m_sceneNode != nullptr; }

    Ogre::SceneNode* GetNode() const { return m_sceneNode; }
    Ogre::Entity* GetEntity() const { return m_modelData.entity; }
    const Ogre::MeshPtr& GetMesh() const { return m_modelData.mesh; }
    const Ogre::SkeletonPtr& GetSkeleton() const { return m_pSkeleton; }
    Base::AnimationBlender& GetAnimationBlender() { return m_animationBlender; }
    const std::string& GetDisplayName() const { return m_characterName; }
    const std::string& GetInternalName() const { return m_modelData.entityName; }
    const std::string& GetMeshName() const { return m_modelData.meshName; }
    CharacterManager::CharacterType GetCandidate() const { return m_candidateType; }
    void SetCandidateType(CharacterManager::CharacterType type) { m_candidateType = type; }
    Action GetAction() const { return m_action; }
    void SetAction(Action action) { m_action = action; }
    std::uint32_t GetNumAnimations() const { return m_modelData.numAnimations; }
    const CharacterAnimationData& GetAnimationData(std::uint32_t slot) const;

    // Animation lists: makes the set of linked slots equal `animations` (slot indices). Slots
    // no longer wanted are unlinked at once; missing ones start loading. Poll
    // UpdateCurrentAnimationListComplete, then EndUpdateCurrentAnimationList links them.
    void UpdateCurrentAnimationList(const std::vector<unsigned long>& animations);
    bool UpdateCurrentAnimationListComplete();
    void EndUpdateCurrentAnimationList();

    // Animation queue.
    // Replaces the queue with one entry (BM_BLEND_WHILE_ANIMATING when `blend`, else BM_SWITCH),
    // starts it at once at `timePosition` seconds (with `blend`, the blend target starts there).
    // `exclusive`: the caller drives the animation from now on.
    void SetCurrentAnimation(std::uint32_t slot, float timePosition, int loop, int blend, float blendTime,
                             int exclusive);
    void ClearAnimationSequence();
    // Plays the slot `loops` times (at least once) or, with `loop`, until another entry is queued.
    void AddAnimationSequence(std::uint32_t slot, Base::AnimationBlender::BlendMode blendMode,
                              float blendTime, std::uint32_t loops, int loop);
    // Plays the slot as many whole times as fit into `duration` seconds (at least once). The slot
    // must be linked.
    void AddAnimationSequence(std::uint32_t slot, Base::AnimationBlender::BlendMode blendMode,
                              float blendTime, float duration);
    // Appends, merging with a last entry of the same slot. An entry past the capacity is refused.
    void AddAnimationSequence(const AnimationSequence& entry);
    // Starts or advances the queue; run after every blender update.
    void UpdateAnimationSequence();
    // The lengths of the animations of all entries, one pass each.
    float GetSequenceLength() const;
    // The slot of the playing entry; NO_ANIMATION when the queue is empty.
    std::uint32_t GetCurrentAnimation() const;
    std::uint32_t GetNumSequences() const { return m_numSequences; }
    const AnimationSequence& GetSequence(std::uint32_t index) const { return m_animationSequence[index]; }
    bool IsExclusiveMode() const { return m_animationExclusiveMode != 0; }

    // On the blender's latest state (the target while a blend runs, else the source); without
    // one the setters do nothing and the getters answer 0 / true.
    void AnimationSetTimePos(float seconds);
    float AnimationGetTimePos() const;
    float AnimationGetLenght() const;
    bool AnimationHasEnded() const;

    // Frame time in seconds: advances blender and queue when loaded and not exclusive.
    void Update(float dt);

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

private:
    void UpdateAnimation();
    void FinalizeAnimation(std::uint32_t slot);
    // Removes the slot's linked animation source from the character's skeleton.
    void UnlinkAnimation(std::uint32_t slot);
    void DeleteFinishedAnimationLoaders();
    // Moves the loader to the abandoned ones: its result is dropped.
    void AbandonLoader(std::list<CharacterAnimationDataLoader*>::iterator loader);
    // Deletes the abandoned loaders whose loads are done; true when none is left.
    bool ReapAbandonedLoaders();
    void StartPendingSequence();

    std::string m_characterName;
    CharacterManager::CharacterType m_candidateType;
    CharacterRenderDataLoader* m_renderDataLoader;
    CharacterRenderData m_modelData;
    std::list<CharacterAnimationDataLoader*> m_animationDataLoader;
    // Loaders of slots no longer wanted (a new list, an unload) whose loads are still under way.
    std::list<CharacterAnimationDataLoader*> m_abandonedLoaders;
    std::vector<CharacterAnimationData> m_animationData;
    Ogre::SceneNode* m_sceneNode;
    Ogre::SkeletonPtr m_pSkeleton;
    Base::AnimationBlender m_animationBlender;
    int m_animationExclusiveMode;
    AnimationSequence m_animationSequence[MAX_ANIMATION_SEQUENCES];
    std::uint32_t m_numSequences;
    std::uint32_t m_currentAnimationSequence;
    std::uint32_t m_currentAnimationLoop;
    int m_updateAnimationSequence;
    Action m_action;

    WeakPtr<Ogre::SceneManager> m_sceneManager;
    // Where the playing state stood at the last queue update: a position below it on the same
    // state means the animation wrapped, which ends a pass whatever the blend time.
    const Ogre::AnimationState* m_lastSequenceState;
    float m_lastSequenceTimePos;
};
} // namespace Game
