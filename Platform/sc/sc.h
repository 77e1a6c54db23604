// Stand-in for the console's SC system-settings library: the aspect ratio and the language.
// Test and option control lives in sc_control.h.
#pragma once

#include "os/os_types.h"

constexpr u32 SC_STATUS_READY = 0;
constexpr u32 SC_STATUS_BUSY = 1;

constexpr u8 SC_ASPECT_RATIO_4x3 = 0;
constexpr u8 SC_ASPECT_RATIO_16x9 = 1;

constexpr u8 SC_LANG_JAPANESE = 0;
constexpr u8 SC_LANG_ENGLISH = 1;
constexpr u8 SC_LANG_GERMAN = 2;
constexpr u8 SC_LANG_FRENCH = 3;
constexpr u8 SC_LANG_SPANISH = 4;
constexpr u8 SC_LANG_ITALIAN = 5;
constexpr u8 SC_LANG_DUTCH = 6;

// Starts reading the settings; SCCheckStatus reports when they are ready.
void SCInit();
u32 SCCheckStatus();
u8 SCGetAspectRatio();
u8 SCGetLanguage();
