#include "Base_OgreTraceLogListener.h"

#include "Sys_Debug.h"

namespace Base
{
void OgreTraceLogListener::messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool,
                                         const Ogre::String&)
{
    // Every message on every channel, whatever its level or log.
    Sys::Debug::_trace(0xFFFFFFFF, "%s", message.c_str());
}
} // namespace Base
