/*
 * Loads a scene file into a scene manager and takes the scene out again when the engine unloads
 * the resource. Loading opens the file, asks the static load subscriber for a scene manager, finds
 * the optional parent node in it and then lets m_scene build everything. Unloading and a failed
 * load both end in m_scene.Destroy. The subscriber is shared by all scenes, so it has to be in
 * place before a load that names a parent node.
 */
#include "Base_MaxScene.h"

#include "OgreMaxException.h"
#include "OgreMaxUtilities.h"
#include "Sys_Debug.h"
#include "Sys_PublishSubscribe.h"

#include "OgreException.h"
#include "OgreResourceGroupManager.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"

namespace Base
{
Sys::Subscriber* MaxScene::ms_loadCB = nullptr;

MaxScene::MaxScene(Ogre::ResourceManager* creator, const Ogre::String& name, Ogre::ResourceHandle handle,
                   const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader,
                   const std::string& fileName, const std::string& prefix, const std::string& sceneNode)
    : Ogre::Resource(creator, name, handle, group, isManual, loader), m_fileName(fileName), m_prefix(prefix),
      m_sceneNode(sceneNode)
{
    createParamDictionary("MaxScene");
}

// While this destructor body runs, unload still reaches this class's unloadImpl through the
// virtual call; from the base destructor it no longer would.
MaxScene::~MaxScene()
{
    // The engine's rule for resources: a subclass unloads itself.
    unload();
}

Sys::Subscriber* MaxScene::SetLoadCB(Sys::Subscriber* subscriber)
{
    Sys::Subscriber* previous = ms_loadCB;
    ms_loadCB = subscriber;
    return previous;
}

void MaxScene::loadImpl()
{
    // Resource groups are strict in the installed engine: a scene file of another group is
    // opened from that group.
    const std::string group = OgreMax::OgreMaxUtilities::FindResourceGroup(m_fileName, mGroup);
    Ogre::DataStreamPtr stream =
        Ogre::ResourceGroupManager::getSingleton().openResource(m_fileName, group, this);

    Ogre::SceneManager* sceneManager = nullptr;
    if (ms_loadCB != nullptr)
        ms_loadCB->Process(&sceneManager);

    Ogre::SceneNode* parentNode = nullptr;
    if (!m_sceneNode.empty())
    {
        if (sceneManager == nullptr)
            OGREMAX_EXCEPT(Ogre::Exception::ERR_INVALID_STATE,
                           "A parent scene node needs a scene manager from the load subscriber: " +
                               m_sceneNode,
                           "MaxScene::loadImpl");
        parentNode = sceneManager->getSceneNode(m_sceneNode);
    }

    // The prefix comes before Load, because the names are made while the scene is built.
    m_scene.SetNamePrefix(m_prefix, OgreMax::OgreMaxScene::ALL_NAME_PREFIXES);
    Ogre::RenderWindow* window = Ogre::Root::getSingleton().getAutoCreatedWindow();
    try
    {
        // The first argument is the XML text itself, not a file name, as LOAD_XML_TEXT tells the
        // loader.
        m_scene.Load(stream->getAsString(), window, OgreMax::LOAD_XML_TEXT, sceneManager, parentNode, nullptr,
                     mGroup);
    }
    catch (...)
    {
        // A failed load leaves nothing behind for the next attempt.
        m_scene.Destroy();
        // Passed on so that the engine's load sees the failure and does not mark the resource as
        // loaded.
        throw;
    }
}

void MaxScene::unloadImpl()
{
    SYS_TRACE(0xFFFFFFFF, "Unloading MaxScene %s, Parent %s", m_fileName.c_str(), m_sceneNode.c_str());
    m_scene.Destroy();
}
} // namespace Base
