// Shared fixture of the screen, popup, player and pointer tests: the program's headless root,
// the sample disc's groups "Input" and "Scaleform" (and its common folder in a group of its
// own), a threadless background queue, the console movie core and the controller resource
// manager per test, scripted remotes, and a stand-in for the game core's services.
#pragma once

#include "Game_BaseGui.h"
#include "Game_PlayerServices.h"

#include "Base_GFx_WiiCore.h"
#include "Base_VirtualControllerResourceManager.h"

#include "OgreWiiResourceBackgroundQueue.h"

#include "VC_HardwareControllerWii.h"

#include "movie/movie_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace GameGuiTest
{
// The sample disc's "Data/Common" (the default group in the game).
constexpr const char* COMMON_GROUP = "GuiTestCommon";

// The groups on the sample disc, once for the program.
void RequireGroups();

// Answers for players and pointers as a test sets them, and records what reached it.
class FakeServices : public Game::PlayerServices, public Game::BaseGui::SoundCuePlayer
{
public:
    HardwareController* GetHardwareController() override { return hardware; }
    Ogre::SceneManager* GetSceneManager() override { return sceneManager; }
    float GetUpdateTime() override { return updateTime; }
    int IsSingleControl() override { return singleControl; }
    unsigned long GetControllerNr(unsigned long slot) override { return slot < 4 ? controllerNr[slot] : 0; }
    // Recorded, then passed to the movie core when there is one.
    void SetMouseEnabled(unsigned int mouse, int enabled) override;
    bool GetViewportSize(Ogre::Real& width, Ogre::Real& height) override;
    Game::CharacterManager* GetCharacterManager() override { return characters; }
    void PlaySoundCue(Game::BaseGui::SoundCue cue) override { cues.push_back(cue); }

    HardwareController* hardware = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    float updateTime = 1.0f / 60.0f;
    int singleControl = 0;
    unsigned long controllerNr[4] = {1, 2, 3, 4};
    bool hasViewport = true;
    Ogre::Real viewportWidth = 640;
    Ogre::Real viewportHeight = 480;
    Base::GFx::Core* core = nullptr;
    Game::CharacterManager* characters = nullptr;

    std::vector<std::pair<unsigned int, int>> mouseCalls;
    std::vector<Game::BaseGui::SoundCue> cues;
};

class GuiFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Connects the four remotes, runs `script` (remote script lines) and initialises the movie
    // core on the disc's "GFx.vcc".
    void StartRemotes(const std::string& script = "");
    // One frame: the clock moves one field, the remotes are read, the movie core updates.
    void NextFrame(float dt = 1.0f / 60.0f);
    // The end of a frame: the queue serves its requests and delivers.
    void EndFrame() { m_queue->_endOfFrame(); }
    // Polls once a frame until the object is loaded / unloaded; false after `limit` frames.
    bool LoadAsync(Sys::AsyncObject& object, int limit = 20);
    bool UnloadAsync(Sys::AsyncObject& object, int limit = 20);
    bool FramesUntil(const std::function<bool()>& condition, int limit = 20);

    std::unique_ptr<Ogre::Wii::ResourceBackgroundQueue> m_queue;
    std::unique_ptr<Base::VirtualControllerResourceManager> m_controllers;
    std::unique_ptr<Base::GFx::WiiCore> m_core;
    HardwareControllerWii m_hardware;
    FakeServices m_services;
    bool m_registeredTextures = false;
};
// One ActionScript call a movie view was given, as the movie stand-in recorded it.
struct Call
{
    std::string path;
    std::vector<MovieValue> args;
    bool operator==(const Call& other) const { return path == other.path && args == other.args; }
};
std::ostream& operator<<(std::ostream& out, const Call& call);
// The calls recorded since the stand-in's log was last cleared, oldest first.
std::vector<Call> Invokes();

} // namespace GameGuiTest
