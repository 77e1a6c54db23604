// A listener of the engine's Ogre::Log in the four-argument form that game code writes.
#pragma once

#include "OgreLog.h"

namespace Ogre
{
namespace Wii
{
// The engine calls listeners with a fifth argument (skip this message) that the console
// engine does not have; this adapter drops it, so the message is never skipped. The
// engine's log takes no lock: it is called with the engine lock held (OgreWiiEngineLock.h).
class LogListener : public Ogre::LogListener
{
public:
    virtual void messageLogged(const String& message, LogMessageLevel lml, bool maskDebug,
                               const String& logName) = 0;

    void messageLogged(const String& message, LogMessageLevel lml, bool maskDebug, const String& logName,
                       bool& skipThisMessage) final
    {
        (void)skipThisMessage;
        messageLogged(message, lml, maskDebug, logName);
    }
};
} // namespace Wii
} // namespace Ogre
