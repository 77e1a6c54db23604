// Passes every message of the engine's log on as a trace of the system, so engine messages
// reach the debug output and the on-screen console.
#pragma once

#include "OgreWiiLogListener.h"

namespace Base
{
class OgreTraceLogListener : public Ogre::Wii::LogListener
{
public:
    ~OgreTraceLogListener() override {}

    using Ogre::Wii::LogListener::messageLogged;
    // On all channels, whatever the level, debug mask or log name.
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool maskDebug,
                       const Ogre::String& logName) override;
};
} // namespace Base
