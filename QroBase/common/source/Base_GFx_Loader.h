// One kit loader for the movies of one resource group, set up with the movie core's shared
// render configuration, log, font library and translator.
#pragma once

#include "Sys_RefCounted.h"

#include "movie/movie.h"

#include <string>

namespace Base
{
namespace GFx
{
class FileOpener;

// Reference counted, starting at 1 (the creator's); used on one thread at a time.
class Loader : public Sys::RefCountedNonVirtual<Loader>
{
public:
    // Needs the movie core (its shared kit objects).
    explicit Loader(const char* group);
    ~Loader();

    // The kit movie with one reference, or null when the file cannot be opened or read.
    GFxMovieDef* CreateMovie(const char* name);

    const std::string& GetGroup() const { return m_group; }
    GFxLoader* GetGFxLoader() const { return m_gfxLoader; }

private:
    GFxLoader* m_gfxLoader;
    GPtr<FileOpener> m_fileOpener;
    std::string m_group;
};
} // namespace GFx
} // namespace Base
