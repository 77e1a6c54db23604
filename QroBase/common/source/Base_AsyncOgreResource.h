// One engine resource (texture, mesh, material, sound, scene, movie...) loaded and unloaded
// on the engine's background queue with the asynchronous-object protocol.
#pragma once

#include "Sys_AsyncObject.h"

#include "OgreWiiResourceBackgroundQueue.h"

#include "OgreCommon.h"
#include "OgreResource.h"
#include "OgreSharedPtr.h"

namespace Base
{
// Main thread (the owner that polls it). The resource object is created on the calling
// thread before the load is queued, so GetResource never races with its creation; the
// load itself runs on the loader thread and only its ticket is shared with it.
class AsyncOgreResource : public Sys::AsyncObject
{
public:
    AsyncOgreResource();
    // Releases the pointer; queues nothing (owners unload first).
    virtual ~AsyncOgreResource();

    // Binds by resource type (the resource manager's type name), name and group; drops any
    // bound resource and marks the object unloaded. Called before BeginLoad.
    void SetResource(const Ogre::String& type, const Ogre::String& name, const Ogre::String& group);
    // Adopts an existing resource; marks the object loaded at once when the resource is.
    void SetResource(Ogre::ResourcePtr resource);
    // Sets or replaces one creation parameter handed to the resource manager.
    void SetNameValuePair(const Ogre::String& name, const Ogre::String& value);

    // Binds the resource first when none is bound (without loading it).
    Ogre::ResourcePtr GetResource();
    Ogre::ResourcePtr GetResource() const;
    const Ogre::String& GetName() const { return m_name; }

    // Creates or retrieves the resource in its manager and binds it; does not load it.
    void _GetResourcePtr() const;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    // Drops this object's reference; the last holder (nobody but the resource system left)
    // queues the unreferenced sweep, which unloads it and every other unreferenced resource.
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

private:
    Ogre::String m_name;
    Ogre::String m_group;
    Ogre::String m_type;
    Ogre::NameValuePairList m_nameValuePairs;
    mutable Ogre::ResourcePtr m_resource;
    Ogre::Wii::BackgroundProcessTicket m_loadingTicket;
};
} // namespace Base
