/*
 * Checks the popup screen by what it sends to its movie and by how it takes the movie's button
 * presses. Operations on the popups are recorded as ActionScript calls, which the tests compare by
 * function name and arguments. In the other direction a test raises a call in the movie's name,
 * which takes effect when the popups next advance the movie. The fixture loads and shows the
 * screen and then clears the records, so that a test starts with an empty list.
 */
#include "Game_Popups.h"

#include "Game_GuiTestSupport.h"

#include "Base_GFx_MovieView.h"

#include "movie/movie_control.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
using GameGuiTest::Call;
using GameGuiTest::Invokes;

class PopupsTest : public GameGuiTest::GuiFixture
{
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        StartRemotes();
        m_popups.reset(new Game::Popups());
        ASSERT_TRUE(LoadAsync(*m_popups));
        ASSERT_NE(nullptr, m_popups->GetMoveview());
        m_popups->SetVisible(1);
        MovieControlClearRecords();
    }
    void TearDown() override
    {
        // The unloading test has already unloaded the screen, so a second unload is skipped.
        // Otherwise the unload has to finish before the object is destroyed.
        if (m_popups && !m_popups->IsUnloaded())
        {
            EXPECT_TRUE(UnloadAsync(*m_popups));
        }
        m_popups.reset();
        GuiFixture::TearDown();
    }

    // Raising the call just queues it, and the Update after it delivers it to the popups.
    // "button1" makes the first choice, "button2" the second.
    void Press(const char* button)
    {
        MovieControlRaiseCall("GUI_Popups.gfx", button, {});
        m_popups->Update(1.0f / 60.0f);
    }

    std::unique_ptr<Game::Popups> m_popups;
};

TEST_F(PopupsTest, EveryFormCallsItsActionScriptFunctionWithItsTexts)
{
    struct Case
    {
        std::function<void(Game::Popups&)> operation;
        std::vector<Call> calls;
    };
    // The cases share one Popups object, so their order matters: a hide of the buttonless popup or
    // of the confirm button reaches the movie only while that form is shown, so the show has to
    // come before it.
    const Case cases[] = {
        {[](Game::Popups& p) { p.ShowNoButtonPopup("saving"); }, {{"_root.showNoButtonPopup", {"saving"}}}},
        {[](Game::Popups& p) { p.HideNoButtonPopup(); }, {{"_root.hideNoButtonPopup", {}}}},
        {[](Game::Popups& p) { p.ShowSmallNoButtonPopup("wait"); },
         {{"_root.showSmallNoButtonPopup", {"wait"}}}},
        {[](Game::Popups& p) { p.HideSmallNoButtonPopup(); }, {{"_root.hideSmallNoButtonPopup", {}}}},
        {[](Game::Popups& p) { p.ShowSmallButtonPopup("sure?", "yes", "no"); },
         {{"_root.showSmallButtonPopup", {"sure?", "yes", "no"}}}},
        {[](Game::Popups& p) { p.HideSmallButtonPopup(); }, {{"_root.hideSmallButtonPopup", {}}}},
        {[](Game::Popups& p) { p.ShowBigButtonPopup("#text#txt#", "ok", "back"); },
         {{"_root.showBigButtonPopup", {"#text#txt#", "ok", "back"}}}},
        {[](Game::Popups& p) { p.HideBigButtonPopup(); }, {{"_root.hideBigButtonPopup", {}}}},
        {[](Game::Popups& p) { p.ShowConfirmButton(); }, {{"_root.showButton", {}}}},
        {[](Game::Popups& p) { p.HideConfirmButton(); }, {{"_root.hideButton", {}}}},
    };
    for (const Case& c : cases)
    {
        // With the earlier calls dropped, the list can be compared as a whole, which also catches
        // a surplus call.
        MovieControlClearRecords();
        c.operation(*m_popups);
        EXPECT_EQ(c.calls, Invokes());
    }
}

TEST_F(PopupsTest, TheButtonlessPopupAndTheConfirmButtonAreShownAndHiddenOnce)
{
    m_popups->ShowNoButtonPopup("first");
    m_popups->ShowNoButtonPopup("second"); // ignored while shown
    m_popups->HideNoButtonPopup();
    m_popups->HideNoButtonPopup();
    m_popups->ShowConfirmButton();
    m_popups->ShowConfirmButton();
    m_popups->HideConfirmButton();
    m_popups->HideConfirmButton();
    // The other forms have no state: a hide without a shown popup still reaches the movie.
    m_popups->HideSmallButtonPopup();
    // Nine operations leave five calls: the repeated shows and hides of the first two forms are
    // dropped, and "second" does not replace "first".
    const std::vector<Call> expected = {
        {"_root.showNoButtonPopup", {"first"}},
        {"_root.hideNoButtonPopup", {}},
        {"_root.showButton", {}},
        {"_root.hideButton", {}},
        {"_root.hideSmallButtonPopup", {}},
    };
    EXPECT_EQ(expected, Invokes());
}

TEST_F(PopupsTest, TheSelectionFollowsThePressedButtonUntilTheNextShow)
{
    EXPECT_FALSE(m_popups->IsFirstChoiceSelected());
    m_popups->ShowBigButtonPopup("text", "a", "b");
    Press("button1");
    EXPECT_TRUE(m_popups->IsFirstChoiceSelected());
    EXPECT_FALSE(m_popups->IsSecondChoiceSelected());
    m_popups->HideBigButtonPopup(); // hiding keeps the choice
    EXPECT_TRUE(m_popups->IsFirstChoiceSelected());
    m_popups->ShowBigButtonPopup("text", "a", "b");
    // Showing a popup clears the earlier choice, so a caller has to read it before opening the
    // next one.
    EXPECT_FALSE(m_popups->IsFirstChoiceSelected());
    m_popups->HideBigButtonPopup();
    Press("button2"); // no popup with buttons shown
    EXPECT_TRUE(m_popups->IsSecondChoiceSelected());
    // A popup without buttons clears the choice as well.
    m_popups->ShowSmallNoButtonPopup("x");
    EXPECT_FALSE(m_popups->IsSecondChoiceSelected());
}

TEST_F(PopupsTest, AHideAdvancesTheMovieAtOnce)
{
    // A press the movie makes while it processes the hide arrives inside the hide.
    m_popups->ShowSmallButtonPopup("text", "a", "b");
    // No Update follows, so the hide itself has to deliver the queued press.
    MovieControlRaiseCall("GUI_Popups.gfx", "button2", {});
    m_popups->HideSmallButtonPopup();
    EXPECT_TRUE(m_popups->IsSecondChoiceSelected());
    EXPECT_EQ(0u, MovieControlGetPendingCalls());
    // The advance inside the hide passes no time, so the movie does not run ahead.
    EXPECT_EQ(0.0f, m_popups->GetMoveview()->GetMovieView()->GetAdvancedSeconds());
}

TEST_F(PopupsTest, DrawsAboveTheOtherScreensAndLetsGoOfItsButtonsWhenUnloading)
{
    EXPECT_EQ(192, m_popups->GetMoveview()->GetZOrder());
    EXPECT_EQ(1, m_popups->GetVisible());
    m_popups->BeginUnload();
    // Hidden at once.
    EXPECT_FALSE(m_popups->GetMoveview() && m_popups->GetVisible());
    // BeginUnload just starts the work; frames have to run until it is finished.
    ASSERT_TRUE(FramesUntil([&] { return m_popups->IsUnloaded(); }));
    EXPECT_EQ(nullptr, m_popups->GetMoveview());
    m_popups->ShowBigButtonPopup("after", "a", "b"); // no movie: nothing, no crash
    EXPECT_TRUE(Invokes().empty());
}
} // namespace
