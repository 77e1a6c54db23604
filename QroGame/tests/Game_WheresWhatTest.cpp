// The where-is-what quiz on the quiz bench: places and the map box, clicks and the OK button,
// the result revealed pin by pin, the computer's rings, the pause and the cursor pack.
#include "Game_KnowledgeBench.h"

#include "Game_WheresWhat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace GameKnowledgeBench
{
namespace
{
using Game::WheresWhat;
using Game::WheresWhatAI;
using GameBench::ScopedTunable;

float Distance(WheresWhat::Point a, WheresWhat::Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(WheresWhatRules, PlacesOfTheReferenceMapAreKilometresOnTheMap)
{
    struct Case
    {
        int x, y;
        float kmX, kmY;
    };
    const Case cases[] = {
        {720, 400, 20037.5f, 11131.5f}, {0, 0, 0.0f, 0.0f},        {1440, 800, 40075.0f, 22263.0f},
        // Off the map: held on its edge.
        {-10, 900, 0.0f, 22263.0f},     {2000, -1, 40075.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        const WheresWhat::Point km = WheresWhat::PlaceFromReference(c.x, c.y);
        EXPECT_FLOAT_EQ(c.kmX, km.x) << c.x;
        EXPECT_FLOAT_EQ(c.kmY, km.y) << c.y;
    }
}

TEST(WheresWhatRules, TheComputersRingFollowsTheChances)
{
    const float chances[3] = {0.2f, 0.2f, 0.2f};
    EXPECT_EQ(0u, WheresWhatAI::ChooseCircle(0.0f, chances));
    EXPECT_EQ(0u, WheresWhatAI::ChooseCircle(0.2f, chances));
    EXPECT_EQ(1u, WheresWhatAI::ChooseCircle(0.3f, chances));
    EXPECT_EQ(2u, WheresWhatAI::ChooseCircle(0.59f, chances));
    EXPECT_EQ(3u, WheresWhatAI::ChooseCircle(0.62f, chances));
    const float none[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(3u, WheresWhatAI::ChooseCircle(0.0001f, none));
}

TEST(WheresWhatRules, TheComputersPinLiesInItsRingAndAlwaysOnTheMap)
{
    OSSrand(7);
    const WheresWhat::Point place = WheresWhat::PlaceFromReference(1400, 780);
    {
        // Chances 0, 0, 0: beyond the outer ring every time.
        ScopedTunable<float> inner("WheresWhat_AI_InnerCircleChance", 0.0f);
        ScopedTunable<float> middle("WheresWhat_AI_MiddleCircleChance", 0.0f);
        ScopedTunable<float> outer("WheresWhat_AI_OuterCircleChance", 0.0f);
        for (int i = 0; i < 200; ++i)
        {
            WheresWhatAI ai;
            ai.Init(place);
            EXPECT_GT(Distance(ai.GetPinPosition(), place), 2000.0f);
        }
    }
    {
        // The middle ring near a corner: between the radii, and on the map.
        ScopedTunable<float> inner("WheresWhat_AI_InnerCircleChance", 0.0f);
        ScopedTunable<float> middle("WheresWhat_AI_MiddleCircleChance", 1.0f);
        for (int i = 0; i < 200; ++i)
        {
            WheresWhatAI ai;
            ai.Init(place);
            const WheresWhat::Point pin = ai.GetPinPosition();
            EXPECT_GE(Distance(pin, place), 199.0f);
            EXPECT_LE(Distance(pin, place), 1001.0f);
            EXPECT_TRUE(pin.x >= 0.0f && pin.x <= WheresWhat::MAP_WIDTH_KM && pin.y >= 0.0f &&
                        pin.y <= WheresWhat::MAP_HEIGHT_KM);
        }
    }
    // Rings the map cannot hold (or not numbers) end after bounded draws at the place itself.
    for (float radius : {1e9f, std::nanf("")})
    {
        ScopedTunable<float> inner("WheresWhat_AI_InnerCircleChance", 1.0f);
        ScopedTunable<float> innerRadius("WheresWhat_AI_InnerCircleRadius", radius);
        ScopedTunable<float> outerRadius("WheresWhat_AI_OuterCircleRadius", radius);
        WheresWhatAI ai;
        ai.Init(place);
        EXPECT_EQ(place.x, ai.GetPinPosition().x);
        EXPECT_EQ(place.y, ai.GetPinPosition().y);
    }
}

TEST(WheresWhatRules, TheComputersTimesAreBoundedSoItsTurnAlwaysEnds)
{
    const WheresWhat::Point place = WheresWhat::PlaceFromReference(720, 400);
    struct Case
    {
        float value;
        int frames; // until the pin is confirmed, at 60 frames a second
    };
    const int longest = static_cast<int>(WheresWhatAI::MAX_TUNED_SECONDS) * 60;
    const Case cases[] = {{std::nanf(""), 2},
                          {-5.0f, 2},
                          {std::numeric_limits<float>::infinity(), 2 * longest},
                          {1e30f, 2 * longest},
                          {0.5f, 60}};
    for (const Case& c : cases)
    {
        ScopedTunable<float> placeTime("WheresWhat_AI_PlacePinTime", c.value);
        ScopedTunable<float> finishTime("WheresWhat_AI_FinishAnswerTime", c.value);
        WheresWhatAI ai;
        ai.Init(place);
        int frames = 0;
        while (!ai.HasSelected() && frames < 3 * longest)
        {
            ai.Update(1.0f / 60.0f);
            ++frames;
        }
        EXPECT_NEAR(c.frames, frames, 2) << c.value;
    }
}

class WheresWhatBench : public KnowledgeBench
{
protected:
    WheresWhat& Game() { return static_cast<WheresWhat&>(Quiz()); }
    // A release of the current player's pointer at a viewport pixel, in the next frame.
    void Click(unsigned int player, unsigned int x, unsigned int y)
    {
        m_gameServices.pointerPositions[player][0] = x;
        m_gameServices.pointerPositions[player][1] = y;
        m_gameServices.Release(player, Game::MiniGameServices::BUTTON_LEFT);
        Frame();
    }
    // Frames in which player 0's controller is evaluated first, as the core does every frame.
    void ControllerFrames(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            std::vector<const VirtualController*> updated;
            m_gameServices.players[0].Update(&updated);
            Frame();
        }
    }
};

TEST_F(WheresWhatBench, TheMapBoxComesFromTheMovieAndConvertsBothWays)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_WHERESWHAT, GameQuizBench::DUEL_TWO_REMOTES));
    Frame();
    // The sample movie's box: centre (640, 360), 1152 x 640; the map covers 444/450 of its
    // height from 3 below its top.
    unsigned left, top, width, height;
    Game().GetStageBox(left, top, width, height);
    EXPECT_EQ(64u, left);
    EXPECT_EQ(43u, top);
    EXPECT_EQ(1152u, width);
    EXPECT_EQ(631u, height);
    m_gameServices.stageScale = 0.5f;
    Frame();
    int pxLeft, pxTop;
    Game().GetPixelBox(pxLeft, pxTop, width, height);
    EXPECT_EQ(32, pxLeft);
    EXPECT_EQ(21, pxTop);
    EXPECT_EQ(576u, width);
    EXPECT_EQ(315u, height);
    m_gameServices.stageScale = 1.0f;
    Frame();
    WheresWhat::Point km;
    ASSERT_TRUE(Game().PixelToKm(64 + 576, 43, km));
    EXPECT_FLOAT_EQ(20037.5f, km.x);
    EXPECT_FLOAT_EQ(0.0f, km.y);
    int x = 0, y = 0;
    Game().KmToBoxStage(WheresWhat::PlaceFromReference(720, 400), x, y);
    EXPECT_EQ(576, x);
    EXPECT_EQ(315, y);
    // A test's answer wins over the movie file's: a box of no size converts nothing.
    MovieControlSetInvokeAnswer(Movie(), "_root.getBoxWidth", true, MovieValue(0.0));
    Frame();
    EXPECT_FALSE(Game().PixelToKm(100, 100, km));
}

TEST_F(WheresWhatBench, APinComesByAClickInsideTheMapAndOnlyAPinCanBeConfirmed)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_WHERESWHAT, GameQuizBench::DUEL_TWO_REMOTES));
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(0); }, 3000));
    EXPECT_EQ(1ul, m_gameServices.activePointers);
    // Outside the box (its left edge is pixel 64, clicks land 2 pixels up and left): nothing.
    Click(0, 65, 300);
    EXPECT_FALSE(Game().GetPlayerEntry(0).hasEntered);
    // The OK button is not there yet: a confirmation is ignored.
    Raise("ConfirmSelection", {});
    Frame();
    Frame();
    EXPECT_TRUE(QuestionOpenFor(0));
    EXPECT_TRUE(Calls("_root.showOkButton").empty());
    // The box's top right corner, inclusive.
    Click(0, 64 + 1152 + 2, 43 + 2);
    ASSERT_TRUE(Game().GetPlayerEntry(0).hasEntered);
    EXPECT_FLOAT_EQ(WheresWhat::MAP_WIDTH_KM, Game().GetPlayerEntry(0).kmPos.x);
    EXPECT_FLOAT_EQ(0.0f, Game().GetPlayerEntry(0).kmPos.y);
    ASSERT_EQ(1u, Calls("_root.showOkButton").size());
    EXPECT_EQ(MovieValue(true), Calls("_root.showOkButton")[0].args.at(0));
    const auto pins = Calls("_root.setPin");
    ASSERT_FALSE(pins.empty());
    EXPECT_EQ((std::vector<MovieValue>{MovieValue(1.0), pins.back().args[1], MovieValue(1152.0), MovieValue(0.0)}),
              pins.back().args);
    Raise("ConfirmSelection", {});
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(1); }, 600));
    EXPECT_EQ(MovieValue(false), Calls("_root.showOkButton").back().args.at(0));
}

TEST_F(WheresWhatBench, DirectionButtonsMoveAPinAtOnceAndThenEveryHalfSecond)
{
    // The game reads its direction buttons through its own controller files.
    m_controllers->loadResourceGroup("Input");
    m_gameServices.loadControllers = true;
    ASSERT_TRUE(Start(Game::Options::MINIGAME_WHERESWHAT, GameQuizBench::DUEL_TWO_REMOTES));
    m_gameServices.players[0].SetActive(1);
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(0); }, 3000));
    // Before the first pin the buttons do nothing.
    Press(1, "right", 40);
    ControllerFrames(60);
    EXPECT_FALSE(Game().GetPlayerEntry(0).hasEntered);
    Click(0, 640, 360);
    ASSERT_TRUE(Game().GetPlayerEntry(0).hasEntered);
    // From here no pointer button is released (the bench's confirmation would be a click).
    m_driver->confirmEveryFrame = false;
    const WheresWhat::Point start = Game().GetPlayerEntry(0).kmPos;
    int left, top;
    unsigned width, height;
    Game().GetPixelBox(left, top, width, height);
    const float stepX = WheresWhat::MAP_WIDTH_KM / static_cast<float>(width);
    const float stepY = WheresWhat::MAP_HEIGHT_KM / static_cast<float>(height);
    // Right held for 1.1 s: a step at once, then at 0.5 and 1.0 s; released, then down once.
    Press(1, "right", 66);
    std::vector<std::pair<int, float>> moves; // (frame, x) whenever the pin moved
    float x = start.x;
    for (int frame = 0; frame < 90; ++frame)
    {
        ControllerFrames(1);
        if (Game().GetPlayerEntry(0).kmPos.x != x)
        {
            x = Game().GetPlayerEntry(0).kmPos.x;
            moves.emplace_back(frame, x);
        }
    }
    ASSERT_EQ(3u, moves.size());
    EXPECT_LE(moves[0].first, 2);
    EXPECT_NEAR(30, moves[1].first - moves[0].first, 1);
    EXPECT_NEAR(30, moves[2].first - moves[1].first, 1);
    EXPECT_NEAR(start.x + 3.0f * stepX, x, 0.01f);
    Press(1, "down", 5);
    ControllerFrames(30);
    EXPECT_NEAR(start.y + stepY, Game().GetPlayerEntry(0).kmPos.y, 0.01f);
    EXPECT_FLOAT_EQ(x, Game().GetPlayerEntry(0).kmPos.x);
}

// The game has no time-out: an idle human's turn ends after the idle limit with his pin, the
// map's centre if he placed none. Only a pin that moves restarts the idle clock: clicks on the
// same spot or off the map do not.
TEST_F(WheresWhatBench, AnIdleHumansPinIsConfirmedAfterTheIdleLimit)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_WHERESWHAT, GameQuizBench::DUEL_TWO_REMOTES));
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(0); }, 3000));
    m_driver->confirmEveryFrame = false;
    const int limit = static_cast<int>(WheresWhat::HUMAN_IDLE_LIMIT * 60.0f);
    auto framesOpen = [this, limit](unsigned int player)
    {
        int frames = 0;
        while (QuestionOpenFor(player) && frames < 2 * limit)
        {
            Frame();
            ++frames;
        }
        return frames;
    };
    // Player 0 does nothing: his pin goes to the centre.
    EXPECT_NEAR(limit, framesOpen(0), 3);
    ASSERT_TRUE(Game().GetPlayerEntry(0).hasEntered);
    EXPECT_FLOAT_EQ(0.5f * WheresWhat::MAP_WIDTH_KM, Game().GetPlayerEntry(0).kmPos.x);
    EXPECT_FLOAT_EQ(0.5f * WheresWhat::MAP_HEIGHT_KM, Game().GetPlayerEntry(0).kmPos.y);
    // Player 1 places his pin two thirds of the limit in, then clicks the same spot and off the
    // map: the limit counts from his pin, which stays where he put it.
    m_driver->confirmEveryFrame = true; // the turn change's popup
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(1); }, 600));
    m_driver->confirmEveryFrame = false;
    for (int i = 0; i < 2 * limit / 3; ++i)
        Frame();
    Click(1, 640, 360);
    ASSERT_TRUE(Game().GetPlayerEntry(1).hasEntered);
    const WheresWhat::Point placed = Game().GetPlayerEntry(1).kmPos;
    for (int i = 0; i < limit / 2; ++i)
        Frame();
    Click(1, 640, 360);
    Click(1, 1, 1);
    ASSERT_TRUE(QuestionOpenFor(1));
    EXPECT_NEAR(limit - limit / 2 - 2, framesOpen(1), 3);
    EXPECT_FLOAT_EQ(placed.x, Game().GetPlayerEntry(1).kmPos.x);
    EXPECT_FLOAT_EQ(placed.y, Game().GetPlayerEntry(1).kmPos.y);
}

TEST_F(WheresWhatBench, TheResultRevealsAPinASecondThenThePlaceAndTheLowestClosestPlayerScores)
{
    // Three computers pin the place exactly: the lowest of them wins the tie.
    ScopedTunable<float> inner("WheresWhat_AI_InnerCircleChance", 1.0f);
    ScopedTunable<float> radius("WheresWhat_AI_InnerCircleRadius", 0.0f);
    ASSERT_TRUE(Start(Game::Options::MINIGAME_WHERESWHAT, GameQuizBench::PARTY_OWN_REMOTES));
    for (unsigned int i = 1; i < 4; ++i)
        m_gameServices.players[i].SetCpuPlayer(true);
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(0); }, 3000));
    Click(0, 100, 100);
    Raise("ConfirmSelection", {});
    ASSERT_TRUE(FramesUntil(
        [this] { return GameplayState() == Game::QuizGameQuestionAndAnswer::Gameplay::S_SHOW_RESULT_IN_TRY_RUN; },
        3000));
    ClearCalls();
    // (second of the result, what the movie got then)
    std::vector<std::pair<int, std::string>> timeline;
    for (int frame = 1; frame <= 60 * 7; ++frame)
    {
        Frame();
        for (const MovieInvokeRecord& call : MovieControlGetInvokes())
        {
            if (call.movie != Movie())
                continue;
            if (call.path == "_root.setPin" || call.path == "_root.animPin")
                timeline.emplace_back(frame, call.path + std::to_string(int(call.args.at(0).number)));
            else if (call.path == "_root.setEarthquake")
                timeline.emplace_back(frame, call.path);
        }
        ClearCalls();
    }
    const std::vector<std::pair<int, std::string>> expected = {
        {60, "_root.setPin1"},  {120, "_root.setPin2"},  {120, "_root.animPin1"}, {180, "_root.setPin3"},
        {180, "_root.animPin2"}, {240, "_root.setPin4"}, {240, "_root.animPin3"}, {300, "_root.animPin4"},
        {360, "_root.setEarthquake"}};
    ASSERT_EQ(expected.size(), timeline.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i].first, timeline[i].first, 1) << expected[i].second;
        EXPECT_EQ(expected[i].second, timeline[i].second);
    }
    EXPECT_EQ(0u, Game().GetPlayer(0)->GetScore());
    EXPECT_EQ(1u, Game().GetPlayer(1)->GetScore());
    EXPECT_EQ(0u, Game().GetPlayer(2)->GetScore());
    EXPECT_EQ(0u, Game().GetPlayer(3)->GetScore());
}

TEST_F(WheresWhatBench, TheRecordingPlaysOnceARound)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_WHERESWHAT, GameQuizBench::DUEL_TWO_REMOTES));
    // Both pointers on the map: the bench's confirmation of popups clicks there every frame, so
    // a frame sets the pin before the OK button is raised.
    for (unsigned int player = 0; player < 2; ++player)
    {
        m_gameServices.pointerPositions[player][0] = 640;
        m_gameServices.pointerPositions[player][1] = 360;
    }
    EXPECT_EQ(1, RecordingStartsInARound([this] { return Game().GetCurrentQuestion(); },
                                         [this]
                                         {
                                             Frame();
                                             Raise("ConfirmSelection", {});
                                         }));
}

TEST_F(WheresWhatBench, PauseHidesTheMapAndCursorPacksAreSwappedAndRestored)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_WHERESWHAT, GameQuizBench::DUEL_TWO_REMOTES));
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(0); }, 3000));
    ASSERT_FALSE(m_gameServices.cursorPacks.empty());
    EXPECT_EQ(&Game().GetCursorPack(), m_gameServices.cursorPacks.back());
    EXPECT_TRUE(Game().GetCursorPack().GetCursor(0));
    for (bool shown : {true, false})
    {
        Game().GetMap().setVisible(shown);
        Game().OnPauseEnter();
        EXPECT_FALSE(Game().GetMap().getVisible());
        Game().OnPauseLeave();
        EXPECT_EQ(shown, Game().GetMap().getVisible());
    }
    ASSERT_TRUE(Unload(300));
    EXPECT_EQ(nullptr, m_gameServices.cursorPacks.back());
}
} // namespace
} // namespace GameKnowledgeBench
