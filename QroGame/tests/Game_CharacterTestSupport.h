// The characters' test engine: the program's headless root, the sample disc (written by the disc
// builder into a temporary folder once for the program), a threadless background queue per test
// served at the end of each frame, and a character manager whose folders point at the disc.
#pragma once

#include "Game_Character.h"
#include "Game_CharacterManager.h"

#include "Base_EngineYield.h"

#include "Sys_AsyncObject.h"
#include "Sys_DebugControl.h"

#include "OgreWiiResourceBackgroundQueue.h"
#include "OgreWiiTestRoot.h"
#include "QroTestFiles.h"

#include "os/os_control.h"

#include "OgreResourceGroupManager.h"
#include "OgreSkeletonManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace GameTest
{
// The sample disc for the whole program.
struct Disc
{
    static const std::string& Root() { return QroTest::SampleDisc(); }
};

// A resource group of one folder, made and initialised on first use.
inline void AddFolderGroup(const std::string& group, const std::string& folder)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (groups.resourceGroupExists(group))
        return;
    groups.createResourceGroup(group, false);
    groups.addResourceLocation(folder, "FileSystem", group);
    groups.initialiseResourceGroup(group);
}

class CharacterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSControlReset();
        Sys::DebugControl::Reset();
        OgreWiiTest::Root();
        mQueue.reset(new Ogre::Wii::ResourceBackgroundQueue(nullptr, false));
        Base::InstallEngineYield();
        mManager.reset(new Game::CharacterManager());
        mManager->Init(OgreWiiTest::SceneManager(), nullptr, Disc::Root() + "/");
    }
    void TearDown() override
    {
        mManager.reset();
        mQueue.reset();
        Sys::AsyncObject::SetYieldHook(nullptr);
        Sys::DebugControl::Reset();
    }

    // One frame of the game loop: the characters, then the end of the frame.
    void Frame(float dt = 1.0f / 60.0f)
    {
        mManager->Update(dt);
        mQueue->_endOfFrame();
    }
    // Frames until the condition holds; false after `limit` frames.
    bool FramesUntil(const std::function<bool()>& condition, int limit = 100)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (condition())
                return true;
            Frame(0.0f);
        }
        return condition();
    }

    // Loads a character with an animation list and links it.
    Game::Character* LoadWith(unsigned long type, const std::vector<unsigned long>& animations)
    {
        Game::Character* character = mManager->LoadCharacter(type);
        character->UpdateCurrentAnimationList(animations);
        EXPECT_TRUE(FramesUntil([&] { return mManager->AllCandidateUpdatesComplete(); }));
        character->EndUpdateCurrentAnimationList();
        return character;
    }

    static bool SkeletonLoaded(const std::string& name)
    {
        Ogre::SkeletonPtr skeleton =
            Ogre::SkeletonManager::getSingleton().getByName(name, Game::Character::RESOURCE_GROUP);
        return skeleton && skeleton->isLoaded();
    }

    // Slot s of the sample disc's animations lasts 1.0, 1.5 or 2.0 seconds.
    static float SampleLength(unsigned long slot) { return 1.0f + 0.5f * static_cast<float>(slot % 3); }

    std::unique_ptr<Ogre::Wii::ResourceBackgroundQueue> mQueue;
    std::unique_ptr<Game::CharacterManager> mManager;
};
} // namespace GameTest
