// The minigame host inside the whole program: the test mode's road from the save game to the
// host, the same run twice giving the same frames, an identifier without a minigame, a missing
// difficulty file, and the sample disc's difficulty files against the registered tunables.
#include "Game_ExternalVariableString.h"
#include "Game_MiniGameState.h"
#include "Game_RunGame.h"

#include "QroTestFiles.h"

#include "Sys_ExternalVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Identifier 5 has no minigame in the program.
const std::vector<std::pair<std::string, std::string>> UNREGISTERED = {
    {"global_variables.ini", "OPTIONS_MINIGAME = 5"}};

// The "[host]" lines that name the studio's and the host's states, in order, without frames.
std::vector<std::string> Road(const QroGameRun::GameRun& run)
{
    std::vector<std::string> road;
    for (const std::string& line : run.hostLines)
    {
        const size_t at = line.find(": ", 13);
        if (at == std::string::npos)
            continue;
        const std::string what = line.substr(at + 2);
        if (what.compare(0, 7, "studio:") == 0 || what.compare(0, 14, "minigame host:") == 0)
            road.push_back(what);
    }
    return road;
}

TEST(HostRunTest, TheTestModeRoadIsTheSameFrameByFrameAndAnUnknownGameLeadsBackToTheArenaList)
{
    QroGameRun::RunSpec spec;
    spec.tuning = UNREGISTERED;
    spec.arguments = "--studio-frames 400";
    const QroGameRun::GameRun first = QroGameRun::RunGame(spec);
    const QroGameRun::GameRun second = QroGameRun::RunGame(spec);
    ASSERT_EQ(first.status, 81) << first.output; // the frame limit's power button
    // Everything up to the end of the render loop; the process's own memory use may vary.
    std::vector<std::string> firstLines = first.hostLines, secondLines = second.hostLines;
    for (std::vector<std::string>* lines : {&firstLines, &secondLines})
        while (!lines->empty() && lines->back().find("render loop ended") == std::string::npos)
            lines->pop_back();
    ASSERT_FALSE(firstLines.empty()) << first.output;
    EXPECT_EQ(firstLines, secondLines);

    const std::vector<std::string> expected = {
        "studio: state 0",        "studio: state 1",         "studio: state 6",
        "studio: state 5",        "studio: state 12",        "minigame host: state 0",
        "minigame host: state 6", "minigame host: state 7",  "minigame host: state 8",
        "minigame host: state 9", "minigame host: state 20", "minigame host: state 21",
        "studio: state 10"}; // the options' mode is the arena: its list, not the main menu
    EXPECT_EQ(Road(first), expected) << first.output;
    EXPECT_NE(first.output.find("no minigame is registered under identifier 5; back to the menu"),
              std::string::npos);
    // The save file was created and the information popup confirmed on the way.
    EXPECT_NE(first.movieLog.find("game <- GUI_Popups.gfx button1()"), std::string::npos) << first.movieLog;
    EXPECT_NE(first.movieLog.find("game -> GUI_Popups.gfx _root.showButton()"), std::string::npos);
    EXPECT_NE(first.movieLog.find("game -> GUI_Pregame.gfx"), std::string::npos) << first.movieLog;
}

TEST(HostRunTest, AMissingDifficultyFileIsReportedAndTheGameGoesOn)
{
    QroGameRun::RunSpec spec;
    spec.tuning = UNREGISTERED;
    spec.arguments = "--studio-frames 400";
    // The file of the difficulty in force only: the copy keeps the others.
    spec.removed = {"Data/Common/minigames_easy.ini"};
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    ASSERT_EQ(run.status, 81) << run.output;
    EXPECT_NE(run.output.find(
                  "tuning file \"minigames_easy.ini\" not found; the game runs with the values in force"),
              std::string::npos)
        << run.output;
    EXPECT_GT(QroGameRun::FrameOf(run, "minigame host: state 8"), 0) << run.output;
}

// Every line of the sample difficulty files sets a tunable that exists, to a value within its
// range: a misspelt name or a value out of range would silently do nothing in a release build.
TEST(HostRunTest, EveryDifficultyFileLineNamesARegisteredTunableWithinItsRange)
{
    for (const char* file : Game::MiniGameState::DIFFICULTY_FILES)
    {
        std::istringstream in(QroTest::ReadFile(QroTest::SampleDisc() + "/Data/Common/" + file));
        std::string line;
        int settings = 0;
        while (std::getline(in, line))
        {
            if (line.empty() || line[0] == '#')
                continue;
            const size_t equals = line.find('=');
            ASSERT_NE(equals, std::string::npos) << file << ": " << line;
            std::string name = line.substr(0, equals);
            name.erase(name.find_last_not_of(" \t") + 1);
            const std::string value = line.substr(equals + 1);
            Sys::ExternalVariableBase* variable = Sys::ExternalVariableBase::GetByName(name.c_str());
            ASSERT_NE(variable, nullptr) << file << ": " << name;
            bool inRange = false;
            if (auto* f = dynamic_cast<Sys::TypedExternalVariable<float>*>(variable))
                inRange = f->GetRange().IsValid(static_cast<float>(std::strtod(value.c_str(), nullptr)));
            else if (auto* i = dynamic_cast<Sys::TypedExternalVariable<int>*>(variable))
                inRange = i->GetRange().IsValid(static_cast<int>(std::strtol(value.c_str(), nullptr, 10)));
            else if (auto* b = dynamic_cast<Sys::TypedExternalVariable<bool>*>(variable))
                inRange = b->GetRange().IsValid(std::strtol(value.c_str(), nullptr, 10) != 0);
            else if (dynamic_cast<Game::ExternalVariableString*>(variable))
                inRange = value.find_first_not_of(" \t") != std::string::npos; // any text, not none
            EXPECT_TRUE(inRange) << file << ": " << line;
            ++settings;
        }
        EXPECT_GT(settings, 0) << file;
    }
}
} // namespace
