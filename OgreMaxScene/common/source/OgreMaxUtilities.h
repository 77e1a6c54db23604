// How every value of a scene or model document is read: attribute defaults, the value
// vocabularies, vectors, colours, rotations, lists, element walking and a few engine operations
// shared by the scene and model readers. Stateless apart from lookup tables built on first use.
#pragma once

#include "OgreMaxTypes.h"

#include <OgreCommon.h>
#include <OgreHardwareBuffer.h>
#include <OgrePixelFormat.h>
#include <OgrePlane.h>
#include <OgreSceneManager.h>
#include <OgreTexture.h>

#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace OgreMax
{
class OgreMaxUtilities
{
public:
    typedef Types::CustomParameter CustomParameter;

    // Opens the file through the resource groups (its own group first, then all others).
    static void LoadXmlDocument(const std::string& fileName, TiXmlDocument& document,
                                const std::string& resourceGroupName);

    // Element walking; text and comment nodes are never returned.
    static const TiXmlElement* IterateChildElements(const TiXmlElement* xmlElement,
                                                    const TiXmlElement* childElement);
    static unsigned GetElementCount(const TiXmlElement* xmlElement, const std::string& elementName);
    static unsigned GetChildElementCount(const TiXmlElement* xmlElement, const std::string& elementName);
    // The value of the first text child; `text` is left unchanged when there is none.
    static void GetChildText(const TiXmlElement* xmlElement, std::string& text);

    // Attribute readers: an absent or empty attribute gives the default.
    static std::string GetStringAttribute(const TiXmlElement* xmlElement, const char* name);
    static std::string GetStringAttribute(const TiXmlElement* xmlElement, const char* name,
                                          const char* defaultValue);
    static float GetRealAttribute(const TiXmlElement* xmlElement, const char* name, float defaultValue);
    static int GetIntAttribute(const TiXmlElement* xmlElement, const char* name, int defaultValue);
    static unsigned GetUIntAttribute(const TiXmlElement* xmlElement, const char* name, unsigned defaultValue);
    static bool GetBoolAttribute(const TiXmlElement* xmlElement, const char* name, bool defaultValue);
    static Ogre::PixelFormat GetPixelFormatAttribute(const TiXmlElement* xmlElement, const char* name,
                                                     Ogre::PixelFormat defaultValue);
    static Ogre::TextureType GetTextureTypeAttribute(const TiXmlElement* xmlElement, const char* name,
                                                     Ogre::TextureType defaultValue);
    static Types::NodeVisibility GetNodeVisibilityAttribute(const TiXmlElement* xmlElement, const char* name);
    static Types::ObjectVisibility GetObjectVisibilityAttribute(const TiXmlElement* xmlElement,
                                                                const char* name);

    // Element readers; every component has its own default.
    static Ogre::Vector3 LoadXYZ(const TiXmlElement* objectElement);
    static void LoadXYZ(const TiXmlElement* objectElement, Ogre::Vector3& xyz);
    static Ogre::ColourValue LoadColor(const TiXmlElement* objectElement);
    static Ogre::Plane LoadPlane(const TiXmlElement* objectElement);
    static Ogre::Plane GetPlaneAttributes(const TiXmlElement* objectElement, float x, float y, float z,
                                          float d);
    static Ogre::Vector4 GetVector4Attributes(const TiXmlElement* objectElement);
    static Ogre::FloatRect LoadFloatRectangle(const TiXmlElement* objectElement);
    static void LoadClipping(const TiXmlElement* objectElement, float& nearClip, float& farClip);
    static void LoadBufferUsage(const TiXmlElement* objectElement, Ogre::HardwareBuffer::Usage& usage,
                                bool& shadowed);
    static Ogre::Quaternion LoadRotation(const TiXmlElement* objectElement);
    static void LoadUserDataReference(const TiXmlElement* objectElement, std::string& userDataReference);
    static void LoadBoundingVolume(const TiXmlElement* objectElement, Types::BoundingVolume& volume);
    static void LoadBoundingVolumeFaces(const TiXmlElement* objectElement, int faceCount,
                                        std::vector<Types::BoundingVolume::Face>& faces);

    // List readers; lists are sized before they are filled.
    static void LoadCustomParameters(const TiXmlElement* objectElement,
                                     std::vector<CustomParameter>& customParameters);
    static void LoadSubentities(const TiXmlElement* objectElement,
                                std::vector<Types::EntityParameters::Subentity>& subentities);
    static void LoadNoteTracks(const TiXmlElement* objectElement, std::vector<Types::NoteTrack>& noteTracks);
    static void LoadNoteTrack(const TiXmlElement* objectElement, Types::NoteTrack& noteTrack);
    static void LoadNote(const TiXmlElement* objectElement, Types::Note& note);

    // Vocabularies: matched without regard to case unless noted; those that can fail raise
    // Ogre::InvalidParametersException with a fixed message followed by the input text.
    static bool ParseBool(const std::string& value);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // scene types still name the scene files' managers
    static bool ParseSceneManager(const std::string& sceneManager, Ogre::SceneType& sceneType);
#pragma GCC diagnostic pop
    static Types::UpAxis ParseUpAxis(const std::string& upAxis);
    static Ogre::Light::LightTypes ParseLightType(const std::string& type);
    static Ogre::ProjectionType ParseProjectionType(const std::string& type);
    static Ogre::BillboardType ParseBillboardType(const std::string& type);
    static Ogre::BillboardOrigin ParseBillboardOrigin(const std::string& origin);
    static Ogre::BillboardRotationType ParseBillboardRotationType(const std::string& rotationType);
    static Ogre::FogMode ParseFogMode(const std::string& mode);
    static Ogre::HardwareBuffer::Usage ParseHardwareBufferUsage(const std::string& usage);
    static Ogre::Node::TransformSpace ParseTransformSpace(const std::string& space);
    static Types::BoundingVolume::Type ParseBoundingVolumeType(const std::string& type);
    static Ogre::ShadowTechnique ParseShadowTechnique(const std::string& technique);
    static Ogre::Animation::InterpolationMode ParseAnimationInterpolationMode(const std::string& mode);
    static Ogre::Animation::RotationInterpolationMode
    ParseAnimationRotationInterpolationMode(const std::string& mode);
    static Types::NodeVisibility ParseNodeVisibility(const std::string& visibility);
    static Types::ObjectVisibility ParseObjectVisibility(const std::string& visibility);
    static Ogre::TextureType ParseTextureType(const std::string& textureType);
    static Ogre::uint8 ParseRenderQueue(const std::string& renderQueue);
    static Ogre::PixelFormat ParsePixelFormat(const std::string& pixelFormat); // exact names

    // Numbers.
    static bool AllDigits(const std::string& text);
    static bool IsPowerOfTwo(unsigned value);
    static unsigned NextLargestPowerOfTwo(unsigned value);
    static unsigned NextSmallestPowerOfTwo(unsigned value);

    // Engine operations.
    static void SetNodeVisibility(Ogre::SceneNode* node, Types::NodeVisibility visibility);
    static void SetCustomParameters(Ogre::Renderable* renderable,
                                    const std::vector<CustomParameter>& customParameters);
    static void SetCustomParameters(Ogre::Entity* entity,
                                    const std::vector<CustomParameter>& customParameters);
    static void SetIdentityInitialState(Ogre::SceneNode* node);
    static Ogre::Entity* CreateEntity(Ogre::SceneManager* sceneManager, const std::string& entityName,
                                      const std::string& meshFile,
                                      std::vector<Types::EntityParameters::Subentity>& subentities);
    static void CreateMovablePlaneName(std::string& createdName, const std::string& baseName);
    // Adds one directional light unless the scene manager has it; true when it was created.
    static bool SetDefaultLighting(Ogre::SceneManager* sceneManager, Types::UpAxis upAxis);

    template <class T> static void SetObjectVisibility(T* object, Types::ObjectVisibility visibility)
    {
        if (visibility == Types::OBJECT_VISIBLE)
            object->setVisible(true);
        else if (visibility == Types::OBJECT_HIDDEN)
            object->setVisible(false);
    }

    // Paths; the separators are the slash and the backslash.
    static bool IsSeparator(char c);
    static void EnsureTrailingPathSeparator(std::string& path);
    static bool IsAbsolutePath(const std::string& path);
    static std::string JoinPath(const std::string& path1, const std::string& path2);
    static void MakeFullPath(std::string& path);
    static bool IsFileReadable(const std::string& path);

    // The group that holds a resource's file: the given group when it does, else the first other
    // group that does, else the given group (so the engine reports the missing file itself).
    static std::string FindResourceGroup(const std::string& fileName, const std::string& resourceGroupName);
};
} // namespace OgreMax
