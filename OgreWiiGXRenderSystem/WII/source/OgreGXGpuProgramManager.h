// The engine's program manager on the console: every program it creates is a GXGpuProgram.
#pragma once

#include <OgreGpuProgramManager.h>

namespace Ogre
{
class GXGpuProgramManager : public GpuProgramManager
{
public:
    GXGpuProgramManager() = default;

protected:
    Resource* createImpl(const String& name, ResourceHandle handle, const String& group, bool isManual,
                         ManualResourceLoader* loader, const NameValuePairList* createParams) override;
    Resource* createImpl(const String& name, ResourceHandle handle, const String& group, bool isManual,
                         ManualResourceLoader* loader, GpuProgramType gptype,
                         const String& syntaxCode) override;
};
} // namespace Ogre
