// The graphics processor's time measurement, which the program's render system offers beside
// the engine's render-system interface and the root's frame statistics use.
#pragma once

#include "OgrePrerequisites.h"

namespace Ogre
{
namespace Wii
{
class RenderSystemProfiling
{
public:
    // Switches measurement on or off; returns true.
    virtual bool setProfilingEnabled(bool enabled) = 0;
    virtual bool getProfilingEnabled() const = 0;
    // Brackets the graphics work of one run; a run whose start cannot be taken is dropped.
    virtual void beginProfilingRun() = 0;
    virtual void endProfilingRun() = 0;
    // The processor's time for the last run it finished, in microseconds.
    virtual uint32 getLastProfileMicroseconds() const = 0;

protected:
    ~RenderSystemProfiling() = default;
};
} // namespace Wii
} // namespace Ogre
