/*
 * Loads and unloads one engine resource through the background queue and answers the base class's
 * polls from a queue ticket. A load first binds the resource in its manager, then queues the work
 * under the same type, name and group. Loading and unloading share one ticket field, so both polls
 * report on the operation started last.
 */
#include "Base_AsyncOgreResource.h"

#include "Sys_Debug.h"

#include "OgreResourceGroupManager.h"
#include "OgreResourceManager.h"

namespace Base
{
namespace
{
Ogre::Wii::ResourceBackgroundQueue& ResourceQueue()
{
    return Ogre::Wii::ResourceBackgroundQueue::getSingleton();
}

const long SYSTEM_REFERENCES = Ogre::ResourceGroupManager::RESOURCE_SYSTEM_NUM_REFERENCE_COUNTS;
} // namespace

AsyncOgreResource::AsyncOgreResource() : m_loadingTicket(0) {}

AsyncOgreResource::~AsyncOgreResource() {}

void AsyncOgreResource::SetResource(const Ogre::String& type, const Ogre::String& name,
                                    const Ogre::String& group)
{
    m_type = type;
    m_name = name;
    m_group = group;
    m_resource.reset();
    SetLoaded(0);
}

void AsyncOgreResource::SetResource(Ogre::ResourcePtr resource)
{
    m_type = resource->getCreator()->getResourceType();
    m_name = resource->getName();
    m_group = resource->getGroup();
    m_resource = resource;
    if (m_resource->isLoaded())
        SetLoaded(1);
}

void AsyncOgreResource::SetNameValuePair(const Ogre::String& name, const Ogre::String& value)
{
    m_nameValuePairs[name] = value;
}

Ogre::ResourcePtr AsyncOgreResource::GetResource()
{
    if (!m_resource)
        _GetResourcePtr();
    return m_resource;
}

Ogre::ResourcePtr AsyncOgreResource::GetResource() const
{
    if (!m_resource)
        _GetResourcePtr();
    return m_resource;
}

void AsyncOgreResource::_GetResourcePtr() const
{
    Ogre::ResourceManager* manager = Ogre::ResourceGroupManager::getSingleton()._getResourceManager(m_type);
    // The parameters matter only when the manager creates the resource; one that already exists
    // comes back as it is.
    m_resource = manager->createOrRetrieve(m_name, m_group, false, nullptr, &m_nameValuePairs).first;
}

void AsyncOgreResource::BeginLoadImpl()
{
    _GetResourcePtr();
    m_loadingTicket =
        ResourceQueue().load(m_type, m_name, m_group, false, nullptr, &m_nameValuePairs, nullptr);
}

void AsyncOgreResource::EndLoadImpl() {}

void AsyncOgreResource::BeginUnloadImpl()
{
    // When nothing gets queued the ticket stays 0, and IsUnloadedImpl then asks the queue about
    // ticket 0.
    m_loadingTicket = 0;
    if (!m_resource)
        return;
    // Read before the reset, so the count still includes this object's own pointer. That is why
    // the last user sees SYSTEM_REFERENCES + 1.
    const long users = m_resource.use_count();
    m_resource.reset();
    if (users == SYSTEM_REFERENCES + 1)
        m_loadingTicket = ResourceQueue().unloadUnreferencedResources();
}

void AsyncOgreResource::EndUnloadImpl()
{
    // BeginUnloadImpl emptied the pointer, so it is set here only if something such as GetResource
    // bound the resource again during the unload.
    if (m_resource && m_resource.use_count() > SYSTEM_REFERENCES)
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "Warning: resource still referenced '%s'", m_name.c_str());
}

bool AsyncOgreResource::IsLoadedImpl()
{
    return ResourceQueue().isProcessComplete(m_loadingTicket);
}

bool AsyncOgreResource::IsUnloadedImpl()
{
    return ResourceQueue().isProcessComplete(m_loadingTicket);
}
} // namespace Base
