/*
 * Drives the options screen frame by frame with a scripted movie and a recording save game, and
 * checks what its volume sliders do to the audio manager and the saved options. A test enters the
 * screen, raises the movie's calls by name, runs a frame so that the screen's Update and the audio
 * manager follow, and then reads the results. Slider calls change the screen's working volumes and
 * play a sample; "engarde" stores and saves them, while "discuss" drops them. Either way the
 * screen counts as done only after its closing work, so tests run on to IsDone before they look at
 * the final state.
 */
#include "Game_ScreenOptions.h"

#include "Game_ScreenTestSupport.h"

#include "movie/movie_control.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Base::AudioManager;
using Game::Options;
using Game::ScreenOptions;
using GameGuiTest::Call;
using GameScreenTest::ScreenFixture;

const char* const OPTIONS_MOVIE = "GUI_Optionsmenue.gfx";

class ScreenOptionsTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because it starts the audio manager. The volumes are then
        // written and applied, so the type volumes agree with the saved ones before a screen
        // opens. Four different values make a mix-up of groups visible.
        ScreenFixture::SetUp();
        float* saved = m_options.GetSaveData().volumeGroups;
        saved[Options::VG_MUSIC] = 0.4f;
        saved[Options::VG_EFFECT] = 0.9f;
        saved[Options::VG_AMBIENT] = 0.7f;
        saved[Options::VG_VOICE] = 1.0f;
        Game::Core::ApplyAudioOptions(m_options, m_audio);
        m_audio.SetMasterVolume(255);
    }
    void TearDown() override
    {
        // The screen, its movie and its samples go before the base TearDown, which quits the audio
        // manager and unloads the audio resources. A test that stopped halfway may leave any of
        // them loaded, hence the checks.
        m_screen.Quit();
        if (!m_screen.GetGui().IsUnloaded())
            m_screen.GetGui().Unload();
        for (int g = 0; g < Options::VG_MAX; ++g)
        {
            Base::Sound& sample = m_screen.GetSample(static_cast<Options::VolumeGroup>(g));
            if (!sample.IsUnloaded())
                sample.Quit(1);
        }
        ScreenFixture::TearDown();
    }

    void Update() { m_screen.Update(); }
    void Enter()
    {
        m_screen.Init();
        ASSERT_TRUE(FramesUntil([this] { Update(); },
                                [this] { return m_screen.GetCurrentState() == ScreenOptions::S_RUNNING; }));
    }
    bool RunToDone()
    {
        // Twice the default limit of frames, two seconds at 60 frames a second, as leaving may
        // wait for a sample to fade.
        return FramesUntil([this] { Update(); }, [this] { return m_screen.IsDone(); }, 120);
    }
    std::vector<float> Saved() const
    {
        const float* v = m_options.GetSaveData().volumeGroups;
        return std::vector<float>(v, v + Options::VG_MAX);
    }
    // -1 means that the handle has no channel, which keeps a finished sound apart from one playing
    // at volume 0.
    static int ChannelVolume(int handle)
    {
        AudioControlChannel channel;
        return AudioControlGetChannel(handle, &channel) ? channel.volume : -1;
    }
    // Four groups cover six sound types: music also sets jingles, and ambient also sets ambient
    // effects.
    void ExpectTypeVolumesSaved()
    {
        const float* v = m_options.GetSaveData().volumeGroups;
        EXPECT_FLOAT_EQ(v[Options::VG_MUSIC], m_audio.GetTypeVolume(AudioManager::ST_MUSIC));
        EXPECT_FLOAT_EQ(v[Options::VG_MUSIC], m_audio.GetTypeVolume(AudioManager::ST_JINGLE));
        EXPECT_FLOAT_EQ(v[Options::VG_EFFECT], m_audio.GetTypeVolume(AudioManager::ST_SOUNDEFFECT));
        EXPECT_FLOAT_EQ(v[Options::VG_AMBIENT], m_audio.GetTypeVolume(AudioManager::ST_AMBIENT));
        EXPECT_FLOAT_EQ(v[Options::VG_AMBIENT], m_audio.GetTypeVolume(AudioManager::ST_AMBIENTEFFECT));
        EXPECT_FLOAT_EQ(v[Options::VG_VOICE], m_audio.GetTypeVolume(AudioManager::ST_SPEECH));
    }

    ScreenOptions m_screen;
};

TEST_F(ScreenOptionsTest, SoundFadesToExactlyNothingWhileLoadingAndComesBackOnTheScreen)
{
    for (int master : {255, 200, 0})
    {
        m_audio.SetMasterVolume(master);
        // A value other than 0 shows both changes: the screen sets the default to 0 while it is
        // open, and it is back after Quit.
        m_audio.SetDefaultMusicFadeTime(1.5f);
        m_screen.Init();
        std::vector<int> fade;
        // The limit ends the loop if the screen never gets to run; the assertion after it then
        // reports that.
        while (m_screen.GetCurrentState() != ScreenOptions::S_RUNNING && fade.size() < 60)
        {
            Frame([this] { Update(); });
            fade.push_back(m_audio.GetMasterVolume());
        }
        ASSERT_EQ(ScreenOptions::S_RUNNING, m_screen.GetCurrentState()) << master;
        // Down over half a second: the screen runs in the frame the fade reaches 0, and the
        // master volume is back.
        EXPECT_EQ(master, fade.back());
        // 255 / 8.5 gives 30 frames. From 200 a step is about 6.67, not a whole number, so one
        // frame of tolerance is left.
        if (master == 255)
            EXPECT_EQ(31u, fade.size()); // the entering frame, then 8.5 a frame
        else if (master)
            EXPECT_NEAR(31.0, double(fade.size()), 1.0);
        else
            EXPECT_GT(6u, fade.size()); // as soon as movie and samples are loaded
        // The last entry is left out because the volume is already restored there. Master 0 is
        // skipped, having nothing to fall from.
        for (size_t i = 1; master && i + 1 < fade.size(); ++i)
            EXPECT_LT(fade[i], fade[i - 1]) << master;
        EXPECT_EQ(0.0f, m_audio.GetDefaultMusicFadeTime());
        // The saved volumes times ten, in the movie's order of effects, voice, music, ambient:
        // 0.9, 1.0, 0.4, 0.7. The tolerance covers the float values' rounding.
        const std::vector<Call> init = {{"_root.initScreen", {9.0, 10.0, 4.0, 7.0}}};
        ASSERT_EQ(1u, CallsOf("_root.initScreen").size());
        const Call call = CallsOf("_root.initScreen")[0];
        ASSERT_EQ(4u, call.args.size());
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(init[0].args[i].number, call.args[i].number, 1e-5) << i;

        // Leaving by "discuss" keeps the saved volumes for the next round, and clearing the
        // records lets that round again find a single "_root.initScreen".
        MovieControlRaiseCall(OPTIONS_MOVIE, "discuss", {});
        ASSERT_TRUE(RunToDone());
        m_screen.Quit();
        EXPECT_EQ(1.5f, m_audio.GetDefaultMusicFadeTime());
        MovieControlClearRecords();
    }
}

TEST_F(ScreenOptionsTest, DiscardKeepsAndAppliesTheSavedVolumesWithoutSaving)
{
    const std::vector<float> before = Saved();
    Enter();
    MovieControlRaiseCall(OPTIONS_MOVIE, "musikValue", {2.0});
    MovieControlRaiseCall(OPTIONS_MOVIE, "stimmenValue", {3.0});
    Frame([this] { Update(); });
    EXPECT_FLOAT_EQ(0.2f, m_screen.GetVolume(Options::VG_MUSIC));
    const int music = m_screen.GetSampleHandle(Options::VG_MUSIC);
    EXPECT_NE(-1, music);
    // Counted after the slider moves, so the difference below belongs to the discard alone.
    const int applied = m_screenServices.audioOptionsApplied;

    MovieControlRaiseCall(OPTIONS_MOVIE, "discuss", {});
    Frame([this] { Update(); });
    EXPECT_EQ(ScreenOptions::S_QUIT, m_screen.GetCurrentState());
    EXPECT_EQ(nullptr, m_screen.GetGui().GetMoveview());
    // The music sample fades out before the screen is done.
    EXPECT_FALSE(m_screen.IsDone());
    ASSERT_TRUE(RunToDone());
    EXPECT_EQ(-1, ChannelVolume(music));
    EXPECT_EQ(before, Saved());
    EXPECT_EQ(0, m_saveGame.saves);
    EXPECT_EQ(applied + 1, m_screenServices.audioOptionsApplied);
    ExpectTypeVolumesSaved();
}

TEST_F(ScreenOptionsTest, ConfirmStoresTheVolumesAndSavesEvenWithoutMovesAndWaitsForTheSave)
{
    const std::vector<float> before = Saved();
    // BeginSave now leaves the save unfinished until the test sets `finished` itself.
    m_saveGame.holdSaves = true;
    Enter();
    MovieControlRaiseCall(OPTIONS_MOVIE, "engarde", {});
    Frame([this] { Update(); });
    EXPECT_EQ(ScreenOptions::S_QUIT, m_screen.GetCurrentState());
    EXPECT_EQ(1, m_saveGame.saves);
    // Compared exactly: a volume that went to the slider and back unmoved must not pick up a
    // rounding error.
    EXPECT_EQ(before, Saved());
    for (int i = 0; i < 5; ++i)
        Frame([this] { Update(); });
    EXPECT_FALSE(m_screen.IsDone()); // the save runs
    m_saveGame.finished = true;
    EXPECT_TRUE(m_screen.IsDone());
    m_screen.Quit();

    // A second visit with moves: the new volumes are saved and applied.
    m_saveGame.holdSaves = false;
    Enter();
    // All three calls come before one frame, so the confirm has to store slider values raised just
    // ahead of it.
    MovieControlRaiseCall(OPTIONS_MOVIE, "effekteValue", {5.0});
    MovieControlRaiseCall(OPTIONS_MOVIE, "ambienceValue", {10.0});
    MovieControlRaiseCall(OPTIONS_MOVIE, "engarde", {});
    Frame([this] { Update(); });
    ASSERT_TRUE(RunToDone());
    EXPECT_EQ(2, m_saveGame.saves);
    EXPECT_EQ((std::vector<float>{0.4f, 0.5f, 1.0f, 1.0f}), Saved());
    ExpectTypeVolumesSaved();
}

TEST_F(ScreenOptionsTest, ASliderSetsItsSamplesVolumeWithoutRestartingIt)
{
    Enter();
    MovieControlRaiseCall(OPTIONS_MOVIE, "musikValue", {5.0});
    Frame([this] { Update(); });
    const int handle = m_screen.GetSampleHandle(Options::VG_MUSIC);
    ASSERT_NE(-1, handle);
    // Heard at exactly the slider's volume, whatever the saved music volume.
    EXPECT_EQ(127, ChannelVolume(handle));
    // Lets the sample move past its start; otherwise a restart could not be told from continued
    // play.
    for (int i = 0; i < 10; ++i)
        Frame([this] { Update(); });
    AudioControlChannel before;
    ASSERT_TRUE(AudioControlGetChannel(handle, &before));
    EXPECT_GT(before.positionFrames, 0u);

    MovieControlRaiseCall(OPTIONS_MOVIE, "musikValue", {8.0});
    Frame([this] { Update(); });
    EXPECT_EQ(handle, m_screen.GetSampleHandle(Options::VG_MUSIC));
    AudioControlChannel after;
    ASSERT_TRUE(AudioControlGetChannel(handle, &after));
    EXPECT_GE(after.positionFrames, before.positionFrames);
    // 0.8 * 255 = 204. The 127 above is 0.5 * 255 = 127.5 cut down; scaled by the saved 0.4 as
    // well it would have been 51.
    EXPECT_EQ(204, after.volume);
    EXPECT_FLOAT_EQ(0.8f, m_screen.GetVolume(Options::VG_MUSIC));
    // The other sounds keep the saved volumes meanwhile.
    ExpectTypeVolumesSaved();
    EXPECT_FLOAT_EQ(0.4f, m_options.GetSaveData().volumeGroups[Options::VG_MUSIC]);
}

TEST_F(ScreenOptionsTest, SliderCallsWithoutANumberAreIgnoredAndValuesStayOnTheSlider)
{
    Enter();
    // No argument, a digit as text, and a boolean: none is converted to a number, so no sample
    // starts and the volume stays at 0.9.
    const std::vector<std::vector<MovieValue>> refused = {{}, {"7"}, {true}};
    for (const std::vector<MovieValue>& args : refused)
        MovieControlRaiseCall(OPTIONS_MOVIE, "effekteValue", args);
    Frame([this] { Update(); });
    EXPECT_EQ(-1, m_screen.GetSampleHandle(Options::VG_EFFECT));
    EXPECT_FLOAT_EQ(0.9f, m_screen.GetVolume(Options::VG_EFFECT));

    struct Case
    {
        const char* call;
        Options::VolumeGroup group;
        double slider;
        float volume;
    };
    // Values beyond the slider end at its nearer end, so 25 gives 1.0 and -3 gives 0.0. NaN
    // compares false with every number, so it needs a defined result of its own: 0.0.
    const Case cases[] = {
        {"musikValue", Options::VG_MUSIC, 25.0, 1.0f},
        {"effekteValue", Options::VG_EFFECT, -3.0, 0.0f},
        {"ambienceValue", Options::VG_AMBIENT, std::numeric_limits<double>::quiet_NaN(), 0.0f},
        {"stimmenValue", Options::VG_VOICE, std::numeric_limits<double>::infinity(), 1.0f},
    };
    for (const Case& c : cases)
    {
        MovieControlRaiseCall(OPTIONS_MOVIE, c.call, {c.slider});
        Frame([this] { Update(); });
        EXPECT_FLOAT_EQ(c.volume, m_screen.GetVolume(c.group)) << c.call;
    }
    MovieControlRaiseCall(OPTIONS_MOVIE, "engarde", {});
    ASSERT_TRUE(RunToDone());
    EXPECT_EQ((std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}), Saved());
    // The record is one the next start accepts.
    std::vector<u8> bytes(Options::SaveData::SIZE);
    m_options.GetSaveData().Write(bytes.data());
    // Starts as a copy of the current data, so equal contents would prove nothing; the check is
    // that Read accepts the bytes.
    Options::SaveData read = m_options.GetSaveData();
    std::string error;
    EXPECT_TRUE(read.Read(bytes.data(), bytes.size(), &error)) << error;
}
} // namespace
