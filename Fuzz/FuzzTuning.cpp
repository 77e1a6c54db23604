// Tuning files ("NAME = value" lines) applied to every tunable of the game, the games' own
// included: lines are applied or reported, never more. Then what the game makes of the values
// runs with them: every conversion of a tuned value into an integer, identifier or divisor
// must stay defined (the sanitizers watch) whatever a file says.
#include "QroFuzz.h"

#include "Game_CurlingAi.h"
#include "Game_CurlingRock.h"
#include "Game_Dice.h"
#include "Game_MiniGolf.h"
#include "Game_MoreOrLess.h"
#include "Game_Plumber.h"
#include "Game_Right.h"
#include "Game_ExternalVariableManager.h"
#include "Game_Options.h"
#include "Game_Term.h"
#include "Game_WheresWhat.h"
#include "Game_WheresWhatAI.h"

#include "Sys_ExternalVariable.h"

#include "OgreWiiTestRoot.h"

#include "os/os_control.h"

#include "OgreDataStream.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
Game::ExternalVariableManager* g_manager = nullptr;
Game::Options* g_options = nullptr;

// Seeds: every registered number tunable at the values that reach past any conversion.
std::vector<std::pair<std::string, std::string>> ExtremeSeeds()
{
    const char* const values[] = {"1e30", "-1e30", "nan", "inf", "-inf", "2147483647", "-2147483648", "99", "-1"};
    std::vector<std::pair<std::string, std::string>> seeds;
    for (size_t v = 0; v < sizeof values / sizeof values[0]; ++v)
    {
        std::string text;
        for (Sys::ExternalVariableBase* it = Sys::ExternalVariableBase::GetList(); it; it = it->GetNext())
            if (std::strcmp(it->GetType(), "FLOAT") == 0 || std::strcmp(it->GetType(), "INTEGER") == 0)
                text += std::string(it->GetName()) + " = " + values[v] + "\n";
        seeds.emplace_back("extreme_" + std::to_string(v) + ".ini", text);
    }
    return seeds;
}

// What the game computes from its tunables; each game adds its own here.
void UseTunedValues()
{
    for (int thoughts : {1, 48, 90})
        for (int running : {0, 10, 49})
            (void)Game::Dice::AIThrowPercent(thoughts, running, 0, 50);
    (void)Game::CurlingRock::GetVelocityFromPower(1.0f);
    (void)Game::CurlingAi::DrawTargetIndex(Game::CurlingAi::m_aiBestMoveListStartIndex,
                                           Game::CurlingAi::m_aiBestMoveListEvaluationRange);
    (void)Game::MiniGolf::AimRange();
    (void)Game::MiniGolf::TurnFactor();
    (void)Game::MiniGolf::AIDrawPower();
    (void)Game::MiniGolf::PointsAt(50.0f);
    (void)Game::Plumber::SplitNumbers(Game::Plumber::m_rotationIntervalls, 6);
    (void)g_options->GetNumPlayer();
    (void)g_options->GetControlMode();
    (void)g_options->GetPlayerMode();
    (void)g_options->GetGameMode();
    (void)g_options->GetDifficulty();
    (void)g_options->GetMiniGameID();
    (void)Game::Term::TunedTimes();
    (void)Game::Right::Tuned();
    (void)Game::MoreOrLess::Tuned();
    // Two collections composed from the tuned chance and tolerance, with every draw at its ends.
    for (float draw : {0.0f, 0.999f})
    {
        Game::MoreOrLess::Random random;
        random.randF = [draw] { return draw; };
        random.rand = [draw] { return draw > 0.5f ? 32767u : 0u; };
        (void)Game::MoreOrLess::Compose(300.0f, 200.0f, Game::MoreOrLess::UT_G,
                                        Game::MoreOrLess::ms_compareSingleItemsChance,
                                        Game::MoreOrLess::ms_weightDifferenceTolerance, random);
    }
    // The where-is-what computer places and confirms its pin within its bounded times.
    Game::WheresWhatAI ai;
    ai.Init(Game::WheresWhat::PlaceFromReference(1400, 780));
    for (int second = 0; second <= 2 * Game::WheresWhatAI::MAX_TUNED_SECONDS && !ai.HasSelected(); ++second)
        ai.Update(1.0f);
    if (!ai.HasSelected())
        QroFuzz::Fail("the where-is-what computer never confirmed its pin");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Member tunables register with their owners, before the seeds name them.
    g_options = new Game::Options();
    QroFuzz::Start(ExtremeSeeds());
    OgreWiiTest::Root();
    g_manager = new Game::ExternalVariableManager();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> text(data, data + size);
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(text.data(), text.size(), false, true));
    g_manager->ParseSource(stream);
    UseTunedValues();
    return 0;
}
