// Shared records and numbers of the input library: slots, run modes, results and the
// 2.30 fixed point in which every value, threshold and deflection is kept.
#pragma once

#include <cstdint>

// 1.0 in 2.30 fixed point.
constexpr int32_t VC_ONE = 0x40000000;
// Level at or above which a button counts as down (0.4 of full scale), whatever its threshold.
constexpr int32_t VC_DOWN_LEVEL = 0x199999A0;
// Times are in units of 1/4096 second.
constexpr int32_t VC_TIME_UNITS_PER_SECOND = 4096;

// A float times 2^30, truncated toward zero and held within the 32-bit range.
int32_t VCFixedFromFloat(float value);
// A 64-bit intermediate held within the 32-bit range.
int32_t VCSaturate(int64_t value);
// Seconds as a time step in VC_TIME_UNITS_PER_SECOND, truncated toward zero and held within the
// 32-bit range (a frame time scaled far beyond it must not overflow); NaN is 0.
int32_t VCTimeFromSeconds(float seconds);

// One hardware input: a device and an object of it, numbered by the hardware controller.
struct Slot
{
    uint32_t deviceID = 0;
    uint32_t objectID = 0;
};

// A driver's slot also names the direction it drives in.
struct DspSlot : Slot
{
    uint32_t direction = 0; // a Dsp::DIRECTION
};

enum RUN_MODE
{
    RUN_MODE_IDLE = 0,
    RUN_MODE_NORMAL = 1,
    RUN_MODE_CAPTURE = 2,
    RUN_MODE_UNSAFE = 3,
    RUN_MODE_CRITICAL = 4
};

enum MODE_RESULT
{
    MODE_RESULT_OK = 0,
    MODE_RESULT_CAPTURING = 1,
    MODE_RESULT_CAPTURED_OK = 2,
    MODE_RESULT_CAPTURED_CONFLICTS = 3,
    MODE_RESULT_DEVICE_ID_UNREACHABLE = 4,
    MODE_RESULT_OBJECT_ID_UNREACHABLE = 5
};
