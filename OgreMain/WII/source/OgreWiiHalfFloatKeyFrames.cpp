/*
 * Rounds the key frames of skeletons to half precision as they load. install() registers with the
 * resource groups, to hear of new skeletons, and with each skeleton that already exists, to hear
 * when it finishes loading. Loaded skeletons are rounded at once, the others in loadingComplete().
 * Rounding again, as after a reload, does not alter values already rounded.
 */
#include "OgreWiiHalfFloatKeyFrames.h"

#include "OgreWiiHalfFloat.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreKeyFrame.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>

namespace Ogre
{
namespace Wii
{
void HalfFloatKeyFrames::roundKeyFrame(TransformKeyFrame* keyFrame)
{
    keyFrame->setTranslate(Vector3HalfFloat(keyFrame->getTranslate()).toVector3());
    // The four components are rounded separately and not renormalised, so the length may differ
    // slightly from 1.
    keyFrame->setRotation(QuaternionHalfFloat(keyFrame->getRotation()).toQuaternion());
    // Any scale in the key is discarded, so scaling animations have no effect once rounded.
    keyFrame->setScale(Vector3::UNIT_SCALE);
}

void HalfFloatKeyFrames::roundAnimation(Animation* animation)
{
    for (const auto& entry : animation->_getNodeTrackList())
    {
        NodeAnimationTrack* track = entry.second;
        for (unsigned short i = 0; i < track->getNumKeyFrames(); ++i)
            roundKeyFrame(track->getNodeKeyFrame(i));
    }
}

void HalfFloatKeyFrames::roundSkeleton(Skeleton* skeleton)
{
    for (unsigned short i = 0; i < skeleton->getNumAnimations(); ++i)
        roundAnimation(skeleton->getAnimation(i));
}

HalfFloatKeyFrames::HalfFloatKeyFrames() : mInstalled(false) {}

HalfFloatKeyFrames::~HalfFloatKeyFrames()
{
    // An installed object must go before the resource group manager, which uninstall() uses
    // without checking for it.
    if (mInstalled)
        uninstall();
}

void HalfFloatKeyFrames::install()
{
    if (mInstalled)
        return;
    ResourceGroupManager::getSingleton().addResourceGroupListener(this);
    for (const auto& entry : SkeletonManager::getSingleton().getResourceIterator())
    {
        entry.second->addListener(this);
        // These skeletons may have finished loading before the listener was added, so no later
        // event would round them.
        if (entry.second->isLoaded())
            roundSkeleton(static_cast<Skeleton*>(entry.second.get()));
    }
    mInstalled = true;
}

void HalfFloatKeyFrames::uninstall()
{
    if (!mInstalled)
        return;
    ResourceGroupManager::getSingleton().removeResourceGroupListener(this);
    // The skeleton manager may already be gone at shutdown, and its skeletons with it.
    if (SkeletonManager* skeletons = SkeletonManager::getSingletonPtr())
        for (const auto& entry : skeletons->getResourceIterator())
            entry.second->removeListener(this);
    mInstalled = false;
}

void HalfFloatKeyFrames::resourceCreated(const ResourcePtr& resource)
{
    // The event covers resources of every kind; the creator test is what makes the cast to
    // Skeleton valid.
    if (resource->getCreator() == SkeletonManager::getSingletonPtr())
    {
        resource->addListener(this);
        if (resource->isLoaded())
            roundSkeleton(static_cast<Skeleton*>(resource.get()));
    }
}

void HalfFloatKeyFrames::resourceRemove(const ResourcePtr& resource)
{
    if (resource->getCreator() == SkeletonManager::getSingletonPtr())
        resource->removeListener(this);
}

void HalfFloatKeyFrames::loadingComplete(Resource* resource)
{
    if (resource->getCreator() == SkeletonManager::getSingletonPtr())
        roundSkeleton(static_cast<Skeleton*>(resource));
}
} // namespace Wii
} // namespace Ogre
