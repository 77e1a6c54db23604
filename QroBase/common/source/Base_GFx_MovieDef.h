// A movie file as an engine resource: while loaded it holds the kit's parsed movie and the
// loader that read it; running instances (MovieView) are made from it.
#pragma once

#include "OgreResource.h"
#include "OgreSharedPtr.h"

#include "movie/movie.h"

#include <atomic>

namespace Base
{
namespace GFx
{
class Loader;
class MovieView;

class MovieDef : public Ogre::Resource
{
public:
    MovieDef(Ogre::ResourceManager* creator, const Ogre::String& name, Ogre::ResourceHandle handle,
             const Ogre::String& group, bool isManual = false, Ogre::ManualResourceLoader* loader = nullptr);
    ~MovieDef() override;

    // Null while unloaded, and when the file was missing or bad.
    GFxMovieDef* getMovieDef() const { return m_movieDef; }

    // A new view of the movie (invisible, background alpha 0, the core's task manager), or
    // null when the definition holds no movie: the owner then treats its screen as absent.
    // The caller gives the view back with destroyInstance. Loader or main thread.
    MovieView* createInstance();
    // Main thread.
    void destroyInstance(MovieView* view);
    unsigned getNumInstances() const { return m_numInstances.load(); }
    // The loader that read the movie; null while unloaded.
    Loader* getLoader() const { return m_loader; }

protected:
    // Whatever thread runs the load: a new loader for the resource group reads the file.
    void loadImpl() override;
    // Views must be gone (reported otherwise).
    void unloadImpl() override;
    // The engine's memory budget does not count movies.
    size_t calculateSize() const override { return 0; }

private:
    GFxMovieDef* m_movieDef;
    Loader* m_loader;
    // Views are made on the loader thread and destroyed on the main thread.
    std::atomic<unsigned> m_numInstances;
};

// The engine's shared pointer to a movie definition, assignable from a resource pointer.
class MovieDefPtr : public Ogre::SharedPtr<MovieDef>
{
public:
    MovieDefPtr() {}
    MovieDefPtr(const Ogre::ResourcePtr& resource)
        : Ogre::SharedPtr<MovieDef>(std::static_pointer_cast<MovieDef>(resource))
    {
    }
    MovieDefPtr& operator=(const Ogre::ResourcePtr& resource)
    {
        Ogre::SharedPtr<MovieDef>::operator=(std::static_pointer_cast<MovieDef>(resource));
        return *this;
    }
};
} // namespace GFx
} // namespace Base
