#include "audio/audio.h"
#include "audio/audio_control.h"

#include "os/os_control.h"

#include <benchmark/benchmark.h>

#include <vector>

// Mixing throughput: 32 looping channels mixed into the silent sink, one second per iteration.
// Items are output frames (stereo samples at the mixing rate).
static void MixThirtyTwoChannels(benchmark::State& state)
{
    constexpr int RATE = 32000;
    constexpr int CHANNELS = 32;
    OSControlReset();
    AudioControlReset();
    std::vector<unsigned char> pool(1024 * 1024);
    FSOUND_SetMemorySystem(pool.data(), int(pool.size()), nullptr, nullptr, nullptr);
    FSOUND_Init(RATE, CHANNELS, 0);
    const std::vector<u8> bank =
        AudioControlMakeBank({AudioControlMakeTone(RATE, 0.37f, 440.0f, 1000, true)});
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(bank.data()),
                                               FSOUND_LOADMEMORY, 0, int(bank.size()));
    for (int i = 0; i < CHANNELS; ++i)
    {
        const int handle = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, FALSE);
        FSOUND_SetFrequency(handle, RATE + 100 * i); // resampled, as pitched sounds are
    }
    for (auto _ : state)
    {
        OSControlAdvanceTime(OS_TIMER_CLOCK);
        FSOUND_Update();
    }
    state.SetItemsProcessed(state.iterations() * RATE);
    state.counters["channel_samples_per_s"] =
        benchmark::Counter(double(state.iterations()) * RATE * CHANNELS, benchmark::Counter::kIsRate);
    AudioControlReset();
}
BENCHMARK(MixThirtyTwoChannels)->Unit(benchmark::kMillisecond);
