// Plain records of the scene loader: what a scene or model file says about a node, an object,
// a node animation or a bone attachment is read into one of these before engine objects exist.
#pragma once

#include <OgreColourValue.h>
#include <OgreCommon.h>
#include <OgreFrustum.h>
#include <OgreHardwareBuffer.h>
#include <OgreLight.h>
#include <OgreAnimation.h>
#include <OgreBillboardSet.h>
#include <OgreMath.h>
#include <OgreRenderQueue.h>
#include <OgreNode.h>
#include <OgrePixelFormat.h>
#include <OgrePlane.h>
#include <OgreTexture.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Ogre
{
class Entity;
class MovableObject;
class SceneNode;
class Camera;
class TagPoint;
class MovablePlane;
class Viewport;
} // namespace Ogre

namespace OgreMax
{
namespace Types
{
enum UpAxis
{
    UP_AXIS_Y = 0,
    UP_AXIS_Z = 1
};

enum ObjectType
{
    NONE = 0,
    ENTITY = 1,
    LIGHT = 2,
    CAMERA = 3,
    PARTICLE_SYSTEM = 4,
    BILLBOARD_SET = 5,
    PLANE = 6
};

enum ObjectVisibility
{
    OBJECT_VISIBILITY_DEFAULT = 0, // leave the engine's visibility
    OBJECT_VISIBLE = 1,
    OBJECT_HIDDEN = 2
};

enum NodeVisibility
{
    NODE_VISIBILITY_DEFAULT = 0, // leave as is
    NODE_VISIBLE = 1,            // this node only
    NODE_HIDDEN = 2,             // this node only
    NODE_TREE_VISIBLE = 3,       // node and all descendants
    NODE_TREE_HIDDEN = 4         // node and all descendants
};

struct Note
{
    float time = 0;
    std::string text;
};

struct NoteTrack
{
    std::string name;
    std::vector<Note> notes;
};

typedef std::vector<NoteTrack> NoteTracks;

struct CustomParameter
{
    unsigned long id = 0; // the renderable's custom parameter index
    Ogre::Vector4 value = Ogre::Vector4::ZERO;
};

// Identifier, user data and note tracks of a node or object.
struct ObjectExtraData
{
    ObjectExtraData() = default;
    // A copy starts the extra data of a new instance: it shares the note tracks but names no node or object.
    ObjectExtraData(const ObjectExtraData& other);
    ObjectExtraData& operator=(const ObjectExtraData& other) = default;

    bool HasUserData() const;

    Ogre::Node* node = nullptr;
    Ogre::MovableObject* object = nullptr;
    std::string id;
    std::string userDataReference;
    std::string userData;
    bool receiveShadows = false;
    std::shared_ptr<NoteTracks> noteTracks;
};

typedef std::shared_ptr<ObjectExtraData> ObjectExtraDataPtr;

struct BoundingVolume
{
    enum Type
    {
        NONE = 0,
        SPHERE = 1,
        BOX = 2,
        MESH = 3
    };

    struct Face
    {
        Ogre::Vector3 vertex[3] = {Ogre::Vector3::ZERO, Ogre::Vector3::ZERO, Ogre::Vector3::ZERO};
    };

    Type type = NONE;
    float sphereRadius = 0;
    Ogre::Vector3 boxSize = Ogre::Vector3::ZERO;
    std::vector<Face> meshFaces;
};

// Something placed in a scene that the loader does not create itself.
struct ExternalItem
{
    std::string name;
    std::string type;
    std::string file;
    std::string userDataReference;
    std::string userData;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 scale = Ogre::Vector3::UNIT_SCALE;
    BoundingVolume boundingVolume;
    NoteTracks noteTracks;
};

struct FogParameters
{
    Ogre::FogMode mode = Ogre::FOG_NONE;
    float expDensity = 0.001f;
    float linearStart = 0.0f; // fraction of the environment's far distance
    float linearEnd = 1.0f;
    Ogre::ColourValue color = Ogre::ColourValue::White;
};

struct LookTarget
{
    LookTarget(Ogre::SceneNode* node, Ogre::Camera* camera) : sourceNode(node), sourceCamera(camera) {}

    Ogre::SceneNode* sourceNode;
    Ogre::Camera* sourceCamera;
    std::string nodeName;
    Ogre::Node::TransformSpace relativeTo = Ogre::Node::TS_LOCAL;
    bool isPositionSet = false;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Vector3 localDirection = Ogre::Vector3::NEGATIVE_UNIT_Z;
};

struct TrackTarget
{
    TrackTarget(Ogre::SceneNode* node, Ogre::Camera* camera) : sourceNode(node), sourceCamera(camera) {}

    Ogre::SceneNode* sourceNode;
    Ogre::Camera* sourceCamera;
    std::string nodeName;
    Ogre::Vector3 offset = Ogre::Vector3::ZERO;
    Ogre::Vector3 localDirection = Ogre::Vector3::NEGATIVE_UNIT_Z;
};

struct FlagAlias
{
    std::string name;
    int bit = 0;
};

struct FlagAliases : public std::vector<FlagAlias>
{
};

// Base of the six object records.
struct ObjectParameters
{
    ObjectParameters() = default;
    explicit ObjectParameters(ObjectType type) : objectType(type) {}
    virtual ~ObjectParameters() = default;

    std::string name; // without any prefix
    ObjectType objectType = NONE;
    ObjectExtraDataPtr extraData;
    Ogre::uint32 queryFlags = 0;      // 0: not set on the object
    Ogre::uint32 visibilityFlags = 0; // 0: not set on the object
    ObjectVisibility visibility = OBJECT_VISIBILITY_DEFAULT;
    Ogre::uint8 renderQueue = Ogre::RENDER_QUEUE_MAIN;
    float renderingDistance = 0; // 0: no limit
    std::vector<CustomParameter> customParameters;
};

struct EntityParameters : public ObjectParameters
{
    struct Subentity
    {
        std::string materialName;
    };

    struct BoneAttachment
    {
        BoneAttachment() = default;
        BoneAttachment(const BoneAttachment&) = delete; // owns its object record
        BoneAttachment& operator=(const BoneAttachment&) = delete;
        BoneAttachment(BoneAttachment&& other) noexcept;
        ~BoneAttachment();

        std::string name; // not used when creating
        std::string boneName;
        ObjectParameters* object = nullptr; // owned; null: an empty tag point
        Ogre::Vector3 attachPosition = Ogre::Vector3::ZERO;
        Ogre::Vector3 attachScale = Ogre::Vector3::UNIT_SCALE;
        Ogre::Quaternion attachRotation = Ogre::Quaternion::IDENTITY;
    };

    EntityParameters() : ObjectParameters(ENTITY) {}

    std::string meshFile;
    std::string materialFile; // empty: no material override
    bool castShadows = true;
    Ogre::HardwareBuffer::Usage vertexBufferUsage = Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY;
    Ogre::HardwareBuffer::Usage indexBufferUsage = Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY;
    bool vertexBufferShadowed = true;
    bool indexBufferShadowed = true;
    std::string resourceGroupName; // empty: the loader's default group
    std::vector<Subentity> subentities;
    std::vector<BoneAttachment> boneAttachments;
};

struct LightParameters : public ObjectParameters
{
    LightParameters() : ObjectParameters(LIGHT) {}

    Ogre::Light::LightTypes lightType = Ogre::Light::LT_POINT;
    bool castShadows = false;
    float power = 1.0f;
    Ogre::ColourValue diffuseColor = Ogre::ColourValue::White;
    Ogre::ColourValue specularColor = Ogre::ColourValue::Black;
    // The inner cone lies within the outer one, as the engine expects of a spotlight.
    Ogre::Radian spotlightInnerAngle = Ogre::Degree(30);
    Ogre::Radian spotlightOuterAngle = Ogre::Degree(40);
    float spotlightFalloff = 1.0f;
    float attenuationRange = 100000;
    float attenuationConstant = 1.0f;
    float attenuationLinear = 0;
    float attenuationQuadric = 0;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Vector3 direction = Ogre::Vector3::UNIT_Z;
};

struct CameraParameters : public ObjectParameters
{
    CameraParameters() : ObjectParameters(CAMERA) {}

    Ogre::Radian fov = Ogre::Radian(Ogre::Math::HALF_PI); // vertical field of view
    float aspectRatio = 1.33f;
    Ogre::ProjectionType projectionType = Ogre::PT_PERSPECTIVE;
    float nearClip = 100;
    float farClip = 100000;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 direction = Ogre::Vector3::NEGATIVE_UNIT_Z;
};

struct ParticleSystemParameters : public ObjectParameters
{
    ParticleSystemParameters() : ObjectParameters(PARTICLE_SYSTEM) {}

    std::string file; // the engine particle-system template
};

struct BillboardSetParameters : public ObjectParameters
{
    struct Billboard
    {
        float width = 0; // 0 (with height): the set's default size
        float height = 0;
        Ogre::FloatRect texCoordRectangle = Ogre::FloatRect(0, 0, 0, 0); // zero width or height: not set
        Ogre::Radian rotationAngle = Ogre::Radian(0);                    // 0: not set
        Ogre::Vector3 position = Ogre::Vector3::ZERO;
        Ogre::ColourValue color = Ogre::ColourValue::White;
    };

    BillboardSetParameters() : ObjectParameters(BILLBOARD_SET) {}

    std::string material;
    float width = 0; // every reader sets it
    float height = 0;
    Ogre::BillboardType billboardType = Ogre::BBT_POINT;
    Ogre::BillboardOrigin origin = Ogre::BBO_CENTER;
    Ogre::BillboardRotationType rotationType = Ogre::BBR_TEXCOORD;
    Ogre::Vector3 commonDirection = Ogre::Vector3::UNIT_Z;
    Ogre::Vector3 commonUpVector = Ogre::Vector3::UNIT_Y;
    Ogre::uint32 poolSize = 0; // 0: do not set
    bool autoExtendPool = true;
    bool cullIndividual = false;
    bool sort = false;
    bool accurateFacing = false;
    std::vector<Billboard> billboards;
};

struct PlaneParameters : public ObjectParameters
{
    PlaneParameters() : ObjectParameters(PLANE) {}

    std::string planeName; // name of the plane mesh
    float distance = 0;    // every reader sets distance, width and height
    float width = 0;
    float height = 0;
    Ogre::int32 xSegments = 0;
    Ogre::int32 ySegments = 0;
    Ogre::int32 numTexCoordSets = 0;
    float uTile = 0;
    float vTile = 0;
    std::string material;
    bool normals = true;
    bool createMovablePlane = true;
    bool castShadows = true;
    Ogre::Vector3 normal = Ogre::Vector3::ZERO;
    Ogre::Vector3 upVector = Ogre::Vector3::UNIT_Z;
    Ogre::HardwareBuffer::Usage vertexBufferUsage = Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY;
    Ogre::HardwareBuffer::Usage indexBufferUsage = Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY;
    bool vertexBufferShadowed = false; // unlike the entity record
    bool indexBufferShadowed = false;
    std::string resourceGroupName;
};

struct NodeAnimationParameters
{
    struct KeyFrame
    {
        float time = 0;
        Ogre::Vector3 translation = Ogre::Vector3::ZERO;
        Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
        Ogre::Vector3 scale = Ogre::Vector3::UNIT_SCALE;
    };

    std::string name;
    float length = 0;
    Ogre::Animation::InterpolationMode interpolationMode = Ogre::Animation::IM_SPLINE;
    Ogre::Animation::RotationInterpolationMode rotationInterpolationMode = Ogre::Animation::RIM_LINEAR;
    bool enable = true;
    bool looping = true;
    std::vector<KeyFrame> keyframes;
};

// One node of a model template.
struct NodeParameters
{
    NodeParameters() = default;
    NodeParameters(const NodeParameters&) = delete; // owns its object records
    NodeParameters& operator=(const NodeParameters&) = delete;
    NodeParameters(NodeParameters&& other) noexcept;
    ~NodeParameters();

    ObjectExtraDataPtr extraData; // set only when the node has user data
    std::string name;
    std::string modelName;
    NodeVisibility visibility = NODE_VISIBILITY_DEFAULT;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 scale = Ogre::Vector3::UNIT_SCALE;
    std::vector<NodeParameters> childNodes;
    std::vector<NodeAnimationParameters> animations;
    std::list<ObjectParameters*> objects; // owned
};

// Where a new movable object goes: a scene node, a bone of an entity, or nowhere.
struct MovableObjectOwner
{
    MovableObjectOwner() = default;
    explicit MovableObjectOwner(Ogre::SceneNode* sceneNode) : node(sceneNode) {}
    MovableObjectOwner(Ogre::Entity* ownerEntity, const std::string& bone, const Ogre::Vector3& position,
                       const Ogre::Vector3& scale, const Ogre::Quaternion& rotation)
        : entity(ownerEntity), boneName(bone), attachPosition(position), attachScale(scale),
          attachRotation(rotation)
    {
    }

    void Attach(Ogre::MovableObject* object) const;
    // An empty tag point on the bone with the attach transform; the name plays no part.
    void AttachEmpty(const std::string& name) const;

    Ogre::SceneNode* node = nullptr;
    Ogre::Entity* entity = nullptr;
    std::string boneName;
    Ogre::Vector3 attachPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 attachScale = Ogre::Vector3::UNIT_SCALE;
    Ogre::Quaternion attachRotation = Ogre::Quaternion::IDENTITY;

private:
    void PlaceTagPoint(Ogre::TagPoint* tagPoint) const;
};

struct SkyBoxParameters
{
    bool enabled = true;
    std::string material;
    float distance = 0;
    bool drawFirst = true;
    Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
    std::string resourceGroupName;
    ObjectExtraData extraData;
};

struct SkyDomeParameters
{
    bool enabled = true;
    std::string material;
    float curvature = 0;
    float tiling = 0;
    float distance = 0;
    bool drawFirst = true;
    int xSegments = 0;
    int ySegments = 0;
    Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
    std::string resourceGroupName;
    ObjectExtraData extraData;
};

struct SkyPlaneParameters
{
    bool enabled = true;
    std::string material;
    Ogre::Plane plane = Ogre::Plane(Ogre::Vector3::ZERO, 0);
    float scale = 1;
    float bow = 0;
    float tiling = 10;
    bool drawFirst = true;
    int xSegments = 1;
    int ySegments = 1;
    std::string resourceGroupName;
    ObjectExtraData extraData;
};

struct ShadowParameters
{
    Ogre::ShadowTechnique shadowTechnique = Ogre::SHADOWTYPE_NONE;
    bool selfShadow = true;
    float farDistance = 0;
    int textureSize = 512;
    int textureCount = 2;
    float textureOffset = 0.6f;
    float textureFadeStart = 0.7f;
    float textureFadeEnd = 0.9f;
    std::string textureShadowCasterMaterial;
    std::string textureShadowReceiverMaterial;
    Ogre::PixelFormat pixelFormat = Ogre::PF_UNKNOWN;
    Ogre::ColourValue shadowColor = Ogre::ColourValue::Black;
    std::string cameraSetup;
    Ogre::Plane optimalPlane = Ogre::Plane(Ogre::Vector3::ZERO, 0);
};

struct RenderTextureParameters
{
    struct Material
    {
        std::string name;
        Ogre::uint16 techniqueIndex = 0;
        Ogre::uint16 passIndex = 0;
        Ogre::uint16 textureUnitIndex = 0;
    };

    std::string name;
    int width = 512;
    int height = 512;
    Ogre::PixelFormat pixelFormat = Ogre::PF_A8R8G8B8;
    Ogre::TextureType textureType = Ogre::TEX_TYPE_2D;
    std::string cameraName;
    std::string scheme;
    Ogre::ColourValue backgroundColor = Ogre::ColourValue::White;
    bool clearEveryFrame = true;
    bool autoUpdate = true;
    bool hideRenderObject = true;
    std::string renderObjectName;
    Ogre::Plane renderPlane;
    std::vector<std::string> hiddenObjects;
    std::vector<std::string> exclusiveObjects;
    std::string resourceGroupName;
    std::vector<Material> materials;
};

// Nodes shown or hidden together; only their own objects, not their child nodes.
struct SceneNodeArray : public std::vector<Ogre::SceneNode*>
{
    void Hide();
    void Show();
};

// What was made for one render texture.
struct LoadedRenderTexture
{
    // The render object node's derived position, else the camera's; false (and zero) without either.
    bool GetReferencePosition(Ogre::Vector3& position) const;

    RenderTextureParameters parameters;
    Ogre::TexturePtr renderTexture;
    Ogre::SceneNode* renderObjectNode = nullptr;
    Ogre::MovablePlane* renderPlane = nullptr; // owned by the scene's movable planes
    Ogre::Camera* camera = nullptr;
    Ogre::Camera* cubeFaceCameras[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    Ogre::Viewport* viewports[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    SceneNodeArray hiddenObjects;
    SceneNodeArray exclusiveObjects;
};
} // namespace Types
} // namespace OgreMax
