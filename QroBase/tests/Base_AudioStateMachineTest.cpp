/*
 * Builds voice-over selection files byte by byte, feeds them to an AudioStateMachine and watches
 * which comment it picks and how playback proceeds. A test calls Init(), then Step() frame by
 * frame with the signals raised in that frame; the machine loads a bank, plays it, unloads it and
 * is idle again. Loading and unloading depend on the background queue, which is served at the end
 * of Step(). To start a comment from unchanged signals again, ResetLastSignals() has to come
 * first.
 */
#include "Base_AudioStateMachine.h"
#include "Base_AudioTestSupport.h"

#include "os/os_control.h"

#include "OgreException.h"

#include <algorithm>
#include <cstring>

using Base::AudioManager;
using Base::AudioStateMachine;

namespace AudioTest
{
namespace
{
const char* const VO_GROUP = "AudioStateMachineTest";

struct AsmEntry
{
    std::vector<unsigned int> positive;
    std::vector<unsigned int> negative;
    u8 probability;
    std::vector<std::string> names;
};

// Lays out a record for each entry: 24 bytes of required signals, 24 bytes of forbidden ones, the
// name count at offset 48, the probability at 49, then 16 bytes per name. Signal n is bit n % 8 of
// byte n / 8, so a required 17 is bit 1 of byte 2, and a forbidden 100 is bit 4 of byte 24 + 12 =
// 36. An all-zero header ends the list.
std::vector<u8> MakeAsm(const std::vector<AsmEntry>& entries)
{
    std::vector<u8> out;
    for (const AsmEntry& e : entries)
    {
        std::vector<u8> header(52, 0);
        for (unsigned int n : e.positive)
            header[n / 8] |= u8(1u << (n % 8));
        for (unsigned int n : e.negative)
            header[24 + n / 8] |= u8(1u << (n % 8));
        header[48] = u8(e.names.size());
        header[49] = e.probability;
        header[51] = 0xEE; // overwritten at load
        out.insert(out.end(), header.begin(), header.end());
        for (const std::string& name : e.names)
        {
            std::vector<u8> field(16, 0);
            std::memcpy(field.data(), name.data(), std::min<size_t>(name.size(), 16));
            out.insert(out.end(), field.begin(), field.end());
        }
    }
    out.resize(out.size() + 52, 0); // terminating header
    return out;
}

std::vector<u8> Cut(std::vector<u8> bytes, size_t dropped)
{
    bytes.resize(bytes.size() - dropped);
    return bytes;
}

// Needs signals 1 and 17 and is blocked by 100, which spreads the bits over different bytes of the
// masks.
const AsmEntry MASKED{{1, 17}, {100}, 100, {"vo_mask"}};
const AsmEntry NEVER{{5}, {}, 0, {"vo_never"}};
const AsmEntry ALWAYS{{6}, {}, 100, {"vo_always"}};
const AsmEntry VARIED{{7}, {}, 100, {"vo_v0", "vo_v1", "vo_v2"}};
// Same condition as SECOND, so both are eligible together and the generator decides between them.
const AsmEntry FIRST{{20}, {}, 100, {"vo_q1"}};
const AsmEntry SECOND{{20}, {}, 100, {"vo_q2"}};

const char SIGNAL_NAMES[2][AudioStateMachine::SIGNAL_NAME_LENGTH] = {"S_ZERO", "S_ONE"};

class AudioStateMachineTest : public AudioFixture
{
protected:
    void SetUp() override
    {
        AudioFixture::SetUp();
        std::map<std::string, std::vector<u8>> files;
        for (const char* name :
             {"vo_mask", "vo_never", "vo_always", "vo_v0", "vo_v1", "vo_v2", "vo_q1", "vo_q2"})
            files[std::string(name) + ".fsb"] = Bank(0.1f, false);
        files["VoiceOver.asm"] = MakeAsm({MASKED, NEVER, ALWAYS, VARIED, FIRST, SECOND});
        // One entry makes 52 + 16 + 52 = 120 bytes. The damaged copies lose the terminator (68
        // bytes left), keep 48 bytes of it (116), break off within the name (60), announce 21
        // names, or hold a name without a terminating zero.
        const std::vector<u8> one = MakeAsm({ALWAYS});
        std::vector<u8> tooMany = one;
        tooMany[48] = 21;
        std::vector<u8> longName = one;
        std::memset(&longName[52], 'x', 16);
        files["no_terminator.asm"] = Cut(one, 52);
        files["short_terminator.asm"] = Cut(one, 4);
        files["cut_names.asm"] = Cut(one, 60);
        files["too_many.asm"] = tooMany;
        files["long_name.asm"] = longName;
        files["empty.asm"] = {};
        // 49 bytes reach just far enough to include the name count at offset 48, and that is
        // accepted as a terminator.
        files["terminator_only.asm"] = std::vector<u8>(49, 0);
        RequireGroup(VO_GROUP, files);
    }
    void TearDown() override
    {
        // Let a comment under way finish and unload before the sound goes.
        m_vo.Stop();
        for (int i = 0; i < 4 && m_vo.GetPlaybackState() != AudioStateMachine::PS_IDLE; ++i)
            Step();
        AudioFixture::TearDown();
    }

    void Init(const char* file = "VoiceOver.asm")
    {
        m_vo.Init(file, VO_GROUP, &m_audio, AudioManager::ST_SPEECH, VO_GROUP, SIGNAL_NAMES, 2);
    }
    // One game frame as the game core runs it.
    void Step(std::initializer_list<unsigned int> signals = {})
    {
        for (unsigned int n : signals)
            m_vo.SetSignal(n);
        OSControlAdvanceTime(OS_TIMER_CLOCK / 60);
        m_vo.Update();
        m_audio.Update(FIELD_SECONDS);
        EndFrame();
    }
    bool Loaded(const std::string& bank)
    {
        Ogre::ResourcePtr r = m_resources->getResourceByName(bank + ".fsb", VO_GROUP);
        return r && r->isLoaded();
    }
    // Steps until the comment in progress has played and gone; the bank that played.
    std::string PlayThrough()
    {
        std::string played;
        // The bank is looked up before each step because it is unloaded again by the time the loop
        // ends. It lasts 0.1 s, about six frames, so 60 steps are ample. The result stays empty if
        // nothing got to play.
        for (int i = 0; i < 60 && m_vo.GetPlaybackState() != AudioStateMachine::PS_IDLE; ++i)
        {
            if (m_vo.GetPlaybackState() == AudioStateMachine::PS_PLAYING)
            {
                for (const char* n : {"vo_v0", "vo_v1", "vo_v2", "vo_q1", "vo_q2", "vo_always", "vo_mask"})
                    if (Loaded(n))
                        played = n;
            }
            Step();
        }
        return played;
    }

    // As a member of the derived class it is destroyed before m_audio, whose address Init() passes
    // to it.
    AudioStateMachine m_vo;
};

// Signal 17 is missing in the first step and 100 blocks the second. The third passes, so signals
// raised in one frame do not linger into the next.
TEST_F(AudioStateMachineTest, MasksDecideAcrossSignalBytes)
{
    Init();
    Step({1});
    Step({1, 17, 100});
    EXPECT_EQ(AudioStateMachine::PS_IDLE, m_vo.GetPlaybackState());
    Step({1, 17});
    EXPECT_EQ(AudioStateMachine::PS_LOADING, m_vo.GetPlaybackState());
    EXPECT_EQ("vo_mask", PlayThrough());
}

TEST_F(AudioStateMachineTest, PlaybackRunsThroughItsStatesAndTheNextWaitsAFrame)
{
    Init();
    std::vector<AudioStateMachine::PlaybackState> states;
    for (int i = 0; i < 40; ++i)
    {
        // Makes signal 6 count as new in this frame, so a comment is due whenever the machine can
        // take one. PS_IDLE still shows up between two comments, since the frame that finishes
        // unloading starts nothing.
        m_vo.ResetLastSignals();
        Step({6});
        if (states.empty() || states.back() != m_vo.GetPlaybackState())
            states.push_back(m_vo.GetPlaybackState());
        EXPECT_EQ(m_vo.IsPlaying(), states.back() == AudioStateMachine::PS_LOADING ||
                                        states.back() == AudioStateMachine::PS_PLAYING);
    }
    const std::vector<AudioStateMachine::PlaybackState> cycle = {
        AudioStateMachine::PS_LOADING, AudioStateMachine::PS_PLAYING, AudioStateMachine::PS_UNLOADING,
        AudioStateMachine::PS_IDLE};
    ASSERT_GE(states.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(cycle[i % 4], states[i]) << i;
}

TEST_F(AudioStateMachineTest, UnchangedConditionsPlayOnce)
{
    Init();
    int loads = 0;
    for (int i = 0; i < 40; ++i)
    {
        const bool wasIdle = m_vo.GetPlaybackState() == AudioStateMachine::PS_IDLE;
        Step({6});
        loads += wasIdle && m_vo.GetPlaybackState() == AudioStateMachine::PS_LOADING;
    }
    EXPECT_EQ(1, loads);
    EXPECT_EQ(AudioStateMachine::PS_IDLE, m_vo.GetPlaybackState());
    m_vo.ResetLastSignals();
    Step({6});
    EXPECT_EQ(AudioStateMachine::PS_LOADING, m_vo.GetPlaybackState());
}

TEST_F(AudioStateMachineTest, ProbabilityAndChoiceFollowTheSeededGenerator)
{
    Init();
    for (int i = 0; i < 30; ++i)
    {
        m_vo.ResetLastSignals();
        Step({5}); // probability 0: only a draw of exactly 0 would pass
        ASSERT_EQ(AudioStateMachine::PS_IDLE, m_vo.GetPlaybackState());
    }
    for (u32 seed : {1u, 2u, 3u, 4u})
    {
        // Two eligible entries: one draw for each probability check, then the choice.
        OSSrand(seed);
        OSRand();
        OSRand();
        const std::string expected = OSRand() % 2 == 0 ? "vo_q1" : "vo_q2";
        // Seeded again so that the machine draws the same three numbers. One draw more or fewer
        // inside it would shift the choice.
        OSSrand(seed);
        m_vo.ResetLastSignals();
        Step({20});
        EXPECT_EQ(expected, PlayThrough()) << seed;
    }
}

// The order is shuffled once and then repeated: the first three plays hold each variation once,
// and plays four to six follow the same order, for example v2, v0, v1, v2, v0, v1.
TEST_F(AudioStateMachineTest, VariationsPlayInOneShuffledOrder)
{
    Init();
    std::vector<std::string> played;
    for (int i = 0; i < 6; ++i)
    {
        m_vo.ResetLastSignals();
        Step({7});
        played.push_back(PlayThrough());
    }
    std::vector<std::string> first(played.begin(), played.begin() + 3);
    std::sort(first.begin(), first.end());
    EXPECT_EQ((std::vector<std::string>{"vo_v0", "vo_v1", "vo_v2"}), first);
    EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + 3),
              std::vector<std::string>(played.begin() + 3, played.end()));
}

TEST_F(AudioStateMachineTest, LockDropsALoadingCommentAndHoldsTheNext)
{
    Init();
    Step({6});
    ASSERT_EQ(AudioStateMachine::PS_LOADING, m_vo.GetPlaybackState());
    // Locks are counted, so these two need two Unlock() calls. A load under way is left to
    // complete and its bank then goes unplayed, which is what PS_UNLOAD_AFTER_LOAD stands for.
    m_vo.Lock();
    m_vo.Lock();
    EXPECT_EQ(AudioStateMachine::PS_UNLOAD_AFTER_LOAD, m_vo.GetPlaybackState());
    EXPECT_FALSE(m_vo.IsPlaying());
    for (int i = 0; i < 5; ++i)
    {
        m_vo.ResetLastSignals();
        Step({6});
        EXPECT_TRUE(AudioControlGetChannels().empty()); // never played
    }
    EXPECT_EQ(AudioStateMachine::PS_IDLE, m_vo.GetPlaybackState());
    m_vo.Unlock();
    Step({6});
    EXPECT_EQ(AudioStateMachine::PS_IDLE, m_vo.GetPlaybackState());
    m_vo.Unlock();
    // Starts without ResetLastSignals(): conditions seen under the lock do not count as used up.
    Step({6});
    EXPECT_EQ(AudioStateMachine::PS_LOADING, m_vo.GetPlaybackState());
    Step();
    ASSERT_EQ(AudioStateMachine::PS_PLAYING, m_vo.GetPlaybackState());
    // The channel falls silent within Stop(), while the bank is still waiting to be unloaded.
    m_vo.Stop();
    EXPECT_EQ(AudioStateMachine::PS_UNLOADING, m_vo.GetPlaybackState());
    EXPECT_TRUE(AudioControlGetChannels().empty());
}

TEST_F(AudioStateMachineTest, MalformedSelectionFilesAreRefused)
{
    for (const char* file : {"no_terminator.asm", "short_terminator.asm", "cut_names.asm", "too_many.asm",
                             "long_name.asm", "empty.asm"})
    {
        // A new machine for each file. After the throw it must stay uninitialised and idle, and
        // take signals and updates without effect.
        AudioStateMachine vo;
        EXPECT_THROW(vo.Init(file, VO_GROUP, &m_audio, AudioManager::ST_SPEECH, VO_GROUP, SIGNAL_NAMES, 2),
                     Ogre::InvalidParametersException)
            << file;
        EXPECT_FALSE(vo.IsInitialized()) << file;
        vo.SetSignal(6);
        vo.Update();
        EXPECT_EQ(AudioStateMachine::PS_IDLE, vo.GetPlaybackState()) << file;
    }
    AudioStateMachine missing;
    EXPECT_THROW(
        missing.Init("absent.asm", VO_GROUP, &m_audio, AudioManager::ST_SPEECH, VO_GROUP, SIGNAL_NAMES, 2),
        Ogre::FileNotFoundException);
    Init("terminator_only.asm");
    EXPECT_TRUE(m_vo.IsInitialized());
    EXPECT_EQ(0u, m_vo.GetNumEntries());
}

TEST_F(AudioStateMachineTest, SignalsOutsideTheSetAndTheNameTableAreSafe)
{
    Init();
    EXPECT_EQ(6u, m_vo.GetNumEntries());
    // The first number past the range 0 to 191. It is reported and dropped, so the trace captured
    // below must not contain it.
    m_vo.SetSignal(AudioStateMachine::NUM_SIGNALS);
    ExpectReports(*m_asserts, {"Signal 192 out of range"});
    if (!Sys::DebugControl::kReportsEnabled)
        return;
    Sys::DebugControl::ScopedOutputCapture output;
    // Signal 1 has an entry in the two-name table; 150 is a valid signal but lies past the table
    // and is printed as a question mark.
    Step({1, 150});
    std::string all;
    for (const std::string& t : output.Texts())
        all += t;
    EXPECT_NE(std::string::npos, all.find("(001) S_ONE"));
    EXPECT_NE(std::string::npos, all.find("(150) ?"));
    EXPECT_EQ(std::string::npos, all.find("(192)"));
}
} // namespace
} // namespace AudioTest
