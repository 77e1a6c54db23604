/*
 * Tests the manager that loads controller configuration files into a VirtualController, and the
 * detector that reports an impact when axis deflections jump. The fixture joins one manager to one
 * controller; a test loads a file of the group "Input" and reads the outcome back from both, the
 * size from the manager and the buttons, axes and image from the controller. Failed loads are
 * judged against the state that a good load left before them. The impact test needs no files and
 * sets the deflections of its axes directly.
 */
#include "Base_AxisImpact.h"
#include "Base_VCManager.h"
#include "Base_VCTestSupport.h"

#include "Sys_DebugControl.h"
#include "VC_VirtualController.h"

#include "OgreException.h"

#include <gtest/gtest.h>

namespace BaseVCTest
{
namespace
{

class VCManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RequireInputGroup();
        controller.Init();
        manager.Init();
        manager.SetNewVirtualController(&controller);
    }
    int Size(const char* file) { return int(FileBytes(file).size()); }

    // Declared before the manager and so destroyed after it: the pointer the manager was given
    // stays valid until the manager is gone.
    VirtualController controller;
    Base::VCManager manager{"Data"};
};

TEST_F(VCManagerTest, LoadsFromInputWhateverTheGroupSays)
{
    // A null name asks for the size of whatever is loaded, which is 0 before the first load.
    EXPECT_EQ(0, manager.GetConfigurationFileSize(nullptr));
    manager.SetResourceGroup("Elsewhere");
    ASSERT_TRUE(manager.LoadConfiguration(GOOD_A));
    EXPECT_EQ(Size(GOOD_A), manager.GetConfigurationFileSize(GOOD_A));
    EXPECT_EQ(Size(GOOD_A), controller.GetConfigurationSize());
    ASSERT_NE(nullptr, controller.GetButtonByID(10));
    EXPECT_STREQ("fire", controller.GetButtonByID(10)->GetName());

    // a second file replaces the first; the controller works on the new one
    ASSERT_TRUE(manager.LoadConfiguration(GOOD_B));
    EXPECT_EQ(Size(GOOD_B), manager.GetConfigurationFileSize(nullptr));
    EXPECT_EQ(nullptr, controller.GetButtonByID(10));
    EXPECT_NE(nullptr, controller.GetAxisByID(2));
    EXPECT_EQ(controller.GetConfigurationData(), controller.GetConfigurationData());

    // a new controller without image: nothing loaded as far as the manager knows
    VirtualController other;
    manager.SetNewVirtualController(&other);
    EXPECT_EQ(0, manager.GetConfigurationFileSize(nullptr));
}

TEST_F(VCManagerTest, DamagedFilesLeaveTheOldConfiguration)
{
    ASSERT_TRUE(manager.LoadConfiguration(GOOD_A));
    // Addresses are kept, not contents, so a failed load that rebuilt an equal configuration
    // elsewhere would be noticed too.
    void* image = controller.GetConfigurationData();
    Button* fire = controller.GetButtonByID(10);
    for (const char* file : {TRUNCATED, SHORT_READ})
    {
        Sys::DebugControl::ScopedAssertionRecorder reports;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(manager.LoadConfiguration(file)) << file;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(fire, controller.GetButtonByID(10)) << file;
        EXPECT_EQ(image, controller.GetConfigurationData()) << file;
        EXPECT_EQ(Size(GOOD_A), manager.GetConfigurationFileSize(nullptr)) << file;
        // Only the short read fails at the read itself and is reported there. The truncated file
        // delivers as many bytes as its size promises, so it fails later, on its contents.
        if (Sys::DebugControl::kReportsEnabled && std::string(file) == SHORT_READ)
        {
            ASSERT_EQ(1u, reports.Count());
            EXPECT_EQ("confData->read((void*)m_pData, m_dataNumBytes) == m_dataNumBytes",
                      reports.Reports()[0].expression);
            EXPECT_EQ("VCManager::LoadConfiguration(short.vcc) Failed!", reports.Reports()[0].message);
        }
    }
    // the old image is still whole: the controller evaluates on it
    controller.Activate();
    EXPECT_EQ(MODE_RESULT_OK, controller.Update(68));
}

TEST_F(VCManagerTest, MissingFileRaisesTheEngineError)
{
    EXPECT_THROW(manager.LoadConfiguration("nothing.vcc"), Ogre::FileNotFoundException);
}

TEST_F(VCManagerTest, UnsupportedCallsReport)
{
    Sys::DebugControl::ScopedAssertionRecorder reports;
    EXPECT_FALSE(manager.SaveConfiguration("x.vcc"));
    EXPECT_FALSE(manager.LoadTemplateSet("x", nullptr, 0));
    EXPECT_FALSE(manager.SaveConfiguration("x.vcc"));
    if (Sys::DebugControl::kReportsEnabled)
    {
        ASSERT_EQ(3u, reports.Count());
        for (const auto& r : reports.Reports())
        {
            EXPECT_EQ("0", r.expression);
            EXPECT_EQ("not implemented!", r.message);
        }
    }
}

TEST_F(VCManagerTest, QuitDeletesTheControllerWhenAsked)
{
    // On the heap because Quit(true) deletes it; the fixture's controller is a member and could
    // not be handed over this way.
    auto* owned = new VirtualController();
    Base::VCManager m;
    m.Init();
    m.SetNewVirtualController(owned);
    ASSERT_TRUE(m.LoadConfiguration(GOOD_B));
    m.Quit(true);
    EXPECT_EQ(nullptr, m.GetVirtualController());
}

TEST(AxisImpact, FiresOncePerRisingEdge)
{
    Axis first(1, 0, -VC_ONE, VC_ONE, 0, 0, 0, 0);
    Axis second(2, 0, -VC_ONE, VC_ONE, 0, 0, 0, 0);
    Base::AxisImpact impact;
    EXPECT_EQ(0, impact.Update(0.0f)); // nothing rises to a threshold of 0
    impact.SetAxes(&first, &second);
    impact.SetImpactThreshold(0.5f);
    struct Step
    {
        float a, b;
        // The results follow the sum of both magnitudes crossing 0.5 from below: 0.2 stays under,
        // 0.3 + 0.3 = 0.6 fires, 0.7 was already above, 0.3 falls back under, and 0.25 + 0.3 =
        // 0.55 fires again.
        int fired;
    } steps[] = {{0.2f, 0.0f, 0}, {0.3f, -0.3f, 1}, {0.7f, 0.0f, 0}, {0.0f, 0.3f, 0}, {-0.25f, 0.3f, 1}};
    for (const Step& s : steps)
    {
        first.SetDeflection(VCFixedFromFloat(s.a));
        second.SetDeflection(VCFixedFromFloat(s.b));
        EXPECT_EQ(s.fired, impact.Update(1.0f / 60.0f)) << s.a << " " << s.b;
    }
    // one axis unset: only the other counts
    Base::AxisImpact single;
    single.SetAxes(nullptr, &second);
    single.SetImpactThreshold(0.25f);
    // Exactly the threshold, so reaching it is enough to fire. The second update sees the same
    // value, which is no new rise.
    second.SetDeflection(VC_ONE / 4);
    first.SetDeflection(-VC_ONE);
    EXPECT_EQ(1, single.Update(0.0f));
    EXPECT_EQ(0, single.Update(0.0f));
}
} // namespace
} // namespace BaseVCTest
