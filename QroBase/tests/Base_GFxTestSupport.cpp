/*
 * Prepares what the movie tests run on: files in a resource group made once per program, and a
 * fresh queue and core for each test. The simulated platform is reset first, then remotes are
 * scripted, read and handed to the core, which NextFrame moves on step by step.
 */
#include "Base_GFxTestSupport.h"

#include "OgreWiiTestRoot.h"
#include "QroTestFiles.h"

#include "Base_VCTestSupport.h"

#include "kpad/kpad_control.h"
#include "movie/movie_control.h"
#include "os/os_control.h"

#include "OgreResourceGroupManager.h"

namespace BaseGFxTest
{
void RequireGroup()
{
    BaseVCTest::RequireInputGroup();
    OgreWiiTest::Root();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The group outlives single tests, so later calls stop here instead of registering it again.
    if (groups.resourceGroupExists(GROUP))
        return;
    const std::string folder = OgreWiiTest::MakeTempFolder("gfx_movies");
    QroTest::WriteFile(folder + "/" + MOVIE_A, MovieControlMakeFile("GFX"));
    QroTest::WriteFile(folder + "/" + MOVIE_B, MovieControlMakeFile("FWS"));
    QroTest::WriteFile(folder + "/" + MOVIE_PACKED, MovieControlMakeFile("CFX"));
    QroTest::WriteFile(folder + "/" + EMPTY_FILE, std::string());
    QroTest::WriteFile(folder + "/" + NOT_A_MOVIE, std::string("hello world!"));
    QroTest::WriteFile(folder + "/" + DIGITS_FILE, std::string("0123456789"));
    groups.addResourceLocation(folder, "FileSystem", GROUP);
    groups.initialiseResourceGroup(GROUP);
}

void CoreFixture::SetUp()
{
    OSControlReset();
    KPADControlReset();
    MovieControlReset();
    RequireGroup();
    m_queue.reset(new Ogre::Wii::ResourceBackgroundQueue(nullptr, false));
    m_core.reset(new Base::GFx::WiiCore());
}

// The core goes before the queue, the reverse of SetUp.
void CoreFixture::TearDown()
{
    m_core.reset();
    m_queue.reset();
    MovieControlReset();
}

// All four remotes connect at time 0, ahead of the given script. They are read once before the
// core gets the hardware.
void CoreFixture::InitCore(const std::string& script)
{
    std::string error;
    ASSERT_TRUE(KPADControlLoadScriptText(
        "0 remote 1 connect\n0 remote 2 connect\n0 remote 3 connect\n0 remote 4 connect\n" + script, "script",
        &error))
        << error;
    m_hardware.Init();
    m_hardware.Update();
    m_core->SetHardwareController(&m_hardware);
    ASSERT_EQ(1, m_core->Init("Input"));
}

void CoreFixture::NextFrame(float dt)
{
    // The clock moves first, so the remotes are read at the new time and the core sees that input.
    OSControlAdvanceTime(KPAD_FRAME_TICKS);
    m_hardware.Update();
    m_core->Update(dt);
}
} // namespace BaseGFxTest
