/*
 * Fills a character's render data with its mesh and entity through a group of three loaders. The
 * constructor names the resources and their dependencies, the load runs in the group, and
 * EndLoadImpl copies the results into the shared data. Unloading clears those results again.
 */
#include "Game_CharacterRenderDataLoader.h"

#include "Game_Character.h"

#include "OgreEntity.h"
#include "OgreMeshManager.h"

namespace Game
{
CharacterRenderDataLoader::CharacterRenderDataLoader(WeakPtr<CharacterRenderData> data, int alreadyLoaded,
                                                     WeakPtr<Ogre::SceneManager> sceneManager)
    : m_data(data), m_loadingTicket(0)
{
    m_meshLoader.SetResource(Ogre::MeshManager::getSingleton().getResourceType(), m_data->meshName,
                             Character::RESOURCE_GROUP);
    m_meshComponentLoader.SetMesh(m_data->meshName, Character::RESOURCE_GROUP);
    m_entityLoader.Setup(sceneManager, m_data->entityName, "Entity");
    m_entityLoader.GetParams()["mesh"] = m_data->meshName;
    // Strict resource groups: the mesh is found in the characters' group, not searched for.
    m_entityLoader.GetParams()["resourceGroup"] = Character::RESOURCE_GROUP;

    // The components and the entity name the mesh loader as their prerequisite, since both are
    // built from the loaded mesh.
    m_loader.AddObject(&m_meshLoader);
    m_loader.AddObject(&m_meshComponentLoader, &m_meshLoader);
    m_loader.AddObject(&m_entityLoader, &m_meshLoader);

    if (alreadyLoaded)
    {
        if (m_data->mesh)
            m_meshLoader.SetResource(m_data->mesh);
        // Both this object and its group are marked loaded, because IsLoadedImpl and the unload
        // work through the group.
        SetLoaded(1);
        m_loader.SetLoaded(1);
    }
}

CharacterRenderDataLoader::~CharacterRenderDataLoader() {}

void CharacterRenderDataLoader::BeginLoadImpl()
{
    m_loader.BeginLoad();
}

void CharacterRenderDataLoader::EndLoadImpl()
{
    m_data->mesh = Ogre::static_pointer_cast<Ogre::Mesh>(m_meshLoader.GetResource());
    m_data->entity = static_cast<Ogre::Entity*>(m_entityLoader.GetMovableObject());
}

void CharacterRenderDataLoader::BeginUnloadImpl()
{
    // The data's shared pointer is released first, so that it does not keep the mesh alive while
    // the group unloads it.
    m_data->mesh.reset();
    m_loader.BeginUnload();
    m_data->entity = nullptr;
}

void CharacterRenderDataLoader::EndUnloadImpl() {}

bool CharacterRenderDataLoader::IsLoadedImpl()
{
    return m_loader.IsLoaded();
}

bool CharacterRenderDataLoader::IsUnloadedImpl()
{
    return m_loader.IsUnloaded();
}
} // namespace Game
