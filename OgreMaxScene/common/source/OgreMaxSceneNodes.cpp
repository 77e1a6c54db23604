// Scene nodes, their look and track targets and their node animations.
#include "OgreMaxScene.h"

#include "OgreMaxSceneCallback.h"
#include "OgreMaxUtilities.h"
#include "OgreWiiHalfFloatKeyFrames.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreKeyFrame.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <tinyxml.h>

namespace OgreMax
{
// Builds the scene-node tree from XML by recursion: a node element becomes an Ogre scene node
// below its parent, and its child elements then set the transform, attach objects, add nested
// nodes, or add targets and animations. Look and track targets are only recorded, with the target
// node kept as a name, so it may appear later in the file. Animations are shared by name: the
// first node to use one creates it, and further nodes add tracks to it. A callback, when one is
// set, hears of nodes, animations, tracks and states as they are made.
void OgreMaxScene::LoadNode(const TiXmlElement* objectElement, Ogre::SceneNode* parentNode)
{
    Types::ObjectExtraData extraData;
    const std::string name = nodeNamePrefix + OgreMaxUtilities::GetStringAttribute(objectElement, "name");
    const std::string modelName = OgreMaxUtilities::GetStringAttribute(objectElement, "modelName");
    extraData.id = OgreMaxUtilities::GetStringAttribute(objectElement, "id");

    Ogre::SceneNode* node =
        name.empty()
            ? parentNode->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY)
            : parentNode->createChildSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    if (callback != nullptr)
        callback->StartedCreatingNode(this, node);

    // The model is loaded into the node before the element's own children are read, so whatever
    // those children set or attach comes after it. A nested modelInstance element takes this same
    // path, because the loop below sends it back to LoadNode.
    if (!modelName.empty())
        LoadModelInstance(modelName, node);

    bool animated = false;
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        const Types::MovableObjectOwner owner(node);
        if (tag == "userDataReference")
            OgreMaxUtilities::LoadUserDataReference(child, extraData.userDataReference);
        else if (tag == "userData")
            OgreMaxUtilities::GetChildText(child, extraData.userData);
        else if (tag == "position")
            node->setPosition(OgreMaxUtilities::LoadXYZ(child));
        else if (tag == "rotation")
            node->setOrientation(OgreMaxUtilities::LoadRotation(child));
        else if (tag == "scale")
            node->setScale(OgreMaxUtilities::LoadXYZ(child));
        else if (tag == "lookTarget")
            LoadLookTarget(child, node, nullptr);
        else if (tag == "trackTarget")
            LoadTrackTarget(child, node, nullptr);
        else if (tag == "node" || tag == "modelInstance")
            LoadNode(child, node);
        else if (tag == "entity")
            LoadEntity(child, owner);
        else if (tag == "light")
            LoadLight(child, owner);
        else if (tag == "camera")
            LoadCamera(child, owner);
        else if (tag == "particleSystem")
            LoadParticleSystem(child, owner);
        else if (tag == "billboardSet")
            LoadBillboardSet(child, owner);
        else if (tag == "plane")
            LoadPlane(child, owner);
        else if (tag == "animations")
        {
            LoadNodeAnimations(child, node);
            // Key frames give the node's whole transform relative to its parent.
            OgreMaxUtilities::SetIdentityInitialState(node);
            animated = true;
        }
    }

    // Ogre applies key frames on top of a node's initial state, so storing the loaded transform is
    // right only for a node without animations. With an initial position of (5,0,0) and a key
    // frame translation of (5,0,0), an animated node would land at (10,0,0); from the identity
    // state it lands at (5,0,0) as the file means.
    if (!animated)
        node->setInitialState();

    // Runs after the child loop, when the objects of this element and its nested nodes have
    // already been loaded.
    OgreMaxUtilities::SetNodeVisibility(
        node, OgreMaxUtilities::ParseNodeVisibility(
                  OgreMaxUtilities::GetStringAttribute(objectElement, "visibility")));

    // The record built on the stack is copied to the heap only when there is user data to keep.
    // Movable objects differ: FinishObject hands over their record in every case.
    if (extraData.HasUserData())
    {
        Types::ObjectExtraDataPtr nodeExtraData = std::make_shared<Types::ObjectExtraData>(extraData);
        nodeExtraData->node = node;
        HandleNewObjectExtraData(nodeExtraData);
    }

    // Nested nodes are loaded inside the loop above, so a child's finished callback and progress
    // step come before its parent's.
    if (callback != nullptr)
        callback->FinishedCreatingNode(this, node);
    UpdateLoadProgress(loadProgress.nodes, 1);
}

// Serves nodes and cameras alike: LoadNode passes a node and no camera, LoadCamera a camera and no
// node. The target is stored by value in lookTargets and nothing is turned towards it here.
void OgreMaxScene::LoadLookTarget(const TiXmlElement* objectElement, Ogre::SceneNode* node,
                                  Ogre::Camera* camera)
{
    Types::LookTarget target(node, camera);
    target.nodeName = OgreMaxUtilities::GetStringAttribute(objectElement, "nodeName");
    const std::string relativeTo = OgreMaxUtilities::GetStringAttribute(objectElement, "relativeTo");
    // A missing attribute leaves the transform space that the LookTarget constructor chose.
    if (!relativeTo.empty())
        target.relativeTo = OgreMaxUtilities::ParseTransformSpace(relativeTo);
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        if (child->ValueStr() == "position")
        {
            target.position = OgreMaxUtilities::LoadXYZ(child);
            // The flag tells a position of (0,0,0) written in the file from no position at all.
            target.isPositionSet = true;
        }
        else if (child->ValueStr() == "localDirection")
            target.localDirection = OgreMaxUtilities::LoadXYZ(child);
    }
    lookTargets.push_back(target);
}

// Works like LoadLookTarget, but a track target has an offset from the named node in place of a
// fixed position and has no transform space to choose.
void OgreMaxScene::LoadTrackTarget(const TiXmlElement* objectElement, Ogre::SceneNode* node,
                                   Ogre::Camera* camera)
{
    Types::TrackTarget target(node, camera);
    target.nodeName = OgreMaxUtilities::GetStringAttribute(objectElement, "nodeName");
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        if (child->ValueStr() == "offset")
            target.offset = OgreMaxUtilities::LoadXYZ(child);
        else if (child->ValueStr() == "localDirection")
            target.localDirection = OgreMaxUtilities::LoadXYZ(child);
    }
    trackTargets.push_back(target);
}

void OgreMaxScene::LoadNodeAnimations(const TiXmlElement* objectElement, Ogre::SceneNode* node)
{
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
        if (child->ValueStr() == "animation")
            LoadNodeAnimation(child, node);
}

// Adds one track for this node to the animation of the given name, creating the animation on first
// use. If two nodes both hold an animation "walk" and the prefix is "a_", the first creates
// "a_walk" and the second finds it, so both move under one animation state.
void OgreMaxScene::LoadNodeAnimation(const TiXmlElement* objectElement, Ogre::SceneNode* node)
{
    Types::NodeAnimationParameters parameters;
    parameters.enable = OgreMaxUtilities::GetBoolAttribute(objectElement, "enable", true);
    parameters.looping = OgreMaxUtilities::GetBoolAttribute(objectElement, "loop", true);
    parameters.name = nodeAnimationNamePrefix + OgreMaxUtilities::GetStringAttribute(objectElement, "name");

    Ogre::Animation* animation = nullptr;
    // For an animation that exists already, the length and interpolation attributes of this
    // element are not read: the first element to name it decides them.
    if (sceneManager->hasAnimation(parameters.name))
        animation = sceneManager->getAnimation(parameters.name);
    else
    {
        parameters.length = OgreMaxUtilities::GetRealAttribute(objectElement, "length", 0);
        const std::string mode = OgreMaxUtilities::GetStringAttribute(objectElement, "interpolationMode");
        if (!mode.empty())
            parameters.interpolationMode = OgreMaxUtilities::ParseAnimationInterpolationMode(mode);
        const std::string rotationMode =
            OgreMaxUtilities::GetStringAttribute(objectElement, "rotationInterpolationMode");
        if (!rotationMode.empty())
            parameters.rotationInterpolationMode =
                OgreMaxUtilities::ParseAnimationRotationInterpolationMode(rotationMode);

        // The callback gets the parameters before the animation is made from them; the name,
        // length and modes used below come from that same structure.
        if (callback != nullptr)
            callback->LoadingNodeAnimation(this, parameters);
        animation = sceneManager->createAnimation(parameters.name, parameters.length);
        createdAnimations.insert(parameters.name);
        animation->setInterpolationMode(parameters.interpolationMode);
        animation->setRotationInterpolationMode(parameters.rotationInterpolationMode);
        if (callback != nullptr)
            callback->CreatedNodeAnimation(this, node, animation);
    }

    // Track handles must be unique within an animation. Counting the tracks and adding one gives 1
    // to the first node, 2 to the second and so on, which holds as long as no track is removed in
    // between.
    const unsigned short handle = static_cast<unsigned short>(animation->getNumNodeTracks() + 1);
    Ogre::NodeAnimationTrack* track = animation->createNodeTrack(handle, node);
    // The installed engine has no way to reserve key frames; they are added one by one.
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
        if (child->ValueStr() == "keyframe")
            LoadNodeAnimationKeyFrame(child, track);

    if (callback != nullptr)
        callback->CreatedNodeAnimationTrack(this, node, track, parameters.enable, parameters.looping);

    // The state belongs to the whole animation, so it is made once, with the enable and loop
    // values of the element that got here first. Later nodes' values reach only the track
    // callback. The animation must exist by now, since Ogre creates a state from the animation of
    // the same name.
    if ((loadOptions & LOAD_NO_ANIMATION_STATES) == 0 && GetAnimationState(parameters.name) == nullptr)
    {
        Ogre::AnimationState* state = sceneManager->createAnimationState(parameters.name);
        animationStates[parameters.name] = state;
        state->setEnabled(parameters.enable);
        state->setLoop(parameters.looping);
        if (callback != nullptr)
            callback->CreatedNodeAnimationState(this, node, state);
    }
}

// Adds one key frame to the track; without a time attribute it sits at time 0.
void OgreMaxScene::LoadNodeAnimationKeyFrame(const TiXmlElement* objectElement,
                                             Ogre::NodeAnimationTrack* track)
{
    Ogre::TransformKeyFrame* keyFrame =
        track->createNodeKeyFrame(OgreMaxUtilities::GetRealAttribute(objectElement, "time", 0));
    // A part the element leaves out keeps Ogre's key frame default: no translation, no rotation,
    // unit scale. As the node's initial state is identity, a missing translation means the
    // parent's origin, not the node's loaded position. The rounding step stays after this loop so
    // that it works on the final values.
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        if (tag == "translation")
            keyFrame->setTranslate(OgreMaxUtilities::LoadXYZ(child));
        else if (tag == "rotation")
            keyFrame->setRotation(OgreMaxUtilities::LoadRotation(child));
        else if (tag == "scale")
            keyFrame->setScale(OgreMaxUtilities::LoadXYZ(child));
    }
    // Console key frames hold half-precision translation and rotation and no scale.
    Ogre::Wii::HalfFloatKeyFrames::roundKeyFrame(keyFrame);
}
} // namespace OgreMax
