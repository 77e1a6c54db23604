// The one engine of the scene-loader tests: the program's render system with its window (one root
// per program), half-float key frames, and the sample disc with its studio folder as resource group
// "Studio". Created once for the whole test program, shut down after the last test.
#pragma once

#include "OgreMaxScene.h"
#include "OgreMaxSceneCallback.h"
#include "OgreMaxTribuneFixture.h"
#include "OgreWiiHalfFloatKeyFrames.h"

#include "GXRootHarness.h"
#include "QroTestFiles.h"

#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <gtest/gtest.h>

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
        static Engine* engine = new Engine(); // goes with the program's engine
        return *engine;
    }

    const std::string& DiscRoot() const { return mDiscRoot; }
    Ogre::RenderWindow* Window() const { return GXRootHarness::get().window; }
    std::string StudioFolder() const { return mDiscRoot + "/Data/Studio"; }

private:
    Engine() : mDiscRoot(QroTest::SampleDisc())
    {
        QroTest::WriteFile(StudioFolder() + "/" + TRIBUNE_FIXTURE_FILE, std::string(TRIBUNE_FIXTURE));
        GXRootHarness::get();
        mKeyFrames.install();
        ::testing::AddGlobalTestEnvironment(new Shutdown(this));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(StudioFolder(), "FileSystem", STUDIO_GROUP);
        groups.addResourceLocation(StudioFolder() + "/Effects", "FileSystem", STUDIO_GROUP);
        groups.initialiseAllResourceGroups();
    }

    class Shutdown : public ::testing::Environment
    {
    public:
        explicit Shutdown(Engine* engine) : mEngine(engine) {}
        void TearDown() override
        {
            mEngine->mKeyFrames.uninstall();
            GXRootHarness::destroy();
        }

    private:
        Engine* mEngine;
    };

    std::string mDiscRoot;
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
