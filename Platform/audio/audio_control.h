// Test and tool control of the audio-kit stand-in. Game and engine code never include this; the
// host program calls AudioControlSetWavOutput for its option, the disc builder writes banks.
#pragma once

#include "audio/audio.h"

#include <string>
#include <vector>

// Closes the kit (a WAV file in progress is completed), forgets the WAV path, the injected
// failures and the last error, and restores the master volume.
void AudioControlReset();

// Mixes into a 16-bit stereo WAV file at the mixing rate from the next Init on (or at once
// when the kit runs); the file is completed at Close. An empty path goes back to the silent
// sink. False when the file cannot be created.
bool AudioControlSetWavOutput(const std::string& path);

// The next `count` calls of FSOUND_Init fail (the program then retries with the defaults).
void AudioControlFailInits(int count);

struct AudioControlState
{
    bool initialised = false;
    int mixRate = 0;
    int numChannels = 0;
    unsigned int initFlags = 0;
    int output = FSOUND_OUTPUT_DEFAULT;
    int driver = FSOUND_DRIVER_DEFAULT;
    int initCalls = 0; // since the reset, failed ones included
    const void* pool = nullptr;
    int poolLength = 0;
    u64 mixedFrames = 0; // output frames mixed since Init
    int loadedSamples = 0;
};
AudioControlState AudioControlGetState();

struct AudioControlChannel
{
    int handle = -1;
    int index = -1;
    bool paused = false;
    int volume = 0;
    int frequency = 0;
    u64 positionFrames = 0; // frames of the sample played so far
    const FSOUND_SAMPLE* sample = nullptr;
};
// The channel a handle names, mixed up to now; false when it holds no sound.
bool AudioControlGetChannel(int handle, AudioControlChannel* out);
// Every channel that holds a sound, in index order, mixed up to now.
std::vector<AudioControlChannel> AudioControlGetChannels();

// Why the last sample load was refused ("" when none was).
std::string AudioControlGetLastError();

// The sound-bank container (see README.md), for the disc builder and tests.
struct AudioControlBankSample
{
    u32 rate = 32000;
    u8 channels = 1;
    bool loop = false;
    std::vector<s16> frames; // interleaved when stereo
};
std::vector<u8> AudioControlMakeBank(const std::vector<AudioControlBankSample>& samples);
// A mono tone (sine) or, with frequency 0, reproducible noise; amplitude 0..32767.
AudioControlBankSample AudioControlMakeTone(u32 rate, float seconds, float frequency, s16 amplitude,
                                            bool loop = false);
