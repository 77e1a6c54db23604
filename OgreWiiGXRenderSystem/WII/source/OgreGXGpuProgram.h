// The engine's low-level program on the console: one command (in practice a container of the
// commands a shader script compiled to), run by the render system at every draw.
#pragma once

#include <OgreGpuProgram.h>

namespace Ogre
{
class GXCommand;

class GXGpuProgram : public GpuProgram
{
public:
    GXGpuProgram(ResourceManager* creator, const String& name, ResourceHandle handle, const String& group,
                 bool isManual = false, ManualResourceLoader* loader = nullptr);
    ~GXGpuProgram();

    // The command is not owned: it belongs to the script program that built it.
    void setCommand(GXCommand* command) { mpCommand = command; }
    GXCommand* getCommand() const { return mpCommand; }
    // Points the command's lookup buffers at the parameters' float and integer storage and
    // runs it; without a command nothing happens. Main thread, while drawing.
    void setupProgram(const GpuProgramParametersSharedPtr& parameters);

protected:
    // No source of its own. The engine already defines every array entry of named constants.
    void loadFromSource() override {}
    void unloadImpl() override {}

private:
    GXCommand* mpCommand;
};
} // namespace Ogre
