/*
 * Ties the kit's parsed movie to the engine's resource life cycle: loading takes a loader from the
 * core and parses the file, unloading releases both. Views are made from the parsed movie and
 * counted, and all of them must be returned before the resource is unloaded.
 */
#include "Base_GFx_MovieDef.h"

#include "Base_GFx_Core.h"
#include "Base_GFx_Loader.h"
#include "Base_GFx_MovieView.h"
#include "Base_GFx_TaskManager.h"

#include "Sys_Debug.h"

namespace Base
{
namespace GFx
{
MovieDef::MovieDef(Ogre::ResourceManager* creator, const Ogre::String& name, Ogre::ResourceHandle handle,
                   const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader)
    : Ogre::Resource(creator, name, handle, group, isManual, loader), m_movieDef(nullptr), m_loader(nullptr),
      m_numInstances(0)
{
}

MovieDef::~MovieDef()
{
    // Done here because a virtual call from the base destructor would no longer reach this class's
    // unloadImpl.
    if (getLoadingState() != Ogre::Resource::LOADSTATE_UNLOADED)
        unloadImpl();
}

void MovieDef::loadImpl()
{
    std::string group = mGroup;
    m_loader = Core::GetSingleton().GetLoader(group);
    // A null result is kept without raising an error; createInstance then returns null too.
    m_movieDef = m_loader->CreateMovie(mName.c_str());
}

void MovieDef::unloadImpl()
{
    SYS_ASSERT(m_numInstances == 0, "MovieDef unloaded while there are still MovieView instances out there");
    if (m_movieDef)
    {
        m_movieDef->Release();
        m_movieDef = nullptr;
    }
    if (m_loader)
    {
        m_loader->Release();
        m_loader = nullptr;
    }
}

MovieView* MovieDef::createInstance()
{
    if (!m_movieDef)
        return nullptr;
    GFxMovieView* instance = m_movieDef->CreateInstance(true);
    instance->SetVisible(false);
    instance->SetTaskManager(Core::GetSingleton().GetTaskManager().GetPtr());
    instance->SetBackgroundAlpha(0.0f);
    MovieView* view = new MovieView(instance);
    // The view took its own reference in its constructor, so dropping the creation reference
    // leaves the kit movie's lifetime to the view.
    instance->Release();
    ++m_numInstances;
    return view;
}

void MovieDef::destroyInstance(MovieView* view)
{
    if (!view)
        return;
    --m_numInstances;
    delete view;
}
} // namespace GFx
} // namespace Base
