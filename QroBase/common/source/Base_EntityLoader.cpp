/*
 * Turns the creation and destruction of a named scene object into requests on the engine's
 * background queue. Setup supplies the scene manager, name and type that both requests and the
 * later lookup use, so it has to come first. Each request leaves its ticket in m_loadingTicket,
 * which the completion checks poll.
 */
#include "Base_EntityLoader.h"

#include "Sys_Debug.h"

#include "OgreException.h"
#include "OgreSceneManager.h"

namespace Base
{
namespace
{
Ogre::Wii::ResourceBackgroundQueue& EntityQueue()
{
    return Ogre::Wii::ResourceBackgroundQueue::getSingleton();
}
} // namespace

MovableObjectLoader::MovableObjectLoader() : m_loadingTicket(0) {}

MovableObjectLoader::~MovableObjectLoader() {}

void MovableObjectLoader::Setup(WeakPtr<Ogre::SceneManager> sceneManager, const Ogre::String& name,
                                const Ogre::String& typeName)
{
    m_sceneManager = sceneManager;
    m_name = name;
    m_typeName = typeName;
}

bool MovableObjectLoader::HasSceneManager() const
{
    // The condition is tested again for the return value, so callers can back out even if
    // execution continues past the assertion.
    SYS_ASSERT_TEXT(!m_sceneManager.IsNull(), "m_sceneManager",
                    "No SceneManager set in Base::MovableObjectLoader");
    return !m_sceneManager.IsNull();
}

Ogre::MovableObject* MovableObjectLoader::GetMovableObject() const
{
    if (!HasSceneManager())
        return nullptr;
    // The engine throws when no object has this name and type; callers get null instead.
    try
    {
        return m_sceneManager->getMovableObject(m_name, m_typeName);
    }
    catch (const Ogre::Exception&)
    {
        return nullptr;
    }
}

void MovableObjectLoader::BeginLoadImpl()
{
    // A request without a scene manager would stop the loader thread.
    m_loadingTicket = 0;
    if (HasSceneManager())
        m_loadingTicket =
            EntityQueue().createMovableObject(m_sceneManager, m_name, m_typeName, &m_params, nullptr);
}

void MovableObjectLoader::EndLoadImpl() {}

void MovableObjectLoader::BeginUnloadImpl()
{
    // Cleared first, so that without a scene manager the ticket of the earlier load is not polled
    // as if it belonged to this unload.
    m_loadingTicket = 0;
    if (HasSceneManager())
        m_loadingTicket = EntityQueue().destroyMovableObject(m_sceneManager, m_name, m_typeName, nullptr);
}

void MovableObjectLoader::EndUnloadImpl() {}

bool MovableObjectLoader::IsLoadedImpl()
{
    return EntityQueue().isProcessComplete(m_loadingTicket);
}

bool MovableObjectLoader::IsUnloadedImpl()
{
    return EntityQueue().isProcessComplete(m_loadingTicket);
}

MeshComponentLoader::MeshComponentLoader() : m_loadingTicket(0) {}

MeshComponentLoader::~MeshComponentLoader() {}

void MeshComponentLoader::SetMesh(const Ogre::String& name, const Ogre::String& group)
{
    m_name = name;
    m_group = group;
}
} // namespace Base
