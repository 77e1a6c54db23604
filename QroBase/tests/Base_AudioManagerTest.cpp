/*
 * Plays Base::Sound objects through an AudioManager and checks the result on the audio kit's
 * channels: volume, pause state, frequency. In the fixture tests Load() brings in a bank, Play()
 * returns a channel handle or -1, and m_audio.Update() moves the fades on by the seconds it is
 * given. The expected numbers rest on the fixture's 0.2 s music fade and a kit volume range of 0
 * to 255.
 */
#include "Base_AudioTestSupport.h"

#include "Base_SoundResource.h"

#include "os/os_control.h"

using Base::AudioManager;

namespace AudioTest
{
namespace
{
class AudioManagerTest : public AudioFixture
{
};

// Music fades of 0.2 s run in steps of 0.1 s, so the first step lands on int(255 * 0.5) = 127, the
// second on the end value, and the third drops the fade. Starting b adds a fade-out for a beside
// b's own fade-in. b is the current music from Play() on, not from the end of the cross-fade.
TEST_F(AudioManagerTest, MusicCrossFadesIntoTheNextAndStopsTheOld)
{
    ScopedSound a, b;
    Load(a, AudioManager::ST_MUSIC, "music_a.fsb");
    Load(b, AudioManager::ST_MUSIC, "music_b.fsb");
    const int ha = a.sound.Play();
    ASSERT_NE(-1, ha);
    EXPECT_FALSE(Paused(ha)); // unpaused by its fade-in, at volume 0
    EXPECT_EQ(0, Volume(ha));
    m_audio.Update(0.1f);
    EXPECT_EQ(127, Volume(ha));
    m_audio.Update(0.1f);
    m_audio.Update(0.1f);
    EXPECT_EQ(255, Volume(ha));
    EXPECT_EQ(0u, m_audio.GetNumActiveFades());

    const int hb = b.sound.Play();
    EXPECT_EQ(hb, m_audio.GetCurrentMusicHandle());
    m_audio.Update(0.1f);
    EXPECT_EQ(127, Volume(ha));
    EXPECT_EQ(127, Volume(hb));
    m_audio.Update(0.1f); // elapsed equals the fade time: end values, not yet finished
    EXPECT_EQ(0, Volume(ha));
    EXPECT_EQ(255, Volume(hb));
    EXPECT_TRUE(m_audio.IsPlaying(ha));
    m_audio.Update(0.1f);
    EXPECT_FALSE(m_audio.IsPlaying(ha));
    EXPECT_TRUE(m_audio.IsPlaying(hb));
    EXPECT_EQ(0u, m_audio.GetNumActiveFades());

    // Stop() overwrites the handle it is pointed to with -1, hence the copy of ha.
    int old = ha;
    b.sound.Stop(&old); // not the current music: left alone
    EXPECT_EQ(-1, old);
    EXPECT_EQ(hb, m_audio.GetCurrentMusicHandle());
    EXPECT_EQ(0u, m_audio.GetNumActiveFades());
}

TEST_F(AudioManagerTest, ZeroMusicFadeTimeStartsAtFullVolumeAndStopsAtOnce)
{
    m_audio.SetDefaultMusicFadeTime(0.0f);
    ScopedSound a;
    Load(a, AudioManager::ST_MUSIC, "music_a.fsb");
    int h = a.sound.Play();
    EXPECT_FALSE(Paused(h));
    EXPECT_EQ(255, Volume(h));
    const int kept = h;
    a.sound.Stop(&h);
    // A stopped music must not play on silently.
    EXPECT_FALSE(m_audio.IsPlaying(kept));
    EXPECT_EQ(-1, m_audio.GetCurrentMusicHandle());
}

// Ambience changes without a cross-fade: starting b ends a's channel within Play(), with no
// Update() in between. A Stop() with an outdated handle, such as ha once b has taken over, must
// leave the current ambience playing.
TEST_F(AudioManagerTest, OneAmbienceAtATime)
{
    ScopedSound a, b;
    Load(a, AudioManager::ST_AMBIENT, "amb_a.fsb");
    Load(b, AudioManager::ST_AMBIENT, "amb_b.fsb");
    const int ha = a.sound.Play();
    const int hb = b.sound.Play();
    EXPECT_FALSE(m_audio.IsPlaying(ha));
    EXPECT_TRUE(m_audio.IsPlaying(hb));
    EXPECT_EQ(hb, m_audio.GetCurrentAmbientHandle());
    int stale = ha;
    a.sound.Stop(&stale); // not the current ambience
    EXPECT_TRUE(m_audio.IsPlaying(hb));
    int current = hb;
    b.sound.Stop(&current);
    EXPECT_FALSE(m_audio.IsPlaying(hb));
    EXPECT_EQ(-1, m_audio.GetCurrentAmbientHandle());
}

TEST_F(AudioManagerTest, FadeEndsInTheFirstUpdatePastItsTime)
{
    ScopedSound s;
    Load(s, AudioManager::ST_SOUNDEFFECT, "sfx.fsb");
    const int h = s.sound.Play();
    // A fade over 1 s from full volume to 0. At 0.5 s the kit gets int(255 * 0.5) = 127, at 1.0 s
    // it gets 0 with the channel still held, and the update that reaches 1.5 s frees both channel
    // and fade.
    s.sound.FadeAndStop(h, 1.0f, 1.0f, 0.0f);
    m_audio.Update(0.5f);
    EXPECT_EQ(127, Volume(h));
    m_audio.Update(0.5f);
    EXPECT_EQ(0, Volume(h));
    EXPECT_EQ(1u, m_audio.GetNumActiveFades());
    m_audio.Update(0.5f);
    EXPECT_FALSE(m_audio.IsPlaying(h));
    EXPECT_EQ(0u, m_audio.GetNumActiveFades());
}

TEST_F(AudioManagerTest, FullFadePoolAppliesTheEndAtOnce)
{
    ScopedSound s;
    Load(s, AudioManager::ST_SOUNDEFFECT, "sfx.fsb");
    const int kept = s.sound.Play();
    const int stopped = s.sound.Play();
    for (int i = 0; i < AudioManager::NUM_FADES; ++i)
        m_audio.StartFade(&s.sound, kept, 10.0f, 1.0f, 0.5f, 0);
    EXPECT_EQ(size_t(AudioManager::NUM_FADES), m_audio.GetNumActiveFades());
    // With no free entry the fade-out cannot run over its 10 s, so the channel is stopped inside
    // the call. A full pool counts as a normal case and raises no assertion.
    s.sound.FadeAndStop(stopped, 10.0f, 1.0f, 0.25f);
    EXPECT_FALSE(m_audio.IsPlaying(stopped));
    EXPECT_EQ(size_t(AudioManager::NUM_FADES), m_audio.GetNumActiveFades());
    EXPECT_EQ(0u, m_asserts->Count());
}

// The kit volume is 255 * type factor * sound volume with the fraction cut off: 255 * 0.25 * 0.5 =
// 31.875 gives 31, and 255 * 2.0 * 1.0 = 510 ends at 255. The end of a fade and a direct
// SetVolume() must arrive at the same value.
TEST_F(AudioManagerTest, TypeFactorsScaleKitVolumes)
{
    struct Case
    {
        AudioManager::SoundType type;
        const char* bank;
        float factor;
        float volume;
        int kit;
    };
    const Case cases[] = {
        {AudioManager::ST_SPEECH, "speech.fsb", 0.5f, 1.0f, 127},
        {AudioManager::ST_SOUNDEFFECT, "sfx.fsb", 0.25f, 0.5f, 31},
        {AudioManager::ST_AMBIENTEFFECT, "ambfx.fsb", 1.0f, 0.4f, 102},
        {AudioManager::ST_SPEECH, "speech.fsb", 2.0f, 1.0f, 255}, // clamped by the kit
    };
    for (const Case& c : cases)
    {
        ScopedSound s;
        Load(s, c.type, c.bank);
        m_audio.SetTypeVolume(c.type, c.factor);
        const int h = s.sound.Play();
        EXPECT_EQ(std::min(255, int(255 * c.factor)), Volume(h)) << c.bank;
        m_audio.StartFade(&s.sound, h, 1.0f, 0.0f, c.volume, 0);
        m_audio.Update(2.0f);
        EXPECT_EQ(c.kit, Volume(h)) << c.bank;
        s.sound.SetVolume(h, c.volume);
        EXPECT_EQ(c.kit, Volume(h)) << c.bank;
        m_audio.SetTypeVolume(c.type, 1.0f);
    }
}

// Pausing is counted: two PauseAll() calls need two ResumeAll() calls before the channels run. A
// surplus ResumeAll() must not push the count below zero, or the PauseAll() after it would leave
// h1 playing.
TEST_F(AudioManagerTest, PauseAllNests)
{
    ScopedSound s;
    Load(s, AudioManager::ST_SOUNDEFFECT, "sfx.fsb");
    const int h1 = s.sound.Play();
    const int h2 = s.sound.Play();
    m_audio.PauseAll();
    m_audio.PauseAll();
    m_audio.ResumeAll();
    EXPECT_TRUE(Paused(h1));
    EXPECT_TRUE(Paused(h2));
    m_audio.ResumeAll();
    EXPECT_FALSE(Paused(h1));
    EXPECT_FALSE(Paused(h2));

    m_audio.ResumeAll(); // unmatched: reported, and the nesting stays sound
    ExpectReports(*m_asserts, {"ResumeAll() has been called more often than PauseAll()!"});
    m_audio.PauseAll();
    EXPECT_TRUE(Paused(h1));
    m_audio.ResumeAll();
    EXPECT_FALSE(Paused(h1));
}

TEST_F(AudioManagerTest, QuittingTheCurrentMusicOrAmbienceForgetsIt)
{
    ScopedSound a;
    Load(a, AudioManager::ST_MUSIC, "music_a.fsb");
    const int h = a.sound.Play();
    EXPECT_EQ(1u, m_audio.GetNumActiveFades());
    // Play() has just started the fade-in, so Quit() arrives while a fade still refers to this
    // sound. It has to drop the fade, the current handle and the channel together.
    a.sound.Quit(1);
    EXPECT_EQ(0u, m_audio.GetNumActiveFades());
    EXPECT_EQ(-1, m_audio.GetCurrentMusicHandle());
    EXPECT_FALSE(m_audio.IsPlaying(h));
    // A later music does not try to fade out the quit one.
    ScopedSound b;
    Load(b, AudioManager::ST_MUSIC, "music_b.fsb");
    EXPECT_NE(-1, b.sound.Play());
    EXPECT_EQ(1u, m_audio.GetNumActiveFades());

    ScopedSound amb;
    Load(amb, AudioManager::ST_AMBIENT, "amb_a.fsb");
    const int ha = amb.sound.Play();
    amb.sound.Quit(1);
    EXPECT_EQ(-1, m_audio.GetCurrentAmbientHandle());
    EXPECT_FALSE(m_audio.IsPlaying(ha));
}

TEST_F(AudioManagerTest, SpeedLengthAndMemory)
{
    const unsigned int before = m_audio.GetCurrentMemUsage();
    ScopedSound s;
    Load(s, AudioManager::ST_SOUNDEFFECT, "sfx.fsb");
    EXPECT_EQ(before + RATE, m_audio.GetCurrentMemUsage()); // 0.5 s of 16-bit mono
    EXPECT_FLOAT_EQ(0.5f, s.sound.GetLengthSeconds());
    const int h = s.sound.Play();
    s.sound.SetSpeed(h, 1.5f);
    AudioControlChannel c;
    ASSERT_TRUE(AudioControlGetChannel(h, &c));
    EXPECT_EQ(int(RATE * 1.5f), c.frequency);
    OSControlAdvanceTime(OS_TIMER_CLOCK);
    EXPECT_FALSE(s.sound.IsPlaying(h));
    s.sound.SetSpeed(h, 2.0f); // not playing: left alone, no failure
    m_audio.SetMasterVolume(100);
    EXPECT_EQ(100, m_audio.GetMasterVolume());
    EXPECT_GE(m_audio.GetMaxMemUsage(), m_audio.GetCurrentMemUsage());
}

TEST_F(AudioManagerTest, JinglesAndUnplayableSoundsStartNothing)
{
    ScopedSound jingle, broken;
    Load(jingle, AudioManager::ST_JINGLE, "music_b.fsb");
    EXPECT_EQ(-1, jingle.sound.Play());
    ExpectReports(*m_asserts, {"No jingles allowed anymore!"});
    m_asserts->Clear();
    // Load() asserts IsLoaded(), so a sound whose bank the kit refused still counts as loaded. The
    // failure shows at Play(), which returns -1 and leaves no music handle, fade or channel
    // behind.
    Load(broken, AudioManager::ST_MUSIC, "broken.fsb"); // refused by the kit, reported
    EXPECT_EQ(-1, broken.sound.Play());
    EXPECT_EQ(-1, m_audio.GetCurrentMusicHandle());
    EXPECT_EQ(0u, m_audio.GetNumActiveFades());
    EXPECT_TRUE(AudioControlGetChannels().empty());
}

// Stands outside the fixture, whose SetUp() would already have initialised a manager. With one
// failure armed the second attempt succeeds, hence two init calls, and Quit() returns the memory
// block Init() was given. With two armed the retry fails as well, and Init() reports it and
// returns with the kit down.
TEST(AudioManagerInitTest, RetriesWithTheDefaultsAndHandsTheBlockBack)
{
    OSControlReset();
    AudioControlReset();
    Sys::DebugControl::ScopedAssertionRecorder asserts;
    std::vector<unsigned char> block(1024);
    {
        AudioManager audio;
        AudioControlFailInits(1);
        audio.Init(32000, 32, 1, block.data(), int(block.size()));
        const AudioControlState st = AudioControlGetState();
        EXPECT_TRUE(st.initialised);
        EXPECT_EQ(2, st.initCalls);
        EXPECT_EQ(FSOUND_INIT_FLAG_100, st.initFlags);
        EXPECT_EQ(32, st.numChannels);
        EXPECT_EQ(block.data(), st.pool);
        EXPECT_EQ(0u, asserts.Count());
        EXPECT_EQ(block.data(), static_cast<unsigned char*>(audio.Quit()));
        EXPECT_FALSE(AudioControlGetState().initialised);
    }
    {
        AudioManager audio;
        AudioControlFailInits(2);
        audio.Init(32000, 32, 0, block.data(), int(block.size()));
        ExpectReports(asserts, {"2nd FSOUND_Init() Failed! Something is really wrong here!"});
        EXPECT_FALSE(AudioControlGetState().initialised);
        audio.Quit();
    }
    AudioControlReset();
}
} // namespace
} // namespace AudioTest
