/*
 * Puts the game core's services and a ready audio, scene and camera setup under a minigame's
 * tests. BenchServices first lets the recording base class note a request, then passes it on to
 * the real player, the character manager if there is one, or the reactions. BenchFixture builds
 * what a game needs in SetUp and hands it to those services as plain pointers, so the game must be
 * gone before TearDown takes it apart. ApplyTuning changes global variables and notes each old
 * value, which TearDown writes back.
 */
#include "Game_Bench.h"

#include "Game_CharacterManager.h"
#include "Game_CharacterTestSupport.h"
#include "Game_ExternalVariableString.h"

#include "Base_MaxScene.h"
#include "Sys_DebugControl.h"

#include "OgreWiiTestRoot.h"

#include "audio/audio_control.h"

#include "OgreCamera.h"
#include "OgreResourceGroupManager.h"
#include "OgreSceneManager.h"

#include <cstdio>
#include <fstream>

namespace GameBench
{
namespace
{
constexpr const char* BENCH_CAMERA = "BenchCamera";
} // namespace

BenchServices::BenchServices() : m_stage(*this)
{
    // The stage is a member that holds a reference to these services, so the reactions can ask it
    // for characters and frame time at any later moment.
    reactions.SetEnvironment(&m_stage);
}

void BenchServices::ConfigureController(Game::Player& player, const char* file)
{
    TestServices::ConfigureController(player, file);
    if (loadControllers)
        player.ConfigureController(file);
}

void BenchServices::ConfigurePlayer(Game::Player& player, unsigned long number, const char* file,
                                    const std::vector<unsigned long>& animations)
{
    TestServices::ConfigurePlayer(player, number, file, animations);
    // Without a file the player's controller is left as it is, whereas ConfigureController above
    // passes a null file on to the player.
    if (file && loadControllers)
        player.ConfigureController(file);
}

void BenchServices::ResetCandidateAnimations()
{
    TestServices::ResetCandidateAnimations();
    // The reset list holds one entry, animation 0; it is not an empty list.
    if (characterManager)
        characterManager->UpdateAllCandidates(std::vector<unsigned long>(1, 0));
}

void BenchServices::UpdateCandidateAnimations(const std::vector<unsigned long>& list)
{
    TestServices::UpdateCandidateAnimations(list);
    if (characterManager)
        characterManager->UpdateAllCandidates(list);
}

void BenchServices::EndCandidateAnimationUpdates()
{
    TestServices::EndCandidateAnimationUpdates();
    if (characterManager)
        characterManager->EndUpdateAllCandidates();
}

bool BenchServices::CandidateAnimationsComplete()
{
    // With no character manager there is nothing to wait for, so a game that polls this goes on at
    // once. This override does not ask the base class.
    return !characterManager || characterManager->AllCandidateUpdatesComplete();
}

void BenchServices::ResetReactions()
{
    TestServices::ResetReactions();
    reactions.Reset();
}

void BenchServices::UpdateReactions()
{
    TestServices::UpdateReactions();
    // The running game is handed over on each update, before the animations are worked out, so the
    // reactions follow a game that was set or cleared since the last frame.
    reactions.SetRunningMiniGame(runningMiniGame);
    reactions.UpdatePlayerAnimations();
    reactions.UpdateAudience();
}

Game::Character* BenchServices::Stage::GetPlayerCharacter(unsigned long slot)
{
    // There are four player slots, 0 to 3; a higher slot gets a null character instead of reading
    // past the array.
    return slot < 4 ? m_services.players[slot].GetCharacter() : nullptr;
}

// The data is the address of the asker's scene manager pointer, and the answer is written through
// it.
u32 BenchFixture::SceneAnswer::Process(void* data)
{
    *static_cast<Ogre::SceneManager**>(data) = OgreWiiTest::SceneManager();
    return 1;
}

void BenchFixture::SetUp()
{
    GuiFixture::SetUp();
    // The jingles and the shared sounds of every minigame come from the default group.
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The folder is added only if the default group does not list it yet, so a second SetUp in the
    // same process does not register it twice.
    const std::string common = GameTest::Disc::Root() + "/Data/Common";
    bool present = false;
    for (const auto& location : groups.getResourceLocationList(Ogre::RGN_DEFAULT))
        present = present || location.archive->getName() == common;
    if (!present)
        groups.addResourceLocation(common, "FileSystem", Ogre::RGN_DEFAULT);

    AudioControlReset();
    m_audioResources.reset(new Base::AudioResourceManager(&m_audio));
    // The audio manager works in the 2 MiB block the fixture owns, which therefore has to stay
    // alive until Quit in TearDown.
    m_audio.Init(32000, 32, 1, m_audioBlock.data(), static_cast<int>(m_audioBlock.size()));
    m_scenes.reset(new Base::MaxSceneFileManager());
    m_previousSceneAnswer = Base::MaxScene::SetLoadCB(&m_sceneAnswer);

    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    // Ogre refuses a second camera of the same name in one scene manager, so a camera left there
    // by an earlier test is taken up again.
    m_camera.reset(new Base::Camera(scene->hasCamera(BENCH_CAMERA) ? scene->getCamera(BENCH_CAMERA)
                                                                   : scene->createCamera(BENCH_CAMERA)));
    m_gameServices.sceneManager = scene;
    m_gameServices.audioManager = &m_audio;
    m_gameServices.camera = m_camera.get();
}

void BenchFixture::TearDown()
{
    // The derived bench has already destroyed its game, so both pointers to it are dropped before
    // anything else is taken down.
    m_gameServices.runningMiniGame = nullptr;
    m_gameServices.reactions.SetRunningMiniGame(nullptr);
    // Values go back in reverse order because a file may set a name twice. If a variable at 1 is
    // set to 2 and then 3, the notes are 1 and 2; going backwards writes 2, then 1.
    for (auto it = m_tunedBefore.rbegin(); it != m_tunedBefore.rend(); ++it)
        Sys::ExternalVariableBase::GetByName(it->first.c_str())->SetValue(it->second.c_str());
    m_camera.reset();
    // The scene answer is a member of this fixture, so the earlier subscriber must be back in
    // place before the fixture dies.
    Base::MaxScene::SetLoadCB(m_previousSceneAnswer);
    if (m_queue)
        m_queue->_endOfFrame();
    m_scenes.reset();
    // Sounds stop and the manager quits before the resources are unloaded, so nothing is still
    // playing from them.
    m_audio.StopAll();
    m_audio.Quit();
    m_audioResources->unloadAll();
    m_audioResources.reset();
    AudioControlReset();
    {
        // Players let go of their controllers before the controller resources go (a player
        // without a file reports it).
        Sys::DebugControl::ScopedAssertionRecorder reports;
        for (Game::Player& player : m_gameServices.players)
        {
            if (player.GetController())
                player.ConfigureController(nullptr);
        }
    }
    GuiFixture::TearDown();
}

// The difficulty is the index into the three file names. A missing file or an unknown variable
// fails the test and leaves this method early; what was set up to then is already noted and still
// goes back in TearDown.
void BenchFixture::ApplyTuning(Game::Difficulty difficulty)
{
    static const char* const FILES[] = {"minigames_easy.ini", "minigames_normal.ini", "minigames_hard.ini"};
    std::ifstream file(GameTest::Disc::Root() + "/Data/Common/" + FILES[difficulty]);
    ASSERT_TRUE(file.good()) << FILES[difficulty];
    std::string line;
    while (std::getline(file, line))
    {
        // The first equals sign splits the line, so any later one belongs to the value.
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        // The carriage return is stripped too, for files with Windows line ends. Text of blanks
        // alone must be caught, since substr throws when it starts at npos.
        auto trim = [](std::string text)
        {
            const size_t first = text.find_first_not_of(" \t\r");
            const size_t last = text.find_last_not_of(" \t\r");
            return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        };
        const std::string name = trim(line.substr(0, equals));
        Sys::ExternalVariableBase* variable = Sys::ExternalVariableBase::GetByName(name.c_str());
        ASSERT_NE(nullptr, variable) << name;
        const std::string type = variable->GetType();
        const std::string value = trim(line.substr(equals + 1));
        // As the game reads the file: a number or switch given no value keeps its own.
        if (value.empty() && type != "STRING")
            continue;
        // Nine significant digits are enough to bring a float back exactly from its text: 0.1f is
        // kept as 0.100000001.
        char old[64] = "";
        if (type == "FLOAT")
            std::snprintf(old, sizeof old, "%.9g",
                          static_cast<Sys::TypedExternalVariable<float>*>(variable)->GetValue());
        else if (type == "INTEGER")
            std::snprintf(old, sizeof old, "%d",
                          static_cast<Sys::TypedExternalVariable<int>*>(variable)->GetValue());
        else if (type == "BOOLEAN")
            std::snprintf(old, sizeof old, "%d",
                          static_cast<Sys::TypedExternalVariable<bool>*>(variable)->GetValue() ? 1 : 0);
        // Lists of numbers are text tunables: their old text is kept whole.
        const std::string before =
            type == "STRING" ? static_cast<Game::ExternalVariableString*>(variable)->GetValue() : std::string(old);
        // The old value is noted before the new one is set, so no change is without its way back.
        m_tunedBefore.emplace_back(name, before);
        variable->SetValue(value.c_str());
    }
}
} // namespace GameBench
