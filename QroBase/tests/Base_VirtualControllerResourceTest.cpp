/*
 * Tests the resource manager that turns each controller file of the group "Input" into an Ogre
 * resource. One test walks through the manager's whole life: creation and registration, loading
 * the group, unloading and reloading a resource, and destruction. The group must exist before the
 * manager loads it, and it includes the two damaged files on purpose.
 */
#include "Base_VCTestSupport.h"
#include "Base_VirtualControllerResourceManager.h"

#include "Sys_DebugControl.h"

#include "OgreResourceGroupManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace BaseVCTest
{
namespace
{

TEST(VirtualControllerResource, EveryFileOfTheGroupLoads)
{
    RequireInputGroup();
    auto manager = std::make_unique<Base::VirtualControllerResourceManager>();
    EXPECT_EQ(manager.get(), &Base::VirtualControllerResourceManager::GetSingleton());
    EXPECT_EQ("VirtualController", manager->getResourceType());
    EXPECT_EQ(manager.get(),
              Ogre::ResourceGroupManager::getSingleton()._getResourceManager("VirtualController"));

    {
        Sys::DebugControl::ScopedAssertionRecorder reports; // the short read reports
        testing::internal::CaptureStdout();                 // the truncated file prints its error
        manager->loadResourceGroup("Input");
        testing::internal::GetCapturedStdout();
    }
    const std::vector<std::string> files = InputFiles();
    // Two good files, the truncated one and the one that reads short.
    EXPECT_EQ(4u, files.size());
    for (const std::string& name : files)
    {
        Base::VirtualControllerResourcePtr res = manager->getByName(name);
        ASSERT_TRUE(res) << name;
        EXPECT_TRUE(res->isLoaded()) << name;
        EXPECT_EQ("Input", res->getGroup());
        VirtualController& vc = res->getVirtualController();
        EXPECT_EQ(RUN_MODE_IDLE, vc.GetRunMode()) << name;
        EXPECT_EQ(nullptr, vc.GetHardwareController(0)) << name;
        const bool good = name == GOOD_A || name == GOOD_B;
        EXPECT_EQ(good, vc.GetNumButtons() > 0) << name;
        // A damaged file still ends up as a loaded resource, but with an idle controller, no
        // buttons and size 0. Callers therefore cannot tell a failed load from isLoaded() alone.
        EXPECT_EQ(good ? FileBytes(name).size() : 0u, res->getSize()) << name;
    }
    EXPECT_FALSE(manager->getByName("nothing.vcc"));

    // nobody holds them, yet they stay loaded
    manager->unloadUnreferencedResources();
    EXPECT_TRUE(manager->getByName(GOOD_A)->isLoaded());

    // unloaded and loaded again, the controller comes back (without its hardware)
    Base::VirtualControllerResourcePtr player = manager->getByName(GOOD_A);
    player->unload();
    EXPECT_FALSE(player->isLoaded());
    player->load();
    ASSERT_NE(nullptr, player->getVirtualController().GetButtonByID(10));
    // Lets go of the last resource pointer held here before the manager that created it is
    // destroyed.
    player.reset();

    manager.reset();
    EXPECT_EQ(nullptr, Base::VirtualControllerResourceManager::GetSingletonPtr().operator->());
}
} // namespace
} // namespace BaseVCTest
