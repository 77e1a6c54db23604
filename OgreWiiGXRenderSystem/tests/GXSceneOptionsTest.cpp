/*
 * Sets render-system options by name and checks what the getters, the option map and the log show
 * afterwards. The fixture hooks a listener into the default log before each test, and on teardown
 * unhooks it and writes fixed settings back to the shared render system. Numeric options are
 * checked for parsing, truncation and limits, switches for exact spelling, and an unknown name for
 * its exception. The log and exception checks are compiled only with QRO_DEBUG.
 */
#include "GXRootHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keeps the message texts in arrival order, so a test can look at the first or last line.
class LogCapture : public Ogre::LogListener
{
public:
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                       bool&) override
    {
        lines.push_back(message);
    }
    std::vector<std::string> lines;
};

class GXOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rs = GXRootHarness::get().rs;
        Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&log);
    }
    void TearDown() override
    {
        // Comes first because the log holds a raw pointer to a member of this fixture, and so that
        // the restoring calls below are not captured.
        Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&log);
        // The shared render system goes back to the game's settings.
        rs->setConfigOption("GXRS Manual Culling", "On");
        rs->setConfigOption("GXRS Use DisplayLists", "Off");
        rs->setConfigOption("GXRS Num Polys Per Pivot", "Off");
        rs->setConfigOption("GXRS Render Queue Length", "1");
    }

    Ogre::GXRenderSystem* rs = nullptr;
    LogCapture log;
};

struct NumberCase
{
    const char* option;
    const char* value;
    unsigned expected;
};

// Bad input falls back differently per option: text or nothing gives a queue length of 0 but a
// polygon count of 0xFFFFFFFF, the same value as "Off". For the queue, 260 keeps its low 8 bits,
// 4, and is then limited to 3, while 257 becomes 1 and needs no limit.
TEST_F(GXOptionsTest, NumericOptionsParseLimitAndFallBack)
{
    const NumberCase cases[] = {
        {"GXRS Render Queue Length", "2", 2},
        {"GXRS Render Queue Length", "7", 3},
        {"GXRS Render Queue Length", "260", 3}, // truncated to 8 bits (4), then limited
        {"GXRS Render Queue Length", "257", 1}, // truncated to 8 bits
        {"GXRS Render Queue Length", "many", 0},
        {"GXRS Render Queue Length", "", 0},
        {"GXRS Num Polys Per Pivot", "64", 64},
        {"GXRS Num Polys Per Pivot", "Off", 0xFFFFFFFFu},
        {"GXRS Num Polys Per Pivot", "lots", 0xFFFFFFFFu},
        {"GXRS Num Polys Per Pivot", "", 0xFFFFFFFFu},
    };
    for (const NumberCase& c : cases)
    {
        rs->setConfigOption(c.option, c.value);
        // Picks the getter by option name; a name other than the queue length is read back as the
        // polygon count, so a new option in the table needs its own branch.
        const unsigned actual = std::string(c.option) == "GXRS Render Queue Length"
                                    ? rs->getMaxRenderQueue()
                                    : rs->getNumPolysPerPivot();
        EXPECT_EQ(c.expected, actual) << c.option << " = '" << c.value << "'";
    }
}

// The comparison is case-sensitive. "On" is tried first, so "on" has to switch the setting off
// rather than merely leave it off.
TEST_F(GXOptionsTest, SwitchesAreOnOnlyForExactlyOn)
{
    for (const char* value : {"On", "on", "Yes", "Off"})
    {
        rs->setConfigOption("GXRS Manual Culling", value);
        rs->setConfigOption("GXRS Use DisplayLists", value);
        const bool on = std::string(value) == "On";
        EXPECT_EQ(on, rs->getManualCulling()) << value;
        EXPECT_EQ(on, rs->getUseDisplayLists()) << value;
    }
}

TEST_F(GXOptionsTest, EverySettingIsLoggedFirstAndUnknownNamesThrowAfterTheLine)
{
    rs->setConfigOption("GXRS Manual Culling", "Off");
#ifdef QRO_DEBUG
    // The option trace exists in the debug configuration only.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ("GX : RenderSystem Option: GXRS Manual Culling = Off", log.lines.back());
    // Emptied so that the front line below can come only from the rejected option.
    log.lines.clear();
    try
    {
        rs->setConfigOption("GXRS Fog", "On");
        FAIL() << "no exception";
    }
    catch (const Ogre::InvalidParametersException& e)
    {
        EXPECT_EQ("Option named 'GXRS Fog' does not exist.", e.getDescription());
        EXPECT_EQ("GXRenderSystem::setConfigOption", e.getSource());
    }
    ASSERT_FALSE(log.lines.empty());
    // The line is present although the call threw, so the trace is written before the name is
    // looked up.
    EXPECT_EQ("GX : RenderSystem Option: GXRS Fog = On", log.lines.front());
#endif
}

// Unlike the GXRS settings above, this value is read back from the option map, where the root's
// configuration finds it.
TEST_F(GXOptionsTest, TheRootsWindowOptionsAreAccepted)
{
    rs->setConfigOption("Video Mode", "640 x 480");
    EXPECT_EQ("640 x 480", rs->getConfigOptions().at("Video Mode").currentValue);
}
} // namespace
