// The one headless engine of the scene-loader tests: a root without render system, buffers in
// system memory, and the sample disc (written by the disc builder into a temporary folder) with
// its studio folder as resource group "Studio". Created once for the whole test program.
#pragma once

#include "OgreMaxScene.h"
#include "OgreMaxSceneCallback.h"
#include "OgreMaxTribuneFixture.h"
#include "OgreWiiHalfFloatKeyFrames.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace OgreMaxTest
{
const char* const STUDIO_GROUP = "Studio";

class Engine
{
public:
    static Engine& Get()
    {
        static Engine engine;
        return engine;
    }

    const std::string& DiscRoot() const { return mDiscRoot; }
    std::string StudioFolder() const { return mDiscRoot + "/Data/Studio"; }

    ~Engine()
    {
        mKeyFrames.uninstall();
        mRoot->shutdown();
        mBuffers.reset();
        mRoot.reset();
        mLog.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mDiscRoot, ignored);
    }

private:
    Engine()
    {
        char pattern[] = "/tmp/ogremax-disc-XXXXXX";
        mDiscRoot = mkdtemp(pattern);
        // The builder's own leaks are not what these tests check.
        const std::string command =
            "ASAN_OPTIONS=detect_leaks=0 " + std::string(QRO_MAKE_DISC) + " " + mDiscRoot + " > /dev/null";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("the disc builder failed");
        std::ofstream(StudioFolder() + "/" + TRIBUNE_FIXTURE_FILE) << TRIBUNE_FIXTURE;

        mLog.reset(new Ogre::LogManager());
        mLog->createLog("OgreMaxScene_tests.log", true, false, true);
        mRoot.reset(new Ogre::Root("", "", ""));
        mBuffers.reset(new Ogre::DefaultHardwareBufferManager());
        Ogre::MaterialManager::getSingleton().initialise();
        mKeyFrames.install();
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(StudioFolder(), "FileSystem", STUDIO_GROUP);
        groups.initialiseAllResourceGroups();
    }

    std::string mDiscRoot;
    std::unique_ptr<Ogre::LogManager> mLog;
    std::unique_ptr<Ogre::Root> mRoot;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> mBuffers;
    Ogre::Wii::HalfFloatKeyFrames mKeyFrames;
};

// A fresh scene manager per test.
class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::Get();
        sceneManager = Ogre::Root::getSingleton().createSceneManager();
    }
    void TearDown() override
    {
        scene.reset();
        Ogre::Root::getSingleton().destroySceneManager(sceneManager);
    }

    // Loads XML text into the test's scene manager under its root.
    void LoadText(const std::string& xml, int options = 0, OgreMax::OgreMaxSceneCallback* callback = nullptr,
                  Ogre::SceneNode* parent = nullptr)
    {
        scene->Load(xml, nullptr, options | OgreMax::LOAD_XML_TEXT, sceneManager, parent, callback,
                    STUDIO_GROUP);
    }

    std::string ReadStudioFile(const std::string& name) const;

    Ogre::SceneManager* sceneManager = nullptr;
    std::unique_ptr<OgreMax::OgreMaxScene> scene{new OgreMax::OgreMaxScene()};
};

inline std::string SceneTest::ReadStudioFile(const std::string& name) const
{
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(name, STUDIO_GROUP);
    return stream->getAsString();
}

// The description the loader attaches: the release configuration attaches none.
inline std::string Described(const std::string& text)
{
#ifdef QRO_DEBUG
    return text;
#else
    (void)text;
    return std::string();
#endif
}

// Expects `statement` to throw engine exception type E whose description is exactly `text`.
#define EXPECT_OGRE_THROW(statement, E, text)                                                                \
    do                                                                                                       \
    {                                                                                                        \
        try                                                                                                  \
        {                                                                                                    \
            statement;                                                                                       \
            ADD_FAILURE() << "no exception from " #statement;                                                \
        }                                                                                                    \
        catch (const E& e)                                                                                   \
        {                                                                                                    \
            EXPECT_EQ(::OgreMaxTest::Described(text), e.getDescription());                                   \
        }                                                                                                    \
    } while (0)
} // namespace OgreMaxTest
