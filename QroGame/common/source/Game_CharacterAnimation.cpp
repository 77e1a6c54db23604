// Game::Character: animation lists and the animation queue.
#include "Game_Character.h"

#include "Game_CharacterAnimationDataLoader.h"

#include "Sys_Debug.h"

#include "OgreAnimation.h"
#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreSkeletonManager.h"

#include <algorithm>

namespace Game
{
// ---- animation lists ------------------------------------------------------------------------

namespace
{
// Links a loaded skeleton's animations into `target`. The installed engine records the link but
// resolves it only when the target skeleton itself loads; the target is loaded already, so the
// link is resolved here (the engine keeps its list mutable for that purpose).
void LinkAnimationSource(Ogre::Skeleton& target, const Ogre::LinkedSkeletonAnimationSource& source)
{
    target.addLinkedSkeletonAnimationSource(source.skeletonName, source.scale);
    auto& links =
        const_cast<Ogre::Skeleton::LinkedSkeletonAnimSourceList&>(target.getLinkedSkeletonAnimationSources());
    // Links that are already resolved keep their skeleton; only the one just recorded under this
    // name is filled in.
    for (Ogre::LinkedSkeletonAnimationSource& link : links)
        if (link.skeletonName == source.skeletonName && !link.pSkeleton)
            link.pSkeleton = source.pSkeleton;
}
} // namespace

// Works by file name, not by slot. Slots that share a file are wanted or unwanted together in
// UpdateCurrentAnimationList, so dropping the shared link does not take it from a slot still in
// use.
void Character::UnlinkAnimation(std::uint32_t slot)
{
    CharacterAnimationData& data = m_animationData[slot];
    if (m_pSkeleton && !data.animationName.empty())
    {
        // The engine removes linked sources only all at once: link the others again.
        const Ogre::Skeleton::LinkedSkeletonAnimSourceList links =
            m_pSkeleton->getLinkedSkeletonAnimationSources();
        const bool linked = std::any_of(links.begin(), links.end(),
                                        [&](const Ogre::LinkedSkeletonAnimationSource& l)
                                        { return l.skeletonName == data.animationName; });
        if (linked)
        {
            m_pSkeleton->removeAllLinkedSkeletonAnimationSources();
            for (const Ogre::LinkedSkeletonAnimationSource& link : links)
                if (link.skeletonName != data.animationName)
                    LinkAnimationSource(*m_pSkeleton, link);
        }
    }
    data.animation = nullptr;
}

// Compares the requested set with what is linked, waiting to be linked or still loading, and
// touches only the difference. With slots 0 and 1 linked and a new list of 1 and 2, slot 0 is
// unlinked, slot 1 stays as it is and slot 2 starts loading.
void Character::UpdateCurrentAnimationList(const std::vector<unsigned long>& animations)
{
    if (m_modelData.entity)
    {
        m_modelData.entity->setVisible(false);
        // Reset before any link is removed, so the blender does not go on playing an animation
        // that is about to leave the skeleton.
        m_animationBlender.Init(m_modelData.entity, "", 0, nullptr);
    }

    // A slot is needed when a listed slot names the same file.
    std::vector<const std::string*> wanted;
    for (unsigned long index : animations)
    {
        SYS_ASSERT(index < m_modelData.numAnimations, "Invalid animation index!");
        if (index < m_modelData.numAnimations && !m_animationData[index].animationName.empty())
            wanted.push_back(&m_animationData[index].animationName);
    }

    auto isWanted = [&](const CharacterAnimationData& data)
    {
        return std::any_of(wanted.begin(), wanted.end(),
                           [&](const std::string* name) { return *name == data.animationName; });
    };
    // Loads of an earlier list that this one no longer wants must not be linked when they end.
    for (auto it = m_animationDataLoader.begin(); it != m_animationDataLoader.end();)
    {
        // Fetched first, because AbandonLoader moves the list node into the other list, and
        // stepping on from there would walk the wrong one.
        auto next = std::next(it);
        if (!isWanted(*(*it)->GetData()))
            AbandonLoader(it);
        it = next;
    }

    std::vector<std::uint32_t> missing;
    bool unlinked = false;
    for (std::uint32_t slot = 0; slot < m_modelData.numAnimations; ++slot)
    {
        CharacterAnimationData& data = m_animationData[slot];
        const bool needed = isWanted(data);
        const bool loaded = data.animation != nullptr;
        const bool loading = std::any_of(m_animationDataLoader.begin(), m_animationDataLoader.end(),
                                         [&](const CharacterAnimationDataLoader* loader)
                                         { return loader->GetData() == &data; });
        // A slot is requested only if it is in none of the three earlier stages: linked, loaded
        // and waiting to be linked, or loading. Repeating the same list therefore starts no second
        // load.
        if (needed && !loaded && !data.refreshAnimation && !loading)
        {
            missing.push_back(slot);
        }
        else if (!needed)
        {
            if (loaded)
            {
                UnlinkAnimation(slot);
                unlinked = true;
            }
            data.refreshAnimation = 0; // loaded earlier but no longer wanted: never linked
        }
    }
    // Done once after all removals instead of once per slot.
    if (unlinked && m_pSkeleton && m_modelData.entity)
        m_modelData.entity->refreshAvailableAnimationState();

    for (std::uint32_t slot : missing)
    {
        CharacterAnimationDataLoader* loader = new CharacterAnimationDataLoader(&m_animationData[slot], 1, 0);
        m_animationDataLoader.push_back(loader);
        loader->BeginLoad();
    }
}

// Abandoned loads count as well: a new list is not complete until the loads dropped from an
// earlier one have ended.
bool Character::UpdateCurrentAnimationListComplete()
{
    // Every loader is polled, so all advance.
    bool complete = ReapAbandonedLoaders();
    for (CharacterAnimationDataLoader* loader : m_animationDataLoader)
        complete = (loader->GetLoad() ? loader->IsLoaded() : loader->IsUnloaded()) && complete;
    return complete;
}

void Character::AbandonLoader(std::list<CharacterAnimationDataLoader*>::iterator loader)
{
    (*loader)->Abandon();
    // Splicing moves the node without copying or deleting the loader, which has to outlive its
    // queued request. ReapAbandonedLoaders deletes it later.
    m_abandonedLoaders.splice(m_abandonedLoaders.end(), m_animationDataLoader, loader);
}

bool Character::ReapAbandonedLoaders()
{
    for (auto it = m_abandonedLoaders.begin(); it != m_abandonedLoaders.end();)
    {
        if ((*it)->IsLoaded())
        {
            delete *it;
            it = m_abandonedLoaders.erase(it);
        }
        else
        {
            ++it;
        }
    }
    return m_abandonedLoaders.empty();
}

// Call this only after UpdateCurrentAnimationListComplete has returned true; a load still running
// trips the assertion in DeleteFinishedAnimationLoaders and its loader stays in the list.
void Character::EndUpdateCurrentAnimationList()
{
    UpdateAnimation();
}

void Character::DeleteFinishedAnimationLoaders()
{
    for (auto it = m_animationDataLoader.begin(); it != m_animationDataLoader.end();)
    {
        CharacterAnimationDataLoader* loader = *it;
        // A loader whose request is still queued must live on: the queue reads its parameters.
        const bool finished = loader->GetLoad() ? loader->IsLoaded() : loader->IsUnloaded();
        SYS_ASSERT(finished, "Animation list update ended before its loads");
        if (finished)
        {
            delete loader;
            it = m_animationDataLoader.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void Character::UpdateAnimation()
{
    for (std::uint32_t slot = 0; slot < m_modelData.numAnimations; ++slot)
    {
        CharacterAnimationData& data = m_animationData[slot];
        if (!data.animation && data.refreshAnimation)
        {
            FinalizeAnimation(slot);
            // Cleared even when FinalizeAnimation gave up, so a broken file is not tried again on
            // each call. Its slot stays null, and the next animation list that wants it requests a
            // new load.
            data.refreshAnimation = 0;
        }
    }
    DeleteFinishedAnimationLoaders();
    // The newly linked animations are known to the entity by now, so the blender starts afresh on
    // the complete set.
    if (m_modelData.entity)
        m_animationBlender.Init(m_modelData.entity, "", 0, nullptr);
}

// Turns a loaded skeleton file into a playable slot: the file's skeleton becomes a linked source
// of the mesh's skeleton, and the slot points at its single animation. Every failed check returns
// before anything is linked.
void Character::FinalizeAnimation(std::uint32_t slot)
{
    SYS_ASSERT(slot < m_modelData.numAnimations, "Invalid animation index!");
    if (slot >= m_modelData.numAnimations || !m_modelData.mesh)
        return;
    CharacterAnimationData& data = m_animationData[slot];
    Ogre::SkeletonPtr pSkeletonSource =
        Ogre::SkeletonManager::getSingleton().getByName(data.animationName, RESOURCE_GROUP);
    // Taken from the mesh on first use and then kept until EndUnloadImpl releases it.
    if (!m_pSkeleton)
        m_pSkeleton = m_modelData.mesh->getSkeleton();
    SYS_ASSERT_TEXT(m_pSkeleton, "!m_pSkeleton.isNull()", "The mesh %s has no skeleton",
                    m_modelData.meshName.c_str());
    // A file that failed to load holds no animation: reported, and the slot stays empty.
    const bool oneAnimation =
        pSkeletonSource && pSkeletonSource->isLoaded() && pSkeletonSource->getNumAnimations() == 1;
    SYS_ASSERT_TEXT(oneAnimation, "pSkeletonSource->getNumAnimations() == 1", "%s",
                    data.animationName.c_str());
    if (!m_pSkeleton || !oneAnimation)
        return;
    LinkAnimationSource(*m_pSkeleton,
                        Ogre::LinkedSkeletonAnimationSource(data.animationName, 1.0f, pSkeletonSource));
    // The animation belongs to the source skeleton; the slot only borrows it, and the link keeps
    // that skeleton referenced. UnlinkAnimation therefore clears the pointer along with the link.
    data.animation = pSkeletonSource->getAnimation(0);
    // Gives the entity a state for the new animation, which the blender needs to play it by name.
    if (m_modelData.entity)
        m_modelData.entity->refreshAvailableAnimationState();
}

// ---- animation queue ------------------------------------------------------------------------

void Character::SetCurrentAnimation(std::uint32_t slot, float timePosition, int loop, int blend,
                                    float blendTime, int exclusive)
{
    // Emptying the queue first keeps the new entry from being merged into a last entry of the same
    // slot, so it is always started anew.
    ClearAnimationSequence();
    AnimationSequence entry;
    entry.m_animationIndex = slot;
    entry.m_blendMode =
        blend ? Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING : Base::AnimationBlender::BM_SWITCH;
    entry.m_blendTime = blendTime;
    entry.m_loops = 1;
    entry.m_loop = loop;
    AddAnimationSequence(entry);
    m_updateAnimationSequence = 1;
    // With a start pending, this call skips the pass counting and goes straight to starting the
    // entry.
    UpdateAnimationSequence();
    // The new animation starts at the given time, also when it is blended in.
    if (Ogre::AnimationState* started = m_animationBlender.GetLatest())
    {
        started->setTimePosition(timePosition);
        // The remembered position has to follow the jump. If it stayed at 2.0 while the state was
        // set to 0.5, the next update would take the step back for a wrap and count a pass that
        // never ended.
        if (started == m_lastSequenceState)
            m_lastSequenceTimePos = started->getTimePosition();
    }
    // Set last, because ClearAnimationSequence resets it. When it is nonzero, Update returns early
    // and the caller has to advance the blender and the queue.
    m_animationExclusiveMode = exclusive;
}

// Leaves the blender alone: whatever is playing goes on until another entry is started.
void Character::ClearAnimationSequence()
{
    m_animationExclusiveMode = 0;
    m_updateAnimationSequence = 0;
    m_numSequences = 0;
    m_currentAnimationSequence = 0;
    m_currentAnimationLoop = 0;
}

void Character::AddAnimationSequence(std::uint32_t slot, Base::AnimationBlender::BlendMode blendMode,
                                     float blendTime, std::uint32_t loops, int loop)
{
    AnimationSequence entry;
    entry.m_animationIndex = slot;
    entry.m_blendMode = blendMode;
    entry.m_blendTime = blendTime;
    entry.m_loops = std::max<std::uint32_t>(loops, 1);
    entry.m_loop = loop;
    AddAnimationSequence(entry);
}

void Character::AddAnimationSequence(std::uint32_t slot, Base::AnimationBlender::BlendMode blendMode,
                                     float blendTime, float duration)
{
    const bool linked = slot < m_modelData.numAnimations && m_animationData[slot].animation;
    SYS_ASSERT(linked, "Animation %u is not loaded", static_cast<unsigned>(slot));
    std::uint32_t loops = 1;
    if (linked)
    {
        const float length = m_animationData[slot].animation->getLength();
        // The fraction is cut off: 7.0 seconds of a 2.0 second animation give 3 passes, while 1.5
        // seconds keep the minimum of 1. The upper bound is the largest float below 2^32, so the
        // conversion cannot overflow and the result stays below UNLIMITED_LOOPS.
        if (length > 0.0f && duration / length >= 1.0f)
            loops = static_cast<std::uint32_t>(std::min(duration / length, 4294967040.0f));
    }
    AddAnimationSequence(slot, blendMode, blendTime, loops, 0);
}

void Character::AddAnimationSequence(const AnimationSequence& entry)
{
    if (m_numSequences > 0)
    {
        AnimationSequence& last = m_animationSequence[m_numSequences - 1];
        // Merging comes before the capacity check, so it also works on a full queue, and it
        // requests no restart of an entry that is playing. If the new entry loops, passes add up,
        // 2 and 3 giving 5; otherwise the new count replaces the old.
        if (last.m_animationIndex == entry.m_animationIndex)
        {
            last.m_loop = entry.m_loop;
            last.m_blendMode = entry.m_blendMode;
            last.m_blendTime = entry.m_blendTime;
            last.m_handled = 0;
            if (last.m_loop)
                last.m_loops = last.m_loops == UNLIMITED_LOOPS ? entry.m_loops : last.m_loops + entry.m_loops;
            else
                last.m_loops = entry.m_loops;
            return;
        }
    }
    // Refused before anything changes, in every configuration.
    SYS_ASSERT(m_numSequences < MAX_ANIMATION_SEQUENCES, "Character::AnimationSequence overflow");
    if (m_numSequences >= MAX_ANIMATION_SEQUENCES)
        return;
    if (m_numSequences > 0)
    {
        AnimationSequence& last = m_animationSequence[m_numSequences - 1];
        // A looping entry would never make way for its successor. It now ends after its remaining
        // passes, or after a single one if it had no limit.
        if (last.m_loop)
        {
            last.m_loop = 0;
            if (last.m_loops == UNLIMITED_LOOPS)
                last.m_loops = 1;
        }
    }
    else
    {
        // Only the first entry asks to be started; later ones wait until UpdateAnimationSequence
        // reaches them.
        m_updateAnimationSequence = 1;
    }
    m_animationSequence[m_numSequences++] = entry;
}

void Character::StartPendingSequence()
{
    AnimationSequence& entry = m_animationSequence[m_currentAnimationSequence];
    // The request is used up before the checks, so an entry whose slot is invalid or not linked is
    // reported once and not retried on every update. Animations must therefore be linked before
    // their entry starts.
    m_updateAnimationSequence = 0;
    entry.m_handled = 0;
    const bool valid = entry.m_animationIndex < m_modelData.numAnimations;
    SYS_ASSERT(valid, "Invalid animation index!");
    if (!valid)
        return;
    const Ogre::Animation* animation = m_animationData[entry.m_animationIndex].animation;
    SYS_ASSERT(animation, "Animation %u is not loaded", static_cast<unsigned>(entry.m_animationIndex));
    if (!animation)
        return;

    Ogre::AnimationState* latest = m_animationBlender.GetLatest();
    // An entry of several passes loops until its last pass begins, which then holds its end.
    const int loop = entry.m_loop || entry.m_loops > 1;
    m_animationBlender.Blend(animation->getName(), entry.m_blendMode, entry.m_blendTime, loop, nullptr);
    // A state keeps its position from earlier use, so a newly chosen one is rewound. If the
    // blender stays on the same state, the animation runs on without a jump.
    if (m_animationBlender.GetLatest() != latest && m_animationBlender.GetLatest())
        m_animationBlender.GetLatest()->setTimePosition(0.0f);
}

// Works in two steps: first it counts the passes of the playing entry and decides whether to
// advance, then it starts the entry that is due. Counting pauses while a start is pending or a
// blend is running, because the source then does not stand for the current entry alone.
void Character::UpdateAnimationSequence()
{
    Ogre::AnimationState* source = m_animationBlender.GetSource();
    if (!m_updateAnimationSequence && source && !m_animationBlender.GetTarget() && m_numSequences > 0)
    {
        AnimationSequence& entry = m_animationSequence[m_currentAnimationSequence];
        const float position = source->getTimePosition();
        const float length = source->getLength();
        // A pass counts as over early enough for the next blend to fit in: a length of 2.0 with a
        // blend time of 0.5 gives 1.5.
        const float threshold = length - entry.m_blendTime;
        // Without a blend time the position never exceeds the length: the end of a held
        // animation or a wrap of a looping one ends the pass instead.
        const bool wrapped = source == m_lastSequenceState && position < m_lastSequenceTimePos;
        const bool passEnded =
            position > threshold || (entry.m_blendTime <= 0.0f && position >= length) || wrapped;
        bool advanced = false;
        // m_handled limits a pass to one count, although the position stays beyond the threshold
        // for several updates.
        if (!entry.m_handled && passEnded)
        {
            ++m_currentAnimationLoop;
            // Take 2 passes, length 2.0 and blend time 0.5. At 1.6 the count becomes 1; after the
            // wrap to 0.1 the source stops looping and m_handled is cleared; at 1.6 again the
            // count reaches 2 and the next entry is due.
            if (m_currentAnimationLoop >= entry.m_loops)
            {
                m_currentAnimationLoop = 0;
                // A looping entry that has used up its passes stays current and is started again.
                if (entry.m_loop)
                {
                    m_updateAnimationSequence = 1;
                }
                else
                {
                    advanced = true;
                    ++m_currentAnimationSequence;
                    if (m_currentAnimationSequence < m_numSequences)
                        m_updateAnimationSequence = 1;
                    else
                        m_currentAnimationSequence = 0; // the last animation keeps playing
                }
            }
            // The reference still names the entry whose pass ended, even if the index has moved
            // on.
            entry.m_handled = 1;
        }
        // Must follow the counting: cleared earlier, m_handled would let the wrap of an already
        // counted pass count a second time. An entry that was just left is not touched.
        if (!advanced && position < threshold)
        {
            // The animation has wrapped: a new pass begins. The last one of a counted entry holds.
            if (entry.m_handled && !entry.m_loop && m_currentAnimationLoop + 1 == entry.m_loops)
                m_animationBlender.SetSourceLoop(0);
            entry.m_handled = 0;
        }
        m_lastSequenceState = source;
        m_lastSequenceTimePos = position;
    }

    if (m_updateAnimationSequence && m_numSequences > 0)
    {
        StartPendingSequence();
        // Tracking restarts from the blender's present source, so a position from before the start
        // is not mistaken for a wrap.
        m_lastSequenceState = m_animationBlender.GetSource();
        m_lastSequenceTimePos = m_lastSequenceState ? m_lastSequenceState->getTimePosition() : 0.0f;
    }
}

// Loop counts and overlapping blends are ignored, and an entry whose slot is not linked adds
// nothing: lengths of 2.0 and 3.0 give 5.0 even if the second is queued for four passes.
float Character::GetSequenceLength() const
{
    float length = 0.0f;
    for (std::uint32_t i = 0; i < m_numSequences; ++i)
    {
        const std::uint32_t slot = m_animationSequence[i].m_animationIndex;
        if (slot < m_modelData.numAnimations && m_animationData[slot].animation)
            length += m_animationData[slot].animation->getLength();
    }
    return length;
}

std::uint32_t Character::GetCurrentAnimation() const
{
    return m_numSequences > 0 ? m_animationSequence[m_currentAnimationSequence].m_animationIndex
                              : NO_ANIMATION;
}

void Character::AnimationSetTimePos(float seconds)
{
    if (Ogre::AnimationState* state = m_animationBlender.GetLatest())
        state->setTimePosition(seconds);
}

float Character::AnimationGetTimePos() const
{
    const Ogre::AnimationState* state = m_animationBlender.GetLatest();
    return state ? state->getTimePosition() : 0.0f;
}

float Character::AnimationGetLenght() const
{
    const Ogre::AnimationState* state = m_animationBlender.GetLatest();
    return state ? state->getLength() : 0.0f;
}

// A looping state never reports an end. With no state the answer is true, so code waiting for the
// end is not held up when nothing plays.
bool Character::AnimationHasEnded() const
{
    const Ogre::AnimationState* state = m_animationBlender.GetLatest();
    return state ? state->hasEnded() : true;
}

void Character::Update(float dt)
{
    if (GetLoadState() != LS_LOADED || m_animationExclusiveMode)
        return;
    // The blender moves first, so the queue judges the position of this frame and not of the last.
    m_animationBlender.Update(dt);
    UpdateAnimationSequence();
}
} // namespace Game
