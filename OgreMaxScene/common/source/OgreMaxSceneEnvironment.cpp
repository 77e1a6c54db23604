// The scene-wide look: clipping, ambient and background colours, fog, the three skies and shadows.
#include "OgreMaxScene.h"

#include "OgreMaxException.h"
#include "OgreMaxSceneCallback.h"
#include "OgreMaxUtilities.h"

#include <OgreMaterialManager.h>
#include <OgreMovablePlane.h>
#include <OgreRenderSystem.h>
#include <OgreRenderSystemCapabilities.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreShadowCameraSetup.h>
#include <OgreShadowCameraSetupFocused.h>
#include <OgreShadowCameraSetupLiSPSM.h>
#include <OgreShadowCameraSetupPlaneOptimal.h>
#include <OgreViewport.h>

#include <tinyxml.h>

#include <algorithm>

namespace OgreMax
{
// Turns the environment element of a scene file into scene manager state, one child tag at a time.
// Ambient light and background colour are applied as they are read, while clipping and fog only
// fill scene fields, because fog needs the final far distance. Skies and shadows follow a common
// path: read a record with defaults, add the child elements, show it to the observer, then hand it
// to the engine. The load options can skip the whole environment, or just the skies or the
// shadows. Shadow loading also picks a camera setup, which may point at a plane owned by the
// scene.
void OgreMaxScene::LoadEnvironment(const TiXmlElement* objectElement)
{
    if ((loadOptions & LOAD_NO_ENVIRONMENT) != 0)
        return;

    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        if (tag == "fog")
            LoadFog(child);
        else if (tag == "skyBox")
            LoadSkyBox(child);
        else if (tag == "skyDome")
            LoadSkyDome(child);
        else if (tag == "skyPlane")
            LoadSkyPlane(child);
        else if (tag == "clipping")
            OgreMaxUtilities::LoadClipping(child, environmentNear, environmentFar);
        else if (tag == "colourAmbient")
            sceneManager->setAmbientLight(OgreMaxUtilities::LoadColor(child));
        else if (tag == "colourBackground")
        {
            // The colour is kept in the scene as well, so it is stored even when there are no
            // windows or viewports to paint yet.
            backgroundColor = OgreMaxUtilities::LoadColor(child);
            if (renderWindows != nullptr && renderWindows->Start())
            {
                do
                {
                    Ogre::RenderWindow* window = renderWindows->GetCurrent();
                    // In a do-while loop, continue jumps to the condition, so MoveNext still runs
                    // and a null window is skipped without looping forever.
                    if (window == nullptr)
                        continue;
                    for (unsigned short index = 0; index < window->getNumViewports(); ++index)
                        window->getViewport(index)->setBackgroundColour(backgroundColor);
                } while (renderWindows->MoveNext());
            }
        }
        else if (tag == "shadows")
            LoadShadows(child);
    }

    // Linear fog distances are fractions of the far clipping distance as it stands now.
    sceneManager->setFog(fogParameters.mode, fogParameters.color, fogParameters.expDensity,
                         fogParameters.linearStart * environmentFar, fogParameters.linearEnd * environmentFar);
}

// Fills fogParameters only; LoadEnvironment passes them to the engine after its loop. Numeric
// attributes that are absent keep the value already stored, since the current field serves as the
// default. The linear distances stay fractions here: with linearStart 0.5 and a far distance of
// 1000, fog starts at 500.
void OgreMaxScene::LoadFog(const TiXmlElement* objectElement)
{
    fogParameters.expDensity =
        OgreMaxUtilities::GetRealAttribute(objectElement, "expDensity", fogParameters.expDensity);
    fogParameters.linearStart =
        OgreMaxUtilities::GetRealAttribute(objectElement, "linearStart", fogParameters.linearStart);
    fogParameters.linearEnd =
        OgreMaxUtilities::GetRealAttribute(objectElement, "linearEnd", fogParameters.linearEnd);
    // Unlike the numbers, a missing mode does not keep the stored one but is read as "none". Only
    // an attribute that is present and empty leaves the stored mode alone.
    const std::string mode = OgreMaxUtilities::GetStringAttribute(objectElement, "mode", "none");
    if (!mode.empty())
        fogParameters.mode = OgreMaxUtilities::ParseFogMode(mode);
    if (const TiXmlElement* color = objectElement->FirstChildElement("colourDiffuse"))
        fogParameters.color = OgreMaxUtilities::LoadColor(color);
}

namespace
{
// The overloads let LoadSkyChildren work with three record types: the compiler picks one by the
// type of the record.
void SetRotation(Types::SkyBoxParameters& record, const Ogre::Quaternion& rotation)
{
    record.rotation = rotation;
}
void SetRotation(Types::SkyDomeParameters& record, const Ogre::Quaternion& rotation)
{
    record.rotation = rotation;
}
// Does nothing, but has to exist: the template compiles its SetRotation call for sky planes too,
// even though rotates is false for them at run time.
void SetRotation(Types::SkyPlaneParameters&, const Ogre::Quaternion&) {}

// Rotation and user data of a sky element.
template <class Record> void LoadSkyChildren(const TiXmlElement* objectElement, Record& record, bool rotates)
{
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        // User data goes into the record rather than straight into the scene, so the observer gets
        // it together with the other parameters.
        if (tag == "userDataReference")
            OgreMaxUtilities::LoadUserDataReference(child, record.extraData.userDataReference);
        else if (tag == "userData")
            OgreMaxUtilities::GetChildText(child, record.extraData.userData);
        else if (rotates && tag == "rotation")
            SetRotation(record, OgreMaxUtilities::LoadRotation(child));
    }
}

// Looks up a material for shadow casters or receivers. An empty name is a valid input and gives a
// null pointer, meaning no custom material, while a name that cannot be found ends the load with
// an exception.
Ogre::MaterialPtr ShadowMaterial(const std::string& name, const std::string& group)
{
    if (name.empty())
        return Ogre::MaterialPtr();
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
        name, OgreMaxUtilities::FindResourceGroup(name, group));
    if (!material)
        OGREMAX_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, "Cannot locate material called '" + name + "'",
                       "OgreMaxScene::LoadShadows");
    return material;
}
} // namespace

// Nothing reaches the engine until the record is complete. What the record holds after the
// observer's call is what gets stored and applied, so the callback must stay ahead of both steps.
void OgreMaxScene::LoadSkyBox(const TiXmlElement* objectElement)
{
    if ((loadOptions & LOAD_NO_SKIES) != 0)
        return;
    Types::SkyBoxParameters parameters;
    parameters.enabled = OgreMaxUtilities::GetBoolAttribute(objectElement, "enable", true);
    parameters.material = OgreMaxUtilities::GetStringAttribute(objectElement, "material");
    parameters.distance = OgreMaxUtilities::GetRealAttribute(objectElement, "distance", 5000);
    parameters.drawFirst = OgreMaxUtilities::GetBoolAttribute(objectElement, "drawFirst", true);
    parameters.resourceGroupName = defaultResourceGroupName;
    // Passing true lets a rotation child set the orientation of the box.
    LoadSkyChildren(objectElement, parameters, true);
    if (callback != nullptr)
        callback->LoadingSkyBox(this, parameters);
    // The extra data is copied after the callback, from the same record that configures the sky.
    skyBoxExtraData = parameters.extraData;
    sceneManager->setSkyBox(parameters.enabled, parameters.material, parameters.distance, parameters.drawFirst,
                            parameters.rotation, parameters.resourceGroupName);
}

// Works in the same order as LoadSkyBox, with curvature, tiling and segment counts added for the
// curved surface.
void OgreMaxScene::LoadSkyDome(const TiXmlElement* objectElement)
{
    if ((loadOptions & LOAD_NO_SKIES) != 0)
        return;
    Types::SkyDomeParameters parameters;
    parameters.enabled = OgreMaxUtilities::GetBoolAttribute(objectElement, "enable", true);
    parameters.material = OgreMaxUtilities::GetStringAttribute(objectElement, "material");
    parameters.curvature = OgreMaxUtilities::GetRealAttribute(objectElement, "curvature", 10);
    parameters.tiling = OgreMaxUtilities::GetRealAttribute(objectElement, "tiling", 8);
    parameters.distance = OgreMaxUtilities::GetRealAttribute(objectElement, "distance", 4000);
    parameters.drawFirst = OgreMaxUtilities::GetBoolAttribute(objectElement, "drawFirst", true);
    parameters.xSegments = OgreMaxUtilities::GetIntAttribute(objectElement, "xSegments", 16);
    parameters.ySegments = OgreMaxUtilities::GetIntAttribute(objectElement, "ySegments", 16);
    parameters.resourceGroupName = defaultResourceGroupName;
    LoadSkyChildren(objectElement, parameters, true);
    if (callback != nullptr)
        callback->LoadingSkyDome(this, parameters);
    skyDomeExtraData = parameters.extraData;
    // The -1 goes to OGRE's ysegments_keep argument, which then keeps all the vertical segments
    // instead of dropping the lower ones.
    sceneManager->setSkyDome(parameters.enabled, parameters.material, parameters.curvature, parameters.tiling,
                             parameters.distance, parameters.drawFirst, parameters.rotation,
                             parameters.xSegments, parameters.ySegments, -1, parameters.resourceGroupName);
}

// Same order of work as the other skies, but the placement comes from a plane equation instead of
// a rotation and a distance.
void OgreMaxScene::LoadSkyPlane(const TiXmlElement* objectElement)
{
    if ((loadOptions & LOAD_NO_SKIES) != 0)
        return;
    Types::SkyPlaneParameters parameters;
    parameters.enabled = OgreMaxUtilities::GetBoolAttribute(objectElement, "enable", true);
    parameters.material = OgreMaxUtilities::GetStringAttribute(objectElement, "material");
    // Without plane attributes the normal points down the Y axis, so the plane faces a viewer
    // below it.
    parameters.plane = OgreMaxUtilities::GetPlaneAttributes(objectElement, 0, -1, 0, 5000);
    parameters.scale = OgreMaxUtilities::GetRealAttribute(objectElement, "scale", 1000);
    parameters.bow = OgreMaxUtilities::GetRealAttribute(objectElement, "bow", 0);
    parameters.tiling = OgreMaxUtilities::GetRealAttribute(objectElement, "tiling", 10);
    parameters.drawFirst = OgreMaxUtilities::GetBoolAttribute(objectElement, "drawFirst", true);
    parameters.xSegments = OgreMaxUtilities::GetIntAttribute(objectElement, "xSegments", 1);
    parameters.ySegments = OgreMaxUtilities::GetIntAttribute(objectElement, "ySegments", 1);
    parameters.resourceGroupName = defaultResourceGroupName;
    // Passing false makes a rotation child be ignored, as the plane's own normal already sets the
    // direction.
    LoadSkyChildren(objectElement, parameters, false);
    if (callback != nullptr)
        callback->LoadingSkyPlane(this, parameters);
    skyPlaneExtraData = parameters.extraData;
    // The engine's argument order differs from the order of reading above: the plane comes before
    // the material, and bow comes after drawFirst. Several neighbours are plain numbers, so a swap
    // would still compile.
    sceneManager->setSkyPlane(parameters.enabled, parameters.plane, parameters.material, parameters.scale,
                              parameters.tiling, parameters.drawFirst, parameters.bow, parameters.xSegments,
                              parameters.ySegments, parameters.resourceGroupName);
}

// Reads all settings first, then applies them in an order the engine calls depend on: technique,
// general settings, texture settings, camera setup. The texture part runs only for texture based
// techniques, and the observer is called only there.
void OgreMaxScene::LoadShadows(const TiXmlElement* objectElement)
{
    if ((loadOptions & LOAD_NO_SHADOWS) != 0)
        return;

    Types::ShadowParameters parameters;
    // A missing technique is read as "none", which leads to the early return below; an empty one
    // keeps the default of the record.
    const std::string technique = OgreMaxUtilities::GetStringAttribute(objectElement, "technique", "none");
    if (!technique.empty())
        parameters.shadowTechnique = OgreMaxUtilities::ParseShadowTechnique(technique);
    parameters.selfShadow =
        OgreMaxUtilities::GetBoolAttribute(objectElement, "selfShadow", parameters.selfShadow);
    parameters.farDistance =
        OgreMaxUtilities::GetRealAttribute(objectElement, "farDistance", parameters.farDistance);

    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        if (tag == "shadowTextures")
        {
            parameters.textureSize = OgreMaxUtilities::GetIntAttribute(child, "size", parameters.textureSize);
            parameters.textureCount = OgreMaxUtilities::GetIntAttribute(child, "count", parameters.textureCount);
            parameters.textureOffset =
                OgreMaxUtilities::GetRealAttribute(child, "offset", parameters.textureOffset);
            parameters.textureFadeStart =
                OgreMaxUtilities::GetRealAttribute(child, "fadeStart", parameters.textureFadeStart);
            parameters.textureFadeEnd =
                OgreMaxUtilities::GetRealAttribute(child, "fadeEnd", parameters.textureFadeEnd);
            // The two material names have no default taken from the record, so an absent attribute
            // gives an empty string, which ShadowMaterial turns into a null pointer.
            parameters.textureShadowCasterMaterial =
                OgreMaxUtilities::GetStringAttribute(child, "shadowCasterMaterial");
            parameters.textureShadowReceiverMaterial =
                OgreMaxUtilities::GetStringAttribute(child, "shadowReceiverMaterial");
        }
        else if (tag == "colourShadow")
            parameters.shadowColor = OgreMaxUtilities::LoadColor(child);
        else if (tag == "shadowCameraSetup")
        {
            // A shadowCameraSetup element without a type selects "lispsm". When the element itself
            // is absent, the record keeps its own default, and an empty name is handled further
            // down.
            parameters.cameraSetup = OgreMaxUtilities::GetStringAttribute(child, "type", "lispsm");
            const Ogre::Vector3& up = GetUpVector();
            parameters.optimalPlane = OgreMaxUtilities::GetPlaneAttributes(objectElement, up.x, up.y, up.z, 0);
        }
    }

    // With shadows off, the rest is skipped: colours, textures and the camera setup of the scene
    // manager stay as they were.
    if (parameters.shadowTechnique == Ogre::SHADOWTYPE_NONE)
    {
        sceneManager->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
        return;
    }

    // Must come before the texture block, because isShadowTechniqueTextureBased answers for the
    // technique that is set at that moment.
    sceneManager->setShadowTechnique(parameters.shadowTechnique);
    sceneManager->setShadowTextureSelfShadow(parameters.selfShadow);
    sceneManager->setShadowColour(parameters.shadowColor);
    // Zero or a negative distance means the file sets no limit, so the engine's current value is
    // left in place.
    if (parameters.farDistance > 0)
        sceneManager->setShadowFarDistance(parameters.farDistance);

    if (sceneManager->isShadowTechniqueTextureBased())
    {
        Ogre::RenderSystem* renderSystem = Ogre::Root::getSingleton().getRenderSystem();
        const Ogre::RenderSystemCapabilities* capabilities =
            renderSystem != nullptr ? renderSystem->getCapabilities() : nullptr;
        // Answers false when the render system or its capabilities are null, so the size limits
        // below then apply as if the hardware offered nothing.
        const auto has = [capabilities](Ogre::Capabilities capability) {
            return capabilities != nullptr && capabilities->hasCapability(capability);
        };
        if (!has(Ogre::RSC_HWRENDER_TO_TEXTURE))
        {
            // Shadow textures are then drawn in the window's back buffer.
            unsigned limit = 4096;
            if (renderWindows != nullptr && renderWindows->Start())
            {
                do
                {
                    if (Ogre::RenderWindow* window = renderWindows->GetCurrent())
                        limit = std::min(window->getWidth(), window->getHeight());
                } while (renderWindows->MoveNext());
            }
            // The shorter window side is the limit, as a square texture has to fit in both
            // directions. With one window of 1280 by 720, a requested size of 1024 becomes 720;
            // with no window the limit stays 4096.
            parameters.textureSize = std::min(parameters.textureSize, static_cast<int>(limit));
        }
        // Has to follow the cap, which can itself produce a size such as 720 that is not a power
        // of two. The test for a positive size also keeps a negative number from being cast to a
        // huge unsigned one.
        if (parameters.textureSize > 0 &&
            !OgreMaxUtilities::IsPowerOfTwo(static_cast<unsigned>(parameters.textureSize)) &&
            !has(Ogre::RSC_NON_POWER_OF_2_TEXTURES))
            parameters.textureSize = static_cast<int>(
                OgreMaxUtilities::NextSmallestPowerOfTwo(static_cast<unsigned>(parameters.textureSize)));

        // The observer sees the size after the adjustments, and they are not repeated afterwards,
        // so a size it changes has to suit the hardware already.
        if (callback != nullptr)
            callback->LoadingShadows(this, parameters);

        // Filled in after the callback, so a format that is already set wins. A render system
        // whose name contains "GL" gets a 16-bit float channel; others, or none at all, get 32
        // bits.
        if (parameters.pixelFormat == Ogre::PF_UNKNOWN)
            parameters.pixelFormat = renderSystem != nullptr && renderSystem->getName().find("GL") != std::string::npos
                                         ? Ogre::PF_FLOAT16_R
                                         : Ogre::PF_FLOAT32_R;
        // Size and count are narrowed to 16 bits here, so both have to lie between 0 and 65535.
        sceneManager->setShadowTextureSettings(static_cast<Ogre::uint16>(parameters.textureSize),
                                               static_cast<Ogre::uint16>(parameters.textureCount),
                                               parameters.pixelFormat);
        sceneManager->setShadowDirLightTextureOffset(parameters.textureOffset);
        sceneManager->setShadowTextureFadeStart(parameters.textureFadeStart);
        sceneManager->setShadowTextureFadeEnd(parameters.textureFadeEnd);
        // The installed engine takes the materials themselves.
        sceneManager->setShadowTextureCasterMaterial(
            ShadowMaterial(parameters.textureShadowCasterMaterial, defaultResourceGroupName));
        sceneManager->setShadowTextureReceiverMaterial(
            ShadowMaterial(parameters.textureShadowReceiverMaterial, defaultResourceGroupName));
    }

    // Reached by every technique except none, stencil shadows included. An empty name gives the
    // same default setup as "uniform". The smart pointer takes ownership of the raw object
    // returned by the parser.
    Ogre::ShadowCameraSetupPtr setup(parameters.cameraSetup.empty()
                                         ? new Ogre::DefaultShadowCameraSetup()
                                         : ParseShadowCameraSetup(parameters.cameraSetup, parameters.optimalPlane));
    sceneManager->setShadowCameraSetup(setup);
    // Remembered so that Destroy takes it back before deleting the plane it points at.
    if (dynamic_cast<Ogre::PlaneOptimalShadowCameraSetup*>(setup.get()) != nullptr)
        planeOptimalSetup = setup.get();
}

// Returns a new object that the caller must own. Names are compared without regard to case, so
// "LiSPSM" and "lispsm" are equal, and an unknown name throws. The plane is used only by
// "planeoptimal".
Ogre::ShadowCameraSetup* OgreMaxScene::ParseShadowCameraSetup(const std::string& name, Ogre::Plane optimalPlane)
{
    // Lowercasing works in place, so it is done on a copy; the error message can then quote the
    // name as written in the file.
    std::string lower = name;
    Ogre::StringUtil::toLowerCase(lower);
    if (lower == "uniform")
        return new Ogre::DefaultShadowCameraSetup();
    if (lower == "uniformfocused")
        return new Ogre::FocusedShadowCameraSetup();
    if (lower == "lispsm")
        return new Ogre::LiSPSMShadowCameraSetup();
    if (lower == "planeoptimal")
    {
        // One plane is created on first use and then reused, with only its equation overwritten.
        // The camera setup keeps a pointer to it, so the plane must outlive every setup made from
        // it.
        if (shadowOptimalPlane == nullptr)
            shadowOptimalPlane = new Ogre::MovablePlane("_shadowOptimalPlane");
        *static_cast<Ogre::Plane*>(shadowOptimalPlane) = optimalPlane;
        return new Ogre::PlaneOptimalShadowCameraSetup(shadowOptimalPlane);
    }
    OGREMAX_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Invalid shadow camera setup specified: " + name,
                   "OgreMaxScene::ParseShadowCameraSetup");
}
} // namespace OgreMax
