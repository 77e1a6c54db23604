// The back end's consistency checks: fatal in the debug configuration, gone in release.
#pragma once

#include "os/os.h"

#ifdef QRO_DEBUG
// The text must be a string literal, as it is joined to the message at compile time. The loop that
// runs once makes the macro a single statement, usable in an unbraced if with an else.
#define QRO_GX_ASSERT(cond, text)                                                                            \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
            OSPanic(__FILE__, __LINE__, "Failed assertion " text);                                           \
    } while (0)
#else
// The condition is not evaluated here, so it must have no side effects the program relies on.
#define QRO_GX_ASSERT(cond, text)                                                                            \
    do                                                                                                       \
    {                                                                                                        \
    } while (0)
#endif
