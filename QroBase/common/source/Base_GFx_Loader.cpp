/*
 * Builds a kit loader around a file opener bound to one resource group, then gives it the core's
 * shared objects so that movies read through it use them.
 */
#include "Base_GFx_Loader.h"

#include "Base_GFx_Core.h"
#include "Base_GFx_FileOpener.h"

namespace Base
{
namespace GFx
{
Loader::Loader(const char* group) : m_gfxLoader(nullptr), m_group(group ? group : "")
{
    // Created here because m_group is declared after m_fileOpener, so its text is not ready
    // earlier in the initialiser list.
    m_fileOpener = *new FileOpener(m_group.c_str());
    m_gfxLoader = new GFxLoader(GPtr<GFxFileOpenerBase>(m_fileOpener.GetPtr()), *new GFxZlibSupport(),
                                *new GFxJpegSupport());
    Core& core = Core::GetSingleton();
    m_gfxLoader->SetRenderConfig(core.GetRenderConfig());
    m_gfxLoader->SetLog(core.GetLog());
    m_gfxLoader->SetFontLib(core.GetFontLib());
    m_gfxLoader->SetTranslator(core.GetTranslator());
}

Loader::~Loader()
{
    delete m_gfxLoader;
}

GFxMovieDef* Loader::CreateMovie(const char* name)
{
    return m_gfxLoader->CreateMovie(name, 0);
}
} // namespace GFx
} // namespace Base
