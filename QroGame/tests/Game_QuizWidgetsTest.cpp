/*
 * Checks the two quiz widgets, the one that takes answers and the one that reads a question out,
 * by driving them directly on a small game and looking at what reaches the movie and the game
 * services. Presses enter as raised movie calls and arrive at a widget through the display's
 * update; drawing is judged from the recorded movie calls, so a test clears the records just
 * before the step it measures. Pointer sets and voice-over locks are counted in the shared test
 * services, and a widget must give back what it took, whether it is hidden, quit, given a new
 * question or destroyed.
 */
#include "Game_QuizReadQuestionWidget.h"
#include "Game_QuizShowAnswerWidget.h"

#include "Game_GuiTestSupport.h"
#include "Game_QuizGame.h"
#include "Game_QuizGameGui.h"
#include "Game_TestMiniGame.h"

#include "Base_AudioManager.h"
#include "Base_AudioResourceManager.h"
#include "Base_Sound.h"
#include "Sys_DebugControl.h"

#include "audio/audio_control.h"
#include "movie/movie_control.h"
#include "os/os.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using Game::QuizGameGui;
using Game::QuizReadQuestionWidget;
using Game::QuizShowAnswerWidget;
using GameGuiTest::Call;
using GameGuiTest::Invokes;

// The display is initialised with this name and Select raises its calls under it, so both have to
// use the same constant for a press to arrive.
const char* const WIDGETS_MOVIE = "GUI_TestMiniGame.gfx";

// The smallest quiz: its own display on the tests' movie, parallel play as a test sets it.
class WidgetGame : public Game::QuizGame
{
public:
    // Init here only names the movie and its group. The fixture loads it afterwards with
    // LoadAsync, and the display has to be unloaded before the game is destroyed.
    explicit WidgetGame(WeakPtr<Game::MiniGameConfig> config) : QuizGame(config, 7), display(this)
    {
        display.Init(WIDGETS_MOVIE, "Scaleform");
    }
    bool SupportParallelPlaying() const override { return parallel; }
    void UpdateControllerConfig() override {}
    Game::MiniGameBaseGui* GetGui() override { return &display; }
    Game::Options::MiniGames GetGameID() const override { return GameMiniGameTest::TEST_MINIGAME_ID; }
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_FIRST; }

    // SupportParallelPlaying reads this at every call, so a test can switch it between two widgets
    // without building a new game.
    bool parallel = true;
    QuizGameGui display;
};

class QuizWidgetsTest : public GameGuiTest::GuiFixture
{
protected:
    // The configuration is filled before the game is built on its address, and the movie is loaded
    // before it is made visible. All four slots are initialised and tied to the display, because
    // the tests use slots 0 to 3 freely.
    void SetUp() override
    {
        GuiFixture::SetUp();
        StartRemotes();
        m_config = GameMiniGameTest::MakeConfig(4, Game::PM_MULTIPLAYER, Game::CM_MULTIPLE_CONTROLS, Game::GM_PARTY);
        m_game.reset(new WidgetGame(&m_config));
        ASSERT_TRUE(LoadAsync(m_game->display));
        m_game->display.SetVisible(1);
        for (unsigned int i = 0; i < 4; ++i)
        {
            m_game->GetPlayer(i)->Init(i);
            m_game->GetPlayer(i)->SetGui(&m_game->display);
        }
        // Loading and showing the display may already have called the movie; clearing last lets a
        // test see only the calls it causes.
        MovieControlClearRecords();
    }
    // The display is a member of the game, so it is unloaded while the game still exists and only
    // then is the game released, ahead of the base fixture's own teardown.
    void TearDown() override
    {
        EXPECT_TRUE(UnloadAsync(m_game->display));
        m_game.reset();
        GuiFixture::TearDown();
    }

    // The movie calls "AnswerSelected" with `args`; the display delivers it in its update.
    void Select(const std::vector<MovieValue>& args)
    {
        MovieControlRaiseCall(WIDGETS_MOVIE, "AnswerSelected", args);
        m_game->display.Update(1.0f / 60.0f);
    }

    // The calls of `path` since the records were last cleared.
    static std::vector<Call> CallsOf(const std::string& path)
    {
        // The order of the records is kept. The shuffle test depends on this when it takes the nth
        // text call as the one for answer n.
        std::vector<Call> calls;
        for (const Call& c : Invokes())
            if (c.path == path)
                calls.push_back(c);
        return calls;
    }

    GameMiniGameTest::TestServices m_services;
    // Tests change controlMode here after the game was built and expect the next press to follow
    // it. Declared before m_game, it also outlives the game on destruction.
    Game::MiniGameConfig m_config;
    std::unique_ptr<WidgetGame> m_game;
};

// Slot n becomes bit n, so {0, 2} gives 0x5 and an empty list gives 0.
Sys::Bitfield<unsigned long> WidgetPlayers(std::initializer_list<unsigned int> slots)
{
    unsigned long bits = 0;
    for (unsigned int s : slots)
        bits |= 1ul << s;
    return Sys::Bitfield<unsigned long>(bits);
}

TEST_F(QuizWidgetsTest, TheShuffleIsAPermutationAndAnswersComeBackInTheGamesOrder)
{
    const char* const answers[] = {"Rhine", "Danube", "Elbe", "Oder"};
    std::set<std::vector<unsigned int>> orders;
    // Forty fixed seeds make the run repeatable while still covering many orders. Each seed gets a
    // fresh widget, so no mapping is carried over from the one before.
    for (u32 seed = 1; seed <= 40; ++seed)
    {
        OSSrand(seed);
        QuizShowAnswerWidget widget(m_game.get());
        MovieControlClearRecords();
        widget.Init(WidgetPlayers({0}), answers);
        // Each answer on exactly one button, the one the widget names for it.
        const std::vector<Call> texts = CallsOf("_root.setAnswerText");
        ASSERT_EQ(4u, texts.size());
        std::vector<unsigned int> buttons;
        std::set<unsigned int> used;
        for (unsigned int answer = 1; answer <= 4; ++answer)
        {
            const unsigned int button = widget.GetButtonOfAnswer(answer);
            ASSERT_GE(button, 1u);
            ASSERT_LE(button, 4u);
            EXPECT_TRUE(used.insert(button).second) << seed;
            EXPECT_EQ(answer, widget.GetAnswerOfButton(button)) << seed;
            // The texts are sent in the order of the answers, with the button as first argument.
            // If answer 3 sits on button 1, the third call is {1, "Elbe"}.
            EXPECT_EQ((Call{"_root.setAnswerText", {double(button), answers[answer - 1]}}), texts[answer - 1]) << seed;
            buttons.push_back(button);
        }
        // The vector lists the button of answers 1 to 4 in turn, so two seeds count as one order
        // only if all four positions agree.
        orders.insert(buttons);
        // A press on a button is recorded as the answer it shows.
        const unsigned int pressed = 1 + seed % 4;
        // Runs through the buttons evenly: seeds 1, 2, 3, 4 press 2, 3, 4, 1. The widget has to be
        // visible first, or the press would be ignored.
        widget.SetVisible(1);
        Select({double(pressed)});
        EXPECT_EQ(widget.GetAnswerOfButton(pressed), widget.GetPlayerAnswer(0)) << seed;
        widget.Quit();
    }
    // Four answers have only four rotations, so more than four different orders also rules out a
    // shuffle that merely rotates them.
    EXPECT_GT(orders.size(), 4u); // the order really changes
    // Answers and buttons count from 1, which leaves 0 free to mean that there is no such answer.
    // This widget was never initialised, so the range check must not need Init.
    EXPECT_EQ(0u, QuizShowAnswerWidget(m_game.get()).GetButtonOfAnswer(5));

    // The same seed gives the same order; absent texts reach the movie empty.
    const char* const partial[] = {"yes", nullptr, "no", nullptr};
    OSSrand(7);
    QuizShowAnswerWidget first(m_game.get());
    first.Init(WidgetPlayers({0}), partial);
    OSSrand(7);
    QuizShowAnswerWidget second(m_game.get());
    // Cleared after the first widget's Init, so the four texts counted below come from the second
    // one alone.
    MovieControlClearRecords();
    second.Init(WidgetPlayers({0}), partial);
    for (unsigned int answer = 1; answer <= 4; ++answer)
        EXPECT_EQ(first.GetButtonOfAnswer(answer), second.GetButtonOfAnswer(answer));
    const std::vector<Call> texts = CallsOf("_root.setAnswerText");
    ASSERT_EQ(4u, texts.size());
    // Index 1 is answer 2, whose text is a null pointer. It must arrive as an empty string, so
    // that the button doesn't keep an earlier question's text.
    EXPECT_EQ(MovieValue(""), texts[1].args[1]);
    QuizShowAnswerWidget none(m_game.get());
    MovieControlClearRecords();
    // The whole array may be null as well, not just single entries.
    none.Init(WidgetPlayers({0}), nullptr);
    for (const Call& c : CallsOf("_root.setAnswerText"))
        EXPECT_EQ(MovieValue(""), c.args[1]);
}

TEST_F(QuizWidgetsTest, AnswerSelectedGoesToTheFirstActivePlayerItCanBelongTo)
{
    const int NOBODY = -1;
    struct Case
    {
        const char* what;
        bool parallel;
        Game::ControlMode control;
        std::initializer_list<unsigned int> players;
        std::vector<MovieValue> args;
        int answering; // slot, or NOBODY
    };
    // The arguments are the button, counted from 1, and optionally the remote, counted from 0; a
    // missing remote counts as 0. With own remotes {2.0, 1.0} is button 2 from player 1. With a
    // shared remote or without parallel play the remote doesn't select the player: {4.0, 3.0} with
    // players 1 and 3 goes to player 1, the lowest active slot. Malformed arguments must leave all
    // players without an answer.
    const Case cases[] = {
        {"own remote", true, Game::CM_MULTIPLE_CONTROLS, {0, 1, 2, 3}, {2.0, 1.0}, 1},
        {"button only: remote 1", true, Game::CM_MULTIPLE_CONTROLS, {0, 1, 2, 3}, {3.0}, 0},
        {"remote of a player not active", true, Game::CM_MULTIPLE_CONTROLS, {2, 3}, {1.0, 0.0}, NOBODY},
        {"remote of nobody", true, Game::CM_MULTIPLE_CONTROLS, {0, 1}, {1.0, 7.0}, NOBODY},
        {"one shared remote", true, Game::CM_SINGLE_CONTROL, {2, 3}, {1.0, 0.0}, 2},
        {"not parallel", false, Game::CM_MULTIPLE_CONTROLS, {1, 3}, {4.0, 3.0}, 1},
        {"no arguments", false, Game::CM_SINGLE_CONTROL, {0}, {}, NOBODY},
        {"button 0", false, Game::CM_SINGLE_CONTROL, {0}, {0.0}, NOBODY},
        {"button 5", false, Game::CM_SINGLE_CONTROL, {0}, {5.0}, NOBODY},
        {"button -1", false, Game::CM_SINGLE_CONTROL, {0}, {-1.0}, NOBODY},
        {"button 2.5", false, Game::CM_SINGLE_CONTROL, {0}, {2.5}, NOBODY},
        {"button as text", false, Game::CM_SINGLE_CONTROL, {0}, {"2"}, NOBODY},
        {"three arguments", false, Game::CM_SINGLE_CONTROL, {0}, {2.0, 0.0, 0.0}, NOBODY},
        {"remote -1", true, Game::CM_MULTIPLE_CONTROLS, {0}, {2.0, -1.0}, NOBODY},
    };
    for (const Case& c : cases)
    {
        m_game->parallel = c.parallel;
        m_config.controlMode = c.control;
        QuizShowAnswerWidget widget(m_game.get());
        // InitCommon doesn't shuffle, so button n is answer n and the expected answer can be read
        // straight from the arguments.
        widget.InitCommon(WidgetPlayers(c.players)); // the buttons in the game's order
        widget.SetVisible(1);
        Sys::DebugControl::ScopedAssertionRecorder reports;
        Select(c.args);
        for (unsigned int slot = 0; slot < 4; ++slot)
        {
            // The arguments are read only for the slot that answers. The case without arguments
            // has no such slot, so its empty vector is never indexed.
            const unsigned int expected = int(slot) == c.answering ? static_cast<unsigned int>(c.args[0].number) : 0;
            EXPECT_EQ(expected, widget.GetPlayerAnswer(slot)) << c.what << ", slot " << slot;
        }
        // The one who answered has left the active players.
        unsigned long active = WidgetPlayers(c.players);
        // Example: players 0 to 3 are 0xF, and once player 1 has answered 0xD remain.
        if (c.answering != NOBODY)
            active &= ~(1ul << c.answering);
        EXPECT_EQ(active, static_cast<unsigned long>(widget.GetActivePlayers())) << c.what;
        widget.Quit();
    }
}

TEST_F(QuizWidgetsTest, ASecondSelectionFromTheSameRemoteGoesToTheNextMatchingPlayerOrIsDropped)
{
    // One remote per player: the second press of remote 1 finds player 0 done.
    QuizShowAnswerWidget widget(m_game.get());
    widget.InitCommon(WidgetPlayers({0, 1}));
    widget.SetVisible(1);
    Select({2.0, 0.0});
    Select({3.0, 0.0});
    EXPECT_EQ(2u, widget.GetPlayerAnswer(0));
    // Player 1 has a remote of his own, so the surplus press on remote 0 must not spill over to
    // him.
    EXPECT_EQ(0u, widget.GetPlayerAnswer(1));
    // One shared remote: the players answer in turn.
    m_config.controlMode = Game::CM_SINGLE_CONTROL;
    // A new InitCommon clears the answers and the active players of the first half. The presses 2
    // and 3 then go to players 0 and 1, and the press of 4 finds nobody left and changes nothing.
    widget.InitCommon(WidgetPlayers({0, 1}));
    Select({2.0, 0.0});
    Select({3.0, 0.0});
    Select({4.0, 0.0});
    EXPECT_EQ(2u, widget.GetPlayerAnswer(0));
    EXPECT_EQ(3u, widget.GetPlayerAnswer(1));
    EXPECT_TRUE(widget.HavePlayersAnswered(WidgetPlayers({0, 1})));
    // All the players asked about must have answered; player 2 has not, so player 0's answer isn't
    // enough.
    EXPECT_FALSE(widget.HavePlayersAnswered(WidgetPlayers({0, 2})));
    // Hidden or quit, the widget hears nothing.
    widget.InitCommon(WidgetPlayers({0, 1}));
    widget.SetVisible(0);
    Select({1.0});
    EXPECT_FALSE(widget.HasPlayerAnswered(0));
    // Shown again before Quit, so that the silence afterwards comes from Quit and not from the
    // widget being hidden.
    widget.SetVisible(1);
    widget.Quit();
    Select({1.0});
    EXPECT_FALSE(widget.HasPlayerAnswered(0));
}

TEST_F(QuizWidgetsTest, ThePointersOfTheHumansStillToAnswerAreTakenOverAndHandedBackOnce)
{
    // A computer player answers without a pointer, so slot 2 must not appear in the sets although
    // it is an active player.
    m_services.players[2].SetCpuPlayer(1);
    m_services.activePointers = 0x8; // what the game showed before
    QuizShowAnswerWidget widget(m_game.get());
    widget.InitCommon(WidgetPlayers({0, 1, 2}));
    EXPECT_TRUE(m_services.pointerSets.empty()) << "not visible yet";
    widget.SetVisible(1);
    widget.SetPlayerAnswered(0, 4);
    widget.SetPlayers(WidgetPlayers({1, 3}));
    widget.SetVisible(0); // hands back
    widget.SetVisible(0);
    widget.SetVisible(1); // takes over again
    widget.Quit();        // hands back
    widget.Quit();
    widget.SetVisible(0);
    // In order: shown with humans 0 and 1 (0x3), player 0 answered (0x2), players 1 and 3 set
    // (0xA), hidden (0x8 restored), shown again (0xA), quit (0x8). The repeated hide and quit
    // calls add no entry, since a second hand-back could overwrite pointers the game has set in
    // the meantime.
    const std::vector<unsigned long> expected = {0x3, 0x2, 0xA, 0x8, 0xA, 0x8};
    EXPECT_EQ(expected, m_services.pointerSets);
    EXPECT_EQ(0x8ul, m_services.activePointers);
    EXPECT_EQ(0ul, static_cast<unsigned long>(widget.GetFlags()) & 0xE);
    // The answers' visibility follows the widget's.
    std::vector<Call> visible = CallsOf("_root.setAnswersVisible");
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(MovieValue(false), visible.back().args[0]);
}

TEST_F(QuizWidgetsTest, ADestroyedWidgetHandsBackWhatItHolds)
{
    m_services.activePointers = 0x1;
    {
        // No Quit is called in this scope, so restoring the pointers and unsubscribing from the
        // movie's calls are left to the destructor.
        QuizShowAnswerWidget widget(m_game.get());
        widget.InitCommon(WidgetPlayers({1}));
        widget.SetVisible(1);
        EXPECT_EQ(0x2ul, m_services.activePointers);
    }
    EXPECT_EQ(0x1ul, m_services.activePointers);
    Select({1.0}); // no delegate left subscribed
}

TEST_F(QuizWidgetsTest, TheTimerRunsWhilePlayersAreLeftAndResultsShowOnTheirButtons)
{
    // The answers are shuffled here, so the expected calls below ask the widget for the buttons
    // instead of assuming them.
    OSSrand(3);
    const char* const answers[] = {"a", "b", "c", "d"};
    QuizShowAnswerWidget widget(m_game.get());
    EXPECT_FLOAT_EQ(-1.0f, widget.GetTimer());
    widget.Init(WidgetPlayers({0, 1}), answers);
    EXPECT_FLOAT_EQ(5.0f, widget.GetTimer());
    widget.Update(1.5f);
    EXPECT_FLOAT_EQ(3.5f, widget.GetTimer());
    widget.SetPlayerAnswered(0, 2);
    widget.SetPlayerAnswered(1, 4);
    widget.Update(0.1f);
    // With both players done the timer goes to -1, its value for not running, rather than counting
    // on to 3.4.
    EXPECT_FLOAT_EQ(-1.0f, widget.GetTimer());

    MovieControlClearRecords();
    widget.ShowPlayerAnswers();
    // Takes the answer, not the button: the widget translates 4 to b4 before calling the movie.
    widget.SetButtonStatus(4, QuizGameGui::BS_CORRECT);
    const double b2 = widget.GetButtonOfAnswer(2), b4 = widget.GetButtonOfAnswer(4);
    // The colours are reset first, so no marks of an earlier question remain, and are then set in
    // slot order. The movie counts players from 1, so slots 0 and 1 arrive as 1.0 and 2.0.
    const std::vector<Call> expected = {Call{"_root.resetButtonPlayerColour", {}},
                                        Call{"_root.setButtonPlayerColour", {1.0, 0.0, b2}},
                                        Call{"_root.setButtonPlayerColour", {2.0, 0.0, b4}},
                                        Call{"_root.setButtonStatus", {b4, 3.0}}};
    EXPECT_EQ(expected, Invokes());
    widget.ResetAnswers();
    EXPECT_FALSE(widget.HasPlayerAnswered(1));
}

// The reading widget over a real recording of the sample disc.
class ReadQuestionTest : public QuizWidgetsTest
{
protected:
    void SetUp() override
    {
        QuizWidgetsTest::SetUp();
        AudioControlReset();
        m_resources.reset(new Base::AudioResourceManager(&m_audio));
        // The manager gets a raw pointer into m_block, so the vector must not be resized or freed
        // until Quit.
        m_audio.Init(32000, 32, 1, m_block.data(), static_cast<int>(m_block.size()));
        // One second long.
        m_recording.Init(&m_audio, Base::AudioManager::ST_SPEECH, "mus_jin_01.fsb", GameGuiTest::COMMON_GROUP, 1);
        // The reveal steps in the tests are worked out for one second, so a different length stops
        // the setup here instead of producing puzzling texts later.
        ASSERT_NEAR(1.0f, m_recording.GetLengthSeconds(), 0.01f);
    }
    void TearDown() override
    {
        // The sound is released while its manager still runs, then the voices stop and the manager
        // quits, and the resources go last.
        m_recording.Quit(1);
        m_audio.StopAll();
        m_audio.Quit();
        m_resources->unloadAll();
        m_resources.reset();
        AudioControlReset();
        QuizWidgetsTest::TearDown();
    }

    // The texts the question showed since the records were last cleared.
    static std::vector<std::string> Shown()
    {
        std::vector<std::string> texts;
        for (const Call& c : CallsOf("_root.setQuestion"))
            texts.push_back(c.args.at(0).string);
        return texts;
    }

    Base::AudioManager m_audio;
    std::unique_ptr<Base::AudioResourceManager> m_resources;
    std::vector<unsigned char> m_block = std::vector<unsigned char>(2 * 1024 * 1024);
    Base::Sound m_recording;
};

TEST_F(ReadQuestionTest, TheTextIsRevealedWithTheRecordingAndSkippingShowsItAll)
{
    QuizReadQuestionWidget widget(m_game.get());
    EXPECT_FALSE(widget.IsFinished());
    widget.Init("ABCDEFGHIJ", &m_recording);
    EXPECT_EQ(std::vector<std::string>{""}, Shown());
    EXPECT_EQ(1, m_game->display.GetQuestionVisible());
    widget.SetVisible(1);
    widget.Start();
    EXPECT_NE(-1, widget.GetAudioVoiceHandle());
    MovieControlClearRecords();
    // Ten letters over one second make one letter per 0.1 s. The sums 0, 0.25, 0.30, 0.31, 0.61
    // and 1.11 s give 0, 2, 3, 3, 6 and 10 letters. The step to 0.31 shows nothing new and so
    // sends no text, and the last sum is capped at the full length.
    const float steps[] = {0.0f, 0.25f, 0.05f, 0.01f, 0.3f, 0.5f};
    for (float dt : steps)
        widget.Update(dt);
    // The forced redraw of Start, then a change of characters only.
    const std::vector<std::string> expected = {"", "AB", "ABC", "ABCDEF", "ABCDEFGHIJ"};
    EXPECT_EQ(expected, Shown());
    EXPECT_TRUE(widget.IsFinished());
    widget.Quit();

    // Skipping: the next update shows the whole text and finishes.
    widget.Init("Where?", &m_recording);
    widget.Start();
    widget.Update(0.2f);
    // Six letters at 0.2 of the second make 1.2, rounded down to one letter.
    EXPECT_EQ("W", Shown().back());
    widget.SkipToEnd();
    // SkipToEnd alone doesn't finish the question; the text and the finished state both change in
    // the following update.
    EXPECT_FALSE(widget.IsFinished());
    widget.Update(1.0f / 60.0f);
    EXPECT_EQ("Where?", Shown().back());
    EXPECT_TRUE(widget.IsFinished());
    widget.Quit();
    EXPECT_EQ(0, m_game->display.GetQuestionVisible());

    // A question without recording or text: the whole (empty) text at the first update.
    EXPECT_EQ(2, m_services.voiceOverLocks);
    MovieControlClearRecords();
    widget.Init(nullptr, nullptr);
    widget.Start();
    widget.Update(1.0f / 60.0f);
    EXPECT_TRUE(widget.IsFinished());
    // One empty text comes from Init and one from the first update, which redraws even though no
    // characters changed.
    EXPECT_EQ((std::vector<std::string>{"", ""}), Shown());
    widget.Quit();
    EXPECT_EQ(2, m_services.voiceOverLocks);
    EXPECT_EQ(2, m_services.voiceOverUnlocks);
}

TEST_F(ReadQuestionTest, EveryVoiceOverLockIsReleasedExactlyOnce)
{
    struct Case
    {
        const char* what;
        std::function<void(QuizReadQuestionWidget&, Base::AudioManager&)> run;
        int locks;
    };
    Base::Sound& recording = m_recording;
    // Stops the voice through the manager, without telling the widget, which therefore still holds
    // its lock and has to release it at its next call.
    const auto ended = [](Base::AudioManager& audio) { audio.StopAll(); }; // the recording ran out
    // Init on a widget that was started reads the new question at once and takes a lock of its
    // own, hence 2 without a second Start. A Start while the voice still plays takes no further
    // lock, but one after the recording ended does.
    const Case cases[] = {
        {"start, stop", [&](QuizReadQuestionWidget& w, Base::AudioManager&) { w.Init("q", &recording); w.Start(); w.Stop(); }, 1},
        {"start, quit", [&](QuizReadQuestionWidget& w, Base::AudioManager&) { w.Init("q", &recording); w.Start(); w.Quit(); }, 1},
        {"next question while playing",
         [&](QuizReadQuestionWidget& w, Base::AudioManager&) { w.Init("q", &recording); w.Start(); w.Init("r", &recording); w.Quit(); }, 2},
        {"ended by itself, then stop",
         [&](QuizReadQuestionWidget& w, Base::AudioManager& a) { w.Init("q", &recording); w.Start(); ended(a); w.Stop(); }, 1},
        {"ended by itself, then quit",
         [&](QuizReadQuestionWidget& w, Base::AudioManager& a) { w.Init("q", &recording); w.Start(); ended(a); w.Quit(); }, 1},
        {"ended by itself, next question",
         [&](QuizReadQuestionWidget& w, Base::AudioManager& a) { w.Init("q", &recording); w.Start(); ended(a); w.Init("r", &recording); w.Stop(); }, 2},
        {"ended by itself, started again",
         [&](QuizReadQuestionWidget& w, Base::AudioManager& a) { w.Init("q", &recording); w.Start(); ended(a); w.Start(); w.Quit(); }, 2},
        {"stop and quit twice",
         [&](QuizReadQuestionWidget& w, Base::AudioManager&) { w.Init("q", &recording); w.Start(); w.Stop(); w.Stop(); w.Quit(); w.Quit(); }, 1},
        {"start twice", [&](QuizReadQuestionWidget& w, Base::AudioManager&) { w.Init("q", &recording); w.Start(); w.Start(); w.Quit(); }, 1},
        {"no recording", [&](QuizReadQuestionWidget& w, Base::AudioManager&) { w.Init("q", nullptr); w.Start(); w.Quit(); }, 0},
    };
    for (const Case& c : cases)
    {
        m_services.voiceOverLocks = m_services.voiceOverUnlocks = 0;
        {
            QuizReadQuestionWidget widget(m_game.get());
            c.run(widget, m_audio);
            // Checked before the scope closes, so the lock must have been released by the calls of
            // the case and not by the destructor.
            EXPECT_FALSE(widget.HoldsVoiceOverLock()) << c.what;
        }
        // Counted after the destructor has run, so a second release there would show up as one
        // unlock too many.
        EXPECT_EQ(c.locks, m_services.voiceOverLocks) << c.what;
        EXPECT_EQ(c.locks, m_services.voiceOverUnlocks) << c.what;
        m_audio.StopAll();
    }
    // A widget destroyed while it reads gives its lock back too.
    m_services.voiceOverLocks = m_services.voiceOverUnlocks = 0;
    {
        QuizReadQuestionWidget widget(m_game.get());
        widget.Init("q", &m_recording);
        widget.Start();
        EXPECT_TRUE(widget.HoldsVoiceOverLock());
    }
    EXPECT_EQ(1, m_services.voiceOverUnlocks);
}
} // namespace
