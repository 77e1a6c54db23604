// Tuning files ("NAME = value" lines) applied to every tunable of the game, the games' own
// included: lines are applied or reported, never more. Then what the game makes of the values
// runs with them: every conversion of a tuned value into an integer, identifier or divisor
// must stay defined (the sanitizers watch) whatever a file says.
#include "QroFuzz.h"

#include "Game_BlackJack.h"
#include "Game_Arithmetic.h"
#include "Game_ArithmeticQuestionThenAnswer.h"
#include "Game_ArithmeticTimeTrial.h"
#include "Game_CowMilking.h"
#include "Game_CurlingAi.h"
#include "Game_Letters.h"
#include "Game_CurlingRock.h"
#include "Game_Dice.h"
#include "Game_Impressions.h"
#include "Game_Flags.h"
#include "Game_MiniGolf.h"
#include "Game_MoreOrLess.h"
#include "Game_Plumber.h"
#include "Game_Reaction.h"
#include "Game_SawingPlayer.h"
#include "Game_SawingSaw.h"
#include "Game_SlotCar.h"
#include "Game_SlotCarCar.h"
#include "Game_Right.h"
#include "Game_ExternalVariableManager.h"
#include "Game_Options.h"
#include "Game_Term.h"
#include "Game_Tml.h"
#include "Game_WheresWhat.h"
#include "Game_WheresWhatAI.h"
#include "Game_WhatsThat.h"
#include "Game_WhatsThatDisplayPixelate.h"

#include "Sys_ExternalVariable.h"

#include "OgreWiiTestRoot.h"

#include "os/os_control.h"

#include "OgreDataStream.h"

#include <cfloat>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
Game::ExternalVariableManager* g_manager = nullptr;
Game::Options* g_options = nullptr;
Game::WhatsThatDisplayPixelate* g_pixelate = nullptr;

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
    (void)Game::Reaction::GetNextCpuReactionTime();
    (void)Game::Reaction::SequenceLength();
    (void)Game::Reaction::DefaultBestTime();
    for (unsigned int total : {0u, 13u, 17u, 30u})
        (void)Game::BlackJack::CpuDraws(total);
    // The sawing game's lists and bands: a saw and a station parse them when built.
    {
        Game::SawingSaw saw;
        (void)saw.GetCurrentAdvanceIntervall();
        (void)Game::SawingSaw::StrokeAnimation(saw.GetAdvance(), true);
        Game::SawingPlayer station(nullptr, nullptr);
        (void)Game::SawingPlayer::DrawTargetBand(station.GetAIDescisionProb());
    }
    (void)Game::CowMilking::CpuPhaseTime(Game::CowMilking::CPU_PHASE);
    // The slot car's driving model and camera from the race's tunables; its divisors stay
    // positive and finite.
    const float top = Game::SlotCar::TopSpeed();
    const float fullZoomSpread = Game::SlotCar::FullZoomSpread();
    if (!(top >= Game::SlotCar::LEAST_TOP_SPEED && top <= Game::SlotCar::MOST_TOP_SPEED) ||
        !(fullZoomSpread >= Game::SlotCar::LEAST_FULL_ZOOM_SPREAD && fullZoomSpread <= FLT_MAX))
        QroFuzz::Fail("a slot-car divisor left its bounds");
    (void)Game::SlotCarCar::FollowTarget(0.0f, Game::SlotCarCar::TargetSpeedFromTilt(-0.2f, top), top, 1.0f / 60.0f);
    (void)Game::SlotCarCar::SlidesAt(Game::SlotCarCar::CurveForce(top, top, 1.5f), 1.5f, Game::SlotCar::m_limitWarning);
    (void)Game::SlotCar::ZoomStep(100.0f, Game::SlotCar::m_cameraMinZoom, Game::SlotCar::m_cameraZoomSpeed);
    int whole = 0;
    int hundredths = 0;
    (void)Game::CowMilkingGui::GetMilkAmount(Game::CowMilkingCow::m_milkAmount * 100.0f, whole, hundredths);
    (void)g_options->GetNumPlayer();
    (void)g_options->GetControlMode();
    (void)g_options->GetPlayerMode();
    (void)g_options->GetGameMode();
    (void)g_options->GetDifficulty();
    (void)g_options->GetMiniGameID();
    (void)Game::Term::TunedTimes();
    // The impressions game's phases and computer times end whatever a file says.
    for (const Sys::TypedExternalVariable<float>* tunable :
         {&Game::Impressions::ms_buzzTime, &Game::Impressions::ms_impressionTime, &Game::Impressions::ms_timeToAnswer,
          &Game::Impressions::ms_timeToAnswerRetry, &Game::Impressions::ms_cpuMinBuzzTime,
          &Game::Impressions::ms_cpuMaxBuzzTime, &Game::Impressions::ms_cpuMinSelectionTime,
          &Game::Impressions::ms_cpuMaxSelectionTime, &Game::Impressions::ms_cpuMinSelectionTimeRetry,
          &Game::Impressions::ms_cpuMaxSelectionTimeRetry})
    {
        const float seconds = Game::Impressions::TunedSeconds(*tunable);
        if (!(seconds >= 0.0f && seconds <= Game::Impressions::MAX_TUNED_SECONDS))
            QroFuzz::Fail("an impressions time left its bounds");
    }
    // So do the sidekick quiz's waits.
    for (const Sys::TypedExternalVariable<float>* tunable :
         {&Game::Tml::ms_cpuMinBuzzTime, &Game::Tml::ms_cpuMaxBuzzTime, &Game::Tml::ms_cpuMinSelectionTime,
          &Game::Tml::ms_cpuMaxSelectionTime, &Game::Tml::ms_questionCountdownTime, &Game::Tml::ms_answerTime,
          &Game::Tml::ms_showResultTime})
    {
        const float seconds = Game::Tml::TunedSeconds(*tunable);
        if (!(seconds >= 0.0f && seconds <= Game::Tml::MAX_TUNED_SECONDS))
            QroFuzz::Fail("a sidekick quiz time left its bounds");
    }
    // Mental arithmetic: the computer's chances and every time it waits.
    (void)Game::Arithmetic::ExactAnswerChance(0);
    (void)Game::Arithmetic::ExactAnswerChance(60);
    for (const Sys::TypedExternalVariable<float>* seconds :
         {&Game::Arithmetic::ms_cpuMinThinkTime, &Game::Arithmetic::ms_cpuMaxThinkTime,
          &Game::Arithmetic::ms_cpuAnswerTimePerDigit, &Game::ArithmeticQuestionThenAnswer::ms_cpuMinBuzzTime,
          &Game::ArithmeticQuestionThenAnswer::ms_cpuMaxBuzzTime, &Game::ArithmeticQuestionThenAnswer::ms_showQuestionTime,
          &Game::ArithmeticQuestionThenAnswer::ms_showAnswerTime, &Game::ArithmeticQuestionThenAnswer::ms_showResultTime,
          &Game::ArithmeticTimeTrial::ms_turnTime, &Game::ArithmeticTimeTrial::ms_initialCountdownTime,
          &Game::ArithmeticTimeTrial::ms_showAnswerTime, &Game::ArithmeticTimeTrial::ms_afterAnswerWaitTime})
        (void)Game::Arithmetic::TunedSeconds(*seconds);
    // Letter counting: the computer's chance for the shortest and the longest word.
    (void)Game::Letters::ExactAnswerChance(4);
    (void)Game::Letters::ExactAnswerChance(20);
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
    (void)Game::Flags::TunedValues();
    // The picture quiz: its times and target, a buzz's worth at the start and the end, and the
    // pixelated picture keeping at least one texel each way at every phase.
    const Game::WhatsThat::Tuned whatsThat = Game::WhatsThat::TunedValues();
    for (float remaining : {whatsThat.descramblingImageTime, 0.0f})
        (void)Game::WhatsThat::BuzzValue(remaining, whatsThat.descramblingImageTime,
                                         Game::WhatsThat::m_minScorePerTurn, Game::WhatsThat::m_maxScorePerTurn);
    for (float phase : {0.0f, 0.5f, 0.85f, 1.0f})
    {
        const Game::WhatsThatDisplayPixelate::Reduction r =
            Game::WhatsThatDisplayPixelate::Reduce(phase, g_pixelate->GetCurve());
        if (r.width < 1 || r.height < 1 || r.width > 512 || r.height > 256)
            QroFuzz::Fail("the pixelated picture lost its size");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Member tunables register with their owners, before the seeds name them.
    g_options = new Game::Options();
    g_pixelate = new Game::WhatsThatDisplayPixelate();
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
