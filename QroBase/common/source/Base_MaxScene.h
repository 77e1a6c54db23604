// A whole scene file as an engine resource of type "MaxScene": game code loads and unloads scenes
// like any other resource, on the loader thread, by name and group. Loading builds the scene into
// the scene manager that the load subscriber names; unloading removes it again.
#pragma once

#include "OgreMaxScene.h"

#include "OgreResource.h"

#include <string>

namespace Sys
{
class Subscriber;
}

namespace Base
{
class MaxScene : public Ogre::Resource
{
public:
    // The engine's resource construction plus the scene file, the name prefix of every created
    // object, node and node animation, and the name of the parent scene node (empty: the scene
    // manager's root).
    MaxScene(Ogre::ResourceManager* creator, const Ogre::String& name, Ogre::ResourceHandle handle,
             const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader,
             const std::string& fileName, const std::string& prefix, const std::string& sceneNode);
    ~MaxScene() override;

    // Game code reads nodes, cameras and animations from it and advances it with Update (main thread).
    OgreMax::OgreMaxScene& GetScene() { return m_scene; }

    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetPrefix() const { return m_prefix; }
    const std::string& GetSceneNodeName() const { return m_sceneNode; }

    // Installs the one load subscriber and returns the previous one; null removes it. Each load
    // calls its Process with the address of an Ogre::SceneManager* that it fills in (on the loader
    // thread); one that stores nothing lets the scene file name its own scene manager. Set from
    // the main thread while no scene loads.
    static Sys::Subscriber* SetLoadCB(Sys::Subscriber* subscriber);

protected:
    // Runs on the thread that loads the resource (normally the loader thread, engine lock held).
    void loadImpl() override;
    void unloadImpl() override;
    // Scenes never count against the manager's memory budget.
    size_t calculateSize() const override { return 0; }

private:
    OgreMax::OgreMaxScene m_scene;
    std::string m_fileName;
    std::string m_prefix;
    std::string m_sceneNode;

    static Sys::Subscriber* ms_loadCB;
};

// A resource pointer typed for scenes; shares the resource, its count and its mutex.
class MaxScenePtr : public Ogre::SharedPtr<MaxScene>
{
public:
    MaxScenePtr() {}
    explicit MaxScenePtr(MaxScene* scene) : Ogre::SharedPtr<MaxScene>(scene) {}
    MaxScenePtr(const Ogre::ResourcePtr& resource)
        : Ogre::SharedPtr<MaxScene>(Ogre::static_pointer_cast<MaxScene>(resource))
    {
    }
    MaxScenePtr& operator=(const Ogre::ResourcePtr& resource)
    {
        if (get() != resource.get())
            Ogre::SharedPtr<MaxScene>::operator=(Ogre::static_pointer_cast<MaxScene>(resource));
        return *this;
    }
};
} // namespace Base
