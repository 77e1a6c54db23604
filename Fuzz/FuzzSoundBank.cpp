// Sound banks: a bank's first sample loads into the kit's pool or is refused; a loaded one
// answers its length and defaults, plays and is mixed for a few fields, then is freed, and
// the pool is whole again.
#include "QroFuzz.h"

#include "audio/audio.h"

#include "os/os_control.h"

namespace
{
constexpr int MIX_RATE = 32000;
std::vector<unsigned char> g_pool(8 << 20);
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QroFuzz::Start();
    if (!FSOUND_SetMemorySystem(g_pool.data(), int(g_pool.size()), nullptr, nullptr, nullptr) ||
        !FSOUND_Init(MIX_RATE, 8, 0))
        QroFuzz::Fail("the kit does not start");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    unsigned int before = 0, peak = 0;
    FSOUND_GetMemoryStats(&before, &peak);
    // The kit copies the block: a copy of exactly the input's bytes, so a read past it is seen.
    std::vector<char> bank(data, data + size);
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, bank.data(), FSOUND_LOADMEMORY, 0, int(size));
    if (!sample)
        return 0;
    (void)FSOUND_Sample_GetLength(sample);
    int frequency = 0, volume = 0, pan = 0, priority = 0;
    FSOUND_Sample_GetDefaults(sample, &frequency, &volume, &pan, &priority);
    const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 0);
    if (channel >= 0)
        FSOUND_SetFrequency(channel, frequency * 2);
    for (int field = 0; field < 3; ++field)
    {
        OSControlAdvanceTime(OS_TIMER_CLOCK / 60);
        FSOUND_Update();
    }
    FSOUND_Sample_Free(sample);
    unsigned int after = 0;
    FSOUND_GetMemoryStats(&after, &peak);
    if (after != before)
        QroFuzz::Fail("a freed sample keeps pool memory");
    return 0;
}
