// Turns every message of the engine's own log into a trace of the game, so engine warnings and
// errors (material scripts, textures that fail to load) reach the console output and the
// on-screen console like the game's own traces. The release configuration has no traces: there
// the warnings and errors go to the console output as reports.
#pragma once

#include "OgreWiiLogListener.h"

namespace Base
{
// Called on whichever thread logs (main or loader), with the engine lock held.
class OgreTraceLogListener : public Ogre::Wii::LogListener
{
public:
    ~OgreTraceLogListener() override {}

    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool maskDebug,
                       const Ogre::String& logName) override;
};
} // namespace Base
