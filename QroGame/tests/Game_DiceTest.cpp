// The dice game on the skill-game bench: throws, sixes, banking, the end of a game and sudden
// death, the computer's decision and throwing, the cup, the table, and whole games to a winner.
#include "Game_Dice.h"
#include "Game_CharacterCandidate.h"
#include "Game_CharacterManager.h"
#include "Game_CharacterTestSupport.h"
#include "Game_SkillGameBench.h"

#include "Base_CameraBehaviorNode.h"

#include "OgreWiiTestRoot.h"

#include "os/os.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreException.h"
#include "OgreResourceGroupManager.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace GameSkillGameBench
{
namespace
{
using Game::Dice;
using Game::DiceCup;
using Game::MiniGameFlow;

constexpr Game::Options::MiniGames DICE = Game::Options::MINIGAME_DICE;

// Reads a display argument as a whole number. at() throws when a call has too few arguments, so a
// short call fails the test instead of reading past the list. The cast drops any fraction and
// needs a value that is not negative.
unsigned int Arg(const GameGuiTest::Call& call, size_t i)
{
    return static_cast<unsigned int>(call.args.at(i).number);
}

// Fixture shared by the whole suite. Start builds the dice game on the bench, Until runs frames up
// to a wanted state, and the tests then read the game directly or the calls recorded in m_hud.
// ScoresFromHud derives the scores from those calls alone, which gives a second source to compare
// the game's own scores with.
class DiceBench : public SkillGameBench
{
protected:
    // The cast is unchecked: it relies on Start having returned true, so call this only after
    // that. Start's dynamic_cast is what proves the type.
    Dice& Game() { return *static_cast<Dice*>(m_game.get()); }
    bool Start(const BenchSetup& setup)
    {
        if (!Create(DICE, setup))
            return false;
        return dynamic_cast<Dice*>(m_game.get()) != nullptr;
    }
    // Frames until the condition holds; false after `limit` frames.
    bool Until(const std::function<bool()>& condition, int limit = 5000)
    {
        // The condition is tested before each frame, so one that already holds costs no frame and
        // the state is seen as it was when the condition first became true.
        for (int i = 0; i < limit && !condition(); ++i)
            Frame();
        // Asks once more, so a condition met by the last allowed frame still counts. A condition
        // that holds is therefore evaluated twice in a row, which matters when it has side effects
        // such as counting.
        return condition();
    }
    bool InTryRun() { return Game().GetFlow().GetCurrentState() == MiniGameFlow::S_TRY_RUN; }

    // The banked score of every player recomputed from the display's calls: a player's faces
    // since its last bank or six count once "saveDices" shows them banked.
    std::vector<int> ScoresFromHud() const
    {
        std::vector<int> banked(4, 0), pending(4, 0);
        for (const GameGuiTest::Call& call : m_hud)
        {
            if (call.args.empty())
                continue;
            // The display numbers players from 1. A first argument of 0 wraps round to a huge
            // unsigned value, so the single check below drops it together with anything above 4.
            const unsigned int p = Arg(call, 0) - 1;
            if (p >= 4)
                continue;
            // A six wipes what the turn had gathered. Throws of 3 and 5 followed by "saveDices"
            // bank 8; a following 4 and 6 leave pending at 0, so a later bank adds nothing for
            // them.
            if (call.path == "_root.addDice")
                pending[p] = Arg(call, 1) == 6 ? 0 : pending[p] + static_cast<int>(Arg(call, 1));
            else if (call.path == "_root.saveDices")
                banked[p] += pending[p], pending[p] = 0;
            else if (call.path == "_root.badSix")
                pending[p] = 0;
        }
        return banked;
    }

    // The game ended with one winner at 50 or more, ahead of everyone, and every bank the
    // display showed adds up to the game's scores.
    void ExpectSingleWinnerConsistentWithHud()
    {
        // The winner is used as an index below, so it is checked with ASSERT, which leaves this
        // helper before a value outside the players can be used. It does not end the calling test.
        const unsigned int winner = Game().GetGameWinner();
        ASSERT_LT(winner, m_config.numPlayers);
        EXPECT_GE(Game().GetScoreSaved(winner), Dice::WINNING_SCORE);
        const std::vector<int> fromHud = ScoresFromHud();
        for (unsigned long i = 0; i < m_config.numPlayers; ++i)
        {
            EXPECT_EQ(fromHud[i], Game().GetScoreSaved(i)) << "player " << i;
            // The winner is left out because the comparison is strict: a second player level with
            // the winner has to fail here.
            if (i != winner)
            {
                EXPECT_LT(Game().GetScoreSaved(i), Game().GetScoreSaved(winner)) << "player " << i;
            }
        }
    }
};

TEST_F(DiceBench, TheRegistryEntryCreatesTheGameWithItsFolderAndControllerFiles)
{
    const Game::MiniGame::Descriptor* entry = Game::MiniGame::Descriptor::GetByID(DICE);
    ASSERT_NE(nullptr, entry);
    EXPECT_STREQ("Data/Wuerfeln", entry->GetResourceGroupLocation());
    EXPECT_STREQ("Wuerfeln", entry->GetResourceGroupName());
    EXPECT_EQ(nullptr, entry->GetTeaserVoiceName());
    BenchSetup setup;
    // Player 0 is human and player 1 a computer, so the configuration strings checked below cover
    // both kinds: the human's names a controller file, the computer's ends in "cpu".
    setup.cpu = {false, true};
    setup.control = Game::CM_MULTIPLE_CONTROLS;
    ASSERT_TRUE(Start(setup));
    EXPECT_EQ(DICE, Game().GetGameID());
    EXPECT_FALSE(Game().SupportParallelPlaying());
    EXPECT_EQ(Game::MiniGame::PLAYERORDER_RANDOM, Game().GetPlayerOrder());
    EXPECT_EQ((std::vector<std::string>{"0:1:MinigameWuerfelnPlayer01.vcc", "1:2:cpu"}),
              m_gameServices.configured);
    EXPECT_NE(nullptr, m_gameServices.players[0].GetController());
    EXPECT_EQ(2, m_gameServices.candidateUpdateEnds); // around the base's end of loading
}

TEST_F(DiceBench, ASixOnTheFirstThrowKeepsBothScoresShowsTheBadSixAndEndsTheTurn)
{
    BenchSetup setup;
    // With computers only, the turn runs to its throw without any scripted input.
    setup.cpu = {true, true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InTryRun(); }));
    // The order of play is random, so the player is read once the try runs and every later check
    // is made relative to p.
    const unsigned int p = Game().GetCurrentPlayer();
    // From the 21st throw of a turn on the die shows a six: make this turn's first throw one.
    for (int i = 0; i < DiceCup::LAST_FREE_THROW; ++i)
        Game().GetDiceCup().IncThrows();
    // Stops at the first bad six, while the lists of calls and sounds still hold this one throw.
    // The exact counts below depend on that.
    ASSERT_TRUE(Until([this] { return !HudCalls("_root.badSix").empty(); }));
    EXPECT_EQ(0, Game().GetScoreCurrent(p));
    EXPECT_EQ(0, Game().GetScoreSaved(p));
    EXPECT_TRUE(Game().IsTryOver());
    // Comparing the whole list checks the number of calls as well as their arguments: one throw,
    // by this player, showing a six. Adding 1.0 gives the display's numbering from 1 as a
    // floating-point number.
    EXPECT_EQ((std::vector<GameGuiTest::Call>{{"_root.addDice", {MovieValue(p + 1.0), MovieValue(6.0)}}}),
              HudCalls("_root.addDice"));
    EXPECT_EQ((std::vector<GameGuiTest::Call>{{"_root.badSix", {MovieValue(p + 1.0)}}}),
              HudCalls("_root.badSix"));
    EXPECT_TRUE(HudCalls("_root.saveDices").empty());
    EXPECT_EQ(1, std::count(m_sounds.begin(), m_sounds.end(), "sfx_wronganswer_00.fsb"));
    EXPECT_EQ(0, std::count(m_sounds.begin(), m_sounds.end(), "sfx_rightanswer_00.fsb"));
    EXPECT_EQ(1, m_gameServices.murmurs);
    EXPECT_GT(m_signals[Dice::SIGNAL_IS_SIX], 0); // "S_WUE_IS_6" while the six shows
    // The cup's sounds of the throw, in order.
    const std::vector<std::string> cup = {"sfx_wuerfelndiceincup_00.fsb", "sfx_wuerfelnliftcup_00.fsb",
                                          "sfx_wuerfelntakecup_00.fsb", "sfx_wuerfelnshakecup_00.fsb"};
    // Keeps the first occurrence of each cup sound and skips repeats, so a shaking sound that is
    // restarted does not disturb the comparison of the order.
    std::vector<std::string> heard;
    for (const std::string& sound : m_sounds)
    {
        if (std::find(cup.begin(), cup.end(), sound) != cup.end() &&
            std::find(heard.begin(), heard.end(), sound) == heard.end())
            heard.push_back(sound);
    }
    EXPECT_EQ(cup, heard);
    EXPECT_EQ(1, std::count(m_sounds.begin(), m_sounds.end(), "sfx_wuerfelnrolldice_00.fsb"));
    EXPECT_EQ(0, std::count(m_sounds.begin(), m_sounds.end(), "sfx_wuerfelnputcupaway_00.fsb"));
    // The camera flew to the cup, over it while lifting, holding and throwing.
    EXPECT_GE(m_cameraStarts.size(), 4u);
}

TEST_F(DiceBench, TheTwentyFirstThrowOfATurnIsASix)
{
    ScopedTunable<float> alwaysOn(Dice::m_varM, 1.0f); // the computer throws on whatever it has
    ScopedTunable<float> noWeight(Dice::m_varN, 0.0f);
    BenchSetup setup;
    setup.cpu = {true, true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InTryRun(); }));
    const unsigned int p = Game().GetCurrentPlayer();
    // Puts the counter at 19, one less than in the test above, so the next throw is the 20th and
    // still free.
    for (int i = 0; i < DiceCup::LAST_FREE_THROW - 1; ++i)
        Game().GetDiceCup().IncThrows();
    ASSERT_TRUE(Until([this] { return !HudCalls("_root.badSix").empty(); }));
    // Throw 20 may be anything, throw 21 is a six: at most two throws, the last a six.
    const std::vector<GameGuiTest::Call> throws = HudCalls("_root.addDice");
    ASSERT_GE(throws.size(), 1u);
    ASSERT_LE(throws.size(), 2u);
    EXPECT_EQ(6u, Arg(throws.back(), 1));
    EXPECT_EQ(p + 1, Arg(throws.back(), 0));
    // The counter has to advance by one for each throw shown: a six on the 20th throw leaves it at
    // 20, and a second throw takes it to 21.
    EXPECT_EQ(DiceCup::LAST_FREE_THROW - 1 + static_cast<int>(throws.size()),
              Game().GetDiceCup().GetCurrentThrow());
    EXPECT_EQ(0, Game().GetScoreSaved(p));
}

TEST_F(DiceBench, AtATurnsStartAHumanCanOnlyThrow)
{
    // Button 2 (bank) held through the first decision, then button 1.
    Script("1 remote 1 buttons A\n400 remote 1 buttons B\n");
    BenchSetup setup;
    setup.cpu = {false};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InTryRun(); }));
    // Stops ten frames before the script changes buttons at frame 400. Until then the first button
    // has been held all along, so a decision still open here shows that holding it was ignored.
    ASSERT_TRUE(Until([this] { return m_frames >= 390; }));
    EXPECT_EQ(Dice::S_DECISION, Game().GetCurrentState());
    EXPECT_EQ(Dice::DEC_NONE, Game().GetDecision());
    // Exactly one call is expected by now, so the controls were shown once on entering the
    // decision and not again on each frame.
    EXPECT_EQ((std::vector<GameGuiTest::Call>{{"_root.showControls", {MovieValue(true), MovieValue(false)}}}),
              HudCalls("_root.showControls"));
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == Dice::S_THROWDICE; }, 200));
    EXPECT_EQ(Dice::DEC_THROW, Game().GetDecision());
    EXPECT_EQ(2u, HudCalls("_root.showControls").size()); // hidden on leaving
}

// A human who does nothing holds up no show: after ten seconds without a decision it is taken
// (throw at a turn's start, bank after a good throw), and after ten seconds without shaking
// the cup is shaken and thrown as the computer does. Button 2 held now and then decides nothing.
TEST_F(DiceBench, AHumanWhoDoesNotPlayIsDecidedAndThrownForAfterTenSeconds)
{
    // Presses the button for five frames out of every 120: down at frame 1, up at frame 6, down
    // again at 121. If these presses counted as activity, the idle time would keep starting over
    // and the waits below would miss their frame limits.
    std::string taps;
    for (int frame = 1; frame < 6000; frame += 120)
        taps += std::to_string(frame) + " remote 1 buttons A\n" + std::to_string(frame + 5) + " remote 1 buttons none\n";
    Script(taps);
    BenchSetup setup;
    setup.cpu = {false};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InTryRun() && Game().GetCurrentState() == Dice::S_DECISION; }));
    // The limit is in seconds and the bench is counted at 60 frames a second, so ten seconds
    // become 600 frames.
    const int idleFrames = static_cast<int>(Dice::HUMAN_IDLE_LIMIT * 60);
    const int decisionStart = m_frames;
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == Dice::S_THROWDICE; }, 2 * idleFrames));
    // Three frames of slack allow for the state changes and for rounding in the summed time. A
    // decision forced early fails as well as a late one.
    EXPECT_NEAR(decisionStart + idleFrames, m_frames, 3);
    EXPECT_EQ(Dice::DEC_THROW, Game().GetDecision());

    const int throwStart = m_frames;
    ASSERT_TRUE(Until([this] { return Game().GetDiceCup().GetCurrentState() == DiceCup::S_THROWING; },
                      2 * idleFrames));
    // Picking up the cup, then a little over two seconds of shaking.
    EXPECT_GT(m_frames, throwStart + idleFrames + 2 * 60);
    // With the bound above, the throw has to come between 720 and 840 frames after the state
    // began: 600 of waiting, then the pick-up and the shaking.
    EXPECT_LT(m_frames, throwStart + idleFrames + 4 * 60);
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() != Dice::S_THROWDICE; }, 1000));
    // The face is random here. After a six there is nothing to bank, so the rest of the test
    // applies only when the game comes back for another decision.
    if (Game().GetCurrentState() != Dice::S_DECISION)
        return; // a six ended the turn
    // Read before the second idle period runs out. It is the only throw of the turn and nothing
    // was banked before, so the bank has to equal this one face.
    const int face = static_cast<int>(Game().GetDiceCup().GetResult());
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() != Dice::S_DECISION; }, 2 * idleFrames));
    EXPECT_EQ(Dice::DEC_SAVE, Game().GetDecision());
    EXPECT_EQ(face, Game().GetScoreSaved(0));
}

TEST_F(DiceBench, AtATurnsStartTheComputerAlwaysThrowsAfterThinkingThroughTheDelay)
{
    // With these values it would bank anything after 20 frames of thinking.
    ScopedTunable<float> m(Dice::m_varM, 0.0f);
    ScopedTunable<float> n(Dice::m_varN, 1.0f);
    BenchSetup setup;
    setup.cpu = {true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InTryRun(); }));
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == Dice::S_THROWDICE; }, 200));
    // The tuned values favour banking, so a throw here shows that the rule for a turn's start wins
    // over the formula.
    EXPECT_EQ(Dice::DEC_THROW, Game().GetDecision());
    // Once a frame through the 1.5 s delay (90 frames, one more for the rounding of the time).
    EXPECT_NEAR(90, Game().GetAIDecisions(), 1);
    EXPECT_TRUE(HudCalls("_root.showControls").empty());
}

// Checks the formula without a game. The arguments are M, N, the frames of thinking so far, the
// running score, the player's own bank and the best bank.
TEST(DiceDecision, ThrowProbabilityFollowsTheTurnAndTheScores)
{
    // The defaults, one frame of thinking, 10 running, nothing banked: 0.2 + 0.17 + 0.3.
    EXPECT_EQ(67, static_cast<int>(100.0f * Dice::AIThrowProbability(0.2f, 0.2f, 1, 10, 0, 0)));
    // The floor M is reached at the 48th frame of thinking.
    EXPECT_GT(Dice::AIThrowProbability(0.2f, 0.2f, 47, 10, 0, 0), 0.2f + 1e-4f);
    // At the 48th frame the result may still differ from the floor by rounding, hence the
    // tolerance. By the 90th it has to equal the floor exactly.
    EXPECT_NEAR(0.2f, Dice::AIThrowProbability(0.2f, 0.2f, 48, 10, 0, 0), 1e-6f);
    EXPECT_EQ(0.2f, Dice::AIThrowProbability(0.2f, 0.2f, 90, 10, 0, 0));
    // Trailing the best bank raises it.
    EXPECT_GT(Dice::AIThrowProbability(0.2f, 0.1f, 90, 10, 0, 40),
              Dice::AIThrowProbability(0.2f, 0.1f, 90, 10, 0, 0));
    // M = 0, N = 1: below 0.01 once it has thought 20 frames.
    EXPECT_GE(Dice::AIThrowProbability(0.0f, 1.0f, 19, 0, 0, 0), 0.01f);
    // The limit of 0.01 matters because the chance is turned into a whole percentage. Below it the
    // percentage is 0, and a draw that starts at 0 cannot be less than that, so the computer
    // banks.
    EXPECT_LT(Dice::AIThrowProbability(0.0f, 1.0f, 20, 0, 0, 0), 0.01f);
}

struct DecisionCase
{
    const char* name;
    // The running score includes the bank: 5 running with 5 saved means the turn has gained
    // nothing. thoughtsBefore is the counter before the call under test, which adds one, so 47
    // tests the 48th frame.
    int running, saved, otherSaved, thoughtsBefore;
    // -1: the draw decides against 100 P; else the decision whatever the draw.
    int forced;
};

class DiceDecisionTable : public DiceBench, public ::testing::WithParamInterface<DecisionCase>
{
};

// Predicts each decision by repeating the random draw from the same seed, then lets the game
// decide and compares. The scores and the thinking counter are set again for every seed because
// the call changes the counter and the decision.
TEST_P(DiceDecisionTable, TheComputerDecidesAsTheFormulaAndTheSeededDrawSay)
{
    const DecisionCase c = GetParam();
    ScopedTunable<float> m(Dice::m_varM, 0.2f);
    ScopedTunable<float> n(Dice::m_varN, 0.2f);
    BenchSetup setup;
    setup.cpu = {true, true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InTryRun(); }));
    const unsigned int p = Game().GetCurrentPlayer();
    int throws = 0, saves = 0;
    for (u32 seed = 1; seed <= 40; ++seed)
    {
        Game().SetScores(p, c.running, c.saved);
        // 1 - p names the opponent only because there are exactly two players. The same value for
        // running and saved gives the opponent nothing unbanked.
        Game().SetScores(1 - p, c.otherSaved, c.otherSaved);
        Game().SetAIDecisions(c.thoughtsBefore);
        OSSrand(seed);
        // Repeats the game's scaling of the random number to a percentage, with the same integer
        // division. Any other rounding could disagree with the game at the edge of the chance.
        const int draw = (OSRand() * 100) / 32767;
        // The value that follows the draw in the sequence. If the decision takes exactly one
        // number, the next one drawn after it has to be this.
        const int afterDraw = OSRand();
        // Rewinds the generator so that the decision sees the same sequence the prediction was
        // made from.
        OSSrand(seed);
        Game().AIMakeDecision();
        EXPECT_EQ(c.thoughtsBefore + 1, Game().GetAIDecisions());
        Dice::Decision expected;
        if (c.forced >= 0)
            expected = static_cast<Dice::Decision>(c.forced);
        else
        {
            // The best bank is taken over both players, the deciding one included, so a player who
            // leads is measured against their own bank and does not count as trailing.
            const int best = std::max(std::max(c.saved, c.otherSaved), 0);
            const float probability =
                Dice::AIThrowProbability(0.2f, 0.2f, c.thoughtsBefore + 1, c.running, c.saved, best);
            // In the first case the chance is 0.67, which makes 67: draws from 0 to 66 throw and
            // 67 or more bank.
            expected = draw < static_cast<int>(100.0f * probability) ? Dice::DEC_THROW : Dice::DEC_SAVE;
            // Checked only when the draw decides. For the forced cases nothing is said about how
            // many numbers are taken.
            EXPECT_EQ(afterDraw, OSRand()) << "one draw per decision";
        }
        EXPECT_EQ(expected, Game().GetDecision()) << "seed " << seed;
        (Game().GetDecision() == Dice::DEC_THROW ? throws : saves)++;
    }
    // Forced cases have a single outcome. For the others, seeing just one outcome over 40 seeds
    // would mean that the draw has no influence.
    if (c.forced < 0)
    {
        EXPECT_GT(throws, 0); // both outcomes over the seeds
        EXPECT_GT(saves, 0);
    }
}

// The cases sit on the edges of the rules. 47 earlier thoughts lead to the 48th, where the chance
// reaches its floor. A running 30 against a bank of 50 has to throw on, while a running 50 is
// level with it and is left to the draw again.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiceDecisionTable,
    ::testing::Values(DecisionCase{"FirstFrameOfThinking", 10, 0, 0, 0, -1},
                      DecisionCase{"AtTheFloor", 10, 0, 0, 47, -1},
                      DecisionCase{"NothingToBankAlwaysThrows", 5, 5, 0, 89, Dice::DEC_THROW},
                      DecisionCase{"BehindABankOfFiftyThrowsOn", 30, 20, 50, 89, Dice::DEC_THROW},
                      DecisionCase{"LevelWithABankOfFiftyMayBank", 50, 20, 50, 0, -1}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return std::string(info.param.name); });

struct TunedExtremeCase
{
    const char* name;
    float m, n;
    // As in the table above, this is the counter before the call, so 0 tests the first frame of
    // thinking and 89 the 90th.
    int thoughtsBefore;
    Dice::Decision expected;
};

class DiceTunedExtremes : public DiceBench, public ::testing::WithParamInterface<TunedExtremeCase>
{
};

// Values from an edited tuning file that no int holds once turned into a percentage: the
// computer decides as the saturated value says, every time, and the file's values are named.
TEST_P(DiceTunedExtremes, TheComputerDecidesOnTheBoundedChance)
{
    const TunedExtremeCase c = GetParam();
    ScopedTunable<float> m(Dice::m_varM, c.m);
    ScopedTunable<float> n(Dice::m_varN, c.n);
    BenchSetup setup;
    setup.cpu = {true, true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InTryRun(); }));
    const unsigned int p = Game().GetCurrentPlayer();
    // Capture begins once the try runs, so the message looked for below has to come from the
    // decisions in the loop and not from loading.
    testing::internal::CaptureStdout();
    for (u32 seed = 1; seed <= 20; ++seed)
    {
        Game().SetScores(p, 10, 0);
        Game().SetScores(1 - p, 0, 0);
        Game().SetAIDecisions(c.thoughtsBefore);
        // The seed changes while the expected decision stays the same, which shows that the draw
        // no longer matters at these values.
        OSSrand(seed);
        Game().AIMakeDecision();
        EXPECT_EQ(c.expected, Game().GetDecision()) << "seed " << seed;
    }
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("tuned value GAME_DICE_VAR_M, GAME_DICE_VAR_N:"), std::string::npos) << output;
}

// Converting a float outside the range of int, or one that is not a number, to int is undefined in
// C++, so these values need bounding before the percentage is formed. 1e30 times 100 is far above
// the largest int. The expected results are a throw at the high end, and a bank at the low end and
// for a value that is not a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiceTunedExtremes,
    ::testing::Values(TunedExtremeCase{"HugeFloorAlwaysThrows", 1e30f, 0.2f, 0, Dice::DEC_THROW},
                      TunedExtremeCase{"HugeNegativeWeightLateAlwaysThrows", 0.2f, -1e30f, 89, Dice::DEC_THROW},
                      TunedExtremeCase{"HugeNegativeFloorBanks", -1e30f, 0.2f, 0, Dice::DEC_SAVE},
                      TunedExtremeCase{"NotANumberBanks", std::numeric_limits<float>::quiet_NaN(), 0.2f, 0,
                                       Dice::DEC_SAVE}),
    [](const ::testing::TestParamInfo<TunedExtremeCase>& info) { return std::string(info.param.name); });

TEST_F(DiceBench, TheComputerShakesALittleOverTwoSecondsAndThrows)
{
    BenchSetup setup;
    setup.cpu = {true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == Dice::S_THROWDICE; }));
    int shaking = 0;
    ASSERT_TRUE(Until(
        [&]
        {
            // Adds 1 for each look at a shaking cup. Until looks once before each frame and once
            // more at the end, so the sum is close to the number of shaking frames but can be off
            // by one or so.
            shaking += Game().GetDiceCup().IsShaking();
            return Game().GetDiceCup().GetCurrentState() == DiceCup::S_THROWING;
        },
        1000));
    // Two seconds are 120 frames; the three frames of slack cover the extra look and the rounding
    // of the time.
    EXPECT_NEAR(2.0 * 60, shaking, 3);
}

// One position at the end of a turn and what has to follow from it. The winner field holds the
// current leader even when the game goes on, or DICE_NONE when the lead is shared. An empty out
// list means that nobody is put out.
struct RoundEndCase
{
    const char* name;
    bool lastTurn;
    int saved[3];
    bool gameEnd, suddenDeath;
    unsigned long winner;
    bool out[3];
};

class DiceRoundEnd : public DiceBench, public ::testing::WithParamInterface<RoundEndCase>
{
};

TEST_P(DiceRoundEnd, OnlyTheStateAtARoundsLastTurnDecides)
{
    const RoundEndCase c = GetParam();
    BenchSetup setup;
    setup.cpu = {true, true, true};
    ASSERT_TRUE(Start(setup));
    // A round of three players starts with 3 turns remaining, so 3 stands for its first turn and 1
    // for its last.
    const unsigned int turnsLeft = c.lastTurn ? 1 : 3;
    ASSERT_TRUE(
        Until([&] { return InTryRun() && Game().GetFlow().GetRemainingTurns() == turnsLeft; }, 20000));
    // Running and saved are set alike so that no unbanked points take part in the result.
    for (unsigned long i = 0; i < 3; ++i)
        Game().SetScores(i, c.saved[i], c.saved[i]);
    // Called directly, so the result depends on the scores just set and the turns remaining, not
    // on how the turn would have played out.
    Game().UpdateWinner();
    EXPECT_EQ(c.gameEnd, Game().IsGameEnd());
    EXPECT_EQ(c.suddenDeath, Game().IsSuddenDeath());
    EXPECT_EQ(c.winner, Game().GetGameWinner());
    for (unsigned long i = 0; i < 3; ++i)
        EXPECT_EQ(c.out[i], m_gameServices.players[i].GetCurrentGameCompleted() != 0) << "player " << i;
}

constexpr unsigned long DICE_NONE = Game::MiniGame::NO_PLAYER;
// 55 points in mid-round lead but do not end the game, because others still have turns in that
// round. At the round's end the same score wins. With 52, 52 and 30 nobody wins: the two level
// players go on and the third is out. Below 50 a single leader is named and a tie names nobody,
// and the game continues either way.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiceRoundEnd,
    ::testing::Values(
        RoundEndCase{"LeaderAtFiftyMidRound", false, {55, 0, 0}, false, false, 0, {}},
        RoundEndCase{"SingleLeaderAtARoundsEnd", true, {30, 55, 0}, true, false, 1, {}},
        RoundEndCase{
            "TieAtFiftyPutsThoseBelowOut", true, {52, 52, 30}, false, true, DICE_NONE, {false, false, true}},
        RoundEndCase{"BelowFiftyGoesOn", true, {40, 45, 10}, false, false, 1, {}},
        RoundEndCase{"TieBelowFiftyChangesNothing", true, {30, 30, 10}, false, false, DICE_NONE, {}}),
    [](const ::testing::TestParamInfo<RoundEndCase>& info) { return std::string(info.param.name); });

TEST_F(DiceBench, ATieAtTheTopIsPlayedOutInSuddenDeathAmongTheTied)
{
    // The developer switch: the first round ends with everybody at 50.
    ScopedTunable<bool> suddenDeath(Game::MiniGame::m_beginSuddenDeath, true);
    BenchSetup setup;
    setup.cpu = {true, true, true};
    ASSERT_TRUE(Start(setup));
    // During the first round no leader is determined before its last turn.
    ASSERT_TRUE(Until([this] { return InTryRun() && Game().GetFlow().GetRemainingTurns() == 2; }));
    // Waits for the second of the three turns to finish. The round still has a turn to come, so no
    // leader may be named yet.
    ASSERT_TRUE(Until([this] { return Game().IsTryOver(); }));
    EXPECT_EQ(DICE_NONE, Game().GetGameWinner());
    ASSERT_TRUE(Until([this] { return Game().IsSuddenDeath(); }, 20000));
    // The switch has to have brought all three to exactly 50, which makes every player part of the
    // tie.
    for (unsigned long i = 0; i < 3; ++i)
        EXPECT_EQ(Dice::WINNING_SCORE, Game().GetScoreSaved(i));
    ASSERT_TRUE(RunToEnd(200000));
    EXPECT_TRUE(Game().IsSuddenDeath());
    const unsigned int winner = Game().GetGameWinner();
    ASSERT_LT(winner, 3u);
    // Everybody entered sudden death with 50, so the winner must have banked something more in it.
    // Exactly 50 would mean that the tie was never played out.
    EXPECT_GT(Game().GetScoreSaved(winner), Dice::WINNING_SCORE);
    // The sequencer announced the sudden-death rounds.
    bool announced = false;
    // Looks at the number of arguments before reading the second one. Searching for "eady" finds
    // the word with a capital or a small first letter.
    for (const GameGuiTest::Call& call : m_hud)
        announced = announced || (call.args.size() >= 2 && call.args[1] == MovieValue(2.0) &&
                                  call.path.find("eady") != std::string::npos);
    EXPECT_TRUE(announced);
}

// Drives the cup by hand. Frame is not called after loading, so only the cup and the camera
// advance, and the tests play the game's part themselves: picking up, shaking, letting go and
// counting throws.
class DiceCupTest : public DiceBench
{
protected:
    void SetUp() override
    {
        // The base has to be set up first, because Start builds the game on the bench it prepares.
        DiceBench::SetUp();
        BenchSetup setup;
        setup.cpu = {true};
        ASSERT_TRUE(Start(setup)); // loaded; the sequencer and the game's machine stand still
        Cup().Reset();
    }
    DiceCup& Cup() { return Game().GetDiceCup(); }
    // Frames of the cup and the camera, until the cup is in `state`; false after `limit`.
    bool CupFrames(int frames, uint32_t state = Sys::STATE_NONE)
    {
        // Tests the state before each step, so a state already reached costs no frame. With
        // STATE_NONE there is no target: all frames run and the result is true.
        for (int i = 0; i < frames; ++i)
        {
            if (state != Sys::STATE_NONE && Cup().GetCurrentState() == state)
                return true;
            Cup().Update(1.0f / 60.0f);
            m_camera->Update(1.0f / 60.0f);
            // The recorded sounds are brought up to date here, since the bench's own frame is not
            // running.
            ObserveSounds();
            fallingVisible.push_back(Cup().GetFallingDice()->getVisible());
            states.push_back(Cup().GetCurrentState());
        }
        return state == Sys::STATE_NONE || Cup().GetCurrentState() == state;
    }
    // One entry for each cup frame, in step with states, so an index means the same frame in both.
    // They keep growing over all CupFrames calls of a test, which lets a check look back over its
    // whole course.
    std::vector<bool> fallingVisible;
    std::vector<uint32_t> states;
};

TEST_F(DiceCupTest, TheFaceIsDrawnOnlyWhenTheShakingEndsAndAThrowShowsIt)
{
    ASSERT_TRUE(CupFrames(300, DiceCup::S_READY));
    // The falling die is seen only while it falls (from the state's first update on).
    int seen = 0;
    for (size_t i = 0; i < states.size(); ++i)
    {
        if (states[i] != DiceCup::S_FALLINGDICE)
        {
            EXPECT_FALSE(fallingVisible[i]) << "frame " << i;
        }
        seen += fallingVisible[i];
    }
    // Half a second is 30 frames. The lower bound leaves room at both ends of the fall and still
    // rules out a die that only flashes up.
    EXPECT_GT(seen, 20); // the fall lasts half a second
    Cup().SetPickState(true);
    ASSERT_TRUE(CupFrames(300, DiceCup::S_PICKED));
    Cup().SetShakeImpulse();
    ASSERT_TRUE(CupFrames(3, DiceCup::S_SHAKING));
    // 100 frames are longer than the second that one impulse lasts, so the shaking goes on only
    // because the impulse is renewed every frame. A result of 0 means that no face has been drawn
    // yet.
    for (int i = 0; i < 100; ++i)
    {
        Cup().SetShakeImpulse();
        ASSERT_TRUE(CupFrames(1));
        EXPECT_EQ(0, Cup().GetResult());
        EXPECT_TRUE(Cup().IsShaking());
    }
    EXPECT_GT(std::count(m_sounds.begin(), m_sounds.end(), "sfx_wuerfelnshakecup_00.fsb"), 1); // restarted
    // Let go while the shake lives: the face is drawn as the shaking ends, then shown.
    Cup().SetPickState(false);
    ASSERT_TRUE(CupFrames(2, DiceCup::S_THROWING));
    // The face is kept here, before the die is shown, and compared again after the throw. A second
    // draw during the throw could otherwise go unnoticed.
    const int face = Cup().GetResult();
    EXPECT_GE(face, 1);
    EXPECT_LE(face, 6);
    EXPECT_FALSE(Cup().GetResultDice()->getVisible());
    ASSERT_TRUE(CupFrames(300, DiceCup::S_READY));
    EXPECT_TRUE(Cup().CupIsThrown());
    EXPECT_TRUE(Cup().GetResultDice()->getVisible());
    EXPECT_EQ(face, Cup().GetResult());
    EXPECT_EQ(1, std::count(m_sounds.begin(), m_sounds.end(), "sfx_wuerfelnrolldice_00.fsb"));
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    // Exactly one of the six animations may be enabled. One left on from another face would fail
    // as surely as a missing one.
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(i == face,
                  scene->getAnimationState("anim_wuerfeln_wuerfel_" + std::to_string(i))->getEnabled());
}

TEST_F(DiceCupTest, ACupHeldAfterTheImpulseDiedIsPutDownWithoutAThrow)
{
    Cup().SetShakeImpulse(); // before the cup is lifted: only the impulse, which runs out
    ASSERT_TRUE(CupFrames(300, DiceCup::S_READY));
    Cup().SetPickState(true);
    ASSERT_TRUE(CupFrames(300, DiceCup::S_PICKED));
    Cup().SetShakeImpulse();
    ASSERT_TRUE(CupFrames(3, DiceCup::S_SHAKING));
    // The impulse dies after a second: back to holding, the face drawn as the shaking ended.
    ASSERT_TRUE(CupFrames(70, DiceCup::S_PICKED));
    EXPECT_GE(Cup().GetResult(), 1);
    Cup().SetPickState(false);
    // Letting go after the shake has died leads to the release state and not to a throw, although
    // a face was drawn. That face is not used.
    ASSERT_TRUE(CupFrames(3, DiceCup::S_RELEASE));
    ASSERT_TRUE(CupFrames(300, DiceCup::S_READY));
    EXPECT_FALSE(Cup().CupIsThrown());
    // Searches the record of every frame, so a throwing state passed through for a single frame
    // would be found too.
    EXPECT_EQ(states.end(), std::find(states.begin(), states.end(), DiceCup::S_THROWING));
    // A reset from elsewhere enters Sync and starts the camera's blend; one in Sync does not.
    Cup().Reset();
    EXPECT_EQ(DiceCup::S_SYNC, Cup().GetCurrentState());
    EXPECT_EQ(0, Cup().GetResult());
    EXPECT_TRUE(m_camera->IsInTransition());
    // 70 frames let the blend finish. Without that, the second reset could not be told apart from
    // the first, as a blend would be running either way.
    for (int i = 0; i < 70; ++i)
        m_camera->Update(1.0f / 60.0f);
    ASSERT_FALSE(m_camera->IsInTransition());
    Cup().Reset();
    EXPECT_EQ(DiceCup::S_SYNC, Cup().GetCurrentState());
    EXPECT_FALSE(m_camera->IsInTransition());
}

TEST_F(DiceCupTest, FromTheTwentyFirstThrowEveryFaceIsASix)
{
    // Brings the counter to 20, so the rounds below are throws 21, 22 and 23.
    for (int i = 0; i < DiceCup::LAST_FREE_THROW; ++i)
        Cup().IncThrows();
    // One six could be luck, so three rounds are played. With a fair die three in a row would
    // still turn up once in 216 tries.
    for (int round = 0; round < 3; ++round)
    {
        // The cup starts afresh for each round, yet the sixes have to continue, so a reset must
        // leave the count of throws alone.
        Cup().Reset();
        ASSERT_TRUE(CupFrames(300, DiceCup::S_READY));
        Cup().SetPickState(true);
        ASSERT_TRUE(CupFrames(300, DiceCup::S_PICKED));
        Cup().SetShakeImpulse();
        ASSERT_TRUE(CupFrames(3, DiceCup::S_SHAKING));
        Cup().SetPickState(false);
        ASSERT_TRUE(CupFrames(300, DiceCup::S_READY));
        EXPECT_EQ(6, Cup().GetResult());
        // The game's machine stands still, so the test has to count the throw itself.
        Cup().IncThrows();
    }
}

class DiceTable : public DiceBench, public ::testing::WithParamInterface<int>
{
};

TEST_P(DiceTable, TheTableAndChairsFollowThePlayerCount)
{
    BenchSetup setup;
    setup.cpu = std::vector<bool>(static_cast<size_t>(GetParam()), true);
    ASSERT_TRUE(Start(setup));
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    // One or two players get the small table, three or four the large one. Each piece is checked
    // for both cases, so leaving the wrong set visible fails too.
    const bool small = GetParam() < 3;
    EXPECT_EQ(small, scene->getEntity("wuerfeln_tisch_1u2")->isVisible());
    EXPECT_EQ(!small, scene->getEntity("wuerfeln_tisch_3u4")->isVisible());
    for (int i = 1; i <= 2; ++i)
        EXPECT_EQ(small, scene->getEntity("wuerfeln_stuhl_1u2_" + std::to_string(i))->isVisible());
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(!small, scene->getEntity("wuerfeln_stuhl_3u4_" + std::to_string(i))->isVisible());
    // Both dice start hidden.
    EXPECT_FALSE(scene->getEntity("wuerfeln_wuerfel")->getVisible());
    EXPECT_FALSE(scene->getEntity("wuerfeln_wuerfel_fallend")->getVisible());
    // The turn result looks at the next player from the table's own camera.
    if (GetParam() == 1)
        return; // one player: every turn ends its round
    ASSERT_TRUE(Until([this] { return Game().GetFlow().GetCurrentState() == MiniGameFlow::S_TURN_RESULT; }));
    auto* end = dynamic_cast<Base::CameraBehaviorNode*>(Game().GetEndCamera());
    ASSERT_NE(nullptr, end);
    // The camera's name is built from the player's number counted from 1, with "_b" for the small
    // table. Player index 1 gives "minigame_cam_05_2_b" with two players and "minigame_cam_05_2"
    // with four.
    const std::string expected =
        "minigame_cam_05_" + std::to_string(Game().GetCurrentPlayer() + 1) + (small ? "_b" : "");
    EXPECT_EQ(expected, end->GetNode()->getName());
}

INSTANTIATE_TEST_SUITE_P(Players, DiceTable, ::testing::Values(1, 2, 3, 4));

TEST_F(DiceBench, ASceneWithoutTheCupIsRefusedByNameAtTheEndOfTheLoad)
{
    // The game's folder with a scene that lacks the cup.
    namespace fs = std::filesystem;
    const std::string folder = OgreWiiTest::MakeTempFolder("dice_without_cup");
    // All files are copied and only the scene is changed afterwards, so the missing cup is the
    // single difference from a folder that loads.
    for (const fs::directory_entry& entry : fs::directory_iterator(GameTest::Disc::Root() + "/Data/Wuerfeln"))
        fs::copy_file(entry.path(), fs::path(folder) / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    std::ifstream in(folder + "/spiel_wuerfeln.scene");
    std::string scene, line;
    while (std::getline(in, line))
    {
        // The quotes are part of the search, so a line that only holds a longer name starting the
        // same way is kept.
        if (line.find("\"wuerfeln_becher\"") == std::string::npos)
            scene += line + "\n";
    }
    // The same file is written next, so the reader is closed first. The writer is a temporary and
    // has flushed and closed by the end of its statement, before the folder is registered.
    in.close();
    std::ofstream(folder + "/spiel_wuerfeln.scene") << scene;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // A group of this name may already point to the sample disc's folder. It has to go first, or
    // the game could find the complete scene there.
    if (groups.resourceGroupExists("Wuerfeln"))
        groups.destroyResourceGroup("Wuerfeln");
    GameTest::AddFolderGroup("Wuerfeln", folder);

    Script("");
    // The steps of creating and loading are written out here because the load is meant to throw
    // and its exception has to be caught round the frame loop.
    const Game::MiniGame::Descriptor* entry = Game::MiniGame::Descriptor::GetByID(DICE);
    m_config = GameMiniGameTest::MakeConfig(2);
    m_gameServices.players[0].SetCpuPlayer(1);
    m_gameServices.players[1].SetCpuPlayer(1);
    m_game.reset(entry->Create(&m_config));
    m_game->BeginLoad();
    std::string message;
    try
    {
        // Loading proceeds through the queue, so each turn of the loop lets it deliver results,
        // and the exception comes out of that call. If nothing is thrown within 200 turns, message
        // stays empty and the check below fails.
        for (int i = 0; i < 200 && !m_game->IsLoaded(); ++i)
            m_queue->_endOfFrame();
    }
    catch (const Ogre::ItemIdentityException& e)
    {
        message = e.getFullDescription();
    }
    EXPECT_NE(std::string::npos, message.find("wuerfeln_becher")) << message;
    Destroy();
    groups.destroyResourceGroup("Wuerfeln"); // the next test finds the sample disc's again
}

TEST_F(DiceBench, TheFirstTwoCharactersSitAtTheSmallTablesSeatsStandingIdle)
{
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    // A local object whose address is lent to m_services, so that pointer has to be cleared before
    // the test returns.
    Game::CharacterManager characters;
    characters.Init(scene, &m_audio, GameTest::Disc::Root() + "/");
    m_services.characters = &characters;
    Game::CharacterCandidate* seated[2] = {};
    for (unsigned long i = 0; i < 2; ++i)
    {
        Game::Character* character =
            characters.LoadCharacter(Game::CharacterManager::CHARACTER_MALE_CANDIDATE1 + i);
        // Loading a character takes several frames. The queue is pumped with a time step of 0, so
        // no animation time passes; after 100 turns the loop gives up and the checks below decide.
        for (int f = 0; f < 100 && !characters.AllCandidateUpdatesComplete(); ++f)
        {
            characters.Update(0.0f);
            m_queue->_endOfFrame();
        }
        seated[i] = dynamic_cast<Game::CharacterCandidate*>(character);
        ASSERT_NE(nullptr, seated[i]);
        m_gameServices.players[i].SetCharacter(seated[i]);
        m_gameServices.players[i].AttachToScene(scene->getRootSceneNode());
    }
    BenchSetup setup;
    setup.cpu = {true, true};
    ASSERT_TRUE(Start(setup));
    for (unsigned long i = 0; i < 2; ++i)
    {
        Ogre::SceneNode* seat = scene->getSceneNode("char_pos_player_" + std::to_string(i + 1) + "_b");
        // The character was attached to the root node, so its own position is compared with the
        // seat's derived one, which includes all parent nodes of the seat. positionEquals allows
        // for small rounding.
        EXPECT_TRUE(seated[i]->GetNode()->getPosition().positionEquals(seat->_getDerivedPosition())) << i;
        EXPECT_EQ(0u, seated[i]->GetCurrentAnimation()) << i;
    }
    // The order matters: the game goes first while its players' characters still exist, then the
    // players let go of them, and only then are they cleared. The loop lets the pending updates
    // finish before the manager leaves scope.
    Destroy();
    for (unsigned long i = 0; i < 2; ++i)
        m_gameServices.players[i].SetCharacter(nullptr);
    characters.ClearAllCharacter();
    for (int f = 0; f < 100 && !characters.AllCandidateUpdatesComplete(); ++f)
    {
        characters.Update(0.0f);
        m_queue->_endOfFrame();
    }
    m_services.characters = nullptr;
}

TEST_F(DiceBench, UnloadingInTheMiddleOfAThrowLeavesTheCameraFollowingNothingOfTheGame)
{
    BenchSetup setup;
    setup.cpu = {true, true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return Game().GetDiceCup().GetCurrentState() == DiceCup::S_THROWING; }));
    // Plain addresses, kept only to compare with after the unload and not to be followed then.
    // Null is tested before each one is taken.
    const Base::Camera::Behavior* followed[] = {
        m_camera->GetSource().IsNull() ? nullptr : &*m_camera->GetSource(),
        m_camera->GetTarget().IsNull() ? nullptr : &*m_camera->GetTarget()};
    ASSERT_NE(nullptr, followed[1]); // blending to the throw's flight
    Destroy();
    for (const Base::Camera::Behavior* behaviour : followed)
    {
        if (behaviour == &m_camera->GetTransitionBehavior())
            continue; // the camera's own frozen pose
        EXPECT_TRUE(m_camera->GetSource().IsNull() || &*m_camera->GetSource() != behaviour);
        EXPECT_TRUE(m_camera->GetTarget().IsNull() || &*m_camera->GetTarget() != behaviour);
    }
    // Runs the camera once more with the game gone, since a behaviour still tied to the game's
    // objects would be used here.
    m_camera->Update(1.0f / 60.0f);
}

struct WholeGame
{
    const char* name;
    std::vector<bool> cpu;
    Game::ControlMode control;
    Game::Difficulty difficulty;
};

class DiceWholeGame : public DiceBench, public ::testing::WithParamInterface<WholeGame>
{
};

TEST_P(DiceWholeGame, PlaysToASingleWinnerWhoseBanksTheDisplayShowed)
{
    // The setups range over computers alone, humans alone and both together, with one shared
    // remote or one each.
    const WholeGame& c = GetParam();
    ApplyTuning(c.difficulty);
    // The humans play remote 1 in single control, their own remote with one remote each.
    std::vector<std::string> scripts;
    for (size_t i = 0; i < c.cpu.size(); ++i)
    {
        // With their own remotes, players {false, true, false, true} get scripts for remotes 1 and
        // 3. In single control the script is for remote 1, whoever's turn it is.
        if (!c.cpu[i])
            scripts.push_back(RepeatingThrower(
                c.control == Game::CM_MULTIPLE_CONTROLS ? static_cast<int>(i) + 1 : 1, 1, 200000));
        // One script serves all humans in single control. A second would only press the same
        // buttons on the same remote again.
        if (!c.cpu[i] && c.control == Game::CM_SINGLE_CONTROL)
            break; // one remote passed round
    }
    Script(MergeScripts(scripts));
    BenchSetup setup;
    setup.cpu = c.cpu;
    setup.control = c.control;
    setup.difficulty = c.difficulty;
    // A fixed seed gives the random order and throws the same starting point on each run.
    setup.seed = 7;
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(RunToEnd(200000)) << m_frames << " frames";
    ExpectSingleWinnerConsistentWithHud();
    // Everybody threw.
    for (unsigned int p = 1; p <= c.cpu.size(); ++p)
    {
        // The scores alone could not show this: a player with 0 may have thrown only sixes or
        // never had a turn. The calls for throws tell the two apart.
        const std::vector<GameGuiTest::Call> throws = HudCalls("_root.addDice");
        EXPECT_TRUE(std::any_of(throws.begin(), throws.end(),
                                [p](const GameGuiTest::Call& call) { return Arg(call, 0) == p; }))
            << "player " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, DiceWholeGame,
    ::testing::Values(
        WholeGame{"TwoComputers", {true, true}, Game::CM_SINGLE_CONTROL, Game::D_NORMAL},
        WholeGame{"TwoComputersEasy", {true, true}, Game::CM_MULTIPLE_CONTROLS, Game::D_EASY},
        WholeGame{"TwoComputersHard", {true, true}, Game::CM_SINGLE_CONTROL, Game::D_HARD},
        WholeGame{"OneComputerAlone", {true}, Game::CM_SINGLE_CONTROL, Game::D_NORMAL},
        WholeGame{"FourComputers", {true, true, true, true}, Game::CM_MULTIPLE_CONTROLS, Game::D_NORMAL},
        WholeGame{"HumanAndComputer", {false, true}, Game::CM_SINGLE_CONTROL, Game::D_EASY},
        WholeGame{"HumanAndComputerOwnRemotes", {false, true}, Game::CM_MULTIPLE_CONTROLS, Game::D_HARD},
        WholeGame{"ComputerAndHuman", {true, false}, Game::CM_MULTIPLE_CONTROLS, Game::D_NORMAL},
        WholeGame{"HumanAlone", {false}, Game::CM_SINGLE_CONTROL, Game::D_NORMAL},
        WholeGame{"HumanAndTwoComputers", {false, true, true}, Game::CM_SINGLE_CONTROL, Game::D_NORMAL},
        WholeGame{"TwoHumansOwnRemotesAndTwoComputers",
                  {false, true, false, true},
                  Game::CM_MULTIPLE_CONTROLS,
                  Game::D_NORMAL},
        WholeGame{"TwoHumansSharingARemote", {false, false}, Game::CM_SINGLE_CONTROL, Game::D_EASY}),
    [](const ::testing::TestParamInfo<WholeGame>& info) { return std::string(info.param.name); });
} // namespace
} // namespace GameSkillGameBench
