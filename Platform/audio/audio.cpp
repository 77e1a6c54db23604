/*
 * Simulates the console's sound kit without a mixing thread: sound advances only when a call comes
 * in. Sample_Load checks a bank and copies its first sample into the pool or host memory,
 * PlaySoundEx puts it on a channel and returns a handle, and later calls find the channel through
 * that handle. Calls that change or observe channels first run Advance, which mixes all frames due
 * since Init and writes them to a WAV file if one is set. All state sits in one structure behind
 * one mutex, and the helpers expect that mutex to be held. Memory, output and driver must be
 * chosen before Init.
 */
#include "audio/audio.h"
#include "audio/audio_control.h"

#include "os/os.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace
{
// Sound-bank container (README.md): header, then per sample a header and its PCM data.
constexpr char BANK_MAGIC[4] = {'Q', 'S', 'B', 'K'};
constexpr u16 BANK_VERSION = 1;
constexpr u8 BANK_FORMAT_PCM16 = 1;
constexpr u8 BANK_FLAG_LOOP = 1;
constexpr u32 BANK_MIN_RATE = 1000;
constexpr u32 BANK_MAX_RATE = 192000;

constexpr int MIN_MIX_RATE = 4000;
constexpr int MAX_MIX_RATE = 96000;
// A handle is (serial << CHANNEL_BITS) | index: a handle of a channel that was stopped and
// reused by another sound names nothing any more, as on the console.
constexpr int CHANNEL_BITS = 12;
// Also serves as the mask that takes the index out of a handle. Indices end at 4094, and since
// serials start at 1 the smallest handle is 4096, so a handle can never pass for a plain channel
// index.
constexpr int MAX_CHANNELS = (1 << CHANNEL_BITS) - 1;
// 19 bits of serial above 12 bits of index fill 31 bits, so a handle stays a non-negative int and
// cannot be confused with the -1 of a failed play.
constexpr u32 SERIAL_MASK = 0x7FFFF;
// Sample memory inside the pool is aligned like the console's DMA buffers.
constexpr size_t POOL_ALIGNMENT = 32;
constexpr u32 MIX_BLOCK_FRAMES = 256;
constexpr int FULL_VOLUME = 255;
constexpr int FRACTION_BITS = 16; // sample positions are 48.16 fixed point
constexpr double PI = 3.14159265358979323846;

} // namespace

// One loaded sample. AudioData::samples owns it, while channels and callers hold plain pointers to
// it, so it must be taken off its channels before it is destroyed.
struct FSOUND_SAMPLE
{
    // Points either into the caller's pool or at hostPcm.
    const s16* pcm = nullptr;       // host order, interleaved
    std::unique_ptr<s16[]> hostPcm; // used when no pool was given
    size_t poolOffset = 0;
    // Size after rounding up to POOL_ALIGNMENT, not the length of the PCM data; Release subtracts
    // the same figure that Allocate added.
    size_t bytes = 0;
    u32 frames = 0;
    u32 rate = 0;
    u8 channels = 1;
    bool loop = false;
};

namespace
{
struct Channel
{
    FSOUND_SAMPLE* sample = nullptr; // null: free
    // Serial of the last sound started here. It stays when the sound ends, and the null sample is
    // what makes the old handle fail.
    u32 serial = 0;
    bool paused = false;
    int volume = FULL_VOLUME;
    int frequency = 0;
    // Stays below frames << FRACTION_BITS while the channel is busy; Interpolate relies on this
    // and does no range check on the current frame.
    u64 position = 0; // sample frames, fixed point
};

struct AudioData
{
    bool initialised = false;
    u8* pool = nullptr;
    size_t poolLength = 0;
    // Kept sorted by offset, which lets Allocate walk the gaps from the front of the pool.
    std::map<size_t, size_t> poolUsed; // offset -> size
    size_t memCurrent = 0;
    size_t memMax = 0;
    int output = FSOUND_OUTPUT_DEFAULT;
    int driver = FSOUND_DRIVER_DEFAULT;
    int mixRate = 0;
    unsigned int initFlags = 0;
    int initCalls = 0;
    int failInits = 0;
    std::vector<Channel> channels;
    // Held by pointer so that a sample's address stays the same when the vector grows.
    std::vector<std::unique_ptr<FSOUND_SAMPLE>> samples;
    // Not reset by Close, so a handle from before a Close and a new Init does not name one of the
    // new sounds until the serials wrap.
    u32 nextSerial = 1;
    OSTime startTime = 0;
    // Output frames mixed since startTime. Advance compares it with FramesAt to learn how many are
    // due.
    u64 mixedFrames = 0;
    int masterVolume = FULL_VOLUME;
    std::string lastError;
    std::string wavPath;
    FILE* wav = nullptr;
    u32 wavDataBytes = 0;
};

// The mutex stays outside AudioData so that AudioControlReset can replace all the data while
// holding the lock.
struct AudioState
{
    std::mutex mutex;
    AudioData d;
};

// Built on first use, so calls made during the static initialisation of other files find it ready.
AudioState& S()
{
    static AudioState state;
    return state;
}

[[noreturn]] void Unsupported(const char* function, const char* what)
{
    OSPanic(__FILE__, __LINE__, "%s: %s is not supported by the audio stand-in\n", function, what);
}

// ---- memory ---------------------------------------------------------------------------------

bool Allocate(AudioData& d, FSOUND_SAMPLE& sample, size_t bytes)
{
    // Rounds up to a multiple of 32: 6 bytes take 32, 33 take 64. As every block has such a size,
    // the offsets after it stay aligned too.
    const size_t size = (bytes + POOL_ALIGNMENT - 1) & ~(POOL_ALIGNMENT - 1);
    if (d.pool)
    {
        // The address is aligned, not the offset: a pool that starts 16 bytes past a 32-byte
        // boundary has its first block at offset 16.
        size_t base = (reinterpret_cast<uintptr_t>(d.pool) + POOL_ALIGNMENT - 1) & ~(POOL_ALIGNMENT - 1);
        size_t offset = base - reinterpret_cast<uintptr_t>(d.pool);
        for (const auto& used : d.poolUsed)
        {
            // The gap before this block is large enough. The first test keeps the unsigned
            // subtraction from wrapping.
            if (used.first >= offset && used.first - offset >= size)
                break;
            offset = std::max(offset, used.first + used.second);
        }
        // Checks the space behind the last block. The offset is compared first because aligning
        // the start of a tiny pool can already pass its end.
        if (offset > d.poolLength || d.poolLength - offset < size)
            return false;
        d.poolUsed[offset] = size;
        sample.poolOffset = offset;
        sample.pcm = reinterpret_cast<const s16*>(d.pool + offset);
    }
    else
    {
        sample.hostPcm.reset(new s16[size / 2]);
        sample.pcm = sample.hostPcm.get();
    }
    sample.bytes = size;
    d.memCurrent += size;
    d.memMax = std::max(d.memMax, d.memCurrent);
    return true;
}

// Gives back the pool block and the accounting only. Host memory goes when the sample itself is
// destroyed, so this must run before the sample is erased.
void Release(AudioData& d, FSOUND_SAMPLE& sample)
{
    if (d.pool && !sample.hostPcm)
        d.poolUsed.erase(sample.poolOffset);
    d.memCurrent -= sample.bytes;
}

// ---- sound banks ----------------------------------------------------------------------------

class BankReader
{
public:
    BankReader(const u8* data, size_t size) : m_data(data), m_size(size) {}

    bool Bytes(const char* field, size_t count, const u8** out)
    {
        // Remembered so that a value check made after the read still reports where the field
        // began, not where it ended.
        m_fieldStart = m_pos;
        // Written as a subtraction because m_pos + count could overflow; m_pos never exceeds
        // m_size, so the difference cannot wrap.
        if (m_size - m_pos < count)
            return Fail(field, "the bank ends inside it");
        *out = m_data + m_pos;
        m_pos += count;
        return true;
    }
    bool U8(const char* field, u8* out)
    {
        const u8* p;
        if (!Bytes(field, 1, &p))
            return false;
        *out = p[0];
        return true;
    }
    bool U16(const char* field, u16* out)
    {
        const u8* p;
        if (!Bytes(field, 2, &p))
            return false;
        *out = static_cast<u16>((p[0] << 8) | p[1]);
        return true;
    }
    bool U32(const char* field, u32* out)
    {
        const u8* p;
        if (!Bytes(field, 4, &p))
            return false;
        *out = (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
        return true;
    }
    // The one failure path: names the field and its byte offset.
    bool Fail(const char* field, const char* why)
    {
        char text[160];
        std::snprintf(text, sizeof(text), "sound bank field '%s' at byte %zu: %s", field, m_fieldStart, why);
        m_error = text;
        return false;
    }
    bool AtEnd()
    {
        m_fieldStart = m_pos;
        return m_pos == m_size || Fail("end", "bytes after the last sample");
    }
    const std::string& Error() const { return m_error; }

private:
    const u8* m_data;
    size_t m_size;
    size_t m_pos = 0;
    size_t m_fieldStart = 0;
    std::string m_error;
};

struct BankSampleInfo
{
    u32 rate = 0;
    u8 channels = 0;
    bool loop = false;
    u32 frames = 0;
    const u8* data = nullptr;
};

// Checks the whole bank; the first sample's description goes to `first`.
bool ParseBank(BankReader& r, BankSampleInfo* first)
{
    const u8* magic;
    u16 version, count;
    if (!r.Bytes("magic", 4, &magic))
        return false;
    if (std::memcmp(magic, BANK_MAGIC, 4) != 0)
        return r.Fail("magic", "not a sound bank");
    if (!r.U16("version", &version))
        return false;
    if (version != BANK_VERSION)
        return r.Fail("version", "unknown version");
    if (!r.U16("sampleCount", &count))
        return false;
    if (count == 0)
        return r.Fail("sampleCount", "no sample");
    // A sample header takes 16 bytes and the bank header 8, so the first rate is at byte 8 and the
    // first PCM data at byte 24.
    for (u16 i = 0; i < count; ++i)
    {
        BankSampleInfo info;
        u8 format, flags, reserved;
        u32 dataSize;
        if (!r.U32("rate", &info.rate))
            return false;
        if (info.rate < BANK_MIN_RATE || info.rate > BANK_MAX_RATE)
            return r.Fail("rate", "outside 1000..192000 Hz");
        if (!r.U8("channels", &info.channels))
            return false;
        if (info.channels != 1 && info.channels != 2)
            return r.Fail("channels", "neither mono nor stereo");
        if (!r.U8("format", &format))
            return false;
        if (format != BANK_FORMAT_PCM16)
            return r.Fail("format", "not 16-bit PCM");
        if (!r.U8("flags", &flags))
            return false;
        if (flags & ~BANK_FLAG_LOOP)
            return r.Fail("flags", "unknown flag");
        info.loop = (flags & BANK_FLAG_LOOP) != 0;
        if (!r.U8("reserved", &reserved))
            return false;
        if (!r.U32("frameCount", &info.frames))
            return false;
        if (info.frames == 0)
            return r.Fail("frameCount", "empty sample");
        if (!r.U32("dataSize", &dataSize))
            return false;
        // Compared in 64 bits: 0x80000000 mono frames need 2^32 bytes, which would wrap to 0 in 32
        // bits and match a dataSize of 0.
        if (u64(dataSize) != u64(info.frames) * info.channels * 2)
            return r.Fail("dataSize", "does not match frameCount x channels x 2");
        if (!r.Bytes("data", dataSize, &info.data))
            return false;
        if (i == 0)
            *first = info;
    }
    return r.AtEnd();
}

// ---- mixing ---------------------------------------------------------------------------------

u64 FramesAt(const AudioData& d, OSTime now)
{
    if (now <= d.startTime)
        return 0;
    const u64 dt = static_cast<u64>(now - d.startTime);
    // Whole seconds and the rest are multiplied apart so that a long run does not overflow. At
    // 32000 Hz, 1.5 seconds give 32000 + 16000 = 48000 frames.
    return (dt / OS_TIMER_CLOCK) * d.mixRate + (dt % OS_TIMER_CLOCK) * d.mixRate / OS_TIMER_CLOCK;
}

void PutLE16(u8* p, u16 v)
{
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}
void PutLE32(u8* p, u32 v)
{
    PutLE16(p, static_cast<u16>(v));
    PutLE16(p + 2, static_cast<u16>(v >> 16));
}

// Written twice: at opening with a data size of 0 to reserve the 44 bytes, and at closing with the
// real size.
void WriteWavHeader(AudioData& d)
{
    u8 h[44];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file, hence 44 - 8 = 36 plus the data.
    PutLE32(h + 4, 36 + d.wavDataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutLE32(h + 16, 16);
    PutLE16(h + 20, 1); // PCM
    PutLE16(h + 22, 2); // stereo
    PutLE32(h + 24, static_cast<u32>(d.mixRate));
    PutLE32(h + 28, static_cast<u32>(d.mixRate) * 4);
    PutLE16(h + 32, 4);
    PutLE16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    PutLE32(h + 40, d.wavDataBytes);
    std::fseek(d.wav, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof(h), d.wav);
    // Back to the end, so that the next samples are appended and do not overwrite the header.
    std::fseek(d.wav, 0, SEEK_END);
}

bool OpenWav(AudioData& d)
{
    d.wav = std::fopen(d.wavPath.c_str(), "wb");
    if (!d.wav)
        return false;
    d.wavDataBytes = 0;
    WriteWavHeader(d);
    return true;
}

void CloseWav(AudioData& d)
{
    if (!d.wav)
        return;
    WriteWavHeader(d);
    std::fclose(d.wav);
    d.wav = nullptr;
}

// Linear interpolation between two neighbouring frames. Halfway (fraction 0x8000) between 100 and
// 200 it gives 100 + (100 * 32768 >> 16) = 150.
s32 Interpolate(const FSOUND_SAMPLE& s, u64 position, int channel)
{
    const u64 index = position >> FRACTION_BITS;
    const s32 frac = static_cast<s32>(position & ((1u << FRACTION_BITS) - 1));
    const s32 a = s.pcm[index * s.channels + channel];
    u64 next = index + 1;
    // The last frame blends into the first when the sample loops; otherwise it is held, since
    // there is nothing after it to read.
    if (next >= s.frames)
        next = s.loop ? 0 : index;
    const s32 b = s.pcm[next * s.channels + channel];
    // 64-bit: full-scale neighbours (a difference of 65535) times a fraction overflow 32 bits.
    return a + static_cast<s32>((static_cast<s64>(b - a) * frac) >> FRACTION_BITS);
}

// Mixes at most MIX_BLOCK_FRAMES frames, the size of its buffers; Advance keeps to that limit. It
// runs in full without a WAV file as well, because positions must move and sounds must end even in
// silence.
void MixBlock(AudioData& d, u32 frames)
{
    s32 mix[MIX_BLOCK_FRAMES * 2] = {};
    for (Channel& c : d.channels)
    {
        if (!c.sample || c.paused)
            continue;
        const FSOUND_SAMPLE& s = *c.sample;
        const u64 end = u64(s.frames) << FRACTION_BITS;
        // Source frames per output frame: 48000 Hz played at a mix rate of 32000 gives 98304,
        // which is 1.5 in fixed point.
        const u64 step = (u64(c.frequency) << FRACTION_BITS) / u64(d.mixRate);
        const s32 gain = c.volume * d.masterVolume; // 0 .. 255 * 255
        for (u32 i = 0; i < frames; ++i)
        {
            const s32 left = Interpolate(s, c.position, 0);
            const s32 right = s.channels == 2 ? Interpolate(s, c.position, 1) : left;
            // Still fits 32 bits at full scale: 32768 * 65025 is 2130739200, just under 2^31. The
            // sum is not clamped here, so loud channels can cancel out before the output is
            // limited.
            mix[2 * i] += left * gain / (FULL_VOLUME * FULL_VOLUME);
            mix[2 * i + 1] += right * gain / (FULL_VOLUME * FULL_VOLUME);
            c.position += step;
            if (c.position >= end)
            {
                if (!s.loop)
                {
                    // Frees the channel, so the handle stops resolving and IsPlaying turns false.
                    // The break ends this channel's frames only.
                    c.sample = nullptr;
                    break;
                }
                // The remainder keeps the overshoot, so the loop has no jump in time, and it also
                // copes with a step longer than the whole sample.
                c.position %= end;
            }
        }
    }
    if (d.wav)
    {
        u8 out[MIX_BLOCK_FRAMES * 4];
        for (u32 i = 0; i < frames * 2; ++i)
            PutLE16(out + 2 * i, static_cast<u16>(static_cast<s16>(std::clamp(mix[i], -32768, 32767))));
        std::fwrite(out, 1, frames * 4, d.wav);
        d.wavDataBytes += frames * 4;
    }
}

// Mixes everything due up to now: every call observes the channels as the console's mixing
// threads would have left them at this time.
void Advance(AudioData& d)
{
    if (!d.initialised)
        return;
    const u64 target = FramesAt(d, OSGetTime());
    while (d.mixedFrames < target)
    {
        // 600 frames due are mixed as 256, 256 and 88.
        const u32 n = static_cast<u32>(std::min<u64>(MIX_BLOCK_FRAMES, target - d.mixedFrames));
        MixBlock(d, n);
        d.mixedFrames += n;
    }
}

// Null for a negative handle, an index out of range, an idle channel or a serial that has been
// replaced.
Channel* Resolve(AudioData& d, int handle)
{
    if (handle < 0)
        return nullptr;
    const u32 index = static_cast<u32>(handle) & MAX_CHANNELS;
    const u32 serial = static_cast<u32>(handle) >> CHANNEL_BITS;
    if (index >= d.channels.size())
        return nullptr;
    Channel& c = d.channels[index];
    return c.sample && c.serial == serial ? &c : nullptr;
}

// The index comes from the element's address, so `c` must be the channel inside d.channels and not
// a copy.
int HandleOf(const AudioData& d, const Channel& c)
{
    return static_cast<int>((c.serial << CHANNEL_BITS) | static_cast<u32>(&c - d.channels.data()));
}

// Runs `op` on the channel the handle names, or on every busy channel for FSOUND_ALL.
template <typename Op> int ForChannels(int handle, Op op)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    AudioData& d = S().d;
    Advance(d);
    if (handle == FSOUND_ALL)
    {
        for (Channel& c : d.channels)
        {
            if (c.sample)
                op(c);
        }
        // Reports whether the kit is running, even if no channel was busy.
        return d.initialised ? TRUE : FALSE;
    }
    Channel* c = Resolve(d, handle);
    if (!c)
        return FALSE;
    op(*c);
    return TRUE;
}

// Compares addresses and never reads through the argument, so a null or stale pointer just gives
// null.
FSOUND_SAMPLE* FindSample(AudioData& d, const FSOUND_SAMPLE* sample)
{
    for (auto& s : d.samples)
    {
        if (s.get() == sample)
            return s.get();
    }
    return nullptr;
}

// The order matters: frames still due are mixed while the samples exist, channels let go before
// the samples are destroyed, and the WAV file is closed last with its final size. Also works when
// the kit was never started.
void CloseLocked(AudioData& d)
{
    Advance(d);
    for (Channel& c : d.channels)
        c.sample = nullptr;
    for (auto& s : d.samples)
        Release(d, *s);
    d.samples.clear();
    d.channels.clear();
    CloseWav(d);
    d.initialised = false;
    // The pool belongs to the caller and is forgotten here, so FSOUND_SetMemorySystem has to be
    // called again before the next Init if a pool is wanted.
    d.pool = nullptr;
    d.poolLength = 0;
    d.poolUsed.clear();
}

AudioControlChannel Describe(const AudioData& d, const Channel& c)
{
    AudioControlChannel out;
    out.handle = HandleOf(d, c);
    out.index = static_cast<int>(&c - d.channels.data());
    out.paused = c.paused;
    out.volume = c.volume;
    out.frequency = c.frequency;
    out.positionFrames = c.position >> FRACTION_BITS;
    out.sample = c.sample;
    return out;
}
} // namespace

// ---- the kit's calls ------------------------------------------------------------------------

int FSOUND_SetMemorySystem(void* pool, int poolLength, FSOUND_ALLOCCALLBACK alloc,
                           FSOUND_REALLOCCALLBACK realloc, FSOUND_FREECALLBACK free)
{
    if (alloc || realloc || free)
        Unsupported("FSOUND_SetMemorySystem", "an allocation callback");
    std::lock_guard<std::mutex> lock(S().mutex);
    AudioData& d = S().d;
    // Refused while running, because Release would otherwise look for loaded samples in the wrong
    // pool. A null pool selects host memory, whatever the length.
    if (d.initialised || (pool && poolLength <= 0))
        return FALSE;
    d.pool = static_cast<u8*>(pool);
    d.poolLength = pool ? static_cast<size_t>(poolLength) : 0;
    d.poolUsed.clear();
    return TRUE;
}

int FSOUND_SetOutput(int output)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    AudioData& d = S().d;
    if (d.initialised || output != FSOUND_OUTPUT_DEFAULT)
        return FALSE;
    d.output = output;
    return TRUE;
}

int FSOUND_SetDriver(int driver)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    AudioData& d = S().d;
    if (d.initialised || (driver != FSOUND_DRIVER_DEFAULT && driver != 0))
        return FALSE;
    d.driver = driver;
    return TRUE;
}

int FSOUND_Init(int mixRate, int maxSoftwareChannels, unsigned int flags)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    AudioData& d = S().d;
    // Counts refused and forced failures too.
    ++d.initCalls;
    if (d.failInits > 0)
    {
        --d.failInits;
        return FALSE;
    }
    if (d.initialised || mixRate < MIN_MIX_RATE || mixRate > MAX_MIX_RATE || maxSoftwareChannels < 1 ||
        maxSoftwareChannels > MAX_CHANNELS)
        return FALSE;
    d.mixRate = mixRate;
    d.initFlags = flags;
    d.channels.assign(static_cast<size_t>(maxSoftwareChannels), Channel{});
    d.startTime = OSGetTime();
    d.mixedFrames = 0;
    d.memCurrent = 0;
    d.memMax = 0;
    // A WAV file that cannot be opened does not fail Init; d.wav stays null and mixing goes on
    // without it.
    if (!d.wavPath.empty() && !OpenWav(d))
        OSReport("FSOUND_Init: cannot write %s, mixing into silence\n", d.wavPath.c_str());
    d.initialised = true;
    return TRUE;
}

void FSOUND_Close()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    CloseLocked(S().d);
}

void FSOUND_Update()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    Advance(S().d);
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* nameOrData, unsigned int mode, int offset,
                                  int length)
{
    if (index != FSOUND_FREE)
        Unsupported("FSOUND_Sample_Load", "a fixed sample slot");
    if (mode != FSOUND_LOADMEMORY)
        Unsupported("FSOUND_Sample_Load", "a mode other than FSOUND_LOADMEMORY");
    std::lock_guard<std::mutex> lock(S().mutex);
    AudioData& d = S().d;
    d.lastError.clear();
    if (!d.initialised)
        d.lastError = "the kit is not initialised";
    else if (!nameOrData || offset < 0 || length < 0)
        d.lastError = "no data";
    if (!d.lastError.empty())
        return nullptr;
    // `length` counts from `offset`, not from the start of nameOrData.
    BankReader reader(reinterpret_cast<const u8*>(nameOrData) + offset, static_cast<size_t>(length));
    BankSampleInfo info;
    if (!ParseBank(reader, &info))
    {
        d.lastError = reader.Error();
        OSReport("FSOUND_Sample_Load: %s\n", d.lastError.c_str());
        return nullptr;
    }
    Advance(d);
    auto sample = std::make_unique<FSOUND_SAMPLE>();
    const size_t count = size_t(info.frames) * info.channels;
    if (!Allocate(d, *sample, count * 2))
    {
        d.lastError = "out of sound memory";
        return nullptr;
    }
    s16* pcm = const_cast<s16*>(sample->pcm);
    // The bank is big-endian; the pool copy is in host order so that the mixer can read it
    // directly.
    for (size_t i = 0; i < count; ++i)
        pcm[i] = static_cast<s16>((info.data[2 * i] << 8) | info.data[2 * i + 1]);
    sample->frames = info.frames;
    sample->rate = info.rate;
    sample->channels = info.channels;
    sample->loop = info.loop;
    d.samples.push_back(std::move(sample));
    return d.samples.back().get();
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample)
{
    if (!sample)
        return;
    std::lock_guard<std::mutex> lock(S().mutex);
    AudioData& d = S().d;
    // Close freed every sample already; owners that free theirs later are harmless.
    if (!d.initialised)
        return;
    if (!FindSample(d, sample))
        Unsupported("FSOUND_Sample_Free", "a pointer that is no loaded sample");
    // The frames up to now still need this sample, so they are mixed before it leaves its
    // channels.
    Advance(d);
    for (Channel& c : d.channels)
    {
        if (c.sample == sample)
            c.sample = nullptr;
    }
    Release(d, *sample);
    d.samples.erase(std::find_if(d.samples.begin(), d.samples.end(),
                                 [sample](const std::unique_ptr<FSOUND_SAMPLE>& s)
                                 { return s.get() == sample; }));
}

unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    FSOUND_SAMPLE* s = FindSample(S().d, sample);
    return s ? s->frames : 0;
}

int FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan, int* priority)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    FSOUND_SAMPLE* s = FindSample(S().d, sample);
    if (!s)
        return FALSE;
    // Null outputs are skipped. Only the frequency comes from the bank; the others are the same
    // for each sample.
    if (frequency)
        *frequency = static_cast<int>(s->rate);
    if (volume)
        *volume = FULL_VOLUME;
    if (pan)
        *pan = 128;
    if (priority)
        *priority = 128;
    return TRUE;
}

// `channel` is FSOUND_FREE or a plain index, not a handle. Returns the new sound's handle, or -1.
int FSOUND_PlaySoundEx(int channel, FSOUND_SAMPLE* sample, void* dspUnit, int startPaused)
{
    if (dspUnit)
        Unsupported("FSOUND_PlaySoundEx", "a DSP unit");
    std::lock_guard<std::mutex> lock(S().mutex);
    AudioData& d = S().d;
    Advance(d);
    FSOUND_SAMPLE* s = FindSample(d, sample);
    if (!d.initialised || !s)
        return -1;
    Channel* c = nullptr;
    if (channel == FSOUND_FREE)
    {
        // Takes the lowest idle channel. When all are busy the call fails and no playing sound is
        // cut off.
        auto it =
            std::find_if(d.channels.begin(), d.channels.end(), [](const Channel& ch) { return !ch.sample; });
        if (it != d.channels.end())
            c = &*it;
    }
    else if (channel >= 0 && static_cast<size_t>(channel) < d.channels.size())
        c = &d.channels[static_cast<size_t>(channel)];
    if (!c)
        return -1;
    // On a fixed index this replaces whatever is playing there; the new serial makes the old
    // sound's handle invalid.
    c->sample = s;
    c->serial = d.nextSerial;
    // Wraps to 1 and skips 0, which keeps handles at 4096 or more.
    d.nextSerial = d.nextSerial >= SERIAL_MASK ? 1 : d.nextSerial + 1;
    c->paused = startPaused != 0;
    c->volume = FULL_VOLUME;
    c->frequency = static_cast<int>(s->rate);
    c->position = 0;
    return HandleOf(d, *c);
}

int FSOUND_StopSound(int channel)
{
    return ForChannels(channel, [](Channel& c) { c.sample = nullptr; });
}

int FSOUND_SetPaused(int channel, int paused)
{
    return ForChannels(channel, [paused](Channel& c) { c.paused = paused != 0; });
}

int FSOUND_SetPausedEx(int channel, int paused)
{
    return FSOUND_SetPaused(channel, paused);
}

int FSOUND_SetVolume(int channel, int volume)
{
    const int v = std::clamp(volume, 0, FULL_VOLUME);
    return ForChannels(channel, [v](Channel& c) { c.volume = v; });
}

int FSOUND_SetFrequency(int channel, int frequency)
{
    // A negative value would become a huge unsigned step in MixBlock.
    if (frequency < 1)
        return FALSE;
    return ForChannels(channel, [frequency](Channel& c) { c.frequency = frequency; });
}

int FSOUND_IsPlaying(int channel)
{
    // ForChannels would answer TRUE for FSOUND_ALL whenever the kit is initialised, even with
    // nothing playing. For a single handle the empty operation is enough: resolving it is the
    // answer, and a paused sound counts as playing.
    if (channel == FSOUND_ALL)
        return FALSE;
    return ForChannels(channel, [](Channel&) {});
}

int FSOUND_SetSFXMasterVolume(int volume)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    Advance(S().d);
    // Kept across Close and Init; only a new call or AudioControlReset changes it.
    S().d.masterVolume = std::clamp(volume, 0, FULL_VOLUME);
    return TRUE;
}

int FSOUND_GetSFXMasterVolume()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().d.masterVolume;
}

// Figures include the rounding to 32 bytes. The maximum survives Close and is cleared by the next
// Init.
int FSOUND_GetMemoryStats(unsigned int* currentAlloced, unsigned int* maxAlloced)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    if (currentAlloced)
        *currentAlloced = static_cast<unsigned int>(S().d.memCurrent);
    if (maxAlloced)
        *maxAlloced = static_cast<unsigned int>(S().d.memMax);
    return TRUE;
}

// ---- control --------------------------------------------------------------------------------

void AudioControlReset()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    CloseLocked(S().d);
    S().d = AudioData{};
}

bool AudioControlSetWavOutput(const std::string& path)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    AudioData& d = S().d;
    // What is due so far still belongs to the old file.
    Advance(d);
    CloseWav(d);
    d.wavPath = path;
    if (path.empty())
        return true;
    if (!d.initialised)
    {
        // Checked now so that a bad option fails at start-up, not silently later.
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        std::fclose(f);
        return true;
    }
    return OpenWav(d);
}

void AudioControlFailInits(int count)
{
    // The next `count` calls of FSOUND_Init return FALSE and change nothing but the counters.
    std::lock_guard<std::mutex> lock(S().mutex);
    S().d.failInits = count;
}

AudioControlState AudioControlGetState()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    AudioData& d = S().d;
    Advance(d);
    AudioControlState out;
    out.initialised = d.initialised;
    out.mixRate = d.mixRate;
    out.numChannels = static_cast<int>(d.channels.size());
    out.initFlags = d.initFlags;
    out.output = d.output;
    out.driver = d.driver;
    out.initCalls = d.initCalls;
    out.pool = d.pool;
    out.poolLength = static_cast<int>(d.poolLength);
    out.mixedFrames = d.mixedFrames;
    out.loadedSamples = static_cast<int>(d.samples.size());
    return out;
}

bool AudioControlGetChannel(int handle, AudioControlChannel* out)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    AudioData& d = S().d;
    Advance(d);
    const Channel* c = Resolve(d, handle);
    if (!c)
        return false;
    *out = Describe(d, *c);
    return true;
}

std::vector<AudioControlChannel> AudioControlGetChannels()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    AudioData& d = S().d;
    Advance(d);
    std::vector<AudioControlChannel> out;
    for (const Channel& c : d.channels)
    {
        if (c.sample)
            out.push_back(Describe(d, c));
    }
    return out;
}

std::string AudioControlGetLastError()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().d.lastError;
}

// Writes the layout that ParseBank reads but checks nothing, so it can also build banks that the
// reader must refuse: three values marked as stereo give frameCount 1 and dataSize 6, where 4 is
// expected.
std::vector<u8> AudioControlMakeBank(const std::vector<AudioControlBankSample>& samples)
{
    std::vector<u8> out(BANK_MAGIC, BANK_MAGIC + 4);
    auto u16be = [&out](u32 v)
    {
        out.push_back(static_cast<u8>(v >> 8));
        out.push_back(static_cast<u8>(v));
    };
    auto u32be = [&](u32 v)
    {
        u16be(v >> 16);
        u16be(v & 0xFFFF);
    };
    u16be(BANK_VERSION);
    u16be(static_cast<u32>(samples.size()));
    for (const AudioControlBankSample& s : samples)
    {
        u32be(s.rate);
        out.push_back(s.channels);
        out.push_back(BANK_FORMAT_PCM16);
        out.push_back(s.loop ? BANK_FLAG_LOOP : 0);
        out.push_back(0);
        // `frames` holds single values, interleaved for stereo, so it is divided by the channels;
        // 0 channels count as 1 to avoid dividing by zero.
        u32be(static_cast<u32>(s.frames.size() / (s.channels ? s.channels : 1)));
        u32be(static_cast<u32>(s.frames.size() * 2));
        for (s16 v : s.frames)
            u16be(static_cast<u16>(v));
    }
    return out;
}

// A sine for a positive frequency, noise otherwise. Half a second at 32000 Hz gives 16000 values.
AudioControlBankSample AudioControlMakeTone(u32 rate, float seconds, float frequency, s16 amplitude,
                                            bool loop)
{
    AudioControlBankSample s;
    s.rate = rate;
    s.loop = loop;
    const u32 frames = static_cast<u32>(std::lround(seconds * static_cast<float>(rate)));
    s.frames.resize(frames);
    // A fixed start value makes the noise the same on each call, so results can be compared.
    u32 noise = 0x1234567u;
    for (u32 i = 0; i < frames; ++i)
    {
        double v;
        if (frequency > 0.0f)
            v = std::sin(2.0 * PI * frequency * i / rate);
        else
        {
            noise = noise * 1664525u + 1013904223u;
            // The upper 24 bits divided by 2^23 give 0 up to just under 2; taking off 1 centres
            // the noise on zero.
            v = static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
        }
        s.frames[i] = static_cast<s16>(std::lround(v * amplitude));
    }
    return s;
}
