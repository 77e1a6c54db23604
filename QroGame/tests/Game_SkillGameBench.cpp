/*
 * Plays one skill game inside a test fixture, from creation through scripted frames to unloading,
 * and records what it did. Create starts the remotes if no script has done so, sets up the
 * players, pumps the loading queue until the game is loaded and empties the records. Each Frame
 * then advances clock, remotes, players, game and queue in that order before it reads the display
 * calls, signals, camera target and sounds. Two free functions write and merge the input scripts
 * that Script takes.
 */
#include "Game_SkillGameBench.h"

#include "Game_CharacterTestSupport.h"

#include "Base_SoundResource.h"

#include "OgreWiiTestRoot.h"

#include "audio/audio_control.h"
#include "kpad/kpad_control.h"
#include "movie/movie_control.h"
#include "os/os.h"
#include "os/os_control.h"

#include "OgreControllerManager.h"
#include "OgreParticleSystemManager.h"
#include "OgreResourceGroupManager.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace GameSkillGameBench
{
void SkillGameBench::TearDown()
{
    // Destroy still pumps m_queue and writes to m_gameServices, so it comes before the base
    // fixture's teardown.
    Destroy();
    BenchFixture::TearDown();
}

void SkillGameBench::RequireParticles()
{
    // The game program loads the particle plug-in and initialises the root, which gives
    // particle systems their emitters, their billboard renderer and the controllers that time
    // them. The test root does none of it, so a game's particles get them here, before the game's
    // folder with their templates is registered; they stay for the program.
    if (!Ogre::ControllerManager::getSingletonPtr())
        new Ogre::ControllerManager();
    Ogre::ParticleSystemManager& particles = Ogre::ParticleSystemManager::getSingleton();
    if (!particles.getRendererFactoryIterator().hasMoreElements())
        particles._initialise();
    // The ParticleFX plug-in registers the "Point" emitter, so finding that name means it is
    // loaded already and a repeated call does not load it twice.
    bool point = false;
    for (auto it = particles.getEmitterFactoryIterator(); it.hasMoreElements(); it.moveNext())
        point = point || it.peekNextKey() == "Point";
    if (!point)
    {
        // A variable that is unset or empty falls back to the system folder.
        const char* dir = std::getenv("QRO_OGRE_PLUGIN_DIR");
        Ogre::Root::getSingleton().loadPlugin(std::string(dir && *dir ? dir : "/usr/lib/x86_64-linux-gnu/OGRE") +
                                              "/Plugin_ParticleFX");
    }
}

void SkillGameBench::RequireGameGroup(Game::Options::MiniGames id)
{
    const Game::MiniGame::Descriptor* descriptor = Game::MiniGame::Descriptor::GetByID(id);
    // A failed ASSERT only leaves this function, which is why Create looks the descriptor up again
    // and returns false itself.
    ASSERT_NE(nullptr, descriptor);
    GameTest::AddFolderGroup(descriptor->GetResourceGroupName(),
                             GameTest::Disc::Root() + "/" + descriptor->GetResourceGroupLocation());
}

void SkillGameBench::Script(const std::string& lines)
{
    // Tells Create that the remotes are running, so it does not start them again with an empty
    // script.
    m_remotesStarted = true;
    StartRemotes(lines);
    m_controllers->loadResourceGroup("Input");
}

bool SkillGameBench::Create(Game::Options::MiniGames id, const BenchSetup& setup)
{
    if (!m_remotesStarted)
        Script("");
    RequireGameGroup(id);
    const Game::MiniGame::Descriptor* descriptor = Game::MiniGame::Descriptor::GetByID(id);
    if (!descriptor)
        return false;
    // Seeded before the game is created, so draws made while it is built and loaded also follow
    // from the seed.
    OSSrand(setup.seed);
    m_config = GameMiniGameTest::MakeConfig(static_cast<unsigned int>(setup.cpu.size()), Game::PM_MULTIPLAYER,
                                            setup.control);
    m_config.difficulty = setup.difficulty;
    m_gameServices.controlMode = setup.control;
    // All four slots are written, not just those in use. With cpu {false, true}, slot 0 is an
    // active human, slot 1 an active computer, and slots 2 and 3 are inactive.
    for (size_t i = 0; i < 4; ++i)
    {
        Game::Player& player = m_gameServices.players[i];
        player.SetCpuPlayer(i < setup.cpu.size() && setup.cpu[i]);
        player.SetActive(i < setup.cpu.size());
        player.SetCurrentGameCompleted(0);
    }
    m_game.reset(descriptor->Create(&m_config));
    m_gameServices.runningMiniGame = m_game.get();
    m_game->BeginLoad();
    for (int i = 0; i < 200 && !m_game->IsLoaded(); ++i)
        m_queue->_endOfFrame();
    // The game stays in m_game after a failed load, so Destroy can still unload it.
    if (!m_game->IsLoaded())
        return false;
    m_driver.reset(new GameMiniGameTest::FrameDriver(m_gameServices, *m_game));
    m_driver->confirmEveryFrame = true;
    MovieControlClearRecords();
    m_hud.clear();
    m_sounds.clear();
    m_signals.clear();
    m_cameraStarts.clear();
    // Channels that exist after loading count as seen, so m_sounds starts with the first sound of
    // the played frames.
    for (const AudioControlChannel& channel : AudioControlGetChannels())
        m_seenChannels.insert(channel.handle);
    return true;
}

void SkillGameBench::Frame()
{
    OSControlAdvanceTime(KPAD_FRAME_TICKS);
    m_hardware.Update();
    std::vector<const VirtualController*> updated;
    for (unsigned long i = 0; i < m_config.numPlayers && i < 4; ++i)
        m_gameServices.players[i].Update(&updated);
    m_driver->Frame();
    m_queue->_endOfFrame();
    ++m_frames;

    // The calls must be copied out before the movie records are cleared below.
    for (const GameGuiTest::Call& call : GameGuiTest::Invokes())
        m_hud.push_back(call);
    MovieControlClearRecords();
    for (unsigned int signal : m_gameServices.signals)
        ++m_signals[signal];
    const Base::Camera::Behavior* target = m_camera->GetTarget().IsNull() ? nullptr : &*m_camera->GetTarget();
    if (target && target != m_lastTarget)
        m_cameraStarts.push_back(target);
    // A null target is remembered too, so the sequence A, A, none, A records A twice.
    m_lastTarget = target;
    ObserveSounds();
}

void SkillGameBench::ObserveSounds()
{
    for (const AudioControlChannel& channel : AudioControlGetChannels())
    {
        if (!m_seenChannels.insert(channel.handle).second)
            continue;
        // The name stays "?" when no loaded sound owns the channel's sample; a match is by the
        // sample's address.
        std::string name = "?";
        Ogre::ResourceManager::ResourceMapIterator it = m_audioResources->getResourceIterator();
        while (it.hasMoreElements())
        {
            Ogre::ResourcePtr resource = it.getNext();
            auto* sound = static_cast<Base::SoundResource*>(resource.get());
            if (&*sound->GetSample() == channel.sample)
                name = resource->getName();
        }
        m_sounds.push_back(name);
    }
}

bool SkillGameBench::RunToEnd(int limit)
{
    for (int i = 0; i < limit && !m_game->IsFinished(); ++i)
        Frame();
    return m_game->IsFinished();
}

void SkillGameBench::Destroy()
{
    // Makes a second call harmless, as when a test destroys the game itself and TearDown follows.
    if (!m_game)
        return;
    m_game->BeginUnload();
    for (int i = 0; i < 200 && !m_game->IsUnloaded(); ++i)
        m_queue->_endOfFrame();
    // The driver was built on a reference to the game, and the services point to it, so both let
    // go before the game is deleted.
    m_driver.reset();
    m_gameServices.runningMiniGame = nullptr;
    m_gameServices.reactions.SetRunningMiniGame(nullptr);
    m_game.reset();
}

std::vector<GameGuiTest::Call> SkillGameBench::HudCalls(const std::string& path) const
{
    std::vector<GameGuiTest::Call> calls;
    for (const GameGuiTest::Call& call : m_hud)
    {
        if (call.path == path)
            calls.push_back(call);
    }
    return calls;
}

std::string RepeatingThrower(int remote, int from, int frames, int cycle)
{
    // With the default cycle of 360 from frame 0, A is down from 0 to 30, and B with the sideways
    // swing from 60 to 240; the next cycle starts at 360. The cycle must be positive or the loop
    // never ends, and from 12 up for A to be held at least one frame. The last cycle is written
    // whole, even past from + frames.
    std::ostringstream script;
    const int bankFrames = cycle / 12;
    const int holdFrom = cycle / 6;
    const int holdTo = cycle * 2 / 3;
    for (int start = from; start < from + frames; start += cycle)
    {
        script << start << " remote " << remote << " buttons A\n";
        script << start + bankFrames << " remote " << remote << " buttons none\n";
        script << start + holdFrom << " remote " << remote << " buttons B\n";
        script << start + holdFrom << " remote " << remote << " accel 2 1 0\n";
        script << start + holdTo << " remote " << remote << " buttons none\n";
        script << start + holdTo << " remote " << remote << " accel 0 1 0\n";
    }
    return script.str();
}
} // namespace GameSkillGameBench

namespace GameSkillGameBench
{
std::string MergeScripts(const std::vector<std::string>& scripts)
{
    std::vector<std::pair<long, std::string>> lines;
    for (const std::string& script : scripts)
    {
        std::istringstream in(script);
        std::string line;
        while (std::getline(in, line))
        {
            // Each line must begin with its frame number, since std::stol throws on one that does
            // not; empty lines are dropped.
            if (!line.empty())
                lines.emplace_back(std::stol(line), line);
        }
    }
    // Compares frames as numbers, so 60 comes before 240. The sort is stable: lines of the same
    // frame keep their order within a script, and earlier scripts go first.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string merged;
    for (const auto& line : lines)
        merged += line.second + "\n";
    return merged;
}
} // namespace GameSkillGameBench
