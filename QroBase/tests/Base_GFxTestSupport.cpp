#include "Base_GFxTestSupport.h"

#include "OgreWiiTestRoot.h"

#include "Base_VCTestSupport.h"

#include "kpad/kpad_control.h"
#include "movie/movie_control.h"
#include "os/os_control.h"

#include "OgreResourceGroupManager.h"

#include <fstream>

namespace BaseGFxTest
{
namespace
{
void Write(const std::string& folder, const std::string& name, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

void RequireGroup()
{
    BaseVCTest::RequireInputGroup();
    OgreWiiTest::Root();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (groups.resourceGroupExists(GROUP))
        return;
    const std::string folder = OgreWiiTest::MakeTempFolder("gfx_movies");
    Write(folder, MOVIE_A, MovieControlMakeFile("GFX"));
    Write(folder, MOVIE_B, MovieControlMakeFile("FWS"));
    Write(folder, MOVIE_PACKED, MovieControlMakeFile("CFX"));
    Write(folder, EMPTY_FILE, {});
    Write(folder, NOT_A_MOVIE, {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
    Write(folder, DIGITS_FILE, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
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

void CoreFixture::TearDown()
{
    m_core.reset();
    m_queue.reset();
    MovieControlReset();
}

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
    OSControlAdvanceTime(KPAD_FRAME_TICKS);
    m_hardware.Update();
    m_core->Update(dt);
}
} // namespace BaseGFxTest
