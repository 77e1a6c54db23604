/*
 * Exercises the audio kit through its public calls and checks the outcome through the control
 * interface. The fixture gives each test a freshly reset clock and a running kit with a small pool
 * and few channels. Tests build banks in memory, load and play them, then move the console clock
 * by hand, so the amount mixed depends on the test and not on real time. The two WAV tests
 * redirect the mix to a temporary file and must close the kit before reading it back, because
 * closing completes the file.
 */
#include "audio/audio.h"
#include "audio/audio_control.h"

#include "os/os_control.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{
constexpr int MIX_RATE = 32000;
constexpr int CHANNELS = 4;
// A field is 533 1/3 output frames at MIX_RATE, so whole frames come at multiples of three: 15
// fields are 8000 frames and 30 are 16000.
constexpr OSTime FIELD = OS_TIMER_CLOCK / 60;

// Equal neighbours interpolate to the same value, so what is heard of such a sample depends on the
// volumes alone, whatever its playing rate.
AudioControlBankSample Constant(u32 rate, u32 frames, s16 value, bool loop = false)
{
    AudioControlBankSample s;
    s.rate = rate;
    s.loop = loop;
    s.frames.assign(frames, value);
    return s;
}

class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSControlReset();
        // This also clears the count of Init calls, so the Init below is the first one counted;
        // InitRulesAndInjectedFailures relies on that.
        AudioControlReset();
        // The pool has to be handed over before Init.
        ASSERT_TRUE(FSOUND_SetMemorySystem(m_pool.data(), static_cast<int>(m_pool.size()), nullptr, nullptr,
                                           nullptr));
        ASSERT_TRUE(FSOUND_Init(MIX_RATE, CHANNELS, 0));
    }
    // The reset closes the kit while m_pool still exists; the member is destroyed after TearDown,
    // so the kit does not outlive its memory.
    void TearDown() override { AudioControlReset(); }

    FSOUND_SAMPLE* Load(const std::vector<u8>& bank)
    {
        return FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(bank.data()), FSOUND_LOADMEMORY,
                                  0, static_cast<int>(bank.size()));
    }
    // The bank is a temporary that dies with this statement, which works because the kit keeps its
    // own copy of the sample.
    FSOUND_SAMPLE* Load(const AudioControlBankSample& s) { return Load(AudioControlMakeBank({s})); }
    static void Fields(int n) { OSControlAdvanceTime(FIELD * n); }

    std::vector<u8> m_pool = std::vector<u8>(64 * 1024);
};

TEST_F(AudioTest, BankLoadsWithRateLengthAndDefaults)
{
    // The two samples differ in rate and length, so the checks below show that the first one was
    // taken: 1000 frames at 22050 Hz, not 10 at 8000 Hz.
    FSOUND_SAMPLE* s = Load(AudioControlMakeBank({Constant(22050, 1000, 1), Constant(8000, 10, 2)}));
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(1000u, FSOUND_Sample_GetLength(s));
    int freq = 0, vol = 0;
    EXPECT_TRUE(FSOUND_Sample_GetDefaults(s, &freq, &vol, nullptr, nullptr));
    EXPECT_EQ(22050, freq);
    EXPECT_EQ(255, vol);
    EXPECT_EQ("", AudioControlGetLastError());
}

TEST_F(AudioTest, BankCutShortAnywhereIsRefused)
{
    // The second sample makes the loop also cut inside data that is not going to be loaded; the
    // bank has to be whole all the same.
    const std::vector<u8> bank = AudioControlMakeBank({Constant(32000, 3, 7), Constant(32000, 2, 7)});
    // The uncut bank must load first, otherwise the refusals below would prove nothing about the
    // cut.
    ASSERT_NE(nullptr, Load(bank));
    // Every proper prefix, each field boundary among them, fails cleanly.
    for (size_t n = 1; n < bank.size(); ++n)
    {
        std::vector<u8> cut(bank.begin(), bank.begin() + static_cast<long>(n));
        EXPECT_EQ(nullptr, Load(cut)) << n;
        EXPECT_NE(std::string::npos, AudioControlGetLastError().find("ends inside")) << n;
    }
    // The message names the field and its offset.
    std::vector<u8> cut(bank.begin(), bank.begin() + 12);
    // Twelve bytes end right after the rate, so not one byte of the next field is there.
    EXPECT_EQ(nullptr, Load(cut));
    EXPECT_EQ("sound bank field 'channels' at byte 12: the bank ends inside it", AudioControlGetLastError());
}

// One byte patched into a good bank, with the quoted field name the error text must contain. The
// quotes keep a field from matching as part of a longer word.
struct Corruption
{
    const char* name;
    size_t offset;
    u8 value;
    const char* field;
};

TEST_F(AudioTest, MalformedFieldsAreRefusedByName)
{
    const std::vector<u8> bank = AudioControlMakeBank({Constant(32000, 2, 7)});
    // Numbers are stored high byte first: offset 7 is the low byte of the sample count, offset 8
    // the high byte of the rate. The sample has 2 mono frames, so its data size is 4 and the
    // patched 5 contradicts it. With a sample count of 2 the loader runs out of bytes at the
    // second sample's first field, hence 'rate' in the last row.
    const Corruption cases[] = {
        {"magic", 0, 'X', "'magic'"},
        {"version", 5, 2, "'version'"},
        {"no samples", 7, 0, "'sampleCount'"},
        {"rate too high", 8, 0xFF, "'rate'"},
        {"three channels", 12, 3, "'channels'"},
        {"format", 13, 2, "'format'"},
        {"unknown flag", 14, 2, "'flags'"},
        {"empty sample", 19, 0, "'frameCount'"},
        {"data size", 23, 5, "'dataSize'"},
        {"more samples than data", 7, 2, "'rate'"},
    };
    for (const Corruption& c : cases)
    {
        // Each case starts from a fresh copy, so one patch cannot hide the effect of another.
        std::vector<u8> bad = bank;
        bad[c.offset] = c.value;
        EXPECT_EQ(nullptr, Load(bad)) << c.name;
        EXPECT_NE(std::string::npos, AudioControlGetLastError().find(c.field))
            << c.name << ": " << AudioControlGetLastError();
    }
    // The bank must end exactly where the last sample's data does; one extra byte is enough for a
    // refusal.
    std::vector<u8> trailing = bank;
    trailing.push_back(0);
    EXPECT_EQ(nullptr, Load(trailing));
    EXPECT_NE(std::string::npos, AudioControlGetLastError().find("'end'"));
}

TEST_F(AudioTest, OneShotPlaysForItsLengthOnTheClock)
{
    FSOUND_SAMPLE* s = Load(Constant(32000, 16000, 100)); // 0.5 s
    const int h = FSOUND_PlaySoundEx(FSOUND_FREE, s, nullptr, FALSE);
    ASSERT_NE(-1, h);
    // 29 fields are about 15467 of the 16000 frames, so the sound is still held.
    Fields(29); // 0.483 s
    EXPECT_TRUE(FSOUND_IsPlaying(h));
    Fields(1); // 0.5 s exactly: the last frame has been mixed
    EXPECT_FALSE(FSOUND_IsPlaying(h));
}

TEST_F(AudioTest, FrequencyPauseAndLoopChangeTheTimeline)
{
    FSOUND_SAMPLE* s = Load(Constant(32000, 16000, 100));
    const int fast = FSOUND_PlaySoundEx(FSOUND_FREE, s, nullptr, FALSE);
    const int paused = FSOUND_PlaySoundEx(FSOUND_FREE, s, nullptr, TRUE);
    const int looping = FSOUND_PlaySoundEx(FSOUND_FREE, Load(Constant(32000, 1000, 1, true)), nullptr, FALSE);
    // At 64000 Hz the sample moves two frames per output frame, so its 16000 frames last 8000
    // output frames, which is 15 fields.
    EXPECT_TRUE(FSOUND_SetFrequency(fast, 64000));
    // The refused call must leave 64000 in place, or the sound would not have ended by the check
    // after the 15 fields.
    EXPECT_FALSE(FSOUND_SetFrequency(fast, 0));
    Fields(15); // 0.25 s at double speed
    EXPECT_FALSE(FSOUND_IsPlaying(fast));
    EXPECT_TRUE(FSOUND_IsPlaying(paused)); // held, not advanced
    AudioControlChannel c;
    ASSERT_TRUE(AudioControlGetChannel(paused, &c));
    EXPECT_EQ(0u, c.positionFrames);
    FSOUND_SetPaused(paused, FALSE);
    // 15 fields at the sample's own rate are 8000 frames, counted from the moment the pause ended.
    Fields(15);
    ASSERT_TRUE(AudioControlGetChannel(paused, &c));
    EXPECT_EQ(8000u, c.positionFrames);
    // Ten seconds are 320 more rounds of the 1000-frame loop.
    Fields(600);
    EXPECT_TRUE(FSOUND_IsPlaying(looping));
}

TEST_F(AudioTest, FreeChannelsStaleHandlesAndAllChannels)
{
    FSOUND_SAMPLE* s = Load(Constant(32000, 32000, 100));
    std::vector<int> handles;
    for (int i = 0; i < CHANNELS; ++i)
        handles.push_back(FSOUND_PlaySoundEx(FSOUND_FREE, s, nullptr, FALSE));
    EXPECT_EQ(-1, FSOUND_PlaySoundEx(FSOUND_FREE, s, nullptr, FALSE)); // all busy
    EXPECT_TRUE(FSOUND_StopSound(handles[1]));
    const int reused = FSOUND_PlaySoundEx(FSOUND_FREE, s, nullptr, FALSE);
    ASSERT_NE(-1, reused);
    // The stopped channel was the only free one, so the new sound sits on the same channel under a
    // different handle. A handle therefore names one playing of a sound, not a channel.
    EXPECT_NE(handles[1], reused);
    EXPECT_FALSE(FSOUND_IsPlaying(handles[1])); // the old handle names nothing any more
    EXPECT_FALSE(FSOUND_SetVolume(handles[1], 10));

    EXPECT_TRUE(FSOUND_SetPausedEx(FSOUND_ALL, TRUE));
    for (const AudioControlChannel& c : AudioControlGetChannels())
        EXPECT_TRUE(c.paused);
    EXPECT_TRUE(FSOUND_SetPausedEx(FSOUND_ALL, FALSE));
    EXPECT_TRUE(FSOUND_StopSound(FSOUND_ALL));
    EXPECT_TRUE(AudioControlGetChannels().empty());
    EXPECT_EQ(-1, FSOUND_PlaySoundEx(FSOUND_FREE, nullptr, nullptr, FALSE));
}

TEST_F(AudioTest, VolumesAreClampedAndFreeingASampleStopsItsChannels)
{
    FSOUND_SAMPLE* s = Load(Constant(32000, 32000, 100));
    const int h = FSOUND_PlaySoundEx(FSOUND_FREE, s, nullptr, FALSE);
    AudioControlChannel c;
    FSOUND_SetVolume(h, 300);
    ASSERT_TRUE(AudioControlGetChannel(h, &c));
    EXPECT_EQ(255, c.volume);
    FSOUND_SetVolume(h, -5);
    ASSERT_TRUE(AudioControlGetChannel(h, &c));
    EXPECT_EQ(0, c.volume);
    FSOUND_SetSFXMasterVolume(1000);
    EXPECT_EQ(255, FSOUND_GetSFXMasterVolume());
    FSOUND_Sample_Free(s);
    // The clock has not moved since the start, so the sound cannot have ended by itself; freeing
    // the sample stopped it.
    EXPECT_FALSE(FSOUND_IsPlaying(h));
    EXPECT_EQ(0, AudioControlGetState().loadedSamples);
}

TEST_F(AudioTest, SampleMemoryComesFromThePool)
{
    // Both start at 1 so that a zero below shows the call wrote it.
    unsigned int current = 1, peak = 1;
    FSOUND_GetMemoryStats(&current, &peak);
    EXPECT_EQ(0u, current);
    std::vector<FSOUND_SAMPLE*> loaded;
    // 20000 bytes each: three fit in 64 KiB, the fourth does not.
    for (int i = 0; i < 3; ++i)
        loaded.push_back(Load(Constant(32000, 10000, 1)));
    for (FSOUND_SAMPLE* s : loaded)
        ASSERT_NE(nullptr, s);
    EXPECT_EQ(nullptr, Load(Constant(32000, 10000, 1)));
    EXPECT_EQ("out of sound memory", AudioControlGetLastError());
    // With 60000 of 65536 bytes taken, the free tail of at most 5536 cannot hold another sample,
    // so the next load succeeds only by using this hole.
    FSOUND_Sample_Free(loaded[1]); // a hole in the middle is reused
    EXPECT_NE(nullptr, Load(Constant(32000, 10000, 1)));
    FSOUND_GetMemoryStats(&current, &peak);
    EXPECT_EQ(3u * 20000u, current);
    // The refused load leaves no mark on the peak, and the reload only brings use back to 60000.
    EXPECT_EQ(3u * 20000u, peak);
}

TEST_F(AudioTest, InitRulesAndInjectedFailures)
{
    EXPECT_FALSE(FSOUND_Init(MIX_RATE, CHANNELS, 0)); // already running
    // Output can be chosen only while the kit is down; the same call succeeds after Close.
    EXPECT_FALSE(FSOUND_SetOutput(FSOUND_OUTPUT_DEFAULT));
    FSOUND_SAMPLE* closed = Load(Constant(32000, 10, 1));
    FSOUND_Close();
    FSOUND_Sample_Free(closed); // freed by Close already
    EXPECT_EQ(-1, FSOUND_PlaySoundEx(FSOUND_FREE, closed, nullptr, FALSE));
    EXPECT_EQ(nullptr, Load(Constant(32000, 10, 1)));
    EXPECT_EQ("the kit is not initialised", AudioControlGetLastError());
    EXPECT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_DEFAULT));
    EXPECT_FALSE(FSOUND_SetOutput(3));
    EXPECT_TRUE(FSOUND_SetDriver(FSOUND_DRIVER_DEFAULT));
    AudioControlFailInits(1);
    EXPECT_FALSE(FSOUND_Init(MIX_RATE, CHANNELS, FSOUND_INIT_FLAG_100));
    EXPECT_TRUE(FSOUND_Init(MIX_RATE, CHANNELS, FSOUND_INIT_FLAG_100));
    // The count of Init calls runs on through Close; the fixture's reset is what cleared it.
    const AudioControlState st = AudioControlGetState();
    EXPECT_EQ(FSOUND_INIT_FLAG_100, st.initFlags);
    EXPECT_EQ(4, st.initCalls); // the fixture's, the refused second one, the injected failure, this one
    EXPECT_FALSE(FSOUND_Init(MIX_RATE, 0, 0));
}

TEST_F(AudioTest, WavOutputHoldsTheMixAtChannelAndMasterVolume)
{
    char path[] = "/tmp/qro_audio_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // mkstemp has created the file under a unique name; the descriptor is not needed, as the kit
    // opens the path itself.
    close(fd);
    ASSERT_TRUE(AudioControlSetWavOutput(path));
    // 1600 frames of a constant: full volume, then channel volume 127, then master 51 as well.
    const int h = FSOUND_PlaySoundEx(FSOUND_FREE, Load(Constant(32000, 1000, 10000, true)), nullptr, FALSE);
    // A twentieth of a second is 1600 frames. FSOUND_Update is not called here: the expected
    // values hold only if each setter first mixes the elapsed time at the old level.
    OSControlAdvanceTime(OS_TIMER_CLOCK / 20);
    FSOUND_SetVolume(h, 127);
    OSControlAdvanceTime(OS_TIMER_CLOCK / 20);
    FSOUND_SetSFXMasterVolume(51);
    OSControlAdvanceTime(OS_TIMER_CLOCK / 20);
    FSOUND_SetPaused(h, TRUE);
    OSControlAdvanceTime(OS_TIMER_CLOCK / 20);
    FSOUND_Close();

    std::ifstream in(path, std::ios::binary);
    const std::vector<u8> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed before the assertions, so a failing test leaves no file behind.
    std::remove(path);
    // A 44-byte header, then 4 bytes per stereo frame for four stretches of 1600 frames. The
    // paused stretch is written too, as silence.
    ASSERT_EQ(44u + 4u * 6400u, wav.size());
    EXPECT_EQ(0, std::memcmp(wav.data(), "RIFF", 4));
    // Reads the left half of a frame, low byte first: frame 1600 lies at bytes 6444 and 6445.
    auto left = [&wav](size_t frame)
    { return static_cast<s16>(wav[44 + 4 * frame] | (wav[45 + 4 * frame] << 8)); };
    EXPECT_EQ(10000, left(0));
    EXPECT_EQ(10000 * 127 / 255, left(1600));
    // The volumes multiply and the fraction is dropped: 10000 becomes 4980 at channel volume 127
    // and 996 with master 51 as well.
    EXPECT_EQ(10000 * 127 * 51 / (255 * 255), left(3200));
    EXPECT_EQ(0, left(4800));
}

TEST_F(AudioTest, FullScaleNeighboursInterpolateWithinRange)
{
    char path[] = "/tmp/qro_audio_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(AudioControlSetWavOutput(path));
    // The loudest square wave, played at 3/4 of its rate: every output frame lies between two
    // full-scale neighbours, at fractions of 0, 1/4, 1/2 and 3/4.
    AudioControlBankSample square;
    square.rate = MIX_RATE;
    square.loop = true;
    for (int i = 0; i < 64; ++i)
        square.frames.push_back(i % 2 ? 32767 : -32768);
    const int h = FSOUND_PlaySoundEx(FSOUND_FREE, Load(square), nullptr, FALSE);
    ASSERT_GE(h, 0);
    // 24000 over 32000 moves 0.75 sample frames per output frame: 0, 0.75, 1.5, 2.25, 3 and so on.
    ASSERT_TRUE(FSOUND_SetFrequency(h, MIX_RATE * 3 / 4));
    OSControlAdvanceTime(OS_TIMER_CLOCK / 100);
    FSOUND_Close();

    std::ifstream in(path, std::ios::binary);
    const std::vector<u8> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path);
    ASSERT_GE(wav.size(), 44u + 4u * 8u);
    auto left = [&wav](size_t frame)
    { return static_cast<s16>(wav[44 + 4 * frame] | (wav[45 + 4 * frame] << 8)); };
    // Linear interpolation from the earlier neighbour, rounded down.
    const s16 expected[8] = {-32768, 16383, -1, -16385, 32767, -16385, -1, 16383};
    for (size_t frame = 0; frame < 8; ++frame)
        EXPECT_EQ(expected[frame], left(frame)) << "frame " << frame;
}
} // namespace
