/*
 * Ties the "whi" translators to the engine's script compiler manager for the factory's lifetime
 * and makes the programs that use them. The programs share one scratch buffer for recording. What
 * lies between startDisplayList and endDisplayList must be copied out before the next start
 * overwrites it.
 */
#include "OgreWHIProgramFactory.h"

#include "OgreWHIProgram.h"
#include "gx/gx.h"

#include <OgreScriptCompiler.h>

#include <cstdint>

namespace Ogre
{
const String WHIProgramFactory::sLanguageName = "whi";

namespace
{
constexpr size_t SCRATCH_BYTES = 4096;
}

WHIProgramFactory::WHIProgramFactory() : mpDisplayListBuffer(new unsigned char[SCRATCH_BYTES])
{
    ScriptCompilerManager::getSingleton().addTranslatorManager(&mScriptManager);
}

WHIProgramFactory::~WHIProgramFactory()
{
    if (ScriptCompilerManager* manager = ScriptCompilerManager::getSingletonPtr())
        manager->removeTranslatorManager(&mScriptManager);
    delete[] mpDisplayListBuffer;
}

GpuProgram* WHIProgramFactory::create(ResourceManager* creator, const String& name, ResourceHandle handle,
                                      const String& group, bool isManual, ManualResourceLoader* loader)
{
    return OGRE_NEW WHIProgram(creator, name, handle, group, isManual, loader, this);
}

void WHIProgramFactory::destroy(GpuProgram* program)
{
    OGRE_DELETE program;
}

void* WHIProgramFactory::getCurrentDisplayList() const
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(mpDisplayListBuffer);
    // Rounding up costs at most 31 of the 4096 bytes, so at least 4065 remain for the 4064-byte
    // list.
    return reinterpret_cast<void*>((at + 31) & ~uintptr_t(31));
}

void WHIProgramFactory::startDisplayList()
{
    // GX writes the list around the CPU cache, so stale cached lines are dropped first or they
    // could later overwrite it.
    DCInvalidateRange(getCurrentDisplayList(), DISPLAY_LIST_BYTES);
    GXBeginDisplayList(getCurrentDisplayList(), DISPLAY_LIST_BYTES);
}

unsigned long WHIProgramFactory::endDisplayList()
{
    return GXEndDisplayList();
}
} // namespace Ogre
