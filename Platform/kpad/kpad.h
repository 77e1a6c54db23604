// Stand-in for the console's remote libraries (KPAD and the probe of WPAD): the calls the
// hardware controller makes. Remote data comes from an input script (kpad_control.h).
#pragma once

#include "os/os_types.h"

constexpr s32 WPAD_MAX_CONTROLLERS = 4;

// Results of WPADProbe.
constexpr s32 WPAD_ERR_NONE = 0;
constexpr s32 WPAD_ERR_NO_CONTROLLER = -1;
constexpr s32 WPAD_ERR_BUSY = -2;

// Device types written by WPADProbe (our numbering).
constexpr u32 WPAD_DEV_CORE = 0;      // a remote without extension
constexpr u32 WPAD_DEV_FREESTYLE = 1; // a remote with a Nunchuk
constexpr u32 WPAD_DEV_NOT_FOUND = 253;

// Button bits of KPADStatus::hold, trig and release.
constexpr u32 KPAD_BUTTON_LEFT = 0x0001;
constexpr u32 KPAD_BUTTON_RIGHT = 0x0002;
constexpr u32 KPAD_BUTTON_DOWN = 0x0004;
constexpr u32 KPAD_BUTTON_UP = 0x0008;
constexpr u32 KPAD_BUTTON_PLUS = 0x0010;
constexpr u32 KPAD_BUTTON_2 = 0x0100;
constexpr u32 KPAD_BUTTON_1 = 0x0200;
constexpr u32 KPAD_BUTTON_B = 0x0400;
constexpr u32 KPAD_BUTTON_A = 0x0800;
constexpr u32 KPAD_BUTTON_MINUS = 0x1000;
constexpr u32 KPAD_BUTTON_Z = 0x2000; // on the Nunchuk
constexpr u32 KPAD_BUTTON_C = 0x4000; // on the Nunchuk
constexpr u32 KPAD_BUTTON_HOME = 0x8000;

// Samples a KPADRead can return at most.
constexpr u32 KPAD_MAX_READ_BUFS = 16;

struct KPADVec2
{
    f32 x, y;
};

struct KPADVec3
{
    f32 x, y, z;
};

// The Nunchuk part of a sample.
struct KPADNunchukStatus
{
    KPADVec2 stick; // each -1..1
    KPADVec3 acc;   // in g
    f32 acc_value;  // magnitude of acc
    f32 acc_speed;  // magnitude of the change of acc since the previous sample
};

union KPADExStatus
{
    KPADNunchukStatus fs;
};

// One sample of one remote.
struct KPADStatus
{
    u32 hold;         // buttons held
    u32 trig;         // buttons pressed since the previous sample
    u32 release;      // buttons let go since the previous sample
    KPADVec3 acc;     // acceleration in g
    f32 acc_value;    // magnitude of acc
    f32 acc_speed;    // magnitude of the change of acc since the previous sample
    KPADVec2 pos;     // pointer position, -1..1 across the screen (x right, y down)
    KPADVec2 horizon; // unit vector of the remote's roll; (1, 0) held level
    f32 dist;         // distance to the sensor bar in metres
    f32 dist_vec;     // change of dist since the previous sample
    f32 dist_speed;   // magnitude of dist_vec
    s8 dpd_valid_fg;  // 0: pointer lost; 1 or 2: pointer valid
    u8 dev_type;      // WPAD_DEV_*
    s8 wpad_err;      // WPAD_ERR_* of the sample
    KPADExStatus ex_status;
};

// The library's allocator: 32-byte aligned blocks of `size` bytes; the free answers non-zero.
typedef void* (*WPADAlloc)(u32 size);
typedef u8 (*WPADFree)(void* block);
// Registered before KPADInit, which takes the library's work memory through it.
void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free);

void KPADInit();
// Fills up to `length` samples of the channel, newest first, with the samples that arrived
// since the previous read; returns how many (0 when none arrived or no remote is there).
s32 KPADRead(s32 chan, KPADStatus samplingBufs[], u32 length);
// 0 when a remote is there, -1 when none is, -2 while the library is busy; writes the type.
s32 WPADProbe(s32 chan, u32* type);
