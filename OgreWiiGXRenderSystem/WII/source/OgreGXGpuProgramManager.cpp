/*
 * Answers both of the engine's creation hooks with the same program class, whatever language
 * parameters, type or syntax code were asked for.
 */
#include "OgreGXGpuProgramManager.h"
#include "OgreGXGpuProgram.h"

namespace Ogre
{
Resource* GXGpuProgramManager::createImpl(const String& name, ResourceHandle handle, const String& group,
                                          bool isManual, ManualResourceLoader* loader,
                                          const NameValuePairList*)
{
    return new GXGpuProgram(this, name, handle, group, isManual, loader);
}

// The last two arguments are not passed on: the program's constructor sets its own type and syntax
// code.
Resource* GXGpuProgramManager::createImpl(const String& name, ResourceHandle handle, const String& group,
                                          bool isManual, ManualResourceLoader* loader, GpuProgramType,
                                          const String&)
{
    return new GXGpuProgram(this, name, handle, group, isManual, loader);
}
} // namespace Ogre
