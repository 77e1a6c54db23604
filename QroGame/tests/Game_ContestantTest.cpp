// The scripted contestant's lines: the same from one seed, in frame order within the range,
// readable by the remote and movie stand-ins, and every kind of input from the busy one.
#include "Contestant.h"

#include "kpad/kpad_control.h"
#include "movie/movie_control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

namespace
{
std::vector<std::string> ContestantLinesOf(const std::string& script)
{
    std::vector<std::string> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Loads the script as the program does; the stand-ins are left as they were.
std::string LoadError(const std::string& script)
{
    KPADControlReset();
    MovieControlRegisterScriptLines();
    std::string error;
    KPADControlLoadScriptText(script, "contestant", &error);
    KPADControlReset();
    MovieControlReset();
    return error;
}
} // namespace

TEST(ContestantTest, TheLinesComeFromTheSeedInFrameOrderWithinTheRangeAndLoad)
{
    for (const QroContestant::Style style :
         {QroContestant::Style::Busy, QroContestant::Style::Idle, QroContestant::Style::Absent})
    {
        QroContestant::Spec spec;
        spec.seed = 7;
        spec.firstFrame = 1000;
        spec.lastFrame = 9000;
        spec.remote = 2;
        spec.style = style;
        const std::string script = QroContestant::Script(spec);
        EXPECT_EQ(script, QroContestant::Script(spec));
        EXPECT_EQ("", LoadError(script));
        long previous = spec.firstFrame;
        for (const std::string& line : ContestantLinesOf(script))
        {
            const long frame = std::strtol(line.c_str(), nullptr, 10);
            EXPECT_GE(frame, previous) << line;
            EXPECT_LE(frame, spec.lastFrame) << line;
            previous = frame;
            EXPECT_TRUE(line.find(" remote 2 ") != std::string::npos ||
                        line.find(" tap ") != std::string::npos)
                << line;
        }
        if (style == QroContestant::Style::Absent)
            continue;
        spec.seed = 8;
        EXPECT_NE(script, QroContestant::Script(spec));
    }
    QroContestant::Spec backwards;
    backwards.firstFrame = 10;
    backwards.lastFrame = 5;
    EXPECT_EQ("", QroContestant::Script(backwards));
}

TEST(ContestantTest, TheBusyContestantGivesEveryKindOfInputAndEndsAtRest)
{
    QroContestant::Spec spec;
    spec.seed = 3;
    spec.lastFrame = 6000;
    const std::vector<std::string> lines = ContestantLinesOf(QroContestant::Script(spec));
    std::set<std::string> kinds;
    for (const std::string& line : lines)
    {
        for (const char* kind :
             {"buttons A", "buttons B", "buttons none", "pointer 0.", "pointer -0.", "dist 1.8"})
        {
            if (line.find(kind) != std::string::npos)
                kinds.insert(kind);
        }
        // A swing beyond two g and a tilt off the level.
        const size_t accel = line.find("accel ");
        if (accel != std::string::npos && std::abs(std::strtod(line.c_str() + accel + 6, nullptr)) > 2.0)
            kinds.insert("swing");
        if (line.find("horizon 0.") != std::string::npos)
            kinds.insert("tilt");
    }
    EXPECT_EQ(8u, kinds.size());
    for (const QroContestant::Tap& tap : QroContestant::Taps())
    {
        const std::string call = std::string(" tap ") + tap.movie + " " + tap.call;
        EXPECT_NE(std::string::npos, QroContestant::Script(spec).find(call)) << call;
    }
    // The answers name the remote's index.
    EXPECT_NE(std::string::npos, QroContestant::Script(spec).find("AnswerSelected 3 0\n"));
    // After its last burst the remote holds still: no button held, level, pointing at the centre.
    std::string last;
    for (const std::string& line : lines)
    {
        if (line.find(" remote ") != std::string::npos)
            last = line;
    }
    EXPECT_TRUE(last.find("buttons none") != std::string::npos ||
                last.find("accel 0 1 0") != std::string::npos)
        << last;
}

// A swing with B held holds B still for longer than a camera's one-second blend first, so what a
// game shows when B picks something up has settled before the swing (the bar counter pushes only
// then); a press of B alone stays short.
TEST(ContestantTest, ASwingWithBHeldWaitsForTheViewToSettleFirst)
{
    QroContestant::Spec spec;
    spec.seed = 3;
    spec.lastFrame = 20000;
    std::vector<std::string> remote;
    for (const std::string& line : ContestantLinesOf(QroContestant::Script(spec)))
    {
        if (line.find(" remote ") != std::string::npos)
            remote.push_back(line);
    }
    int swings = 0;
    for (size_t i = 0; i + 1 < remote.size(); ++i)
    {
        if (remote[i].find("buttons B") == std::string::npos)
            continue;
        const long pressed = std::atol(remote[i].c_str());
        const long next = std::atol(remote[i + 1].c_str());
        if (remote[i + 1].find("buttons none") != std::string::npos)
        {
            EXPECT_LE(next - pressed, 8) << remote[i];
            continue;
        }
        ASSERT_NE(remote[i + 1].find("accel "), std::string::npos) << remote[i + 1];
        EXPECT_GT(next - pressed, 60) << remote[i];
        ++swings;
    }
    EXPECT_GT(swings, 0);
}

TEST(ContestantTest, TheIdleContestantOnlyTapsWhatAScreenNeedsAndTheAbsentOneOnlyConnects)
{
    QroContestant::Spec spec;
    spec.firstFrame = 100;
    spec.lastFrame = 5000;
    spec.style = QroContestant::Style::Idle;
    const std::vector<std::string> lines = ContestantLinesOf(QroContestant::Script(spec));
    ASSERT_GT(lines.size(), 30u);
    EXPECT_EQ("100 remote 1 connect buttons none pointer 0 0 dist 1.8 horizon 1 0 accel 0 1 0", lines[0]);
    std::set<std::string> tapped;
    for (size_t i = 1; i < lines.size(); ++i)
    {
        std::istringstream words(lines[i]);
        std::string frame, kind, movie, call;
        words >> frame >> kind >> movie >> call;
        EXPECT_EQ("tap", kind) << lines[i];
        tapped.insert(call);
    }
    EXPECT_EQ((std::set<std::string>{"button1", "WeiterSelected", "start", "proceedSelected"}), tapped);

    spec.style = QroContestant::Style::Absent;
    EXPECT_EQ("100 remote 1 connect buttons none pointer 0 0 dist 1.8 horizon 1 0 accel 0 1 0\n",
              QroContestant::Script(spec));
}
