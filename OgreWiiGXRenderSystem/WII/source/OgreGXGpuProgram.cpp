/*
 * Runs a fragment program by handing the current parameter storage to its command and executing
 * it.
 */
#include "OgreGXGpuProgram.h"
#include "OgreGXCommand.h"

#include <OgreGpuProgramParams.h>

namespace Ogre
{
GXGpuProgram::GXGpuProgram(ResourceManager* creator, const String& name, ResourceHandle handle,
                           const String& group, bool isManual, ManualResourceLoader* loader)
    : GpuProgram(creator, name, handle, group, isManual, loader), mpCommand(nullptr)
{
    mType = GPT_FRAGMENT_PROGRAM;
    mSyntaxCode = "whi";
}

GXGpuProgram::~GXGpuProgram()
{
    // Done here because the base destructor could no longer reach this class's unloadImpl.
    unload();
}

void GXGpuProgram::setupProgram(const GpuProgramParametersSharedPtr& parameters)
{
    if (!mpCommand)
        return;
    float* floats = nullptr;
    int* ints = nullptr;
    if (parameters)
    {
        // An empty list has no first element to point at, so its pointer stays null.
        if (!parameters->getFloatConstantList().empty())
            floats = parameters->getFloatPointer(0);
        if (!parameters->getIntConstantList().empty())
            ints = parameters->getIntPointer(0);
    }
    mpCommand->setLookupBuffer(floats, ints);
    mpCommand->execute();
}
} // namespace Ogre
