// Loads a character's mesh, the mesh's components and its entity as one group: the mesh first,
// the other two once it is loaded; unloads them in the opposite order.
#pragma once

#include "Base_AsyncOgreResource.h"
#include "Base_EntityLoader.h"

#include "Sys_AsyncObject.h"
#include "Sys_GroupAsyncObject.h"
#include "Sys_WeakPtr.h"

namespace Ogre
{
class SceneManager;
}

namespace Game
{
struct CharacterRenderData;

// Main thread. The mesh and the entity are made on the loader thread through the background
// queue; only the tickets cross threads.
class CharacterRenderDataLoader : public Sys::AsyncObject
{
public:
    // With `alreadyLoaded` the loader and its group start loaded and adopt the data's mesh, so
    // that the loader serves to unload what an earlier loader loaded.
    CharacterRenderDataLoader(WeakPtr<CharacterRenderData> data, int alreadyLoaded,
                              WeakPtr<Ogre::SceneManager> sceneManager);
    ~CharacterRenderDataLoader() override;

protected:
    void BeginLoadImpl() override;
    // Takes the mesh and the entity into the render data.
    void EndLoadImpl() override;
    // Drops the data's mesh, starts the group's unload and forgets the entity.
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

private:
    WeakPtr<CharacterRenderData> m_data;
    Base::AsyncOgreResource m_meshLoader;
    Base::MeshComponentLoader m_meshComponentLoader;
    Base::MovableObjectLoader m_entityLoader;
    Sys::GroupAsyncObject m_loader;
    [[maybe_unused]] unsigned long m_loadingTicket; // unused: the members keep their own tickets
};
} // namespace Game
