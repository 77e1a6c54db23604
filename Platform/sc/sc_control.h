// Option and test control of the SC stand-in. Game code reads the settings through sc.h.
#pragma once

#include "sc/sc.h"

// English, 16:9, ready at once.
void SCControlReset();
void SCControlSetAspectRatio(u8 ratio);
void SCControlSetLanguage(u8 language);
// SCCheckStatus answers busy this many times after the next SCInit.
void SCControlSetBusyPolls(u32 polls);
