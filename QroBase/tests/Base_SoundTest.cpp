/*
 * Exercises sound resources and the Base::Sound objects that play them, from creation through
 * loading and playback to unloading. Loading and unloading are requests that take effect when
 * EndFrame() runs the loader, so the tests check the state on both sides of that call. Results are
 * read back from the audio control state, and the messages expected from failures are compared
 * with the recorded assertions.
 */
#include "Base_AudioTestSupport.h"

#include "Base_SoundResource.h"
#include "Base_WiiMemory.h"

#include "OgreException.h"
#include "OgreResourceGroupManager.h"

using Base::AudioManager;

namespace AudioTest
{
namespace
{
class SoundTest : public AudioFixture
{
protected:
    // Creates the resource without loading it: not manual, no manual loader. Names must be unique
    // within a test, hence t0 to t8 below.
    Ogre::ResourcePtr Create(const char* name, const Ogre::NameValuePairList* params)
    {
        return m_resources->createResource(name, GROUP, false, nullptr, params);
    }
};

TEST_F(SoundTest, SubtypeChoosesTheSoundType)
{
    struct Case
    {
        const char* name;
        const char* subtype; // null: no parameter
        AudioManager::SoundType type;
    };
    const Case cases[] = {
        {"t0.fsb", nullptr, AudioManager::ST_SOUNDEFFECT},
        {"t1.fsb", "Soundeffect", AudioManager::ST_SOUNDEFFECT},
        {"t2.fsb", "Music", AudioManager::ST_MUSIC},
        {"t3.fsb", "Jingle", AudioManager::ST_JINGLE},
        {"t4.fsb", "Ambient", AudioManager::ST_AMBIENT},
        {"t5.fsb", "AmbientEffect", AudioManager::ST_AMBIENTEFFECT},
        {"t6.fsb", "Speech", AudioManager::ST_SPEECH},
    };
    for (const Case& c : cases)
    {
        Ogre::NameValuePairList params;
        if (c.subtype)
            params["Subtype"] = c.subtype;
        // Without a subtype a null list is passed, not an empty one, so the null path is covered
        // too.
        Ogre::ResourcePtr r = Create(c.name, c.subtype ? &params : nullptr);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(c.type, static_cast<Base::SoundResource*>(r.get())->GetType()) << c.name;
    }
    EXPECT_EQ(AudioManager::ST_SOUNDEFFECT,
              static_cast<Base::SoundResource*>(Create("t7.fsb", nullptr).get())->GetType());

    // Subtypes are matched with case: "music" is not "Music". The refusal must also leave no
    // half-made resource registered under the name.
    Ogre::NameValuePairList wrongCase{{"Subtype", "music"}};
    EXPECT_THROW(Create("t8.fsb", &wrongCase), Ogre::InvalidParametersException);
    EXPECT_FALSE(m_resources->resourceExists("t8.fsb", GROUP));
    ExpectReports(*m_asserts, {"Unhandled sound subtype!"});
}

TEST_F(SoundTest, LoadsInTheBackgroundWithoutKeepingTheFileBuffer)
{
    Base::WiiMemory::Initialize();
    // Measured before Init() so that the comparison after loading shows whether the file buffer
    // went back to the heap.
    const unsigned long freeBefore = Base::WiiMemory::GetTotalHeapFree(Base::WiiMemory::HEAP_MEM2);
    ScopedSound s;
    s.sound.Init(&m_audio, AudioManager::ST_SOUNDEFFECT, "sfx.fsb", GROUP, 0);
    EXPECT_FALSE(s.sound.IsLoaded());
    EXPECT_EQ(0, AudioControlGetState().loadedSamples);
    EndFrame(); // the loader serves the request
    EXPECT_TRUE(s.sound.IsLoaded());
    EXPECT_TRUE(s.sound.GetResource()->GetSample());
    EXPECT_EQ(1, AudioControlGetState().loadedSamples);
    EXPECT_EQ(freeBefore, Base::WiiMemory::GetTotalHeapFree(Base::WiiMemory::HEAP_MEM2));
    EXPECT_EQ(unsigned(RATE), m_audio.GetCurrentMemUsage());

    // Quit() only asks for the unload; the sample and its memory count go at the next EndFrame().
    s.sound.Quit(0);
    EXPECT_FALSE(s.sound.IsUnloaded());
    EndFrame();
    EXPECT_TRUE(s.sound.IsUnloaded());
    EXPECT_EQ(0, AudioControlGetState().loadedSamples);
    EXPECT_EQ(0u, m_audio.GetCurrentMemUsage());
    EXPECT_EQ(0u, m_asserts->Count());
}

TEST_F(SoundTest, PlayOnceUntilReset)
{
    ScopedSound s;
    Load(s, AudioManager::ST_SOUNDEFFECT, "sfx.fsb");
    EXPECT_NE(-1, s.sound.PlayOnce());
    // The refused call must not open a channel either, so the count stays at 1 until ResetOnce()
    // allows a second start.
    EXPECT_EQ(-1, s.sound.PlayOnce());
    EXPECT_EQ(1u, AudioControlGetChannels().size());
    s.sound.ResetOnce();
    EXPECT_NE(-1, s.sound.PlayOnce());
    EXPECT_EQ(2u, AudioControlGetChannels().size());
}

TEST_F(SoundTest, StopPauseResumeAndTheHandle)
{
    ScopedSound s;
    Load(s, AudioManager::ST_SOUNDEFFECT, "sfx.fsb");
    // With the argument 1 the channel starts paused and waits for Resume().
    int h = s.sound.Play(1);
    EXPECT_TRUE(Paused(h));
    s.sound.Resume(h);
    EXPECT_FALSE(Paused(h));
    // Stop() overwrites the handle it is given with -1, so a copy is needed to ask about the old
    // channel.
    const int kept = h;
    s.sound.Stop(&h);
    EXPECT_EQ(-1, h);
    EXPECT_FALSE(s.sound.IsPlaying(kept));
}

TEST_F(SoundTest, RefusedBankFailsWithoutACrash)
{
    ScopedSound broken;
    Load(broken, AudioManager::ST_SOUNDEFFECT, "broken.fsb");
    EXPECT_FALSE(broken.sound.GetResource()->GetSample());
    EXPECT_EQ(-1, broken.sound.Play());
    EXPECT_EQ(0.0f, broken.sound.GetLengthSeconds());
    EXPECT_TRUE(AudioControlGetChannels().empty());
    // One message comes from loading and one from Play(); asking for the length adds none.
    ExpectReports(*m_asserts, {"FSOUND_Sample_Load(broken.fsb) Failed!", "FSOUND_PlaySound() Failed!"});
}

TEST_F(SoundTest, DestroyingALoadedSoundIsReported)
{
    {
        // A plain Base::Sound goes out of scope here without Quit(), and its destructor makes the
        // report. The inner block ends its life before the check.
        Base::Sound s;
        s.Init(&m_audio, AudioManager::ST_SOUNDEFFECT, "sfx.fsb", GROUP, 1);
    }
    ExpectReports(*m_asserts, {"Resource not unloaded! Forgot to call Quit()?"});
}
} // namespace
} // namespace AudioTest
