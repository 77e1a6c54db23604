// The scene loader's one way to fail: an engine exception of a fixed type. The release
// configuration keeps the type and line but attaches no texts.
#pragma once

#include <OgreException.h>

#ifdef QRO_DEBUG
#define OGREMAX_EXCEPT(code, desc, src)                                                                      \
    Ogre::ExceptionFactory::throwException(code, desc, src, __FILE__, __LINE__)
#else
#define OGREMAX_EXCEPT(code, desc, src)                                                                      \
    ((void)sizeof(desc), (void)sizeof(src),                                                                  \
     Ogre::ExceptionFactory::throwException(code, "", "", "", __LINE__))
#endif
