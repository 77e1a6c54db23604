// Textures the engine renders into: mirrors reflecting about a plane, and cube maps seen by six
// cameras from one point; and the listener work around each of their updates.
#include "OgreMaxScene.h"

#include "OgreMaxException.h"
#include "OgreMaxSceneCallback.h"
#include "OgreMaxUtilities.h"

#include <OgreCamera.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreMaterialManager.h>
#include <OgreMovablePlane.h>
#include <OgreRenderTexture.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <tinyxml.h>

// Face cameras are placed in object space, deprecated in the installed engine.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace OgreMax
{
namespace Types
{
// Creates the textures a scene renders into and keeps them right while they update. Loading has
// two stages: LoadRenderTextures makes the textures and registers the scene as listener on their
// targets, and FinishLoadingRenderTextures later finds cameras, planes and nodes by name and adds
// the viewports. Before each target update the listener switches material scheme and node
// visibility, and afterwards it switches them back, finding the texture through the renderTargets
// map. Hide and Show act on the objects attached to the listed nodes and leave child nodes alone.
// DestroyRenderTextures undoes the setup in an order that leaves no viewport with a destroyed
// camera.
void SceneNodeArray::Hide()
{
    for (Ogre::SceneNode* node : *this)
        node->setVisible(false, false);
}

void SceneNodeArray::Show()
{
    for (Ogre::SceneNode* node : *this)
        node->setVisible(true, false);
}

// Gives the world position from which a cube map is seen: the render object's node if there is
// one, else the camera. With neither, it writes the origin and returns false, so the output is set
// in every case.
bool LoadedRenderTexture::GetReferencePosition(Ogre::Vector3& position) const
{
    if (renderObjectNode != nullptr)
        position = renderObjectNode->_getDerivedPosition();
    else if (camera != nullptr)
        position = camera->getDerivedPosition();
    else
    {
        position = Ogre::Vector3::ZERO;
        return false;
    }
    return true;
}
} // namespace Types

namespace
{
// The target for one face at the top mipmap level. A 2D texture has face 0 only; a cube map has
// faces 0 to 5.
Ogre::RenderTarget* FaceTarget(const Types::LoadedRenderTexture& texture, size_t face)
{
    return texture.renderTexture->getBuffer(face, 0)->getRenderTarget(0);
}

// Adds a viewport that covers the whole target, from (0,0) with width and height 1. It needs a
// camera, which is why viewports are added in the finishing stage and not when the texture is
// made.
Ogre::Viewport* AddViewport(Ogre::RenderTarget* target, Ogre::Camera* camera,
                            const Types::RenderTextureParameters& parameters)
{
    Ogre::Viewport* viewport = target->addViewport(camera, 0, 0, 0, 1, 1);
    viewport->setClearEveryFrame(parameters.clearEveryFrame, Ogre::FBT_COLOUR | Ogre::FBT_DEPTH);
    viewport->setBackgroundColour(parameters.backgroundColor);
    viewport->setMaterialScheme(parameters.scheme);
    return viewport;
}
} // namespace

// First stage: reads each element, creates the texture and registers its targets. Cameras and
// nodes are kept as names only, since they are looked up in FinishLoadingRenderTextures. An empty
// element is accepted even without a render system; with content it throws, naming the scene by
// file name, else by id, else as plain scene text.
void OgreMaxScene::LoadRenderTextures(const TiXmlElement* objectElement)
{
    // The engine creates render targets through its render system only.
    if (OgreMaxUtilities::IterateChildElements(objectElement, nullptr) != nullptr &&
        Ogre::Root::getSingleton().getRenderSystem() == nullptr)
        OGREMAX_EXCEPT(Ogre::Exception::ERR_INVALID_STATE,
                       "Render textures cannot be created without a render system: " +
                           (!sceneFileName.empty()        ? sceneFileName
                            : !sceneExtraData.id.empty() ? sceneExtraData.id
                                                          : std::string("scene text")),
                       "OgreMaxScene::LoadRenderTextures");

    // Finds the lowest colour depth among the render windows, starting from 32, which also stands
    // when there are no windows. Windows of 32 and 16 bits give 16 and so the 4-bit-per-channel
    // format; a lowest depth of 24 still gives the 8-bit one.
    unsigned colourDepth = 32;
    if (renderWindows != nullptr && renderWindows->Start())
    {
        do
        {
            if (Ogre::RenderWindow* window = renderWindows->GetCurrent())
                colourDepth = std::min(colourDepth, window->getColourDepth());
        } while (renderWindows->MoveNext());
    }
    const Ogre::PixelFormat defaultFormat = colourDepth == 16 ? Ogre::PF_A4R4G4B4 : Ogre::PF_A8R8G8B8;

    for (const TiXmlElement* element = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         element != nullptr; element = OgreMaxUtilities::IterateChildElements(objectElement, element))
    {
        // Each record is allocated by itself because renderTargets keeps pointers to it, which
        // would break if the vector moved its elements while growing. It is listed before the
        // texture is made, so if creation throws, DestroyRenderTextures still finds the record and
        // deletes it.
        loadedRenderTextures.push_back(new Types::LoadedRenderTexture());
        Types::LoadedRenderTexture& loaded = *loadedRenderTextures.back();
        Types::RenderTextureParameters& parameters = loaded.parameters;
        // Texture names are global to the engine: the object prefix lets a scene load twice side by side.
        parameters.name = objectNamePrefix + OgreMaxUtilities::GetStringAttribute(element, "name");
        parameters.width = OgreMaxUtilities::GetIntAttribute(element, "width", 512);
        parameters.height = OgreMaxUtilities::GetIntAttribute(element, "height", 512);
        parameters.pixelFormat = OgreMaxUtilities::GetPixelFormatAttribute(element, "pixelFormat", defaultFormat);
        parameters.textureType = OgreMaxUtilities::GetTextureTypeAttribute(element, "textureType", Ogre::TEX_TYPE_2D);
        parameters.cameraName = OgreMaxUtilities::GetStringAttribute(element, "camera");
        parameters.scheme = OgreMaxUtilities::GetStringAttribute(element, "scheme");
        parameters.clearEveryFrame = OgreMaxUtilities::GetBoolAttribute(element, "clearEveryFrame", true);
        parameters.autoUpdate = OgreMaxUtilities::GetBoolAttribute(element, "autoUpdate", true);
        parameters.hideRenderObject = OgreMaxUtilities::GetBoolAttribute(element, "hideRenderObject", true);
        parameters.renderObjectName = OgreMaxUtilities::GetStringAttribute(element, "renderObjectName");
        // Starts from the scene's background colour; a backgroundColor child replaces it below.
        parameters.backgroundColor = backgroundColor;
        parameters.resourceGroupName = defaultResourceGroupName;

        for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(element, nullptr); child != nullptr;
             child = OgreMaxUtilities::IterateChildElements(element, child))
        {
            const std::string& tag = child->ValueStr();
            if (tag == "backgroundColor")
                parameters.backgroundColor = OgreMaxUtilities::LoadColor(child);
            else if (tag == "materials")
            {
                // Sized by the number of material children, and the index moves on only for that
                // same tag, so each entry is filled once and the index stays in range.
                parameters.materials.resize(OgreMaxUtilities::GetChildElementCount(child, "material"));
                size_t index = 0;
                for (const TiXmlElement* material = OgreMaxUtilities::IterateChildElements(child, nullptr);
                     material != nullptr; material = OgreMaxUtilities::IterateChildElements(child, material))
                {
                    if (material->ValueStr() != "material")
                        continue;
                    Types::RenderTextureParameters::Material& entry = parameters.materials[index++];
                    entry.name = OgreMaxUtilities::GetStringAttribute(material, "name");
                    entry.techniqueIndex =
                        static_cast<Ogre::uint16>(OgreMaxUtilities::GetIntAttribute(material, "technique", 0));
                    entry.passIndex = static_cast<Ogre::uint16>(OgreMaxUtilities::GetIntAttribute(material, "pass", 0));
                    entry.textureUnitIndex =
                        static_cast<Ogre::uint16>(OgreMaxUtilities::GetIntAttribute(material, "textureUnit", 0));
                }
            }
            else if (tag == "hiddenObjects" || tag == "exclusiveObjects")
            {
                // One loop serves both lists: the outer tag picks the list to fill and the child
                // tag to accept. Only names are stored, as the nodes are resolved in
                // GetRenderTextureObjects.
                std::vector<std::string>& names =
                    tag == "hiddenObjects" ? parameters.hiddenObjects : parameters.exclusiveObjects;
                const char* itemTag = tag == "hiddenObjects" ? "hiddenObject" : "exclusiveObject";
                for (const TiXmlElement* item = OgreMaxUtilities::IterateChildElements(child, nullptr);
                     item != nullptr; item = OgreMaxUtilities::IterateChildElements(child, item))
                    if (item->ValueStr() == itemTag)
                        names.push_back(OgreMaxUtilities::GetStringAttribute(item, "name"));
            }
            else if (tag == "renderPlane")
                parameters.renderPlane = OgreMaxUtilities::LoadPlane(child);
        }

        // The parameters are complete here and the texture does not exist yet; it is created from
        // this same structure just below.
        if (callback != nullptr)
            callback->LoadingRenderTexture(this, parameters);

        loaded.renderTexture = Ogre::TextureManager::getSingleton().createManual(
            parameters.name, parameters.resourceGroupName, parameters.textureType,
            static_cast<Ogre::uint>(parameters.width), static_cast<Ogre::uint>(parameters.height), 0,
            parameters.pixelFormat, Ogre::TU_RENDERTARGET);
        // Each face is a render target of its own, so a cube map enters six targets in the map and
        // a 2D texture one, all leading to the same record. Being a listener on them is what
        // brings the scene its calls before and after each update.
        for (size_t face = 0; face < loaded.renderTexture->getNumFaces(); ++face)
        {
            Ogre::RenderTarget* target = FaceTarget(loaded, face);
            target->setAutoUpdated(parameters.autoUpdate);
            target->addListener(this);
            renderTargets[target] = &loaded;
        }
    }
}

// Second stage, to be run once the cameras, planes and nodes that the textures name have been
// loaded. It goes on from currentRenderTextureIndex, so another call handles only textures added
// since and does not set up finished ones twice.
void OgreMaxScene::FinishLoadingRenderTextures()
{
    // Quaternions in w, x, y, z order that turn a camera's view, along -Z by default, towards each
    // face. Face 0 turns by -90 degrees about Y and looks along +X, and face 1 looks along -X.
    // Faces 2 and 3 look along +Y and -Y. Face 4 is unturned and looks along -Z, and face 5 is
    // turned by 180 degrees and looks along +Z.
    static const Ogre::Quaternion CUBE_FACE_CAMERA_ORIENTATIONS[6] = {
        Ogre::Quaternion(0.707107f, 0, -0.707107f, 0), Ogre::Quaternion(-0.707107f, 0, -0.707107f, 0),
        Ogre::Quaternion(0.707107f, 0.707107f, 0, 0),  Ogre::Quaternion(0.707107f, -0.707107f, 0, 0),
        Ogre::Quaternion(1, 0, 0, 0),                  Ogre::Quaternion(0, 0, -1, 0)};

    for (; currentRenderTextureIndex < loadedRenderTextures.size(); ++currentRenderTextureIndex)
    {
        Types::LoadedRenderTexture& loaded = *loadedRenderTextures[currentRenderTextureIndex];
        const Types::RenderTextureParameters& parameters = loaded.parameters;
        // Called for its side effect: asking for the index makes Ogre register the scheme name if
        // it is new.
        if (!parameters.scheme.empty())
            Ogre::MaterialManager::getSingleton()._getSchemeIndex(parameters.scheme);

        // A camera supplied by the callback takes precedence; the names in the file are tried only
        // when it returns null.
        if (callback != nullptr)
            loaded.camera = callback->GetRenderTextureCamera(this, &loaded);
        // The scene's own camera (with the object prefix) first, else one of that name as written.
        if (loaded.camera == nullptr && !parameters.cameraName.empty())
        {
            if (sceneManager->hasCamera(objectNamePrefix + parameters.cameraName))
                loaded.camera = sceneManager->getCamera(objectNamePrefix + parameters.cameraName);
            else if (sceneManager->hasCamera(parameters.cameraName))
                loaded.camera = sceneManager->getCamera(parameters.cameraName);
        }

        // A 2D texture without a camera gets no viewport, yet its object lists are still resolved
        // and the callback still hears of it.
        if (parameters.textureType == Ogre::TEX_TYPE_2D && loaded.camera != nullptr)
        {
            loaded.viewports[0] = AddViewport(FaceTarget(loaded, 0), loaded.camera, parameters);
            if (!parameters.renderObjectName.empty())
            {
                std::string planeName;
                // Plane objects carry the object prefix in their names.
                OgreMaxUtilities::CreateMovablePlaneName(planeName, objectNamePrefix + parameters.renderObjectName);
                // If the render object is a plane of this scene, the mirror uses that plane and
                // its node, so the reflection follows the object when it moves.
                const auto found = movablePlanes.find(planeName);
                if (found != movablePlanes.end())
                {
                    loaded.renderPlane = found->second;
                    loaded.renderObjectNode = loaded.renderPlane->getParentSceneNode();
                }
                else
                {
                    // With no such plane in the scene, a free one is built from the renderPlane
                    // element. It is entered under the same name, so a later texture with this
                    // render object finds it and shares it.
                    loaded.renderPlane = new Ogre::MovablePlane(planeName);
                    movablePlanes[planeName] = loaded.renderPlane;
                    loaded.renderPlane->normal = parameters.renderPlane.normal;
                    loaded.renderPlane->d = parameters.renderPlane.d;
                }
            }
            for (const Types::RenderTextureParameters::Material& entry : parameters.materials)
            {
                Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
                    entry.name, OgreMaxUtilities::FindResourceGroup(entry.name, defaultResourceGroupName));
                // A material that cannot be found, or a technique, pass or texture unit index
                // beyond what it has, skips this entry alone and the rest go on. An index equal to
                // the count is already out of range.
                if (!material || entry.techniqueIndex >= material->getNumTechniques())
                    continue;
                Ogre::Technique* technique = material->getTechnique(entry.techniqueIndex);
                if (entry.passIndex >= technique->getNumPasses())
                    continue;
                Ogre::Pass* pass = technique->getPass(entry.passIndex);
                if (entry.textureUnitIndex >= pass->getNumTextureUnitStates())
                    continue;
                // Projects the texture from the mirror's camera, so that the reflection lines up
                // with the view on the surface.
                pass->getTextureUnitState(entry.textureUnitIndex)->setProjectiveTexturing(true, loaded.camera);
            }
            // The camera mirrors the scene about the plane, and the near clip is moved onto the
            // plane so that geometry behind the mirror does not show in the reflection. Ogre
            // follows the plane it is given, so the plane must outlive this link;
            // DestroyRenderTextures cuts it.
            if (loaded.renderPlane != nullptr)
            {
                loaded.camera->enableReflection(loaded.renderPlane);
                loaded.camera->enableCustomNearClipPlane(loaded.renderPlane);
            }
        }
        else if (parameters.textureType == Ogre::TEX_TYPE_CUBE_MAP)
        {
            // The face cameras are named after the camera: a cube map without one cannot be built.
            if (loaded.camera == nullptr)
                OGREMAX_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                               "Cube map render texture '" + parameters.name + "' has no camera",
                               "OgreMaxScene::FinishLoadingRenderTextures");
            // The check comes first, so a render object that is not in the scene is no error: the
            // cube map is then seen from the camera's position.
            if (!parameters.renderObjectName.empty() &&
                sceneManager->hasSceneNode(nodeNamePrefix + parameters.renderObjectName))
                loaded.renderObjectNode = GetSceneNode(parameters.renderObjectName, false);
            Ogre::Vector3 position;
            loaded.GetReferencePosition(position);
            for (size_t face = 0; face < 6; ++face)
            {
                // The names come from the reference camera: "Main" gives "Main_CubeFaceCamera0" to
                // "Main_CubeFaceCamera5".
                Ogre::Camera* faceCamera = sceneManager->createCamera(
                    loaded.camera->getName() + "_CubeFaceCamera" + Ogre::StringConverter::toString(face));
                loaded.cubeFaceCameras[face] = faceCamera;
                // A square view of 90 degrees covers exactly one side of a cube, so the six views
                // meet without gaps or overlap.
                faceCamera->setAspectRatio(1);
                faceCamera->setFOVy(Ogre::Degree(90));
                faceCamera->setPosition(position);
                faceCamera->setOrientation(CUBE_FACE_CAMERA_ORIENTATIONS[face]);
                // Clip distances are copied once; changing them on the reference camera later does
                // not reach the face cameras.
                faceCamera->setNearClipDistance(loaded.camera->getNearClipDistance());
                faceCamera->setFarClipDistance(loaded.camera->getFarClipDistance());
                loaded.viewports[face] = AddViewport(FaceTarget(loaded, face), faceCamera, parameters);
            }
        }

        GetRenderTextureObjects(&loaded);
        if (callback != nullptr)
            callback->FinishedRenderTexture(this, &loaded);
    }
}

// Turns the names of hidden and exclusive objects into nodes. A name without a node is dropped
// silently. The existence check needs the node prefix added, while GetSceneNode gets the name as
// written.
void OgreMaxScene::GetRenderTextureObjects(Types::LoadedRenderTexture* loadedRenderTexture)
{
    const auto resolve = [this](const std::vector<std::string>& names, Types::SceneNodeArray& nodes) {
        for (const std::string& name : names)
            if (sceneManager->hasSceneNode(nodeNamePrefix + name))
                nodes.push_back(GetSceneNode(name, false));
    };
    resolve(loadedRenderTexture->parameters.hiddenObjects, loadedRenderTexture->hiddenObjects);
    resolve(loadedRenderTexture->parameters.exclusiveObjects, loadedRenderTexture->exclusiveObjects);
    // Hidden objects vanish only while the texture renders; exclusive ones appear only then.
    loadedRenderTexture->exclusiveObjects.Hide();
}

// Prepares the scene for one update of one target. Its changes last until postRenderTargetUpdate,
// which must follow for the same target before another update starts, because only one previous
// scheme is remembered. A target not in the map is left alone.
void OgreMaxScene::preRenderTargetUpdate(const Ogre::RenderTargetEvent& evt)
{
    const auto found = renderTargets.find(evt.source);
    if (found == renderTargets.end())
        return;
    Types::LoadedRenderTexture& loaded = *found->second;
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    previousActiveScheme = materials.getActiveScheme();
    // An empty scheme name selects Ogre's default scheme, not whichever scheme happened to be
    // active.
    materials.setActiveScheme(loaded.parameters.scheme.empty() ? Ogre::MaterialManager::DEFAULT_SCHEME_NAME
                                                               : loaded.parameters.scheme);
    // Keeps the mirror or reflecting object out of its own texture, where it could block the view.
    if (loaded.renderObjectNode != nullptr && loaded.parameters.hideRenderObject)
        loaded.renderObjectNode->setVisible(false, false);
    loaded.hiddenObjects.Hide();
    loaded.exclusiveObjects.Show();
    // The position is read again at each update, so the reflection follows a moving object. The
    // face cameras are not attached to its node and would otherwise stay where they were created.
    if (loaded.parameters.textureType == Ogre::TEX_TYPE_CUBE_MAP)
    {
        Ogre::Vector3 position;
        loaded.GetReferencePosition(position);
        for (size_t face = 0; face < loaded.renderTexture->getNumFaces() && face < 6; ++face)
            if (loaded.cubeFaceCameras[face] != nullptr)
                loaded.cubeFaceCameras[face]->setPosition(position);
    }
}

// Mirrors preRenderTargetUpdate step by step: the scheme, the render object, the hidden nodes and
// the exclusive nodes. A change to one of the two methods needs its counterpart in the other, or
// the main view keeps the settings of the texture.
void OgreMaxScene::postRenderTargetUpdate(const Ogre::RenderTargetEvent& evt)
{
    const auto found = renderTargets.find(evt.source);
    if (found == renderTargets.end())
        return;
    Types::LoadedRenderTexture& loaded = *found->second;
    Ogre::MaterialManager::getSingleton().setActiveScheme(previousActiveScheme);
    if (loaded.renderObjectNode != nullptr && loaded.parameters.hideRenderObject)
        loaded.renderObjectNode->setVisible(true, false);
    loaded.hiddenObjects.Show();
    loaded.exclusiveObjects.Hide();
}

// Releases what the two loading stages made. It also copes with records left incomplete, where the
// texture, the camera or some face cameras are still null.
void OgreMaxScene::DestroyRenderTextures()
{
    for (Types::LoadedRenderTexture* loaded : loadedRenderTextures)
    {
        if (loaded->renderTexture)
        {
            for (size_t face = 0; face < loaded->renderTexture->getNumFaces(); ++face)
            {
                Ogre::RenderTarget* target = FaceTarget(*loaded, face);
                // The listener and viewports go while the target still exists. Viewports point to
                // their cameras, so they have to be removed before the face cameras are destroyed
                // below.
                target->removeListener(this);
                target->removeAllViewports();
            }
            // The scene made the texture and its face cameras: both go with it.
            Ogre::TextureManager::getSingleton().remove(loaded->renderTexture);
        }
        // The reference camera is not destroyed here, only freed from its mirror plane; otherwise
        // it would go on rendering a reflection.
        if (loaded->camera != nullptr && loaded->renderPlane != nullptr)
        {
            loaded->camera->disableReflection();
            loaded->camera->disableCustomNearClipPlane();
        }
        // Face cameras belong to the scene manager and can be destroyed only through it. A 2D
        // texture has none, so its slots are skipped.
        if (sceneManager != nullptr)
            for (Ogre::Camera* faceCamera : loaded->cubeFaceCameras)
                if (faceCamera != nullptr)
                    sceneManager->destroyCamera(faceCamera);
        delete loaded;
    }
    // The vector and the map both hold pointers to the records just deleted, so both are emptied.
    loadedRenderTextures.clear();
    renderTargets.clear();
}
} // namespace OgreMax
