#include "Base_OgreTraceLogListener.h"

#include "Sys_Debug.h"

namespace Base
{
void OgreTraceLogListener::messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level,
                                         bool maskDebug, const Ogre::String& logName)
{
    (void)level;
    (void)maskDebug;
    (void)logName;
    (void)message;
    SYS_TRACE(0xFFFFFFFFul, "%s", message.c_str());
}
} // namespace Base
