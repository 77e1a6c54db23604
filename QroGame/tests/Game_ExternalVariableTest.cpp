// Tuning files: line format, comments, the line buffer, unknown names, string and typed
// variables, publication of each change, sources and the engine-resource form.
#include "Game_ExternalVariableManager.h"
#include "Game_ExternalVariableString.h"

#include "OgreWiiTestRoot.h"
#include "Sys_DebugControl.h"
#include "Sys_ExternalVariable.h"

#include "OgreDataStream.h"
#include "OgreResourceGroupManager.h"

#include "os/os_control.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Records the name of every published variable, in order.
class Recorder : public Sys::Subscriber
{
public:
    // The void pointer is the published variable itself. Its name is copied into a std::string, so
    // the record stays valid after a test's variable has gone out of scope.
    u32 Process(void* data) override
    {
        names.push_back(static_cast<Sys::ExternalVariableBase*>(data)->GetName());
        return 1; // answering non-zero must not stop the publication
    }
    std::vector<std::string> names;
};

class ExternalVariableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The Ogre root is set up before the manager, whose load and remove calls work on Ogre
        // resources.
        OSControlReset();
        OgreWiiTest::Root();
        m_manager.reset(new Game::ExternalVariableManager());
        m_manager->AddSubscriber(m_recorder);
        // The second recorder shows that the first one's non-zero answer does not keep later
        // subscribers from being told.
        m_manager->AddSubscriber(m_second);
    }
    // Members are destroyed in reverse order of declaration, so without this reset the recorders
    // would go while the manager still held them as subscribers.
    void TearDown() override { m_manager.reset(); }

    // Runs the text through the stream form of ParseSource under the name "test.ini", which the
    // reports quote. The tests expect true when at least one variable took a new value and false
    // when none did.
    bool Parse(const std::string& text)
    {
        // The stream takes a writable pointer and neither copies nor frees the memory (the false),
        // so this local string owns the bytes and has to outlive the stream. With empty text,
        // &copy[0] still points at the terminating null.
        std::string copy = text;
        Ogre::DataStreamPtr stream(
            new Ogre::MemoryDataStream("test.ini", &copy[0], copy.size(), false, true));
        return m_manager->ParseSource(stream);
    }

    std::unique_ptr<Game::ExternalVariableManager> m_manager;
    Recorder m_recorder;
    Recorder m_second;
};

TEST_F(ExternalVariableTest, AssignmentsTrimBlanksAndSplitAtTheFirstEquals)
{
    Game::ExternalVariableString a("EVT_A", "", "");
    Game::ExternalVariableString b("EVT_B", "", "");
    // Covers blanks around name and value, a second '=' that belongs to the value, a carriage
    // return before the newline, and comments with and without leading blanks. Had either comment
    // been parsed as an assignment, EVT_A would end as "1".
    EXPECT_TRUE(Parse("   EVT_A   =   some value   \n"
                      "EVT_B = b = c\r\n"
                      "#EVT_A = 1\n"
                      "   # EVT_A = 1\n"
                      "\n"
                      " \t \n"));
    EXPECT_EQ(a.GetValue(), "some value");
    EXPECT_EQ(b.GetValue(), "b = c");
    // Two entries mean that the comments and blank lines published nothing, and that the order is
    // that of the lines.
    EXPECT_EQ(m_recorder.names, (std::vector<std::string>{"EVT_A", "EVT_B"}));
    EXPECT_EQ(m_second.names, m_recorder.names);
}

TEST_F(ExternalVariableTest, TypedVariablesTakeTheirValuesAndLaterLinesWin)
{
    Sys::TypedExternalVariable<int> count("EVT_COUNT", "", 1, Sys::Range<int>(0, 10));
    Sys::TypedExternalVariable<float> scale("EVT_SCALE", "", 1.0f, Sys::Range<float>(1.0f, 0.0f));
    Sys::TypedExternalVariable<bool> flag("EVT_FLAG", "", false, Sys::Range<bool>(true, false));
    // The last line has no newline and must still be applied. EVT_COUNT goes from 1 to 4 and then
    // to 7. Both are changes, so it appears twice in the published names rather than once with its
    // final value.
    EXPECT_TRUE(Parse("EVT_COUNT = 4\nEVT_SCALE=0.5\nEVT_FLAG = 1\nEVT_COUNT = 7"));
    EXPECT_EQ(count.GetValue(), 7);
    EXPECT_FLOAT_EQ(scale.GetValue(), 0.5f);
    EXPECT_TRUE(flag.GetValue());
    EXPECT_EQ(m_recorder.names,
              (std::vector<std::string>{"EVT_COUNT", "EVT_SCALE", "EVT_FLAG", "EVT_COUNT"}));
}

TEST_F(ExternalVariableTest, AValueOutOfRangeIsReportedAndKept)
{
    Sys::TypedExternalVariable<int> count("EVT_RANGED", "", 1, Sys::Range<int>(0, 10));
    // Counts the reports raised while it is in scope, so it has to exist before the parse.
    Sys::DebugControl::ScopedAssertionRecorder reports;
    // 99 lies outside 0 to 10, yet the parse counts as a change: the range only leads to a report
    // and does not clamp the value to 10.
    EXPECT_TRUE(Parse("EVT_RANGED = 99\n"));
    EXPECT_EQ(count.GetValue(), 99);
    // The count means something only where reports are enabled; the value itself is checked in
    // either case.
    if (Sys::DebugControl::kReportsEnabled)
    {
        EXPECT_EQ(reports.Count(), 1u);
    }
}

TEST_F(ExternalVariableTest, UnchangedUnknownAndMalformedLinesPublishNothing)
{
    Game::ExternalVariableString a("EVT_SAME", "", "x");
    Sys::DebugControl::ScopedAssertionRecorder reports;
    // Five lines fail to change anything, each for its own reason, so the parse as a whole returns
    // false.
    EXPECT_FALSE(Parse("EVT_SAME = x\n"    // the current value
                       "evt_same = y\n"    // case matters
                       "EVT_UNKNOWN = 3\n" // not registered
                       "EVT_SAME y\n"      // no '='
                       "= y\n"));          // no name
    EXPECT_EQ(a.GetValue(), "x");
    EXPECT_TRUE(m_recorder.names.empty());
    if (Sys::DebugControl::kReportsEnabled)
    {
        // A count of 2 also shows that the unknown name and the wrongly cased one are passed over
        // without a report.
        EXPECT_EQ(reports.Count(), 2u); // the missing '=' and the empty name
    }
}

TEST_F(ExternalVariableTest, ALongLineIsReadAsPiecesOf127Characters)
{
    // "EVT_LONG = " then letters up to 200 characters: the first 127 form one line; the rest,
    // from the 128th character on, is the next line.
    Game::ExternalVariableString longValue("EVT_LONG", "", "");
    Game::ExternalVariableString tail("EVT_TAIL", "", "");
    std::string line = "EVT_LONG = ";
    // "EVT_LONG = " is 11 characters, so 116 letters follow, starting at 'l' (11 % 26 counted from
    // 'a'). The varying letters would reveal a piece cut at the wrong place.
    while (line.size() < 127)
        line += static_cast<char>('a' + line.size() % 26);
    const std::string first = line;
    // This text starts at character 128 and so becomes an assignment of its own. If the excess
    // were dropped, EVT_TAIL would stay empty; if it were joined on, EVT_LONG would be too long.
    line += "EVT_TAIL = rest";
    line += std::string(200 - line.size(), 'z');
    ASSERT_EQ(line.size(), 200u);
    EXPECT_TRUE(Parse(line + "\n"));
    EXPECT_EQ(longValue.GetValue(), first.substr(std::string("EVT_LONG = ").size()));
    // 200 characters less the 127 of the first piece and the 15 of "EVT_TAIL = rest" leaves 58
    // letters z.
    EXPECT_EQ(tail.GetValue(), "rest" + std::string(200 - 127 - 15, 'z'));
}

TEST_F(ExternalVariableTest, ALineOfExactly127CharactersStaysWhole)
{
    Game::ExternalVariableString value("EVT_EXACT", "", "");
    std::string line = "EVT_EXACT = ";
    // The name part takes 12 characters, so 115 letters q bring the line to the limit exactly. A
    // cut one character early would leave 114 in the value.
    line += std::string(127 - line.size(), 'q');
    // EVT_EXACT2 is not registered, so the true result comes from EVT_EXACT alone.
    EXPECT_TRUE(Parse(line + "\r\nEVT_EXACT2 = 1\n"));
    EXPECT_EQ(value.GetValue(), std::string(127 - 12, 'q'));
}

TEST_F(ExternalVariableTest, StringVariableReportsItsTypeAndChanges)
{
    Game::ExternalVariableString s("EVT_STRING", "a string", "start");
    EXPECT_STREQ(s.GetType(), "STRING");
    // SetValue answers 0 when the text equals the current value and 1 when it differs.
    EXPECT_EQ(s.SetValue("start"), 0);
    EXPECT_EQ(s.SetValue("next"), 1);
    EXPECT_STREQ(static_cast<const char*>(s), "next");
    // The test registers nothing explicitly: constructing the variable is enough for GetByName to
    // find it, and it returns the object itself, not a copy.
    EXPECT_EQ(Sys::ExternalVariableBase::GetByName("EVT_STRING"), &s);
}

// Files on a folder registered in the default group, as the disc's tuning files are.
class ExternalVariableFileTest : public ExternalVariableTest
{
protected:
    void SetUp() override
    {
        // The base part goes first because it sets up the Ogre root, on which the resource group
        // singleton used below depends.
        ExternalVariableTest::SetUp();
        m_folder = OgreWiiTest::MakeTempFolder("evt_files");
        // The files are written before the folder is added, since Ogre indexes a location's files
        // at the time it is added.
        Write("tuning.ini", "EVT_FILE = one\n");
        Write("difficulty.ini", "EVT_FILE = hard\n");
        // Gives a test a group name of its own ("EvtFiles1", "EvtFiles2" and so on), so that
        // creating the group cannot clash with an earlier one.
        m_group = "EvtFiles" + std::to_string(++ms_groups);
        Ogre::ResourceGroupManager::getSingleton().createResourceGroup(m_group);
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(m_folder, "FileSystem", m_group);
    }
    void TearDown() override
    {
        // The group goes while the manager still exists, because Ogre drops a group's resources
        // through the manager that created them.
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(m_group);
        ExternalVariableTest::TearDown();
    }
    void Write(const std::string& name, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it.
        std::ofstream(m_folder + "/" + name) << text;
    }

    std::string m_folder;
    std::string m_group;
    // Static because the test framework builds a new fixture object for each test; an ordinary
    // member would start again at 0.
    static int ms_groups;
};
int ExternalVariableFileTest::ms_groups = 0;

TEST_F(ExternalVariableFileTest, SourcesAreFoundInAnyGroupAndReloaded)
{
    Game::ExternalVariableString value("EVT_FILE", "", "");
    // Adding a source also applies it at once: the value is "one" before any Reload.
    m_manager->AddSource("tuning.ini");
    EXPECT_TRUE(m_manager->FindSource("tuning.ini"));
    // Source names are compared with case.
    EXPECT_FALSE(m_manager->FindSource("Tuning.ini"));
    EXPECT_EQ(value.GetValue(), "one");
    value.SetValue("changed");
    // Reload reads the listed file again, and the file's value replaces the one set by hand.
    m_manager->Reload();
    EXPECT_EQ(value.GetValue(), "one");
}

TEST_F(ExternalVariableFileTest, AMissingSourceChangesNothingAndStaysListed)
{
    Game::ExternalVariableString value("EVT_FILE", "", "kept");
    EXPECT_FALSE(m_manager->ParseSource("missing.ini"));
    // Adding a file that cannot be found still lists it, but leaves the variable's value as it
    // was.
    m_manager->AddSource("missing.ini");
    EXPECT_TRUE(m_manager->FindSource("missing.ini"));
    EXPECT_EQ(value.GetValue(), "kept");
}

TEST_F(ExternalVariableFileTest, AResourceAppliesTheFileEachTimeItLoads)
{
    Game::ExternalVariableString value("EVT_FILE", "", "");
    Ogre::ResourcePtr resource = m_manager->load("difficulty.ini", m_group);
    EXPECT_EQ(value.GetValue(), "hard");
    // A file applied as a resource does not join the list of sources.
    EXPECT_FALSE(m_manager->FindSource("difficulty.ini"));
    resource->unload();
    EXPECT_EQ(value.GetValue(), "hard"); // the values applied stay in force
    // Moves the value away from "hard", so that the second load has a change to make and to
    // publish.
    value.SetValue("easy");
    resource->load();
    EXPECT_EQ(value.GetValue(), "hard");
    // One publication for each of the two loads. Setting "easy" directly on the variable published
    // nothing, or there would be three.
    EXPECT_EQ(m_recorder.names.size(), 2u);
    resource->unload();
    m_manager->remove(resource);
}
} // namespace

namespace
{
TEST_F(ExternalVariableTest, NaNIsRefusedAndReported)
{
    Sys::TypedExternalVariable<float> scale("EVT_NAN_SCALE", "", 1.0f, Sys::Range<float>(1.0f, 0.0f));
    Sys::DebugControl::ScopedAssertionRecorder reports;
    // NaN has several spellings that C number parsing accepts, with a sign, in mixed case or with
    // a payload in brackets. It has to be caught explicitly, because comparisons with NaN are
    // false and a plain range check may not notice it.
    EXPECT_FALSE(Parse("EVT_NAN_SCALE = nan\nEVT_NAN_SCALE = -NaN\nEVT_NAN_SCALE = nan(0x1)\n"));
    EXPECT_FLOAT_EQ(scale.GetValue(), 1.0f);
    EXPECT_TRUE(m_recorder.names.empty());
    if (Sys::DebugControl::kReportsEnabled)
    {
        // One report for each refused line, so a refusal does not end the parse.
        EXPECT_EQ(reports.Count(), 3u);
    }
    // Other numbers are taken; beyond float they become infinity, which conversions saturate.
    EXPECT_TRUE(Parse("EVT_NAN_SCALE = -1\n"));
    EXPECT_FLOAT_EQ(scale.GetValue(), -1.0f);
    EXPECT_TRUE(Parse("EVT_NAN_SCALE = 1e30\n"));
    EXPECT_FLOAT_EQ(scale.GetValue(), 1e30f);
}
} // namespace

// A tuning file emptied or zeroed by a damaged disc is named in a report; one with only a
// comment is a file someone wrote so.
TEST_F(ExternalVariableTest, AnEmptyOrZeroedFileIsReportedByName)
{
    struct Case
    {
        std::string text;
        bool reported;
    };
    // The zeroed texts give their length explicitly; built from a plain literal, they would stop
    // at the first null and be empty. In the last case a single '#' among null bytes is enough for
    // the file to count as written.
    const Case cases[] = {{"", true},
                          {std::string(64, '\0'), true},
                          {" \r\n\n\t", true},
                          {"# nothing tuned here\n", false},
                          {std::string("\0\0#\0", 4), false}};
    for (const Case& c : cases)
    {
        // Captured separately for each case, so a report from one cannot satisfy the next.
        testing::internal::CaptureStdout();
        // None of these texts changes a variable, so the return value is false whether or not the
        // file is reported.
        EXPECT_FALSE(Parse(c.text));
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.reported, output.find("tuning file \"test.ini\" is empty; the game runs with the values in force") !=
                                  std::string::npos)
            << "text of " << c.text.size() << " bytes: " << output;
    }
}

// A line that names a tunable but gives it no value ("NAME =", or only blanks after the '=')
// keeps the number or switch in force and names the tunable and the file; a text tunable takes
// the empty text as its value.
TEST_F(ExternalVariableTest, AnEmptyValueKeepsANumberOrSwitchAndIsReportedByName)
{
    // The starting values are all different from zero or false, so an empty text wrongly read as 0
    // would show.
    Sys::TypedExternalVariable<float> scale("EVT_EMPTY_FLOAT", "", 2.5f, Sys::Range<float>(0.0f, 10.0f));
    Sys::TypedExternalVariable<int> count("EVT_EMPTY_INT", "", 7, Sys::Range<int>(0, 10));
    Sys::TypedExternalVariable<bool> flag("EVT_EMPTY_BOOL", "", true, Sys::Range<bool>(true, false));
    Game::ExternalVariableString text("EVT_EMPTY_TEXT", "", "words");
    struct Case
    {
        const char* line;
        const char* name;
        // Reads the variable at the time of the call, after the parse, because the lambdas capture
        // by reference.
        std::function<bool()> kept;
    };
    // The three lines differ in what follows the '=' (nothing, or a tab and blanks) and in the
    // blanks before the name and the '='.
    const Case cases[] = {{"EVT_EMPTY_FLOAT =", "EVT_EMPTY_FLOAT", [&] { return scale.GetValue() == 2.5f; }},
                          {"EVT_EMPTY_INT = \t ", "EVT_EMPTY_INT", [&] { return count.GetValue() == 7; }},
                          {"  EVT_EMPTY_BOOL=", "EVT_EMPTY_BOOL", [&] { return flag.GetValue(); }}};
    for (const Case& c : cases)
    {
        Sys::DebugControl::ScopedAssertionRecorder reports;
        testing::internal::CaptureStdout();
        // The carriage return must count as part of the line end and not as a value.
        EXPECT_FALSE(Parse(std::string(c.line) + "\r\n")) << c.line;
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(c.kept()) << c.line;
        EXPECT_NE(output.find(std::string(c.name) + " in tuning file \"test.ini\" has no value"), std::string::npos)
            << c.line << ": " << output;
    }
    EXPECT_TRUE(m_recorder.names.empty());

    Sys::DebugControl::ScopedAssertionRecorder reports;
    // Going from "words" to the empty text is a real change for a string, so it returns true and
    // is published.
    EXPECT_TRUE(Parse("EVT_EMPTY_TEXT =\n"));
    EXPECT_EQ(text.GetValue(), "");
    EXPECT_EQ(m_recorder.names, std::vector<std::string>{"EVT_EMPTY_TEXT"});
}
