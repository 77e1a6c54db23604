/*
 * Handles ownership and placement for the scene records. Object records are held by raw pointer,
 * and the bone attachment or node holding one deletes it, so moving a holder must leave the source
 * with nothing to delete. Separately, an owner value directs a new movable object to a scene node
 * or a bone.
 */
#include "OgreMaxTypes.h"

#include "OgreMaxException.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreTagPoint.h>

namespace OgreMax
{
namespace Types
{
// Node and object stay null here, whereas the defaulted assignment operator copies both pointers.
ObjectExtraData::ObjectExtraData(const ObjectExtraData& other)
    : id(other.id), userDataReference(other.userDataReference), userData(other.userData),
      receiveShadows(other.receiveShadows), noteTracks(other.noteTracks)
{
}

bool ObjectExtraData::HasUserData() const
{
    // An id alone is enough; note tracks and the shadow flag don't count.
    return !id.empty() || !userDataReference.empty() || !userData.empty();
}

EntityParameters::BoneAttachment::BoneAttachment(BoneAttachment&& other) noexcept
    : name(std::move(other.name)), boneName(std::move(other.boneName)), object(other.object),
      attachPosition(other.attachPosition), attachScale(other.attachScale),
      attachRotation(other.attachRotation)
{
    // Without this, both destructors would delete the same record.
    other.object = nullptr;
}

EntityParameters::BoneAttachment::~BoneAttachment()
{
    delete object;
}

NodeParameters::NodeParameters(NodeParameters&& other) noexcept
    : extraData(std::move(other.extraData)), name(std::move(other.name)),
      modelName(std::move(other.modelName)), visibility(other.visibility), position(other.position),
      orientation(other.orientation), scale(other.scale), childNodes(std::move(other.childNodes)),
      animations(std::move(other.animations)), objects(std::move(other.objects))
{
    // Clearing drops the raw pointers without deleting the records, which now belong to the new
    // node.
    other.objects.clear();
}

NodeParameters::~NodeParameters()
{
    for (ObjectParameters* object : objects)
        delete object;
}

void MovableObjectOwner::PlaceTagPoint(Ogre::TagPoint* tagPoint) const
{
    tagPoint->setPosition(attachPosition);
    tagPoint->setScale(attachScale);
    tagPoint->setOrientation(attachRotation);
}

void MovableObjectOwner::Attach(Ogre::MovableObject* object) const
{
    // A scene node wins over a bone; with neither, the object stays unattached.
    if (node != nullptr)
        node->attachObject(object);
    else if (entity != nullptr && !boneName.empty())
        PlaceTagPoint(
            entity->attachObjectToBone(boneName, object, Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO));
}

void MovableObjectOwner::AttachEmpty(const std::string&) const
{
    // An owner built from a scene node has no entity, so it returns here.
    if (entity == nullptr || boneName.empty())
        return;
    Ogre::SkeletonInstance* skeleton = entity->getSkeleton();
    if (skeleton == nullptr)
        OGREMAX_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                       "Entity has no skeleton for an empty bone attachment: " + entity->getName(),
                       "MovableObjectOwner::AttachEmpty");
    PlaceTagPoint(skeleton->createTagPointOnBone(skeleton->getBone(boneName)));
}
} // namespace Types
} // namespace OgreMax
