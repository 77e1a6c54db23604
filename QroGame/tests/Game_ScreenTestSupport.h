// Fixture of the show's menu screens: the screen fixture's movies and scripted remotes, the
// options, a recording save game, the players with their pointers, a running audio manager
// with the sample disc's common sounds in "General" and the moderator's in "ModeratorAudio",
// and the screens' services answering from them. A test drives a screen frame by frame.
#pragma once

#include "Game_CharacterTestSupport.h"
#include "Game_GuiTestSupport.h"

#include "Game_Core.h"
#include "Game_Options.h"
#include "Game_PlayerManager.h"
#include "Game_SaveGame.h"
#include "Game_ScreenServices.h"

#include "Base_AudioManager.h"
#include "Base_AudioResourceManager.h"

#include "audio/audio_control.h"

#include "OgreResourceGroupManager.h"

#include <functional>
#include <memory>
#include <vector>

namespace GameScreenTest
{
class RecordingSaveGame : public Game::SaveGame
{
public:
    void BeginInit() override {}
    // A save stays unfinished while `holdSaves` is set.
    void BeginSave() override
    {
        ++saves;
        finished = !holdSaves;
    }
    bool IsFinished() override { return finished; }
    bool IsSaveEnabled() override { return true; }

    int saves = 0;
    bool finished = true;
    bool holdSaves = false;
};

class FakeScreenServices : public Game::ScreenServices
{
public:
    Game::Options& GetOptions() override { return *options; }
    Game::SaveGame& GetSaveGame() override { return *saveGame; }
    Base::AudioManager& GetAudioManager() override { return *audio; }
    Game::PlayerManager& GetPlayerManager() override { return *players; }
    Game::CharacterManager& GetCharacterManager() override { return *characters; }
    HardwareController& GetHardwareController() override { return *hardware; }
    Ogre::SceneManager* GetSceneManager() override { return sceneManager; }
    Ogre::Camera* GetCamera() override { return camera; }
    float GetUpdateTime() override { return updateTime; }
    bool IsBackReleased() override { return backReleased; }
    void UpdateControllerMode() override
    {
        ++controllerModeUpdates;
        options->UpdateControllerMode(*hardware, *players, nullptr);
    }
    void ApplyAudioOptions() override
    {
        ++audioOptionsApplied;
        Game::Core::ApplyAudioOptions(*options, *audio);
    }

    Base::Camera* GetCameraControl() override { return cameraControl; }
    Game::Popups& GetPopups() override { return *popups; }
    void SetVoiceOverSignal(unsigned int signal) override { signals.push_back(signal); }
    bool IsVoiceOverPlaying() override { return voiceOverPlaying; }
    void StopVoiceOver() override { ++voiceOverStops; }
    void ResetVoiceOver() override
    {
        ++voiceOverResets;
        ++voiceOverStops;
    }
    void PlayApplause() override { ++applause; }
    void PlayHeavyApplause(int) override { ++heavyApplause; }
    void PlayStudioMusic() override { ++studioMusic; }
    void SetStudioLighting(int mode) override { lighting.push_back(mode); }

    Game::Options* options = nullptr;
    Game::SaveGame* saveGame = nullptr;
    Base::AudioManager* audio = nullptr;
    Game::PlayerManager* players = nullptr;
    Game::CharacterManager* characters = nullptr;
    HardwareController* hardware = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    Ogre::Camera* camera = nullptr;
    float updateTime = 1.0f / 60.0f;
    bool backReleased = false;
    int controllerModeUpdates = 0;
    int audioOptionsApplied = 0;
    Base::Camera* cameraControl = nullptr;
    Game::Popups* popups = nullptr;
    std::vector<unsigned int> signals;
    bool voiceOverPlaying = false;
    int voiceOverStops = 0;
    int voiceOverResets = 0;
    int applause = 0;
    int heavyApplause = 0;
    int studioMusic = 0;
    std::vector<int> lighting;
};

class ScreenFixture : public GameGuiTest::GuiFixture
{
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        m_jackpot = m_options.GetJackpot(); // the live jackpot is shared by every instance
        StartRemotes(RemoteScript());
        m_controllers->loadResourceGroup("Input");
        m_players.Init();

        AudioControlReset();
        m_audioResources.reset(new Base::AudioResourceManager(&m_audio));
        m_audio.Init(32000, 32, 1, m_audioBlock.data(), static_cast<int>(m_audioBlock.size()));
        RequireSoundGroups();

        m_screenServices.options = &m_options;
        m_screenServices.saveGame = &m_saveGame;
        m_screenServices.audio = &m_audio;
        m_screenServices.players = &m_players;
        m_screenServices.hardware = &m_hardware;
        m_screenServices.sceneManager = m_services.sceneManager;
        Game::ScreenServices::Install(&m_screenServices);
    }
    void TearDown() override
    {
        Game::ScreenServices::Install(nullptr);
        m_audio.StopAll();
        m_audio.Quit();
        m_audioResources->unloadAll();
        m_audioResources.reset();
        AudioControlReset();
        m_options.SetJackpot(m_jackpot);
        GuiFixture::TearDown();
    }

    // Remote lines after the four connections of StartRemotes.
    virtual std::string RemoteScript() { return ""; }

    static void RequireSoundGroups()
    {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        const std::string common = GameTest::Disc::Root() + "/Data/Common";
        bool present = false;
        for (const auto& location : groups.getResourceLocationList(Ogre::RGN_DEFAULT))
            present = present || location.archive->getName() == common;
        if (!present)
            groups.addResourceLocation(common, "FileSystem", Ogre::RGN_DEFAULT);
        GameTest::AddFolderGroup("ModeratorAudio", GameTest::Disc::Root() + "/Data/ModeratorAudio");
    }

    // One frame of the game: the clock, the remotes and the movie core, then `update` (the
    // screen's Update; `back` releases player 0's right button in this frame), the audio
    // manager, the end of the frame.
    void Frame(const std::function<void()>& update, bool back = false)
    {
        NextFrame(m_screenServices.updateTime);
        m_screenServices.backReleased = back;
        update();
        m_screenServices.backReleased = false;
        m_audio.Update(m_screenServices.updateTime);
        EndFrame();
    }
    using GuiFixture::FramesUntil;
    // Frames until the condition holds after a frame; false after `limit` frames.
    bool FramesUntil(const std::function<void()>& update, const std::function<bool()>& condition,
                     int limit = 60)
    {
        for (int i = 0; i < limit; ++i)
        {
            Frame(update);
            if (condition())
                return true;
        }
        return false;
    }

    // The recorded calls of one ActionScript function.
    static std::vector<GameGuiTest::Call> CallsOf(const std::string& path)
    {
        std::vector<GameGuiTest::Call> calls;
        for (const GameGuiTest::Call& c : GameGuiTest::Invokes())
            if (c.path == path)
                calls.push_back(c);
        return calls;
    }

    Game::Options m_options;
    RecordingSaveGame m_saveGame;
    Game::PlayerManager m_players;
    Base::AudioManager m_audio;
    std::unique_ptr<Base::AudioResourceManager> m_audioResources;
    std::vector<unsigned char> m_audioBlock = std::vector<unsigned char>(2 * 1024 * 1024);
    FakeScreenServices m_screenServices;
    u32 m_jackpot = 0;
};
} // namespace GameScreenTest
