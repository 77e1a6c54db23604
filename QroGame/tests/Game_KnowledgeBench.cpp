#include "Game_KnowledgeBench.h"

#include "Game_CharacterTestSupport.h"
#include "Game_QuizGamePlayer.h"
#include "Game_QuizGameQuestionThenAnswer.h"
#include "Game_Tml.h"

#include "Base_SoundResource.h"

#include "audio/audio_control.h"

#include "OgreResourceGroupManager.h"
#include "OgreTextureManager.h"

#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace GameKnowledgeBench
{
bool KnowledgeBench::Start(Game::Options::MiniGames id, GameQuizBench::ShowSetup setup, const std::string& script)
{
    return Start(id, GameQuizBench::ShowOf(setup), script);
}

// Sends a reading of length about 4.8 (3.4 on two axes), then one of length 1 that ends the jolt.
// Unlike Buzz it has no frame lock, so a caller that runs every frame must limit it itself.
void KnowledgeBench::Shake(unsigned int remote)
{
    Remote(1, remote, "accel 3.4 3.4 0");
    Remote(2, remote, "accel 0 0 1");
}

bool KnowledgeBench::Start(Game::Options::MiniGames id, const GameQuizBench::BenchShow& setup,
                           const std::string& script)
{
    const Game::MiniGame::Descriptor* descriptor = Game::MiniGame::Descriptor::GetByID(id);
    if (!descriptor)
        return false;
    const std::string folder = GameTest::Disc::Root() + "/" + descriptor->GetResourceGroupLocation();
    const std::string group = descriptor->GetResourceGroupName();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The Ogre singleton can still hold the group from an earlier start of the same game, and
    // creating a group twice throws. With false the group stays out of the global pool, so its
    // resources are looked up by name and group together.
    if (!groups.resourceGroupExists(group))
    {
        groups.createResourceGroup(group, false);
        groups.addResourceLocation(folder, "FileSystem", group);
    }
    // The headless engine decodes no texture files: the game's pictures are manual textures,
    // marked as render targets, which the engine loads without reading a file. They are made before
    // the group's scripts are read, so a material naming a picture finds the stand-in.
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".psd")
            continue;
        Ogre::TexturePtr existing = textures.getByName(name, group);
        if (existing && existing->isManuallyLoaded())
            continue;
        if (existing)
            textures.remove(existing);
        Ogre::TexturePtr texture = Ogre::static_pointer_cast<Ogre::Texture>(textures.create(name, group, true));
        texture->setUsage(Ogre::TU_RENDERTARGET);
        texture->setWidth(64);
        texture->setHeight(64);
    }
    if (!groups.isResourceGroupInitialised(group))
        groups.initialiseResourceGroup(group);
    Configure(setup, script);
    Create(id);
    if (!m_game || !Load(300))
        return false;
    // Every popup that waits for a player is confirmed at once.
    m_driver->confirmEveryFrame = true;
    // Drops what the movie was told during loading, so Calls begins with play.
    MovieControlClearRecords();
    return true;
}

void KnowledgeBench::TearDown()
{
    if (m_quizSet)
    {
        // The game lets go of the set's files before the sample's come back.
        if (m_game && !m_game->IsUnloaded())
        {
            // EXPECT rather than ASSERT: a failed unload must not skip restoring the folder below.
            EXPECT_TRUE(Unload());
        }
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.removeResourceLocation(m_quizSet->Path(), "Quiz");
        groups.addResourceLocation(GameTest::Disc::Root() + "/Data/Quiz", "FileSystem", "Quiz");
        // Released last, because removing the location above still needs its path.
        m_quizSet.reset();
    }
    QuizBench::TearDown();
}

// Builds a full copy of the sample set in which only `file` differs, so the other databases stay
// readable. It returns void because ASSERT_TRUE needs that.
void KnowledgeBench::ReplaceDatabase(const std::string& file, const std::vector<QuestionDb::Record>& records)
{
    // A folder is indexed when it is added: its files are written first.
    m_quizSet.reset(new QroTest::TempFolder("knowledge-quiz-set"));
    const std::string sample = GameTest::Disc::Root() + "/Data/Quiz";
    for (const auto& entry : std::filesystem::directory_iterator(sample))
    {
        if (entry.path().filename() != file)
            std::filesystem::copy(entry.path(), *m_quizSet / entry.path().filename().string());
    }
    const std::vector<uint8_t> image = QuestionDb::Build(records);
    ASSERT_TRUE(QroTest::WriteFile(*m_quizSet / file, std::vector<unsigned char>(image.begin(), image.end())));
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The sample folder goes first, so that a name found in both folders can only resolve to the
    // copy.
    groups.removeResourceLocation(sample, "Quiz");
    groups.addResourceLocation(m_quizSet->Path(), "FileSystem", "Quiz");
}

std::string KnowledgeBench::Movie()
{
    return m_game->GetGui()->GetName();
}

void KnowledgeBench::Raise(const char* method, const std::vector<MovieValue>& args)
{
    MovieControlRaiseCall(Movie(), method, args);
}

std::vector<MovieInvokeRecord> KnowledgeBench::Calls(const std::string& path)
{
    std::vector<MovieInvokeRecord> calls;
    for (const MovieInvokeRecord& record : MovieControlGetInvokes())
    {
        // The record list is shared by movies, so the path alone would not tell whose call it was.
        if (record.path == path && record.movie == Movie())
            calls.push_back(record);
    }
    return calls;
}

void KnowledgeBench::Seconds(float seconds)
{
    // Rounds to the nearest frame: at an updateTime of 1/60, 0.5 seconds give 30 frames even if
    // the division lands just below 30.
    const int frames = static_cast<int>(seconds / m_gameServices.updateTime + 0.5f);
    for (int i = 0; i < frames; ++i)
        Frame();
}

// The two patterns number their states in separate enums, so compare the result only with the enum
// of the game's own pattern. A game of neither pattern gives 0xFFFFFFFF.
uint32_t KnowledgeBench::GameplayState()
{
    if (auto* buzzer = dynamic_cast<Game::QuizGameQuestionThenAnswer*>(m_game.get()))
        return buzzer->GetGameplay().GetCurrentState();
    auto* game = dynamic_cast<Game::QuizGameQuestionAndAnswer*>(m_game.get());
    return game ? game->GetGameplay().GetCurrentState() : 0xFFFFFFFFu;
}

void KnowledgeBench::Buzz(unsigned int remote)
{
    // Callers may ask every frame while a question is open: after a buzz in frame 100, calls up to
    // frame 109 are dropped and 110 buzzes again.
    if (m_frame - m_lastBuzzFrame < 10)
        return;
    m_lastBuzzFrame = m_frame;
    Remote(1, remote, "accel 3.4 3.4 0");
    Remote(2, remote, "accel 0 0 1");
}

bool KnowledgeBench::QuestionOpenFor(unsigned int player)
{
    if (auto* tml = dynamic_cast<Game::Tml*>(m_game.get()))
        return (tml->GetCurrentState() == Game::Tml::StateReadQuestion ||
                tml->GetCurrentState() == Game::Tml::StateQuestionCountdown) &&
               m_game->GetPlayer(player)->IsPlayingThisTurn();
    // Buzzer questions can be open for several players at once, so this asks who may still buzz,
    // not whose turn it is.
    if (auto* buzzer = dynamic_cast<Game::QuizGameQuestionThenAnswer*>(m_game.get()))
        return buzzer->GetGameplay().GetCurrentState() == Game::GameplayQuestionThenAnswer::S_SHOW_QUESTION &&
               buzzer->GetAvailablePlayers().GetBit(player) && m_game->GetPlayer(player)->IsPlaying();
    return GameplayState() == Game::QuizGameQuestionAndAnswer::Gameplay::S_SHOW_QUESTION &&
           m_game->GetCurrentPlayer() == player && m_game->GetPlayer(player)->IsPlayingThisTurn();
}
int KnowledgeBench::RecordingStartsInARound(const std::function<WeakPtr<Game::QuestionLoader>()>& question,
                                            const std::function<void()>& answer)
{
    // A start: a channel that holds a sample now and did not in the frame before.
    std::map<const FSOUND_SAMPLE*, int> starts;
    // Pairs of handle and sample: one held through frames 10 to 40 counts once, and the same
    // sample on a new handle counts again. Every sample is counted, since the recording may
    // already play before its question is seen open.
    std::set<std::pair<int, const FSOUND_SAMPLE*>> playing;
    auto note = [&]
    {
        std::set<std::pair<int, const FSOUND_SAMPLE*>> now;
        for (const AudioControlChannel& channel : AudioControlGetChannels())
        {
            now.insert({channel.handle, channel.sample});
            if (!playing.count({channel.handle, channel.sample}))
                ++starts[channel.sample];
        }
        playing = now;
    };
    const FSOUND_SAMPLE* recording = nullptr;
    unsigned int first = 0;
    std::pair<const void*, unsigned int> answered(nullptr, 0);
    // At most 36000 frames, ten minutes at 60 frames a second.
    for (int frame = 0; frame < 60 * 600; ++frame)
    {
        note();
        const unsigned int player = m_game->GetCurrentPlayer();
        if (QuestionOpenFor(player))
        {
            WeakPtr<Game::QuestionLoader> asked = question();
            if (!recording && !asked.IsNull() && asked->HasAudio())
            {
                // Counted from the start of this round.
                recording = &*asked->GetAudio()->GetResource()->GetSample();
                first = player;
            }
            // Another player's open question marks the second turn; 60 more frames catch a
            // recording that restarts shortly after it.
            if (recording && player != first)
            {
                for (int i = 0; i < 60; ++i)
                {
                    Frame();
                    note();
                }
                return starts[recording];
            }
            // Both players of a round can get the same question, so the question alone would not
            // tell their turns apart. The pair lets `answer` run once a turn although the question
            // stays open for many frames.
            const std::pair<const void*, unsigned int> turn(asked.IsNull() ? nullptr : &*asked, player);
            if (answered != turn)
            {
                answered = turn;
                answer();
            }
        }
        Frame();
    }
    // Distinct from 0, which means the round came but the recording was never heard.
    return -1;
}
} // namespace GameKnowledgeBench
