/*
 * Drives a quiz display and compares the calls it makes on its movie with expected lists. The
 * fixture loads one display per test and drops the calls recorded while loading, so a test starts
 * from an empty record. A test then calls display methods and fetches what they sent through a
 * helper that also empties the record, which makes the order of those fetches matter. Where misuse
 * is tested, a recorder counts the assertion reports, and the expected count depends on whether
 * the configuration enables reports.
 */
#include "Game_QuizGameGui.h"

#include "Game_CharacterCandidate.h"
#include "Game_GuiTestSupport.h"
#include "Game_TestMiniGame.h"

#include "Sys_DebugControl.h"

#include "movie/movie_control.h"

#include <string>
#include <vector>

namespace
{
using Game::QuizGameGui;
using GameGuiTest::Call;
using GameGuiTest::Invokes;

const char* const QUIZ_GUI_MOVIE = "GUI_TestMiniGame.gfx";

class Display : public QuizGameGui
{
public:
    // The base gets a pointer to this same object, and Init names the movie at once, so a new
    // Display is ready for a load without further set-up.
    Display() : QuizGameGui(this) { Init(QUIZ_GUI_MOVIE, "Scaleform"); }
    ~Display() override
    {
        // A test that stops early on a failed ASSERT leaves its local display loaded; this unloads
        // it. After a normal UnloadAsync nothing is left to do.
        if (GetLoadState() != LS_UNLOADED)
            Unload();
    }
};

class QuizGameGuiTest : public GameGuiTest::GuiFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the display is loaded and
        // unloaded within its lifetime.
        GuiFixture::SetUp();
        StartRemotes();
        ASSERT_TRUE(LoadAsync(m_gui));
        // Loading itself sends calls, such as hiding the question, which would otherwise head the
        // first expected list.
        MovieControlClearRecords();
    }
    void TearDown() override
    {
        // EXPECT rather than ASSERT, so that the base fixture is torn down even when the unload
        // fails.
        EXPECT_TRUE(UnloadAsync(m_gui));
        GuiFixture::TearDown();
    }

    // The calls since the last look, and forgets them.
    std::vector<Call> Take()
    {
        // The copy has to be made before the records are cleared.
        std::vector<Call> calls = Invokes();
        MovieControlClearRecords();
        return calls;
    }

    // Declared before the display, so the services are constructed earlier and destroyed later
    // than it.
    GameMiniGameTest::TestServices m_miniGameServices;
    Display m_gui;
};

// Builds one expected call; without arguments the list is empty, as for "_root.hidePlayerChoice".
Call C(const char* path, std::vector<MovieValue> args = {})
{
    return Call{path, std::move(args)};
}

TEST_F(QuizGameGuiTest, TheEndOfLoadingHidesQuestionAnswersAndChoicesAndClearsTheFlags)
{
    // A second display is needed because SetUp has already thrown away the load calls of m_gui.
    Display gui;
    gui.BeginLoad();
    ASSERT_TRUE(FramesUntil([&] { return gui.IsLoaded(); }));
    const std::vector<Call> expected = {C("_root.setQuestionVisible", {false}), C("_root.setAnswersVisible", {false}),
                                        C("_root.hidePlayerChoice")};
    EXPECT_EQ(expected, Take());
    EXPECT_EQ(0ul, static_cast<unsigned long>(gui.GetStateFlags()));
    // All bits set means that no maximum has been set yet; crosses sent in this state are not
    // capped.
    EXPECT_EQ(0xFFFFFFFFu, gui.GetMaxScore());
    EXPECT_TRUE(UnloadAsync(gui));
}

TEST_F(QuizGameGuiTest, TimerLightsAreSentOnChangeAndEachChangeAsksForOneBeep)
{
    struct Step
    {
        float phase;
        int sentLights; // -1: nothing sent
        bool beep, finalBeep;
    };
    // The lights are the whole fifths of the phase plus one: 0.1 gives 1, 0.79 gives 4, 0.8 gives
    // 5 and 1.0 gives 6. A negative phase counts as 0. The change to the fifth light asks for the
    // final beep instead of the normal one.
    const Step steps[] = {
        {0.0f, 1, true, false},   {0.1f, -1, false, false}, {0.2f, 2, true, false},  {0.2f, -1, false, false},
        {0.79f, 4, true, false},  {0.8f, 5, false, true},   {0.99f, -1, false, false}, {1.0f, 6, true, false},
        {-0.5f, 1, true, false},
    };
    for (const Step& s : steps)
    {
        m_gui.SetTimer(2, s.phase);
        std::vector<Call> expected;
        // The movie counts players from 1, so slot 2 is sent as 3.
        if (s.sentLights >= 0)
            expected.push_back(C("_root.setTimer", {3.0, double(s.sentLights)}));
        EXPECT_EQ(expected, Take()) << s.phase;
        EXPECT_EQ(s.beep, m_gui.ShouldPlayTimerBeep()) << s.phase;
        EXPECT_EQ(s.finalBeep, m_gui.ShouldPlayFinalTimerBeep()) << s.phase;
        m_gui.Update(0.0f); // the display's update ends both requests
        EXPECT_FALSE(m_gui.ShouldPlayTimerBeep());
        EXPECT_FALSE(m_gui.ShouldPlayFinalTimerBeep());
        Take();
    }
    // Another player's lights are its own; a restore forgets what was sent.
    m_gui.SetTimer(0, 0.0);
    // The loop left player 2 at one light. Phase 0 means one light again and would send nothing
    // had the restore not forgotten it.
    m_gui.RestorePlayer(2);
    m_gui.SetTimer(2, 0.0f);
    m_gui.DisableNametag(1);
    const std::vector<Call> expected = {C("_root.setTimer", {1.0, 1.0}), C("_root.restorePlayer", {3.0}),
                                        C("_root.setTimer", {3.0, 1.0}), C("_root.setTimer", {2.0, 0.0})};
    EXPECT_EQ(expected, Take());
    // InitGui forgets the lights of every player.
    m_gui.InitGui(5, 2, 0);
    // Player 0 already had one light, so this call is sent only because InitGui forgot it. InitGui
    // may send calls of its own, hence the look at the last one alone.
    m_gui.SetTimer(0, 0.0f);
    EXPECT_EQ(C("_root.setTimer", {1.0, 1.0}), Take().back());
}

TEST_F(QuizGameGuiTest, TheDialShowsFiveDigitsMostSignificantFirst)
{
    struct Case
    {
        unsigned int value;
        std::vector<double> digits;
    };
    // Values beyond five digits keep their last five: 1234567 shows 34567 and 100000 shows 00000.
    const Case cases[] = {{123, {0, 0, 1, 2, 3}}, {0, {0, 0, 0, 0, 0}}, {99999, {9, 9, 9, 9, 9}},
                          {1234567, {3, 4, 5, 6, 7}}, {100000, {0, 0, 0, 0, 0}}};
    for (const Case& c : cases)
    {
        m_gui.SetNumericInputValue(c.value);
        const std::vector<MovieValue> args(c.digits.begin(), c.digits.end());
        EXPECT_EQ(std::vector<Call>{C("_root.setStellenreglerValues", args)}, Take()) << c.value;
    }
    // Fewer values than fields: always five arguments, the missing ones 0.
    const unsigned int two[] = {7, 8};
    m_gui.SetNumericInputValues(two, 2);
    EXPECT_EQ(std::vector<Call>{C("_root.setStellenreglerValues", {7.0, 8.0, 0.0, 0.0, 0.0})}, Take());
    // More than five is reported; only five reach the movie.
    Sys::DebugControl::ScopedAssertionRecorder reports;
    // The sixth value is dropped and causes a single report.
    const unsigned int six[] = {1, 2, 3, 4, 5, 6};
    m_gui.SetNumericInputValues(six, 6);
    EXPECT_EQ(std::vector<Call>{C("_root.setStellenreglerValues", {1.0, 2.0, 3.0, 4.0, 5.0})}, Take());
    EXPECT_EQ(Sys::DebugControl::kReportsEnabled ? 1u : 0u, reports.Count());
}

TEST_F(QuizGameGuiTest, TheDialsVisibilityAndButtonsAreSentOnlyOnChangeAndTheComputerTurnHidesThem)
{
    m_gui.SetNumericInputVisible(0); // already hidden
    m_gui.SetNumericInputVisible(1);
    m_gui.SetNumericInputVisible(1);
    m_gui.SetNumericInputAnswerButtonEnabled(1);
    m_gui.SetNumericInputAnswerButtonEnabled(1);
    // Choosing red first switches green off, then red on.
    m_gui.SetNumericInputColor(QuizGameGui::NIC_RED);
    std::vector<Call> expected = {C("_root.showStellenregler", {true}), C("_root.setButtonActive", {true}),
                                  C("_root.showGreen", {false}), C("_root.showRed", {true})};
    EXPECT_EQ(expected, Take());
    EXPECT_EQ(1, m_gui.GetNumericInputButtonFuckupBullshitHackVisible());

    // A human's turn: buttons shown. A computer's: simulation on, then the hack hides the buttons.
    m_gui.InitNumericInputButtonFuckupBullshitHack(0);
    expected = {C("_root.showStellenreglerButtons", {true})};
    EXPECT_EQ(expected, Take());
    m_gui.InitNumericInputButtonFuckupBullshitHack(1);
    // The field number goes out as given, 2 as 2.0, unlike player slots, which are sent one
    // higher.
    m_gui.SimulateNumericInputClick(2, QuizGameGui::CT_UP);
    m_gui.SimulateNumericInputClick(4, QuizGameGui::CT_DOWN);
    m_gui.SetNumericInputButtonFuckupBullshitHackEnabled();
    expected = {C("_root.initKITurn"),
                C("_root.kIButtonPress", {2.0, "up"}),
                C("_root.kIButtonPress", {4.0, "down"}),
                C("_root.initStellenregler"),
                C("_root.hideStellenreglerButtons"),
                C("_root.showStellenreglerButtons", {false})};
    EXPECT_EQ(expected, Take());
    // The SF_ values are bit positions, so each has to be shifted into a mask before testing.
    const unsigned long flags = m_gui.GetStateFlags();
    EXPECT_FALSE(flags & (1ul << QuizGameGui::SF_NUMERIC_INPUT_SIMULATION_ENABLED));
    EXPECT_TRUE(flags & (1ul << QuizGameGui::SF_NUMERIC_INPUT_BUTTONS_HIDDEN_FOR_CPU));
    // The next human turn resets the dial first.
    m_gui.InitNumericInputButtonFuckupBullshitHack(0);
    expected = {C("_root.initStellenregler"), C("_root.showStellenreglerButtons", {true})};
    EXPECT_EQ(expected, Take());
    EXPECT_FALSE(static_cast<unsigned long>(m_gui.GetStateFlags()) &
                 (1ul << QuizGameGui::SF_NUMERIC_INPUT_BUTTONS_HIDDEN_FOR_CPU));
}

TEST_F(QuizGameGuiTest, QuestionTextsKeepTheQuestionsVisibilityAndAbsentTextsAreEmpty)
{
    m_gui.SetQuestion(nullptr);
    // A null text is sent as an empty string. The question was hidden before, so no call shows it
    // again afterwards.
    std::vector<Call> expected = {C("_root.setQuestionVisible", {false}), C("_root.setQuestion", {""})};
    EXPECT_EQ(expected, Take());
    m_gui.SetQuestionVisible(1);
    EXPECT_EQ(1, m_gui.GetQuestionVisible());
    Take();
    m_gui.SetCategory("Geography");
    m_gui.SetAnswerText(3, nullptr);
    // A visible question is hidden while its category changes and shown again after it; setting an
    // answer text leaves the visibility alone.
    expected = {C("_root.setQuestionVisible", {false}), C("_root.setCategory", {"Geography"}),
                C("_root.setQuestionVisible", {true}), C("_root.setAnswerText", {3.0, ""})};
    EXPECT_EQ(expected, Take());
    EXPECT_EQ(1, m_gui.GetQuestionVisible());

    const float phases[] = {-1.0f, 0.25f, 7.0f};
    // Phases are clamped to 0..1: -1 is sent as 0 and 7 as 1.
    for (float phase : phases)
        m_gui.SetQuestionPhase(phase);
    expected = {C("_root.setQuestTime", {0.0}), C("_root.setQuestTime", {0.25}), C("_root.setQuestTime", {1.0})};
    EXPECT_EQ(expected, Take());
}

TEST_F(QuizGameGuiTest, CrossesAreCappedAtTheMaximumScore)
{
    m_gui.SetNumCrosses(0, 12); // no maximum yet
    m_gui.SetMaxScore(3);
    m_gui.SetNumCrosses(1, 2);
    // The total is sent, not the increase: 5 crosses against a maximum of 3 go out as 3.
    m_gui.SetNumCrosses(1, 5);
    const std::vector<Call> expected = {C("_root.addCross", {1.0, 12.0}), C("_root.addCross", {2.0, 2.0}),
                                        C("_root.addCross", {2.0, 3.0})};
    EXPECT_EQ(expected, Take());
}

TEST_F(QuizGameGuiTest, ChoiceMarksCountPerButtonInThePlayersColourAndAThirdButtonIsIgnored)
{
    Game::CharacterCandidate violet("Violet", 2, Game::Character::CHARACTER_COLOR_VIOLET, "none.mesh", 0);
    m_miniGameServices.players[1].SetCharacter(&violet);
    m_gui.AddPlayerChoice(0, 1);
    m_gui.AddPlayerChoice(1, 1);
    m_gui.AddPlayerChoice(1, 0);
    {
        Sys::DebugControl::ScopedAssertionRecorder reports;
        m_gui.AddPlayerChoice(2, 2);
        EXPECT_EQ(Sys::DebugControl::kReportsEnabled ? 1u : 0u, reports.Count());
    }
    m_gui.HidePlayerChoice();
    m_gui.AddPlayerChoice(1, 1);
    // The arguments are the button counted from 1, the running number of the mark on that button,
    // and the colour. Hiding the choices starts the numbering again, so the last mark on button 2
    // is number 1.
    const std::vector<Call> expected = {
        C("_root.setPlayerChoice", {2.0, 1.0, 0.0}), C("_root.setPlayerChoice", {2.0, 2.0, 2.0}),
        C("_root.setPlayerChoice", {1.0, 1.0, 2.0}), C("_root.hidePlayerChoice"),
        C("_root.setPlayerChoice", {2.0, 1.0, 2.0})};
    EXPECT_EQ(expected, Take());
    // The character is a local of this test, while the services outlive it, so the pointer must be
    // taken back here.
    m_miniGameServices.players[1].SetCharacter(nullptr);
}

TEST_F(QuizGameGuiTest, PlayerAnswerColoursAreSetBetweenBeginAndEnd)
{
    m_gui.BeginSetPlayerAnswer();
    // The arguments are reordered for the movie: (4, 1, 6) is sent as 2, 6, 4, with the middle one
    // raised by one.
    m_gui.SetAnswerButtonColor(4, 1, 6);
    m_gui.EndSetPlayerAnswer();
    m_gui._ShowDoubleBonus(3, QuizGameGui::DBM_LOST);
    m_gui.SetButtonStatus(2, QuizGameGui::BS_CORRECT);
    const std::vector<Call> expected = {C("_root.resetButtonPlayerColour"), C("_root.setButtonPlayerColour", {2.0, 6.0, 4.0}),
                                        C("_root.showDoublePoints", {4.0, 2.0}), C("_root.setButtonStatus", {2.0, 3.0})};
    EXPECT_EQ(expected, Take());
    // Out of order: reported in the debug configuration.
    Sys::DebugControl::ScopedAssertionRecorder reports;
    // Ending without a begin and colouring outside the pair are reported separately, which makes
    // two.
    m_gui.EndSetPlayerAnswer();
    m_gui.SetAnswerButtonColor(1, 0, 1);
    EXPECT_EQ(Sys::DebugControl::kReportsEnabled ? 2u : 0u, reports.Count());
}
} // namespace
