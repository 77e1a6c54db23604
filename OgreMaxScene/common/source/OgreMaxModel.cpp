/*
 * Turns an XML model file into a tree of parameter records, then builds Ogre scene nodes, movable
 * objects and animations from that tree. Loading starts at the document's root element: LoadNode
 * recurses into child nodes and gives unfamiliar tags to LoadObject, which picks a loader by tag
 * and returns a new record. Instancing walks the stored tree through const methods, so Load has to
 * run first and one loaded model can serve several instances, told apart by their name prefix.
 * Objects hung on bones and nodes that name another model make the building recursive. An optional
 * callback is told of the results and gets its own copies of the extra data, so the stored records
 * stay unchanged.
 */
#include "OgreMaxModel.h"

#include "OgreMaxException.h"
#include "OgreMaxScene.h"
#include "OgreMaxUtilities.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreKeyFrame.h>
#include <OgreLight.h>
#include <OgreMeshManager.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <OgreSubEntity.h>

#include <tinyxml.h>

// Model files still give object-space light and camera transforms, deprecated in the installed engine.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace OgreMax
{
using Utilities = OgreMaxUtilities;

// The typed events here all funnel into CreatedMovableObject, so a callback that treats every
// object alike needs just that one handler. A class that supplies its own version of a typed event
// must call CreatedMovableObject itself if it still wants the general one.
void OgreMaxModelInstanceCallback::CreatedLight(const OgreMaxModel* model, Ogre::Light* light)
{
    CreatedMovableObject(model, light);
}
void OgreMaxModelInstanceCallback::CreatedCamera(const OgreMaxModel* model, Ogre::Camera* camera)
{
    CreatedMovableObject(model, camera);
}
void OgreMaxModelInstanceCallback::CreatedEntity(const OgreMaxModel* model, Ogre::Entity* entity)
{
    CreatedMovableObject(model, entity);
}
void OgreMaxModelInstanceCallback::CreatedParticleSystem(const OgreMaxModel* model,
                                                         Ogre::ParticleSystem* particleSystem)
{
    CreatedMovableObject(model, particleSystem);
}
void OgreMaxModelInstanceCallback::CreatedBillboardSet(const OgreMaxModel* model, Ogre::BillboardSet* billboardSet)
{
    CreatedMovableObject(model, billboardSet);
}
// The plane equation is dropped in the general event; a callback that needs it has to handle this
// typed one.
void OgreMaxModelInstanceCallback::CreatedPlane(const OgreMaxModel* model, const Ogre::Plane&, Ogre::Entity* entity)
{
    CreatedMovableObject(model, entity);
}

namespace
{
// The attributes every object element has, and its always-made extra-data record.
void ReadCommonAttributes(const TiXmlElement* element, Types::ObjectParameters& parameters)
{
    // The name is stored without a prefix. The instance's baseName is put in front when the object
    // is built, which lets one record serve several instances.
    parameters.name = Utilities::GetStringAttribute(element, "name");
    // Zero doubles as "not given" for both masks; ApplyFlagsAndVisibility then leaves the engine's
    // own value in place.
    parameters.queryFlags = Utilities::GetUIntAttribute(element, "queryFlags", 0);
    parameters.visibilityFlags = Utilities::GetUIntAttribute(element, "visibilityFlags", 0);
    parameters.visibility = Utilities::GetObjectVisibilityAttribute(element, "visible");
    // Has to exist before ReadQueueAndDistance or ReadExtraDataChild run, because both write
    // through extraData without testing it. That is why each loader calls this function first.
    parameters.extraData = std::make_shared<Types::ObjectExtraData>();
    parameters.extraData->id = Utilities::GetStringAttribute(element, "id");
}

// Call after ReadCommonAttributes, which allocates the extraData written below. Lights and cameras
// do not use this step, so their queue and distance keep what the record was constructed with.
void ReadQueueAndDistance(const TiXmlElement* element, Types::ObjectParameters& parameters)
{
    parameters.renderQueue = Utilities::ParseRenderQueue(Utilities::GetStringAttribute(element, "renderQueue"));
    parameters.renderingDistance = Utilities::GetRealAttribute(element, "renderingDistance", 0);
    // Kept in the extra data rather than set on the engine object: Ogre decides shadow receiving
    // per material, so the flag travels to the callback, which can act on it.
    parameters.extraData->receiveShadows = Utilities::GetBoolAttribute(element, "receiveShadows", false);
}

// "userDataReference", "userData" and "noteTracks"; false for any other child.
bool ReadExtraDataChild(const TiXmlElement* child, Types::ObjectExtraData& extraData)
{
    const std::string& tag = child->ValueStr();
    if (tag == "userDataReference")
        Utilities::LoadUserDataReference(child, extraData.userDataReference);
    else if (tag == "userData")
        Utilities::GetChildText(child, extraData.userData);
    else if (tag == "noteTracks")
    {
        // A fresh list is made for each "noteTracks" element, so a repeated element replaces the
        // earlier list instead of adding to it.
        extraData.noteTracks = std::make_shared<Types::NoteTracks>();
        Utilities::LoadNoteTracks(child, *extraData.noteTracks);
    }
    else
        return false;
    return true;
}

// Expands to a bare for header, so the statement or block after it becomes the loop body. A null
// child asks for the first element, and passing the current child asks for the next one. The body
// must therefore not remove the current child from the document, or the step to the next one has
// nothing to start from.
#define FOR_EACH_CHILD(element, child)                                                                       \
    for (const TiXmlElement* child = Utilities::IterateChildElements(element, nullptr); child != nullptr;      \
         child = Utilities::IterateChildElements(element, child))

template <class T> void ApplyFlagsAndVisibility(T* object, const Types::ObjectParameters& parameters)
{
    // A mask of 0 is skipped, so the object keeps the flags the engine gave it at creation. A file
    // that writes queryFlags="0" gets the same result as one that leaves the attribute out.
    if (parameters.queryFlags != 0)
        object->setQueryFlags(parameters.queryFlags);
    if (parameters.visibilityFlags != 0)
        object->setVisibilityFlags(parameters.visibilityFlags);
    // Unlike the two masks, visibility is applied whatever its value.
    Utilities::SetObjectVisibility(object, parameters.visibility);
}
} // namespace

// Reads the file into rootNode, treating the root element as a node with its own name, transform,
// objects and animations. Expects a model that has not been loaded yet, because LoadNode appends
// to the node's object list without clearing it. The XML document lives just for this call; the
// records keep their own values.
void OgreMaxModel::Load(const std::string& fileName, const std::string& resourceGroupName)
{
    TiXmlDocument document;
    Utilities::LoadXmlDocument(fileName, document, resourceGroupName);
    LoadNode(document.RootElement(), rootNode);
}

// Fills one node record in place and recurses for nested "node" elements. Tags are tried in turn,
// and whatever is left goes to LoadObject, whose null result means the element is not an object
// and is ignored. Transform fields whose element is absent keep the values the record was
// constructed with.
void OgreMaxModel::LoadNode(const TiXmlElement* objectElement, Types::NodeParameters& node)
{
    Types::ObjectExtraData extraData;
    node.name = Utilities::GetStringAttribute(objectElement, "name");
    node.modelName = Utilities::GetStringAttribute(objectElement, "modelName");
    node.visibility = Utilities::GetNodeVisibilityAttribute(objectElement, "visibility");
    // Sized once before the loop, so the references handed to the recursive calls stay valid;
    // growing the vector during the loop could move the records. The count and the loop use the
    // same "node" tag, which keeps childIndex within range: three "node" children give indices 0,
    // 1 and 2.
    node.childNodes.resize(Utilities::GetChildElementCount(objectElement, "node"));
    extraData.id = Utilities::GetStringAttribute(objectElement, "id");

    size_t childIndex = 0;
    FOR_EACH_CHILD(objectElement, child)
    {
        const std::string& tag = child->ValueStr();
        if (tag == "userDataReference")
            Utilities::LoadUserDataReference(child, extraData.userDataReference);
        else if (tag == "userData")
            Utilities::GetChildText(child, extraData.userData);
        else if (tag == "position")
            node.position = Utilities::LoadXYZ(child);
        else if (tag == "rotation")
            node.orientation = Utilities::LoadRotation(child);
        else if (tag == "scale")
            node.scale = Utilities::LoadXYZ(child);
        else if (tag == "node")
            LoadNode(child, node.childNodes[childIndex++]);
        else if (tag == "animations")
            LoadNodeAnimations(child, node);
        else if (Types::ObjectParameters* object = LoadObject(child))
            node.objects.push_back(object);
    }
    // The extra data is gathered in a local and stored just when it carries user data, so a null
    // pointer on the node means there is nothing to report. CreateInstance tests for that null
    // before copying.
    if (extraData.HasUserData())
        node.extraData = std::make_shared<Types::ObjectExtraData>(extraData);
}

// Picks the loader by tag name and returns a newly allocated record that the caller must take
// over, or null for a tag that names no object. LoadNode and LoadBoneAttachment both rely on the
// null to skip elements they do not know. A new object kind needs a branch here and a matching
// case in CreateMovableObject.
Types::ObjectParameters* OgreMaxModel::LoadObject(const TiXmlElement* objectElement)
{
    const std::string& tag = objectElement->ValueStr();
    if (tag == "entity")
        return LoadEntity(objectElement);
    if (tag == "light")
        return LoadLight(objectElement);
    if (tag == "camera")
        return LoadCamera(objectElement);
    if (tag == "particleSystem")
        return LoadParticleSystem(objectElement);
    if (tag == "billboardSet")
        return LoadBillboardSet(objectElement);
    if (tag == "plane")
        return LoadPlane(objectElement);
    return nullptr;
}

Types::EntityParameters* OgreMaxModel::LoadEntity(const TiXmlElement* objectElement)
{
    // The unique_ptr frees a half-read record if a later step throws; release() at the end hands
    // the finished one to the caller as a raw pointer. The other object loaders use the same
    // pattern.
    std::unique_ptr<Types::EntityParameters> parameters(new Types::EntityParameters());
    ReadCommonAttributes(objectElement, *parameters);
    parameters->meshFile = Utilities::GetStringAttribute(objectElement, "meshFile");
    parameters->materialFile = Utilities::GetStringAttribute(objectElement, "materialFile");
    parameters->castShadows = Utilities::GetBoolAttribute(objectElement, "castShadows", true);
    ReadQueueAndDistance(objectElement, *parameters);

    // Remembered here and read after the loop. If an entity has more than one such element, just
    // the last is parsed, so no attached object records are allocated and then thrown away by the
    // clear() in LoadBoneAttachments.
    const TiXmlElement* boneAttachments = nullptr;
    FOR_EACH_CHILD(objectElement, child)
    {
        const std::string& tag = child->ValueStr();
        if (tag == "vertexBuffer")
            Utilities::LoadBufferUsage(child, parameters->vertexBufferUsage, parameters->vertexBufferShadowed);
        else if (tag == "indexBuffer")
            Utilities::LoadBufferUsage(child, parameters->indexBufferUsage, parameters->indexBufferShadowed);
        else if (tag == "customParameters")
            Utilities::LoadCustomParameters(child, parameters->customParameters);
        else if (tag == "subentities")
            Utilities::LoadSubentities(child, parameters->subentities);
        else if (tag == "boneAttachments")
            boneAttachments = child;
        else
            ReadExtraDataChild(child, *parameters->extraData);
    }
    if (boneAttachments != nullptr)
        LoadBoneAttachments(boneAttachments, *parameters);
    return parameters.release();
}

// Clears first so that each slot starts from its constructed defaults, then sizes the list by the
// same tag the loop tests, which keeps index in range. Attached objects go through LoadObject
// again, so an entity hung on a bone can have bone attachments of its own.
void OgreMaxModel::LoadBoneAttachments(const TiXmlElement* objectElement, Types::EntityParameters& entity)
{
    entity.boneAttachments.clear();
    entity.boneAttachments.resize(Utilities::GetChildElementCount(objectElement, "boneAttachment"));
    size_t index = 0;
    FOR_EACH_CHILD(objectElement, child)
        if (child->ValueStr() == "boneAttachment")
            LoadBoneAttachment(child, entity.boneAttachments[index++]);
}

// Reads the bone's name, the offset transform and at most one attached object. With no object
// element attachment.object is left untouched, and CreateEntity treats a null there as an
// attachment point with nothing on it.
void OgreMaxModel::LoadBoneAttachment(const TiXmlElement* objectElement,
                                      Types::EntityParameters::BoneAttachment& attachment)
{
    attachment.name = Utilities::GetStringAttribute(objectElement, "name");
    attachment.boneName = Utilities::GetStringAttribute(objectElement, "bone");
    FOR_EACH_CHILD(objectElement, child)
    {
        const std::string& tag = child->ValueStr();
        if (tag == "position")
            attachment.attachPosition = Utilities::LoadXYZ(child);
        else if (tag == "rotation")
            attachment.attachRotation = Utilities::LoadRotation(child);
        else if (tag == "scale")
            attachment.attachScale = Utilities::LoadXYZ(child);
        else if (Types::ObjectParameters* object = LoadObject(child))
        {
            // The last object element wins; the record it replaces is freed.
            delete attachment.object;
            // The attachment now holds the raw pointer. Deleting the earlier one needs no null
            // test, since delete on null does nothing, but attachment.object must start out null
            // for the first pass to be valid.
            attachment.object = object;
        }
    }
}

Types::LightParameters* OgreMaxModel::LoadLight(const TiXmlElement* objectElement)
{
    std::unique_ptr<Types::LightParameters> parameters(new Types::LightParameters());
    ReadCommonAttributes(objectElement, *parameters);
    // Set before the children are walked, because LoadLightRange checks the type to decide whether
    // its element applies. Reading it later would make that test use the constructed default.
    parameters->lightType = Utilities::ParseLightType(Utilities::GetStringAttribute(objectElement, "type", "point"));
    // Lights cast no shadows unless asked to, the reverse of the default used for entities and
    // planes.
    parameters->castShadows = Utilities::GetBoolAttribute(objectElement, "castShadows", false);
    parameters->power = Utilities::GetRealAttribute(objectElement, "power", 1);
    FOR_EACH_CHILD(objectElement, child)
    {
        const std::string& tag = child->ValueStr();
        if (tag == "colourDiffuse")
            parameters->diffuseColor = Utilities::LoadColor(child);
        else if (tag == "colourSpecular")
            parameters->specularColor = Utilities::LoadColor(child);
        else if (tag == "lightRange")
            LoadLightRange(child, *parameters);
        else if (tag == "lightAttenuation")
            LoadLightAttenuation(child, *parameters);
        else if (tag == "position")
            parameters->position = Utilities::LoadXYZ(child);
        else if (tag == "normal")
            parameters->direction = Utilities::LoadXYZ(child);
        else
            ReadExtraDataChild(child, *parameters->extraData);
    }
    return parameters.release();
}

// Inner and outer cone angles and falloff mean something for spotlights alone, so for other types
// the element is ignored and the record keeps its defaults. The angles are taken as radians: an
// outer value of 0.7854 is a cone of about 45 degrees.
void OgreMaxModel::LoadLightRange(const TiXmlElement* objectElement, Types::LightParameters& light)
{
    if (light.lightType != Ogre::Light::LT_SPOTLIGHT)
        return;
    const std::string inner = Utilities::GetStringAttribute(objectElement, "inner");
    const std::string outer = Utilities::GetStringAttribute(objectElement, "outer");
    const std::string falloff = Utilities::GetStringAttribute(objectElement, "falloff");
    // Each value is parsed just when it is present. Ogre's parseReal returns 0 for text it cannot
    // read, so parsing an empty string would replace a default angle with 0.
    if (!inner.empty())
        light.spotlightInnerAngle = Ogre::Radian(Ogre::StringConverter::parseReal(inner));
    if (!outer.empty())
        light.spotlightOuterAngle = Ogre::Radian(Ogre::StringConverter::parseReal(outer));
    if (!falloff.empty())
        light.spotlightFalloff = Ogre::StringConverter::parseReal(falloff);
}

// The current field value is passed as the fallback, so an attribute that is left out changes
// nothing. A file that gives just range="50" keeps the three factors the record already had.
void OgreMaxModel::LoadLightAttenuation(const TiXmlElement* objectElement, Types::LightParameters& light)
{
    light.attenuationRange = Utilities::GetRealAttribute(objectElement, "range", light.attenuationRange);
    light.attenuationConstant = Utilities::GetRealAttribute(objectElement, "constant", light.attenuationConstant);
    light.attenuationLinear = Utilities::GetRealAttribute(objectElement, "linear", light.attenuationLinear);
    light.attenuationQuadric = Utilities::GetRealAttribute(objectElement, "quadric", light.attenuationQuadric);
}

Types::CameraParameters* OgreMaxModel::LoadCamera(const TiXmlElement* objectElement)
{
    std::unique_ptr<Types::CameraParameters> parameters(new Types::CameraParameters());
    ReadCommonAttributes(objectElement, *parameters);
    // In radians, and vertical, since CreateCamera passes it to setFOVy. The fallback HALF_PI is
    // 90 degrees.
    parameters->fov = Ogre::Radian(Utilities::GetRealAttribute(objectElement, "fov", Ogre::Math::HALF_PI));
    // The fallback is close to a 4:3 picture, for which 4 / 3 is 1.333.
    parameters->aspectRatio = Utilities::GetRealAttribute(objectElement, "aspectRatio", 1.33f);
    parameters->projectionType =
        Utilities::ParseProjectionType(Utilities::GetStringAttribute(objectElement, "type", "perspective"));
    FOR_EACH_CHILD(objectElement, child)
    {
        const std::string& tag = child->ValueStr();
        if (tag == "clipping")
            Utilities::LoadClipping(child, parameters->nearClip, parameters->farClip);
        else if (tag == "position")
            parameters->position = Utilities::LoadXYZ(child);
        else if (tag == "rotation")
            parameters->orientation = Utilities::LoadRotation(child);
        else if (tag == "normal")
            parameters->direction = Utilities::LoadXYZ(child);
        else
            ReadExtraDataChild(child, *parameters->extraData);
    }
    return parameters.release();
}

Types::ParticleSystemParameters* OgreMaxModel::LoadParticleSystem(const TiXmlElement* objectElement)
{
    std::unique_ptr<Types::ParticleSystemParameters> parameters(new Types::ParticleSystemParameters());
    ReadCommonAttributes(objectElement, *parameters);
    // CreateParticleSystem passes this value as the template name, so it must match a particle
    // template known to Ogre.
    parameters->file = Utilities::GetStringAttribute(objectElement, "file");
    ReadQueueAndDistance(objectElement, *parameters);
    FOR_EACH_CHILD(objectElement, child)
    {
        if (child->ValueStr() == "customParameters")
            Utilities::LoadCustomParameters(child, parameters->customParameters);
        else
            ReadExtraDataChild(child, *parameters->extraData);
    }
    return parameters.release();
}

Types::BillboardSetParameters* OgreMaxModel::LoadBillboardSet(const TiXmlElement* objectElement)
{
    std::unique_ptr<Types::BillboardSetParameters> parameters(new Types::BillboardSetParameters());
    ReadCommonAttributes(objectElement, *parameters);
    parameters->material = Utilities::GetStringAttribute(objectElement, "material");
    // Width and height are the set's default size. A billboard that does not give both of its own
    // dimensions is drawn at this size.
    parameters->width = Utilities::GetRealAttribute(objectElement, "width", 10);
    parameters->height = Utilities::GetRealAttribute(objectElement, "height", 10);
    parameters->billboardType =
        Utilities::ParseBillboardType(Utilities::GetStringAttribute(objectElement, "type", "point"));
    parameters->origin =
        Utilities::ParseBillboardOrigin(Utilities::GetStringAttribute(objectElement, "origin", "center"));
    parameters->rotationType = Utilities::ParseBillboardRotationType(
        Utilities::GetStringAttribute(objectElement, "rotationType", "vertex"));
    // Zero means "not given" and leaves the pool at the size CreateBillboardSet starts with.
    parameters->poolSize = Utilities::GetUIntAttribute(objectElement, "poolSize", 0);
    parameters->autoExtendPool = Utilities::GetBoolAttribute(objectElement, "autoExtendPool", true);
    parameters->cullIndividual = Utilities::GetBoolAttribute(objectElement, "cullIndividual", false);
    parameters->sort = Utilities::GetBoolAttribute(objectElement, "sort", false);
    parameters->accurateFacing = Utilities::GetBoolAttribute(objectElement, "accurateFacing", false);
    ReadQueueAndDistance(objectElement, *parameters);
    // One slot per "billboard" child, made before the loop so that LoadBillboard can write into
    // the slots by index while other tags are mixed in between.
    parameters->billboards.resize(Utilities::GetChildElementCount(objectElement, "billboard"));
    size_t index = 0;
    FOR_EACH_CHILD(objectElement, child)
    {
        const std::string& tag = child->ValueStr();
        if (tag == "billboard")
            LoadBillboard(child, parameters->billboards[index++]);
        else if (tag == "commonDirection")
            parameters->commonDirection = Utilities::LoadXYZ(child);
        else if (tag == "commonUpVector")
            parameters->commonUpVector = Utilities::LoadXYZ(child);
        else if (tag == "customParameters")
            Utilities::LoadCustomParameters(child, parameters->customParameters);
        else
            ReadExtraDataChild(child, *parameters->extraData);
    }
    return parameters.release();
}

void OgreMaxModel::LoadBillboard(const TiXmlElement* objectElement, Types::BillboardSetParameters::Billboard& billboard)
{
    // Zero marks a size that was not given; CreateBillboard then leaves the set's default size in
    // force.
    billboard.width = Utilities::GetRealAttribute(objectElement, "width", 0);
    billboard.height = Utilities::GetRealAttribute(objectElement, "height", 0);
    // The rotation can come from this attribute, in radians, or from a "rotation" child element.
    // The child is read later and so wins when both are present.
    billboard.rotationAngle = Ogre::Radian(Utilities::GetRealAttribute(objectElement, "rotation", 0));
    FOR_EACH_CHILD(objectElement, child)
    {
        const std::string& tag = child->ValueStr();
        if (tag == "position")
            billboard.position = Utilities::LoadXYZ(child);
        else if (tag == "rotation")
        {
            // A billboard turns in its own plane by a single angle, so the quaternion is reduced
            // to its angle and the axis is dropped. A quarter turn about z gives a rotationAngle
            // of about 1.5708.
            Ogre::Vector3 axis;
            Utilities::LoadRotation(child).ToAngleAxis(billboard.rotationAngle, axis);
        }
        else if (tag == "colourDiffuse")
            billboard.color = Utilities::LoadColor(child);
        else if (tag == "texCoordRectangle")
            billboard.texCoordRectangle = Utilities::LoadFloatRectangle(child);
    }
}

Types::PlaneParameters* OgreMaxModel::LoadPlane(const TiXmlElement* objectElement)
{
    std::unique_ptr<Types::PlaneParameters> parameters(new Types::PlaneParameters());
    ReadCommonAttributes(objectElement, *parameters);
    // CreatePlane names the generated mesh after planeName and the entity after name. Both get the
    // same prefix; meshes and entities are registered separately, so the equal names do not clash.
    parameters->planeName = parameters->name;
    parameters->distance = Utilities::GetRealAttribute(objectElement, "distance", 0);
    parameters->width = Utilities::GetRealAttribute(objectElement, "width", 10);
    parameters->height = Utilities::GetRealAttribute(objectElement, "height", 10);
    // One segment each way makes a single quad of two triangles. More segments give more vertices,
    // for example 4 by 3 segments need 5 * 4 = 20 of them.
    parameters->xSegments = Utilities::GetIntAttribute(objectElement, "xSegments", 1);
    parameters->ySegments = Utilities::GetIntAttribute(objectElement, "ySegments", 1);
    parameters->numTexCoordSets = Utilities::GetIntAttribute(objectElement, "numTexCoordSets", 1);
    parameters->uTile = Utilities::GetRealAttribute(objectElement, "uTile", 1);
    parameters->vTile = Utilities::GetRealAttribute(objectElement, "vTile", 1);
    parameters->material = Utilities::GetStringAttribute(objectElement, "material");
    parameters->normals = Utilities::GetBoolAttribute(objectElement, "normals", true);
    parameters->createMovablePlane = Utilities::GetBoolAttribute(objectElement, "movablePlane", true);
    parameters->castShadows = Utilities::GetBoolAttribute(objectElement, "castShadows", true);
    ReadQueueAndDistance(objectElement, *parameters);
    FOR_EACH_CHILD(objectElement, child)
    {
        const std::string& tag = child->ValueStr();
        if (tag == "normal")
            parameters->normal = Utilities::LoadXYZ(child);
        else if (tag == "upVector")
            parameters->upVector = Utilities::LoadXYZ(child);
        else if (tag == "vertexBuffer")
            Utilities::LoadBufferUsage(child, parameters->vertexBufferUsage, parameters->vertexBufferShadowed);
        else if (tag == "indexBuffer")
            Utilities::LoadBufferUsage(child, parameters->indexBufferUsage, parameters->indexBufferShadowed);
        else if (tag == "customParameters")
            Utilities::LoadCustomParameters(child, parameters->customParameters);
        else
            ReadExtraDataChild(child, *parameters->extraData);
    }
    return parameters.release();
}

// Replaces the node's animation list as a whole, so with several "animations" elements the last
// one stands. The list is sized up front to let LoadNodeAnimation fill each record in place.
void OgreMaxModel::LoadNodeAnimations(const TiXmlElement* objectElement, Types::NodeParameters& node)
{
    node.animations.clear();
    node.animations.resize(Utilities::GetChildElementCount(objectElement, "animation"));
    size_t index = 0;
    FOR_EACH_CHILD(objectElement, child)
        if (child->ValueStr() == "animation")
            LoadNodeAnimation(child, node.animations[index++]);
}

void OgreMaxModel::LoadNodeAnimation(const TiXmlElement* objectElement, Types::NodeAnimationParameters& animation)
{
    animation.name = Utilities::GetStringAttribute(objectElement, "name");
    animation.length = Utilities::GetRealAttribute(objectElement, "length", 0);
    // An empty mode is not passed to the parser, so the mode the record was constructed with
    // survives. The rotation mode below is handled in the same way.
    const std::string mode = Utilities::GetStringAttribute(objectElement, "interpolationMode");
    if (!mode.empty())
        animation.interpolationMode = Utilities::ParseAnimationInterpolationMode(mode);
    const std::string rotationMode = Utilities::GetStringAttribute(objectElement, "rotationInterpolationMode");
    if (!rotationMode.empty())
        animation.rotationInterpolationMode = Utilities::ParseAnimationRotationInterpolationMode(rotationMode);
    // Animations run and loop unless the file says otherwise; CreateInstance copies both flags to
    // the animation state.
    animation.enable = Utilities::GetBoolAttribute(objectElement, "enable", true);
    animation.looping = Utilities::GetBoolAttribute(objectElement, "loop", true);
    animation.keyframes.resize(Utilities::GetChildElementCount(objectElement, "keyframe"));
    size_t index = 0;
    FOR_EACH_CHILD(objectElement, child)
        if (child->ValueStr() == "keyframe")
            LoadNodeAnimationKeyFrame(child, animation.keyframes[index++]);
}

// A channel without an element keeps its constructed value, which CreateInstance still writes to
// the engine key. The time is in the same unit as the animation's length, seconds in Ogre.
void OgreMaxModel::LoadNodeAnimationKeyFrame(const TiXmlElement* objectElement,
                                             Types::NodeAnimationParameters::KeyFrame& keyFrame)
{
    keyFrame.time = Utilities::GetRealAttribute(objectElement, "time", 0);
    FOR_EACH_CHILD(objectElement, child)
    {
        const std::string& tag = child->ValueStr();
        if (tag == "translation")
            keyFrame.translation = Utilities::LoadXYZ(child);
        else if (tag == "rotation")
            keyFrame.rotation = Utilities::LoadRotation(child);
        else if (tag == "scale")
            keyFrame.scale = Utilities::LoadXYZ(child);
    }
}

// Entry point for callers: starts the recursive overload at rootNode, under the scene's root node
// when no parent is given. baseName goes in front of the names of nodes, objects and animations.
// Ogre refuses duplicate names within a scene manager, so two instances of one model need
// different prefixes.
Ogre::SceneNode* OgreMaxModel::CreateInstance(Ogre::SceneManager* sceneManager, const std::string& baseName,
                                              OgreMaxModelInstanceCallback* callback, int options,
                                              Ogre::SceneNode* parentNode, const std::string& defaultResourceGroupName,
                                              Ogre::SceneNode* node, OgreMaxScene* scene) const
{
    if (parentNode == nullptr)
        parentNode = sceneManager->getRootSceneNode();
    return CreateInstance(sceneManager, baseName, callback, options, rootNode, parentNode, defaultResourceGroupName,
                          node, scene);
}

// Builds one node, then its objects, animations and child nodes, and returns the node. If the
// caller passes an existing node, that one is filled instead of a new one being made, which is how
// a referenced model is merged into the node that names it.
Ogre::SceneNode* OgreMaxModel::CreateInstance(Ogre::SceneManager* sceneManager, const std::string& baseName,
                                              OgreMaxModelInstanceCallback* callback, int options,
                                              const Types::NodeParameters& nodeParams, Ogre::SceneNode* parentNode,
                                              const std::string& defaultResourceGroupName, Ogre::SceneNode* node,
                                              OgreMaxScene* scene) const
{
    // Decides whether this call owns the node's start and finish events. With baseName "car1_" and
    // a record named "wheel" the new node is "car1_wheel". For a node passed in, the call that
    // created it sends both events, so the callback gets one pair per node.
    const bool isNew = node == nullptr;
    if (isNew)
        node = parentNode->createChildSceneNode(baseName + nodeParams.name, Ogre::Vector3::ZERO,
                                                Ogre::Quaternion::IDENTITY);
    if (isNew && callback != nullptr)
        callback->StartedCreatingNode(this, node);

    // A nested model's root must not overwrite the transform of the node that refers to it, so the
    // flag set for that call skips this block. A caller can also set it to place the instance root
    // itself.
    if ((options & INSTANCE_NO_ROOT_TRANSFORM) == 0)
    {
        node->setPosition(nodeParams.position);
        node->setOrientation(nodeParams.orientation);
        node->setScale(nodeParams.scale);
    }

    // Without a scene there is nowhere to look up other models, so the reference is passed over
    // and the rest of the node is still built.
    if (!nodeParams.modelName.empty() && scene != nullptr)
    {
        // The scene refuses a model that is already being built above this one.
        OgreMaxScene::ModelInstanceGuard guard(*scene, nodeParams.modelName);
        // The guard lives to the end of this block and so covers the whole nested build. The
        // node's full name becomes the inner prefix: inside "car1_wheel" a record named "tyre"
        // becomes "car1_wheeltyre", which keeps two references to one model apart. Events from
        // that build carry the referenced model, not this one.
        if (const OgreMaxModel* model = scene->GetModel(nodeParams.modelName))
            model->CreateInstance(sceneManager, node->getName(), callback, options | INSTANCE_NO_ROOT_TRANSFORM,
                                  parentNode, defaultResourceGroupName, node, scene);
    }

    const Types::MovableObjectOwner owner(node);
    // Objects come before child nodes, so the callback hears of a node's own content before that
    // of its children.
    for (const Types::ObjectParameters* object : nodeParams.objects)
        CreateMovableObject(sceneManager, baseName, *object, owner, callback, defaultResourceGroupName);

    for (const Types::NodeAnimationParameters& animationParams : nodeParams.animations)
    {
        const std::string animationName = baseName + animationParams.name;
        // createAnimation throws on a name that is already taken, so such a record is passed over:
        // the existing animation stays as it is, and this node gets no track, state or event for
        // it.
        if (sceneManager->hasAnimation(animationName))
            continue;
        Ogre::Animation* animation = sceneManager->createAnimation(animationName, animationParams.length);
        animation->setInterpolationMode(animationParams.interpolationMode);
        animation->setRotationInterpolationMode(animationParams.rotationInterpolationMode);
        // The animation was created just above and has no tracks yet, so the handle works out as 0
        // + 1 = 1.
        Ogre::NodeAnimationTrack* track =
            animation->createNodeTrack(static_cast<unsigned short>(animation->getNumNodeTracks() + 1), node);
        for (const Types::NodeAnimationParameters::KeyFrame& keyParams : animationParams.keyframes)
        {
            Ogre::TransformKeyFrame* keyFrame = track->createNodeKeyFrame(keyParams.time);
            keyFrame->setTranslate(keyParams.translation);
            keyFrame->setRotation(keyParams.rotation);
            keyFrame->setScale(keyParams.scale);
        }
        // Sent even when INSTANCE_NO_ANIMATION_STATES is set, with the enable and loop flags
        // passed along, so a callback that manages playback itself can build its own state from
        // them.
        if (callback != nullptr)
            callback->CreatedNodeAnimationTrack(this, node, track, animationParams.enable, animationParams.looping);
        // With the flag set the animation and its track still exist, but nothing plays until other
        // code creates a state by name.
        if ((options & INSTANCE_NO_ANIMATION_STATES) == 0)
        {
            Ogre::AnimationState* state = sceneManager->createAnimationState(animationName);
            state->setEnabled(animationParams.enable);
            state->setLoop(animationParams.looping);
            if (callback != nullptr)
                callback->CreatedNodeAnimationState(this, node, state);
        }
    }
    // Ogre applies a node track on top of the node's initial state. An identity initial state
    // makes the keys act as full transforms; with the node's own position kept as initial, a key
    // at that same position would move the node twice as far.
    if (!nodeParams.animations.empty())
        Utilities::SetIdentityInitialState(node);

    // The flag concerns the root of a build alone, so it is removed here; otherwise children would
    // lose their positions. The null node makes the call create a new one. Children share baseName
    // rather than extending it with the parent's name, so node names have to be unique throughout
    // one model file.
    for (const Types::NodeParameters& child : nodeParams.childNodes)
        CreateInstance(sceneManager, baseName, callback, options & ~INSTANCE_NO_ROOT_TRANSFORM, child, node,
                       defaultResourceGroupName, nullptr, scene);

    // Records the transform set above as the rest pose to which resetToInitialState returns.
    // Animated nodes had theirs set earlier and are left alone here.
    if (nodeParams.animations.empty())
        node->setInitialState();
    // Ogre pushes a node's visibility to what is attached at the moment of the call, so this waits
    // until the objects and children exist.
    Utilities::SetNodeVisibility(node, nodeParams.visibility);

    if (nodeParams.extraData && nodeParams.extraData->HasUserData())
    {
        // A copy for this instance. Writing the node pointer into the model's own record would
        // make later instances overwrite it, while a callback may still hold it from an earlier
        // one.
        Types::ObjectExtraDataPtr extraData = std::make_shared<Types::ObjectExtraData>(*nodeParams.extraData);
        extraData->node = node;
        HandleNewObjectExtraData(callback, extraData);
    }
    // Sent last, when the whole subtree is in place. For a parent with one child the order is:
    // parent started, child started, child finished, parent finished.
    if (isNew && callback != nullptr)
        callback->FinishedCreatingNode(this, node);
    return node;
}

// Prefixes the name, copies the extra data for this instance and hands over to the creator for the
// record's kind. CreateInstance calls it with a node as owner, and CreateEntity calls it with a
// bone as owner; the creators do not need to know which.
void OgreMaxModel::CreateMovableObject(Ogre::SceneManager* sceneManager, const std::string& baseName,
                                       const Types::ObjectParameters& objectParams,
                                       const Types::MovableObjectOwner& owner, OgreMaxModelInstanceCallback* callback,
                                       const std::string& defaultResourceGroupName) const
{
    const std::string objectName = baseName + objectParams.name;
    // The copy receives the pointer to the new engine object in Finish, so it must not be shared
    // with the model's record. A record without extra data gets an empty one, since Finish writes
    // through the pointer without a test.
    Types::ObjectExtraDataPtr extraData =
        std::make_shared<Types::ObjectExtraData>(objectParams.extraData ? *objectParams.extraData
                                                                        : Types::ObjectExtraData());
    // The static_casts below carry no run-time check and depend on objectType matching the
    // record's real class. NONE builds nothing.
    switch (objectParams.objectType)
    {
    case Types::ENTITY:
        CreateEntity(sceneManager, baseName, objectName, static_cast<const Types::EntityParameters&>(objectParams),
                     owner, extraData, callback, defaultResourceGroupName);
        break;
    case Types::LIGHT:
        CreateLight(sceneManager, objectName, static_cast<const Types::LightParameters&>(objectParams), owner,
                    extraData, callback);
        break;
    case Types::CAMERA:
        CreateCamera(sceneManager, objectName, static_cast<const Types::CameraParameters&>(objectParams), owner,
                     extraData, callback);
        break;
    case Types::PARTICLE_SYSTEM:
        CreateParticleSystem(sceneManager, objectName,
                             static_cast<const Types::ParticleSystemParameters&>(objectParams), owner, extraData,
                             callback);
        break;
    case Types::BILLBOARD_SET:
        CreateBillboardSet(sceneManager, objectName, static_cast<const Types::BillboardSetParameters&>(objectParams),
                           owner, extraData, callback);
        break;
    case Types::PLANE:
        CreatePlane(sceneManager, baseName, objectName, static_cast<const Types::PlaneParameters&>(objectParams),
                    owner, extraData, callback, defaultResourceGroupName);
        break;
    case Types::NONE:
        break;
    }
}

namespace
{
// The closing steps of every object.
void Finish(Ogre::MovableObject* object, const Types::MovableObjectOwner& owner,
            const Types::ObjectExtraDataPtr& extraData, OgreMaxModelInstanceCallback* callback)
{
    // The pointer is stored before the callback runs, because HandleNewObjectExtraData passes on
    // just those records that have an object or a node. Attaching comes in between, so the
    // callback finds the object already on its node or bone. The typed Created event follows from
    // the caller, after this function returns.
    extraData->object = object;
    owner.Attach(object);
    OgreMaxModel::HandleNewObjectExtraData(callback, extraData);
}
} // namespace

// Loads or reuses the mesh, builds the entity, then its bone attachments, and attaches the entity
// to its owner last. Objects on bones go through the full creation path, so their events reach the
// callback before those of the entity that carries them.
void OgreMaxModel::CreateEntity(Ogre::SceneManager* sceneManager, const std::string& baseName,
                                const std::string& objectName, const Types::EntityParameters& parameters,
                                const Types::MovableObjectOwner& owner, Types::ObjectExtraDataPtr objectExtraData,
                                OgreMaxModelInstanceCallback* callback,
                                const std::string& defaultResourceGroupName) const
{
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    // The record's own group takes precedence over the default one. The resolved group is used for
    // the materials below as well as for the mesh.
    const std::string group = Utilities::FindResourceGroup(
        parameters.meshFile,
        parameters.resourceGroupName.empty() ? defaultResourceGroupName : parameters.resourceGroupName);
    // Has to be asked before load(), which registers the mesh and would make the answer true each
    // time. CreatedMesh is thus sent for the first use of a mesh and not for later entities that
    // share it.
    const bool isNew = !meshes.resourceExists(parameters.meshFile, group);
    // The buffer settings take effect when the mesh is actually loaded. If it is already in
    // memory, load() returns the existing one with the buffers it has, whatever this record asks
    // for.
    Ogre::MeshPtr mesh = meshes.load(parameters.meshFile, group, parameters.vertexBufferUsage,
                                     parameters.indexBufferUsage, parameters.vertexBufferShadowed,
                                     parameters.indexBufferShadowed);
    if (isNew && callback != nullptr)
        callback->CreatedMesh(this, mesh.get());

    Ogre::Entity* entity = sceneManager->createEntity(objectName, mesh);
    ApplyFlagsAndVisibility(entity, parameters);
    entity->setCastShadows(parameters.castShadows);
    entity->setRenderQueueGroup(parameters.renderQueue);
    entity->setRenderingDistance(parameters.renderingDistance);
    Utilities::SetCustomParameters(entity, parameters.customParameters);
    // Sets the material on all sub-entities at once, so it must come before the loop below, which
    // then overrides single ones.
    if (!parameters.materialFile.empty())
        entity->setMaterialName(parameters.materialFile, group);
    // The file may list more or fewer sub-entities than the mesh has, so the smaller number is
    // used. With 3 in the mesh and 5 in the file, entries 3 and 4 are ignored; with 2 in the file,
    // the third keeps the material it had.
    const size_t count = std::min(entity->getNumSubEntities(), parameters.subentities.size());
    for (size_t index = 0; index < count; ++index)
        entity->getSubEntity(index)->setMaterialName(parameters.subentities[index].materialName, group);

    if (!parameters.boneAttachments.empty())
    {
        // One owner is reused for all attachments. Each pass must overwrite all four fields below,
        // or an attachment would inherit the bone or offset of the previous one.
        Types::MovableObjectOwner boneOwner(entity, "", Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_SCALE,
                                            Ogre::Quaternion::IDENTITY);
        for (const Types::EntityParameters::BoneAttachment& attachment : parameters.boneAttachments)
        {
            boneOwner.boneName = attachment.boneName;
            boneOwner.attachPosition = attachment.attachPosition;
            boneOwner.attachScale = attachment.attachScale;
            boneOwner.attachRotation = attachment.attachRotation;
            if (attachment.object != nullptr)
                CreateMovableObject(sceneManager, baseName, *attachment.object, boneOwner, callback,
                                    defaultResourceGroupName);
            else
                boneOwner.AttachEmpty(attachment.name);
        }
    }

    Finish(entity, owner, objectExtraData, callback);
    if (callback != nullptr)
        callback->CreatedEntity(this, entity);
}

// Position and direction are set on the light itself and are relative to the node it is attached
// to, so they add to the node's transform. The spotlight values are written for each type; lights
// of other types do not use them.
void OgreMaxModel::CreateLight(Ogre::SceneManager* sceneManager, const std::string& objectName,
                               const Types::LightParameters& parameters, const Types::MovableObjectOwner& owner,
                               Types::ObjectExtraDataPtr objectExtraData, OgreMaxModelInstanceCallback* callback) const
{
    Ogre::Light* light = sceneManager->createLight(objectName);
    ApplyFlagsAndVisibility(light, parameters);
    light->setType(parameters.lightType);
    light->setCastShadows(parameters.castShadows);
    light->setPowerScale(parameters.power);
    light->setDiffuseColour(parameters.diffuseColor);
    light->setSpecularColour(parameters.specularColor);
    light->setSpotlightInnerAngle(parameters.spotlightInnerAngle);
    light->setSpotlightOuterAngle(parameters.spotlightOuterAngle);
    light->setSpotlightFalloff(parameters.spotlightFalloff);
    light->setAttenuation(parameters.attenuationRange, parameters.attenuationConstant, parameters.attenuationLinear,
                          parameters.attenuationQuadric);
    light->setPosition(parameters.position);
    light->setDirection(parameters.direction);
    Finish(light, owner, objectExtraData, callback);
    if (callback != nullptr)
        callback->CreatedLight(this, light);
}

// The camera's own position is an offset from the node or bone it is attached to. Moving the owner
// later carries the camera along.
void OgreMaxModel::CreateCamera(Ogre::SceneManager* sceneManager, const std::string& objectName,
                                const Types::CameraParameters& parameters, const Types::MovableObjectOwner& owner,
                                Types::ObjectExtraDataPtr objectExtraData, OgreMaxModelInstanceCallback* callback) const
{
    Ogre::Camera* camera = sceneManager->createCamera(objectName);
    ApplyFlagsAndVisibility(camera, parameters);
    camera->setFOVy(parameters.fov);
    camera->setAspectRatio(parameters.aspectRatio);
    camera->setProjectionType(parameters.projectionType);
    camera->setNearClipDistance(parameters.nearClip);
    camera->setFarClipDistance(parameters.farClip);
    camera->setPosition(parameters.position);
    camera->setOrientation(parameters.orientation);
    camera->setDirection(parameters.direction);
    Finish(camera, owner, objectExtraData, callback);
    if (callback != nullptr)
        callback->CreatedCamera(this, camera);
}

// The emitters and affectors come from the named template at creation. The queue and distance are
// set afterwards and so override what the template gave.
void OgreMaxModel::CreateParticleSystem(Ogre::SceneManager* sceneManager, const std::string& objectName,
                                        const Types::ParticleSystemParameters& parameters,
                                        const Types::MovableObjectOwner& owner,
                                        Types::ObjectExtraDataPtr objectExtraData,
                                        OgreMaxModelInstanceCallback* callback) const
{
    Ogre::ParticleSystem* particleSystem = sceneManager->createParticleSystem(objectName, parameters.file);
    ApplyFlagsAndVisibility(particleSystem, parameters);
    particleSystem->setRenderQueueGroup(parameters.renderQueue);
    particleSystem->setRenderingDistance(parameters.renderingDistance);
    Finish(particleSystem, owner, objectExtraData, callback);
    if (callback != nullptr)
        callback->CreatedParticleSystem(this, particleSystem);
}

void OgreMaxModel::CreateBillboardSet(Ogre::SceneManager* sceneManager, const std::string& objectName,
                                      const Types::BillboardSetParameters& parameters,
                                      const Types::MovableObjectOwner& owner, Types::ObjectExtraDataPtr objectExtraData,
                                      OgreMaxModelInstanceCallback* callback) const
{
    // The pool starts with room for 20 billboards. Ogre's setPoolSize can enlarge it but not
    // shrink it, so a poolSize of 50 gives 50 while a poolSize of 5 leaves 20.
    Ogre::BillboardSet* billboardSet = sceneManager->createBillboardSet(objectName, 20);
    ApplyFlagsAndVisibility(billboardSet, parameters);
    billboardSet->setRenderQueueGroup(parameters.renderQueue);
    billboardSet->setRenderingDistance(parameters.renderingDistance);
    // A billboard set is both a movable object and a renderable; custom shader parameters belong
    // to the Renderable side, which the cast selects.
    Utilities::SetCustomParameters(static_cast<Ogre::Renderable*>(billboardSet), parameters.customParameters);
    // The engine refuses an empty material name; such a set keeps the engine's default material.
    if (!parameters.material.empty())
        billboardSet->setMaterialName(parameters.material);
    billboardSet->setDefaultWidth(parameters.width);
    billboardSet->setDefaultHeight(parameters.height);
    billboardSet->setBillboardType(parameters.billboardType);
    billboardSet->setBillboardOrigin(parameters.origin);
    billboardSet->setBillboardRotationType(parameters.rotationType);
    billboardSet->setCommonDirection(parameters.commonDirection);
    billboardSet->setCommonUpVector(parameters.commonUpVector);
    if (parameters.poolSize != 0)
        billboardSet->setPoolSize(parameters.poolSize);
    // Pool size and growth must be settled before billboards are added, because createBillboard
    // consults both. With growth off, no poolSize and 25 billboards in the file, the first 20 are
    // made and the last five are skipped.
    billboardSet->setAutoextend(parameters.autoExtendPool);
    billboardSet->setCullIndividually(parameters.cullIndividual);
    billboardSet->setSortingEnabled(parameters.sort);
    billboardSet->setUseAccurateFacing(parameters.accurateFacing);
    for (const Types::BillboardSetParameters::Billboard& billboardParams : parameters.billboards)
        CreateBillboard(billboardSet, billboardParams);
    Finish(billboardSet, owner, objectExtraData, callback);
    if (callback != nullptr)
        callback->CreatedBillboardSet(this, billboardSet);
}

// Adds one billboard and overrides the set's defaults just for the values the record gives. Zero
// stands for "not given" in each of the tests below.
void OgreMaxModel::CreateBillboard(Ogre::BillboardSet* billboardSet,
                                   const Types::BillboardSetParameters::Billboard& parameters)
{
    Ogre::Billboard* billboard = billboardSet->createBillboard(parameters.position, parameters.color);
    // A full pool that may not grow yields no billboard: the record is skipped.
    if (billboard == nullptr)
        return;
    if (parameters.rotationAngle != Ogre::Radian(0))
        billboard->setRotation(parameters.rotationAngle);
    // Both dimensions are needed for an own size. In a set of 10 by 10, a billboard with width 5
    // and no height stays 10 by 10.
    if (parameters.width != 0 && parameters.height != 0)
        billboard->setDimensions(parameters.width, parameters.height);
    // An empty rectangle keeps the billboard on the set's normal texture coordinates.
    if (parameters.texCoordRectangle.width() != 0 && parameters.texCoordRectangle.height() != 0)
        billboard->setTexcoordRect(parameters.texCoordRectangle);
}

// Generates a flat mesh, then shows it through an ordinary entity, so a plane gets flags, shadows
// and materials the same way as other entities.
void OgreMaxModel::CreatePlane(Ogre::SceneManager* sceneManager, const std::string& baseName,
                               const std::string& objectName, const Types::PlaneParameters& parameters,
                               const Types::MovableObjectOwner& owner, Types::ObjectExtraDataPtr objectExtraData,
                               OgreMaxModelInstanceCallback* callback, const std::string& defaultResourceGroupName) const
{
    // Tested before anything is created, so a refused plane leaves no mesh or entity behind. The
    // mesh builder needs a direction to orient the surface by, and a zero vector has none.
    if (parameters.normal.isZeroLength())
        OGREMAX_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Plane '" + objectName + "' has no normal",
                       "OgreMaxModel::CreatePlane");
    const std::string meshName = baseName + parameters.planeName;
    // No search through the groups as in CreateEntity: the mesh is made here rather than found in
    // a file, so the group just says where to register it.
    const std::string group =
        parameters.resourceGroupName.empty() ? defaultResourceGroupName : parameters.resourceGroupName;
    // Ogre takes the distance along the normal, so normal (0, 1, 0) with distance 5 gives the
    // plane y = 5.
    const Ogre::Plane plane(parameters.normal, parameters.distance);
    // The mesh is registered under its prefixed name, and Ogre throws if that name is already
    // taken in the group. The mesh stays registered when the entity is destroyed, so building
    // again with the same baseName needs the old mesh removed first. The up vector must not be
    // parallel to the normal, which Ogre also refuses.
    Ogre::MeshManager::getSingleton().createPlane(
        meshName, group, plane, parameters.width, parameters.height, parameters.xSegments, parameters.ySegments,
        parameters.normals, static_cast<unsigned short>(parameters.numTexCoordSets), parameters.uTile,
        parameters.vTile, parameters.upVector, parameters.vertexBufferUsage, parameters.indexBufferUsage,
        parameters.vertexBufferShadowed, parameters.indexBufferShadowed);
    Ogre::Entity* entity = sceneManager->createEntity(objectName, meshName, group);
    ApplyFlagsAndVisibility(entity, parameters);
    entity->setCastShadows(parameters.castShadows);
    entity->setRenderQueueGroup(parameters.renderQueue);
    entity->setRenderingDistance(parameters.renderingDistance);
    Utilities::SetCustomParameters(entity, parameters.customParameters);
    if (!parameters.material.empty())
        entity->setMaterialName(parameters.material, group);
    Finish(entity, owner, objectExtraData, callback);
    if (callback != nullptr)
        callback->CreatedPlane(this, plane, entity);
}

// Common exit for the extra data of nodes and objects. Without a callback nothing happens, and a
// record that points to neither an object nor a node is held back, so the handler can count on at
// least one of the two being set.
void OgreMaxModel::HandleNewObjectExtraData(OgreMaxModelInstanceCallback* callback,
                                            Types::ObjectExtraDataPtr objectExtraData)
{
    if (callback != nullptr && (objectExtraData->object != nullptr || objectExtraData->node != nullptr))
        callback->HandleObjectExtraData(objectExtraData);
}
} // namespace OgreMax
