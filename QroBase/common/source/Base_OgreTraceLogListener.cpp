#include "Base_OgreTraceLogListener.h"

#include "Sys_Debug.h"

#include "os/os.h"

namespace Base
{
void OgreTraceLogListener::messageLogged(const Ogre::String& message,
                                         [[maybe_unused]] Ogre::LogMessageLevel level, bool,
                                         const Ogre::String&)
{
#ifdef QRO_DEBUG
    // Every message on every channel, whatever its level or log.
    Sys::Debug::_trace(0xFFFFFFFF, "%s", message.c_str());
#else
    // The release configuration has no traces: its warnings and errors still reach the console.
    if (level >= Ogre::LML_WARNING)
        OSReport("%s\n", message.c_str());
#endif
}
} // namespace Base
