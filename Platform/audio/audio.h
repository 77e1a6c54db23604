// Stand-in for the console's audio kit: samples loaded from sound banks in memory, played on
// software channels and mixed in time with the console clock. Test and tool control lives in
// audio_control.h.
//
// Calls answer TRUE (non-zero) on success and FALSE on failure unless said otherwise. Every
// call may be made from any thread (the kit locks its own state); the program loads and frees
// samples on the loader thread and plays them from the main thread.
#pragma once

#include "os/os_types.h"

// Opaque: a sample the kit holds in its own memory.
struct FSOUND_SAMPLE;

// Channel values with a meaning of their own.
constexpr int FSOUND_FREE = -1; // PlaySoundEx: any free channel; Sample_Load: any free slot
constexpr int FSOUND_ALL = -3;  // StopSound, SetPaused(Ex), SetVolume: every channel

// Sample_Load mode: `nameOrData` points at the whole bank in memory, not at a file name.
constexpr unsigned int FSOUND_LOADMEMORY = 0x8000;
// Init flag the program passes when bit 0 of its own flags is set; the stand-in records it.
constexpr unsigned int FSOUND_INIT_FLAG_100 = 0x100;

// The default output and driver (SetOutput, SetDriver).
constexpr int FSOUND_OUTPUT_DEFAULT = -1;
constexpr int FSOUND_DRIVER_DEFAULT = -1;

typedef void* (*FSOUND_ALLOCCALLBACK)(unsigned int size);
typedef void* (*FSOUND_REALLOCCALLBACK)(void* block, unsigned int size);
typedef void (*FSOUND_FREECALLBACK)(void* block);

// Before Init: the kit keeps all its sample memory inside `pool` (poolLength bytes). The
// stand-in supports the pool only; allocation callbacks are never passed by the program.
int FSOUND_SetMemorySystem(void* pool, int poolLength, FSOUND_ALLOCCALLBACK alloc,
                           FSOUND_REALLOCCALLBACK realloc, FSOUND_FREECALLBACK free);
// Before Init. Only the defaults (-1) are accepted; the sink is chosen by the host program.
int FSOUND_SetOutput(int output);
int FSOUND_SetDriver(int driver);
// Starts mixing at mixRate Hz on maxSoftwareChannels channels; fails when already running.
int FSOUND_Init(int mixRate, int maxSoftwareChannels, unsigned int flags);
// Stops every channel, frees every sample and forgets the memory system.
void FSOUND_Close();
// Per-frame work: mixes up to the current time.
void FSOUND_Update();

// Loads the first sample of a sound bank from memory (mode FSOUND_LOADMEMORY; bytes offset to
// offset + length of the block). Null when the bank is malformed, the memory pool is full or
// the kit is not running; the kit keeps its own copy, the caller's block may be freed.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* nameOrData, unsigned int mode, int offset,
                                  int length);
// Stops the channels that play the sample, then frees it. After Close (which freed every
// sample) it does nothing.
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);
// Length in sample frames.
unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample);
// The sample's default frequency (Hz), volume (0..255), pan (0..255, 128 centre) and priority;
// any output may be null.
int FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan, int* priority);

// Starts the sample on `channel` (FSOUND_FREE: any free channel; an index replaces what plays
// there) at its default volume and frequency. Returns the channel handle, -1 on failure (no
// free channel, no sample, kit not running). `dspUnit` must be null.
int FSOUND_PlaySoundEx(int channel, FSOUND_SAMPLE* sample, void* dspUnit, int startPaused);
int FSOUND_StopSound(int channel);
int FSOUND_SetPaused(int channel, int paused);
// The form the program uses with FSOUND_ALL.
int FSOUND_SetPausedEx(int channel, int paused);
// 0..255; values outside are clamped.
int FSOUND_SetVolume(int channel, int volume);
// Hz, 1 or more.
int FSOUND_SetFrequency(int channel, int frequency);
// TRUE while the channel holds its sound: paused, or not yet at the end of a one-shot sample.
int FSOUND_IsPlaying(int channel);

// The sound-effect master volume, 0..255 (255 at start-up).
int FSOUND_SetSFXMasterVolume(int volume);
int FSOUND_GetSFXMasterVolume();

// Bytes of the kit's memory in use now and at the most since Init; either may be null.
int FSOUND_GetMemoryStats(unsigned int* currentAlloced, unsigned int* maxAlloced);
