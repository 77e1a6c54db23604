// Movable objects (entities, particle systems) created and destroyed on the engine's
// background queue, and the mesh record of the character loader.
#pragma once

#include "Sys_AsyncObject.h"
#include "Sys_WeakPtr.h"

#include "OgreWiiResourceBackgroundQueue.h"

#include "OgreCommon.h"

namespace Ogre
{
class MovableObject;
class SceneManager;
} // namespace Ogre

namespace Base
{
// Main thread (the owner that polls it). The loader thread creates the object, unattached
// to any scene node; only the ticket is shared with it.
class MovableObjectLoader : public Sys::AsyncObject
{
public:
    MovableObjectLoader();
    virtual ~MovableObjectLoader();

    void Setup(WeakPtr<Ogre::SceneManager> sceneManager, const Ogre::String& name,
               const Ogre::String& typeName);
    // The factory parameters ("mesh" for an entity, "templateName" for a particle
    // system); filled before BeginLoad and kept alive until the load completes.
    Ogre::NameValuePairList& GetParams() { return m_params; }
    // The object, or null while it does not exist.
    Ogre::MovableObject* GetMovableObject() const;

protected:
    // Without a scene manager: reported, and nothing is queued.
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

private:
    bool HasSceneManager() const;

    WeakPtr<Ogre::SceneManager> m_sceneManager;
    Ogre::NameValuePairList m_params;
    Ogre::String m_name;
    Ogre::String m_typeName;
    Ogre::Wii::BackgroundProcessTicket m_loadingTicket;
};

// Carries a character's mesh name and group; loads and unloads at once.
class MeshComponentLoader : public Sys::AsyncObject
{
public:
    MeshComponentLoader();
    virtual ~MeshComponentLoader();

    void SetMesh(const Ogre::String& name, const Ogre::String& group);
    const Ogre::String& GetName() const { return m_name; }
    const Ogre::String& GetGroup() const { return m_group; }

private:
    Ogre::String m_name;
    Ogre::String m_group;
    [[maybe_unused]] Ogre::Wii::BackgroundProcessTicket m_loadingTicket; // never used
};
} // namespace Base
