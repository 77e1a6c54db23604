// The more-or-less quiz: quantities as the display writes them, how a round's two collections
// are composed (with scripted draws), the items it cannot use, the result's pictures fitted
// into their boxes and hidden in a pause, the categories' order; the presentation before the
// question with its display objects, on the quiz bench.
#include "Game_KnowledgeBench.h"

#include "Game_MoreOrLess.h"
#include "Game_MoreOrLessDisplayObjects.h"
#include "Game_MoreOrLessGui.h"
#include "Game_MoreOrLessPreRound.h"

#include "OgreMaterialManager.h"
#include "OgreRenderQueue.h"
#include "OgreSceneManager.h"
#include "OgreTextureManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace GameKnowledgeBench;
using Game::MoreOrLess;
using Game::MoreOrLessDisplayObjects;
using Game::MoreOrLessPreRound;
using GameBench::ScopedTunable;

// The cases fix the limits of the format. A prefix comes at 10000, so 9999 g stays as it is and
// 10000 g becomes 10.0 kg, while qkm takes none even at 20000. Below 10 two decimals are written,
// below 100 one, and from there none: 5.00, 12.3, 150. Counts of people differ, as 2.5 mio and 12
// mio show.
TEST(MoreOrLessRules, QuantitiesAreWrittenInTheirUnitWithAPrefixWhereDue)
{
    struct Case
    {
        float value;
        MoreOrLess::UnitType unit;
        const char* text;
    };
    const Case cases[] = {
        {0.4f, MoreOrLess::UT_G, "400 mg"},       {12500.0f, MoreOrLess::UT_CAL, "12.5 kcal"},
        {25000.0f, MoreOrLess::UT_M, "25.0 km"},  {150.0f, MoreOrLess::UT_DB, "150 dB"},
        {2.5e6f, MoreOrLess::UT_PEOPLE, "2.5 mio"}, {12e6f, MoreOrLess::UT_PEOPLE, "12 mio"},
        {10000.0f, MoreOrLess::UT_G, "10.0 kg"},  {9999.0f, MoreOrLess::UT_G, "9999 g"},
        {12.31f, MoreOrLess::UT_KG, "12.3 kg"},   {0.5f, MoreOrLess::UT_M, "0.50 m"},
        {5.0f, MoreOrLess::UT_QM, "5.00 qm"},     {20000.0f, MoreOrLess::UT_W, "20.0 kW"},
        {749.0f, MoreOrLess::UT_KM, "749 km"},    {20000.0f, MoreOrLess::UT_QKM, "20000 qkm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, MoreOrLess::GenerateWeightString(c.value, c.unit)) << c.value << " " << c.unit;
}

// Draws handed out in order; the last one repeats.
MoreOrLess::Random Scripted(std::vector<float> randF, std::vector<unsigned int> rand)
{
    // The deques are held by shared pointer, so copies of the returned Random go on with the same
    // script and do not start it again.
    auto floats = std::make_shared<std::deque<float>>(randF.begin(), randF.end());
    auto ints = std::make_shared<std::deque<unsigned int>>(rand.begin(), rand.end());
    MoreOrLess::Random random;
    random.randF = [floats]
    {
        // Needs at least one scripted value, as front() of an empty deque is undefined. The same
        // holds for the integers below.
        const float v = floats->front();
        // Keeping the last value lets Compose draw more often than the script is long.
        if (floats->size() > 1)
            floats->pop_front();
        return v;
    };
    random.rand = [ints]
    {
        const unsigned int v = ints->front();
        if (ints->size() > 1)
            ints->pop_front();
        return v;
    };
    return random;
}

// The first count is 5 plus the draw modulo 15, so 5 to 19. The second is the target total divided
// by the second item's weight, held within 5 and 20. With draw 0 and 100 g against 1 g the total
// is 500 g, which would take 500 light items, so 20 are used. After that, counts are raised until
// the texts differ, and the answer is taken from the final counts.
TEST(MoreOrLessRules, CollectionsAreComposedAsTheDrawsSayAndAlwaysReadDifferently)
{
    // The chance for single items and the tolerance are percentages. At a chance of 100 even the
    // draw 0.99 gives one item against one, and at 0 the draw 0.5 does not.
    struct Case
    {
        const char* name;
        float w1, w2;
        MoreOrLess::UnitType unit;
        int single, tolerance;
        std::vector<float> randF; // the single-items draw, then the target's
        std::vector<unsigned int> rand;
        unsigned int count1, count2, answer;
    };
    const unsigned int A = MoreOrLess::ANSWER_A;
    const unsigned int B = MoreOrLess::ANSWER_B;
    const Case cases[] = {
        // Every round one item against one; the texts are not made to differ.
        {"single items", 5.0f, 5.0f, MoreOrLess::UT_G, 100, 50, {0.99f}, {0}, 1, 1, A},
        {"single items, second heavier", 5.0f, 7.0f, MoreOrLess::UT_G, 100, 50, {0.0f}, {0}, 1, 1, B},
        // 10 x 300 g and a target of 3000 g: 15 x 200 g is the same total, the lighter items gain one.
        {"equal totals", 300.0f, 200.0f, MoreOrLess::UT_G, 0, 50, {0.5f, 0.5f}, {5}, 10, 16, B},
        {"fewest first", 100.0f, 1.0f, MoreOrLess::UT_G, 0, 0, {0.5f}, {0}, 5, 20, A},
        {"most first", 1.0f, 100.0f, MoreOrLess::UT_G, 0, 0, {0.5f}, {14}, 19, 5, B},
        {"first count wraps", 10.0f, 10.0f, MoreOrLess::UT_G, 0, 0, {0.5f}, {15}, 6, 5, A},
        // 12.31 kg and 12.305 kg both read 12.3 kg: the lighter items gain one.
        {"alike texts", 1.231f, 1.2305f, MoreOrLess::UT_KG, 0, 0, {0.5f}, {5}, 10, 11, B},
        // Equal quantities: the first collection gains until the texts differ.
        {"equal quantities", 100.0f, 100.0f, MoreOrLess::UT_G, 0, 0, {0.5f}, {5}, 11, 10, A},
        // A tolerance far beyond the total does not leave the count range.
        {"huge tolerance", 10.0f, 10.0f, MoreOrLess::UT_G, 0, 100000, {0.5f, 1.0f}, {5}, 10, 20, B},
        {"negative tolerance", 10.0f, 10.0f, MoreOrLess::UT_G, 0, -100000, {0.5f, 1.0f}, {5}, 10, 5, A},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh script, so the draws used up by one case do not move those of the
        // next.
        const MoreOrLess::Composition got =
            MoreOrLess::Compose(c.w1, c.w2, c.unit, c.single, c.tolerance, Scripted(c.randF, c.rand));
        EXPECT_EQ(c.count1, got.count1) << c.name;
        EXPECT_EQ(c.count2, got.count2) << c.name;
        EXPECT_EQ(c.answer, got.correctAnswer) << c.name;
        // Single items keep their count of one, so 5 g against 5 g may read alike. The answer is
        // then A, since B needs the strictly larger total.
        if (c.single < 100)
        {
            EXPECT_NE(MoreOrLess::GenerateWeightString(float(got.count1) * c.w1, c.unit),
                      MoreOrLess::GenerateWeightString(float(got.count2) * c.w2, c.unit))
                << c.name;
        }
    }
}

// Zero times any count is zero, so no number of items can make the two texts differ. Without a
// limit the search would never end.
TEST(MoreOrLessRules, ZeroQuantitiesStillEndTheSearchForDifferingTexts)
{
    testing::internal::CaptureStdout();
    const MoreOrLess::Composition got =
        MoreOrLess::Compose(0.0f, 0.0f, MoreOrLess::UT_G, 0, 50, Scripted({0.5f}, {5}));
    const std::string output = testing::internal::GetCapturedStdout();
    // Equal totals gave the first collection its eleventh item; then the bounded search.
    EXPECT_EQ(11u + MoreOrLess::MAX_EQUALISING_ITEMS, got.count1);
    EXPECT_EQ(5u, got.count2);
    EXPECT_NE(std::string::npos, output.find("still read alike")) << output;
}

// The quantity has to be the whole text apart from trailing blanks: "12.5 " is taken and "12abc"
// is not. It also has to be finite as a float, which refuses "1e300" although a double could hold
// it. A missing picture and an empty picture name are refused alike.
TEST(MoreOrLessRules, AnItemIsUsableWithAPictureAndAQuantityAboveZero)
{
    struct Case
    {
        const char* solution;
        const char* image;
        bool usable;
    };
    const Case cases[] = {{"300", "a.psd", true},    {"12.5", "a.psd", true},   {"12.5 ", "a.psd", true},
                          {"0", "a.psd", false},     {"-5", "a.psd", false},    {"abc", "a.psd", false},
                          {"12abc", "a.psd", false}, {"nan", "a.psd", false},   {"inf", "a.psd", false},
                          {"1e300", "a.psd", false}, {nullptr, "a.psd", false}, {"300", nullptr, false},
                          {"300", "", false}};
    for (const Case& c : cases)
    {
        Game::QuestionDatabase::Question record{};
        record.field[QDBF_SOLUTION] = c.solution;
        record.field[QDBF_IMAGE] = c.image;
        // A null pointer must not be streamed as text, so the message puts "(none)" in its place.
        EXPECT_EQ(c.usable, MoreOrLess::IsUsableRecord(record))
            << (c.solution ? c.solution : "(none)") << " " << (c.image ? c.image : "(none)");
    }
}

// The first argument is the picture's width divided by its height, and the box here has 300 / 200
// = 1.5. A smaller ratio is limited by the height: 0.5 gives 100 x 200, moved right by (300 - 100)
// / 2 to x = 200. A larger one is limited by the width: 3.0 gives 300 x 100, moved down by (200 -
// 100) / 2 to y = 100.
TEST(MoreOrLessRules, APictureIsFittedIntoItsBoxKeepingItsShape)
{
    int x = 0, y = 0;
    unsigned w = 0, h = 0;
    // Narrow: the box's height, centred across.
    ASSERT_TRUE(MoreOrLess::FitPicture(0.5f, 100, 50, 300, 200, x, y, w, h));
    EXPECT_EQ((std::vector<int>{200, 50, 100, 200}), (std::vector<int>{x, y, int(w), int(h)}));
    // Wide: the box's width, centred up and down.
    ASSERT_TRUE(MoreOrLess::FitPicture(3.0f, 100, 50, 300, 200, x, y, w, h));
    EXPECT_EQ((std::vector<int>{100, 100, 300, 100}), (std::vector<int>{x, y, int(w), int(h)}));
    // Exactly the box's shape.
    ASSERT_TRUE(MoreOrLess::FitPicture(1.5f, 0, 0, 300, 200, x, y, w, h));
    EXPECT_EQ((std::vector<int>{0, 0, 300, 200}), (std::vector<int>{x, y, int(w), int(h)}));
    // No box or no picture: nothing to draw, nothing divided by zero.
    EXPECT_FALSE(MoreOrLess::FitPicture(1.0f, 0, 0, 0, 200, x, y, w, h));
    EXPECT_FALSE(MoreOrLess::FitPicture(1.0f, 0, 0, 300, 0, x, y, w, h));
    EXPECT_FALSE(MoreOrLess::FitPicture(0.0f, 0, 0, 300, 200, x, y, w, h));
    EXPECT_FALSE(MoreOrLess::FitPicture(std::numeric_limits<float>::infinity(), 0, 0, 300, 200, x, y, w, h));
}

// The longer side decides the scale and both sides share it: 100 x 400 is scaled by 128 / 400 =
// 0.32 to 32 x 128. A picture that already fits, such as 64 x 32, is not enlarged.
TEST(MoreOrLessRules, APictureIsDrawnAtMost128PixelsEachWay)
{
    const float sizes[][4] = {{512, 256, 128, 64}, {64, 32, 64, 32}, {100, 400, 32, 128}, {128, 128, 128, 128}};
    for (const auto& s : sizes)
    {
        float w = 0.0f, h = 0.0f;
        MoreOrLessDisplayObjects::PictureSize(s[0], s[1], w, h);
        EXPECT_FLOAT_EQ(s[2], w) << s[0] << " x " << s[1];
        EXPECT_FLOAT_EQ(s[3], h) << s[0] << " x " << s[1];
    }
}

TEST(MoreOrLessRules, TunedTimesAndChanceAreBounded)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Pairs each tunable's name with the member it ends up in, so one loop can check all three
    // times with the same values.
    const std::pair<const char*, float MoreOrLess::Tuning::*> tunables[] = {
        {"MoreOrLess_ResultWaitTime", &MoreOrLess::Tuning::resultWait},
        {"MoreOrLess_AI_MinAnswerTime", &MoreOrLess::Tuning::cpuMinAnswerTime},
        {"MoreOrLess_AI_MaxAnswerTime", &MoreOrLess::Tuning::cpuMaxAnswerTime}};
    testing::internal::CaptureStdout();
    // NaN needs a case of its own because every ordered comparison with it is false, so a plain
    // range check could let it through. It has to become 0, as a negative time does, while
    // infinity becomes the upper limit.
    for (const auto& tunable : tunables)
        for (const std::pair<float, float>& c : std::vector<std::pair<float, float>>{
                 {std::nanf(""), 0.0f}, {inf, MoreOrLess::MAX_TUNED_SECONDS}, {-1.0f, 0.0f}, {2.5f, 2.5f}})
        {
            // Tuned reads the tunables at each call, so the value set for this scope already
            // counts in the next statement.
            ScopedTunable<float> value(tunable.first, c.first);
            EXPECT_EQ(c.second, MoreOrLess::Tuned().*tunable.second) << tunable.first << " " << c.first;
        }
    // The chance is tuned in whole percent and handed on as a fraction: 100 becomes 1.0, and
    // values outside 0 to 100 go to the nearer end.
    for (const std::pair<int, float>& c : std::vector<std::pair<int, float>>{{100, 1.0f}, {250, 1.0f}, {-3, 0.0f}})
    {
        ScopedTunable<int> value("MoreOrLess_AI_RightAnswerChance", c.first);
        EXPECT_FLOAT_EQ(c.second, MoreOrLess::Tuned().cpuRightChance) << c.first;
    }
    testing::internal::GetCapturedStdout();
}

// The display objects on the bench's scene manager.
class MoreOrLessDisplayObjectsTest : public KnowledgeBench
{
protected:
    // Makes a texture that has a size but no image. It is created as manual, so Ogre looks for no
    // file of that name. Names must differ among the textures alive at one time, as Ogre refuses a
    // second resource of the same name.
    Ogre::TexturePtr Texture(const std::string& name, unsigned width, unsigned height)
    {
        Ogre::TexturePtr texture = Ogre::static_pointer_cast<Ogre::Texture>(
            Ogre::TextureManager::getSingleton().create(name, Ogre::RGN_DEFAULT, true));
        texture->setUsage(Ogre::TU_RENDERTARGET);
        texture->setWidth(width);
        texture->setHeight(height);
        m_textures.push_back(texture);
        return texture;
    }
    void TearDown() override
    {
        // The texture manager keeps a reference of its own, so clearing the list would not be
        // enough. The removal comes before the base's TearDown, while the bench is still up.
        for (const Ogre::TexturePtr& texture : m_textures)
            Ogre::TextureManager::getSingleton().remove(texture);
        m_textures.clear();
        KnowledgeBench::TearDown();
    }
    std::vector<Ogre::TexturePtr> m_textures;
};

TEST_F(MoreOrLessDisplayObjectsTest, PicturesAppearOneAFrameAtMostAndAllByTheirTime)
{
    Ogre::SceneManager* scene = m_gameServices.sceneManager;
    // One, a few and many pictures: the spacing has to work without a second picture as well as
    // with twenty.
    for (unsigned int n : {1u, 5u, 20u})
    {
        MoreOrLessDisplayObjects objects(scene);
        objects.SetSize(800, 400);
        objects.Init(Texture("mow_test_" + std::to_string(n), 64, 64), 4.0f, n);
        EXPECT_EQ(0u, objects.GetCurrentObjects());
        unsigned int last = 0;
        int frame = 0;
        // 240 frames of 1/60 s are exactly the 4 seconds given to Init.
        for (; frame < 240; ++frame)
        {
            objects.Update(1.0f / 60.0f);
            const unsigned int now = objects.GetCurrentObjects();
            if (frame == 0)
            {
                EXPECT_EQ(1u, now) << n;
            }
            EXPECT_LE(now, last + 1) << n << " frame " << frame;
            // A picture takes six vertices, two triangles without shared corners.
            EXPECT_EQ(now * 6u, objects.GetVertexCount());
            last = now;
        }
        EXPECT_EQ(n, last) << n;
    }
}

// Being registered follows from two conditions, initialised and visible. Each is switched here
// while the other holds, so a change to Init, SetVisible or Quit has to keep the flag in step with
// both.
TEST_F(MoreOrLessDisplayObjectsTest, ItListensOnlyWhileInitialisedAndVisibleAndReusesItsBuffer)
{
    Ogre::SceneManager* scene = m_gameServices.sceneManager;
    {
        MoreOrLessDisplayObjects objects(scene);
        // The material exists as soon as the object is constructed, before any Init.
        ASSERT_EQ(objects.GetMaterial(), Ogre::MaterialManager::getSingleton().getByName(
                                             MoreOrLessDisplayObjects::MATERIAL_NAME, Ogre::RGN_AUTODETECT));
        objects.SetRenderQueueGroup(MoreOrLessPreRound::RENDER_QUEUE_GROUP);
        // Visible but not yet initialised: nothing may be drawn, so it must not be registered yet.
        objects.SetVisible(1);
        EXPECT_FALSE(objects.GetFlags().GetBit(MoreOrLessDisplayObjects::F_REGISTERED));
        objects.Init(Texture("mow_test_a", 512, 256), 4.0f, 10);
        EXPECT_TRUE(objects.GetFlags().GetBit(MoreOrLessDisplayObjects::F_REGISTERED));
        ASSERT_TRUE(objects.GetVertexBuffer());
        // 10 pictures of 6 vertices.
        EXPECT_EQ(60u, objects.GetVertexBuffer()->getNumVertices());
        EXPECT_EQ(20u, objects.GetVertexBuffer()->getVertexSize());
        // Kept only to compare addresses, and never followed. The object owns the buffer and may
        // replace it at a later Init.
        const Ogre::HardwareVertexBuffer* first = objects.GetVertexBuffer().get();
        objects.SetVisible(0);
        EXPECT_FALSE(objects.GetFlags().GetBit(MoreOrLessDisplayObjects::F_REGISTERED));
        objects.SetVisible(1);
        // Fewer pictures keep the buffer; more need a larger one.
        objects.Init(Texture("mow_test_b", 64, 64), 4.0f, 4);
        EXPECT_EQ(first, objects.GetVertexBuffer().get());
        objects.Init(Texture("mow_test_c", 64, 64), 4.0f, 12);
        EXPECT_EQ(72u, objects.GetVertexBuffer()->getNumVertices());
        objects.Quit();
        EXPECT_FALSE(objects.GetFlags().GetBit(MoreOrLessDisplayObjects::F_REGISTERED));
        EXPECT_FALSE(objects.GetFlags().GetBit(MoreOrLessDisplayObjects::F_INITIALISED));
    }
    // The clone goes with its owner.
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().getByName(MoreOrLessDisplayObjects::MATERIAL_NAME,
                                                                 Ogre::RGN_AUTODETECT));
}

TEST_F(MoreOrLessDisplayObjectsTest, APictureOrBoxWithoutSizeIsNotDrawn)
{
    MoreOrLessDisplayObjects objects(m_gameServices.sceneManager);
    objects.SetVisible(1);
    testing::internal::CaptureStdout();
    // A width of 0 would give no usable shape, so Init says so and leaves nothing to show. Even
    // five seconds of Update then add no picture.
    objects.Init(Texture("mow_test_empty", 0, 64), 4.0f, 5);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("has no size")) << output;
    objects.Update(5.0f);
    EXPECT_EQ(0u, objects.GetCurrentObjects());
    // A box of no size at Init: the pictures are laid out but nothing divides by it.
    objects.SetSize(0, 0);
    objects.Init(Texture("mow_test_d", 64, 64), 4.0f, 5);
    // Five seconds are more than the whole pouring time, yet a single Update adds a single
    // picture.
    objects.Update(5.0f);
    EXPECT_EQ(1u, objects.GetCurrentObjects());
    // Nothing is compared here: the call has to come back although the box has neither width nor
    // height.
    objects.Render();
}
} // namespace

namespace
{
// The game on the bench with the sample disc's movie, which answers the box queries and reports
// its box opened or closed with the visibility it was given.
class MoreOrLessBench : public KnowledgeBench
{
protected:
    void SetUp() override
    {
        KnowledgeBench::SetUp();
        // The three tunables last from after the base's SetUp until after its TearDown, so the
        // game still sees them while it is being taken down. Equal limits of 0.2 fix a computer's
        // answer time.
        m_wait.reset(new ScopedTunable<float>("MoreOrLess_ResultWaitTime", 0.5f));
        m_cpuMin.reset(new ScopedTunable<float>("MoreOrLess_AI_MinAnswerTime", 0.2f));
        m_cpuMax.reset(new ScopedTunable<float>("MoreOrLess_AI_MaxAnswerTime", 0.2f));
    }
    void TearDown() override
    {
        // The base goes first, because releasing the values earlier would change them under a game
        // that is still there.
        KnowledgeBench::TearDown();
        m_wait.reset();
        m_cpuMin.reset();
        m_cpuMax.reset();
    }
    // The cast is unchecked and holds only once Start has been called with MINIGAME_MOREORLESS, so
    // a test must not use this, or PreRound, earlier.
    MoreOrLess& Game() { return static_cast<MoreOrLess&>(Quiz()); }
    MoreOrLessPreRound& PreRound() { return Game().GetPreRound(); }
    bool InPreRound()
    {
        // Both halves are needed: the gameplay can already be in its pre-round state while the
        // presentation's own state is still STATE_NONE.
        return GameplayState() == Game::QuizGameQuestionAndAnswer::Gameplay::S_PRE_ROUND &&
               PreRound().GetCurrentState() != Sys::STATE_NONE;
    }
    // The result spans two gameplay states, and a wait for its end has to outlast both.
    bool ResultShown()
    {
        const uint32_t state = GameplayState();
        return state == Game::QuizGameQuestionAndAnswer::Gameplay::S_SHOW_RESULT_IN_TRY_RUN ||
               state == Game::QuizGameQuestionAndAnswer::Gameplay::S_SHOW_RESULT_IN_TRY_QUIT;
    }
    std::unique_ptr<ScopedTunable<float>> m_wait;
    std::unique_ptr<ScopedTunable<float>> m_cpuMin;
    std::unique_ptr<ScopedTunable<float>> m_cpuMax;
};

// Follows the presentation frame by frame, comparing its state before and after each frame. That
// shows both the order of the states and the moment the pouring ends.
TEST_F(MoreOrLessBench, BothCollectionsArePresentedInTurnAndPourInWithinTheirTime)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_MOREORLESS, GameQuizBench::DUEL_TWO_REMOTES));
    ASSERT_TRUE(FramesUntil([this] { return InPreRound(); }, 3000));
    EXPECT_EQ(MovieValue(Game().GetCategoryDescriptor().question), Calls("_root.setQuestion").back().args.at(0));
    // Through both collections to the end, the pictures following the box.
    std::vector<unsigned int> shownCounts;
    // Counts the frames of the current pouring and goes back to 0 when it ends, so the check for a
    // single first picture is made for the second collection too.
    int populateFrames = 0;
    std::vector<uint32_t> states;
    // The game quits the presentation in the frame it ends.
    for (int frame = 0; frame < 3000 && PreRound().GetCurrentState() != Sys::STATE_NONE; ++frame)
    {
        const uint32_t state = PreRound().GetCurrentState();
        // A state is noted once, however long it lasts. One entered and left within the same frame
        // would be missing, so the sequence below also demands that each state is seen at a
        // frame's start.
        if (states.empty() || states.back() != state)
            states.push_back(state);
        Frame();
        // Still pouring after the frame, so the display objects have to exist and be registered
        // for drawing.
        if (state == MoreOrLessPreRound::S_POPULATE && PreRound().GetCurrentState() == MoreOrLessPreRound::S_POPULATE)
        {
            const Game::MoreOrLessDisplayObjects* objects = PreRound().GetDisplayObjects();
            ASSERT_NE(nullptr, objects);
            if (populateFrames++ == 0)
            {
                EXPECT_EQ(1u, objects->GetCurrentObjects());
            }
            EXPECT_TRUE(objects->GetFlags().GetBit(MoreOrLessDisplayObjects::F_REGISTERED));
        }
        else if (state == MoreOrLessPreRound::S_POPULATE)
        {
            // Leaving the pouring: every picture is in.
            shownCounts.push_back(PreRound().GetDisplayObjects()->GetCurrentObjects());
            populateFrames = 0;
        }
    }
    ASSERT_EQ(Sys::STATE_NONE, PreRound().GetCurrentState());
    // State 0 begins, 1 to 5 run once for each collection, and 6 ends the presentation.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6}), states);
    EXPECT_EQ((std::vector<unsigned int>{Game().GetCollection(0).numItems, Game().GetCollection(1).numItems}),
              shownCounts);
    // The box was opened and closed twice; the display objects are gone.
    EXPECT_EQ(4u, Calls("_root.showQuizBox").size());
    EXPECT_EQ(nullptr, PreRound().GetDisplayObjects());
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().getByName(MoreOrLessDisplayObjects::MATERIAL_NAME,
                                                                 Ogre::RGN_AUTODETECT));
}

// The presentation waits for the movie's reports and has no time limit of its own. With the
// automatic reports switched off, the test sends each one by hand.
TEST_F(MoreOrLessBench, AMovieThatNeverReportsKeepsTheBoxOpeningOrClosing)
{
    // The box's calls take no place: no report comes back.
    MovieControlSetInvokeAnswer(Game::MoreOrLessGui::MOVIE, "_root.showQuizBox", false, MovieValue());
    ASSERT_TRUE(Start(Game::Options::MINIGAME_MOREORLESS, GameQuizBench::DUEL_TWO_REMOTES));
    ASSERT_TRUE(FramesUntil([this] { return InPreRound(); }, 3000));
    // Far longer than an opening takes with a movie that reports, so a hidden time limit would
    // show.
    Seconds(10.0f);
    EXPECT_EQ(MoreOrLessPreRound::S_SHOW, PreRound().GetCurrentState());
    // This one report carries the presentation through pouring and waiting up to the closing,
    // where it needs the next.
    Raise("QuizBoxVisible", {MovieValue(true)});
    ASSERT_TRUE(FramesUntil([this] { return PreRound().GetCurrentState() == MoreOrLessPreRound::S_HIDE; }, 600));
    Seconds(10.0f);
    EXPECT_EQ(MoreOrLessPreRound::S_HIDE, PreRound().GetCurrentState());
    // A report of another shape is not taken.
    Raise("QuizBoxVisible", {MovieValue(false), MovieValue(false)});
    Seconds(0.5f);
    EXPECT_EQ(MoreOrLessPreRound::S_HIDE, PreRound().GetCurrentState());
    Raise("QuizBoxVisible", {MovieValue(false)});
    // The report that the first box has closed leads to the opening of the next, for the
    // collection with index 1.
    ASSERT_TRUE(FramesUntil([this] { return PreRound().GetCurrentState() == MoreOrLessPreRound::S_SHOW; }, 60));
    EXPECT_EQ(1u, PreRound().GetCurrentCollection());
}

TEST_F(MoreOrLessBench, APauseHidesThePicturesInTheStatesThatShowThemAndResumingShowsThemAgain)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_MOREORLESS, GameQuizBench::DUEL_TWO_REMOTES));
    // The states stand in the order in which the presentation passes them. Each wait goes on from
    // the previous one, so another order would run into the second collection.
    for (uint32_t state : {MoreOrLessPreRound::S_POPULATE, MoreOrLessPreRound::S_WAIT, MoreOrLessPreRound::S_HIDE})
    {
        ASSERT_TRUE(FramesUntil([this, state] { return PreRound().GetCurrentState() == state; }, 3000)) << state;
        const MoreOrLessDisplayObjects* objects = PreRound().GetDisplayObjects();
        ASSERT_NE(nullptr, objects);
        // Pause and resume are called directly with no frame between them, so the presentation
        // cannot move on and the same display objects are examined throughout.
        Game().OnPauseEnter();
        EXPECT_FALSE(objects->GetFlags().GetBit(MoreOrLessDisplayObjects::F_VISIBLE)) << state;
        EXPECT_FALSE(objects->GetFlags().GetBit(MoreOrLessDisplayObjects::F_REGISTERED)) << state;
        Game().OnPauseLeave();
        EXPECT_TRUE(objects->GetFlags().GetBit(MoreOrLessDisplayObjects::F_VISIBLE)) << state;
        EXPECT_TRUE(objects->GetFlags().GetBit(MoreOrLessDisplayObjects::F_REGISTERED)) << state;
    }
}

// The movie's measures are in stage units and are multiplied by the stage scale. The first answer
// box is at 250, 280 with 300 x 200 on the stage, so a scale of 0.5 gives 125, 140 with 150 x 100.
TEST_F(MoreOrLessBench, TheBoxesComeFromTheMovieCentredAndOnTheScreen)
{
    m_gameServices.stageScale = 0.5f;
    ASSERT_TRUE(Start(Game::Options::MINIGAME_MOREORLESS, GameQuizBench::DUEL_TWO_REMOTES));
    struct Case
    {
        Game::MoreOrLessGui::Helper* helper;
        std::vector<int> box;
    };
    Game::MoreOrLessGui& gui = Game().GetDisplay();
    const Case cases[] = {{&gui.GetBoxHelper(), {120, 65, 400, 200}},
                          {&gui.GetAnswerHelper1(), {125, 140, 150, 100}},
                          {&gui.GetAnswerHelper2(), {365, 140, 150, 100}}};
    for (const Case& c : cases)
    {
        int x = 0, y = 0;
        unsigned w = 0, h = 0;
        c.helper->GetPosAndSize(x, y, w, h);
        EXPECT_EQ(c.box, (std::vector<int>{x, y, int(w), int(h)})) << c.helper->GetName();
    }
    // A box the movie does not answer has no size.
    MovieControlSetInvokeAnswer(Movie(), "_root.getBoxWidth", true, MovieValue("wide"));
    int x = 0, y = 0;
    // The width starts at 7 so that the 0 below has to have been written by the call.
    unsigned w = 7, h = 0;
    gui.GetBoxHelper().GetPosAndSize(x, y, w, h);
    EXPECT_EQ(0u, w);
}

TEST_F(MoreOrLessBench, TheResultShowsBothItemsFittedWithTheirTotalsAndAPauseHidesOnlyWhatWasShown)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_MOREORLESS, GameQuizBench::DUEL_TWO_REMOTES));
    ASSERT_TRUE(FramesUntil([this] { return GameplayState() == Game::QuizGameQuestionAndAnswer::Gameplay::S_SHOW_QUESTION; },
                            6000));
    // Copies, so the expected texts still belong to this round whatever the game does with its
    // collections later.
    const MoreOrLess::Collection first = Game().GetCollection(0);
    const MoreOrLess::Collection second = Game().GetCollection(1);
    // The answer follows the final counts.
    const bool secondMore = float(second.numItems) * second.weightPerItem > float(first.numItems) * first.weightPerItem;
    EXPECT_EQ(secondMore ? MoreOrLess::ANSWER_B : MoreOrLess::ANSWER_A, Game().GetCorrectAnswer());
    // The two players answer differently, so whichever collection is larger, exactly one of them
    // is wrong and gets a cross.
    Press(1, "A");
    Press(2, "B");
    ASSERT_TRUE(FramesUntil([this] { return ResultShown(); }, 600));
    Frame();
    const MoreOrLess::UnitType unit = Game().GetCategoryDescriptor().unitType;
    EXPECT_EQ(MovieValue(MoreOrLess::GenerateWeightString(float(first.numItems) * first.weightPerItem, unit)),
              Calls("_root.setAnswer1Text").back().args.at(0));
    EXPECT_EQ(MovieValue(MoreOrLess::GenerateWeightString(float(second.numItems) * second.weightPerItem, unit)),
              Calls("_root.setAnswer2Text").back().args.at(0));
    EXPECT_EQ(MovieValue(true), Calls("_root.showAnswerHints").back().args.at(0));
    // If the second collection is larger, B is right and the first player, who pressed A, has the
    // cross.
    EXPECT_EQ(secondMore ? 1u : 0u, Game().GetPlayer(0)->GetNumCrosses());
    EXPECT_EQ(secondMore ? 0u : 1u, Game().GetPlayer(1)->GetNumCrosses());
    // The bench's pictures are 64 x 64: square in the 300 x 200 hint boxes.
    Base::SimpleSurface& picture1 = Game().GetAnswerPicture(0);
    Base::SimpleSurface& picture2 = Game().GetAnswerPicture(1);
    ASSERT_TRUE(picture1.getVisible());
    ASSERT_TRUE(picture2.getVisible());
    // The diagonal of the transform holds the size and the last column the position. A square
    // picture in a 300 x 200 box is 200 wide and is moved right by (300 - 200) / 2 = 50. It fills
    // the height, so y stays at the box's 280.
    EXPECT_FLOAT_EQ(200.0f, picture1.getTransform()[0][0]);
    EXPECT_FLOAT_EQ(200.0f, picture1.getTransform()[1][1]);
    EXPECT_FLOAT_EQ(250.0f + 50.0f, picture1.getTransform()[0][3]);
    EXPECT_FLOAT_EQ(280.0f, picture1.getTransform()[1][3]);
    // A pause hides what was visible, and resuming shows exactly that again.
    picture2.setVisible(false);
    Game().OnPauseEnter();
    EXPECT_FALSE(picture1.getVisible());
    EXPECT_FALSE(picture2.getVisible());
    Game().OnPauseLeave();
    EXPECT_TRUE(picture1.getVisible());
    EXPECT_FALSE(picture2.getVisible());
    // Closing the result hides both.
    ASSERT_TRUE(FramesUntil([this] { return !ResultShown(); }, 600));
    EXPECT_FALSE(picture1.getVisible());
    EXPECT_EQ(MovieValue(false), Calls("_root.showAnswerHints").back().args.at(0));
}

// Steps through the category sequence by hand. No frame runs after the first wait, so the game
// itself takes no category in between.
TEST_F(MoreOrLessBench, EveryCategoryComesOnceBeforeAnyComesAgain)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_MOREORLESS, GameQuizBench::DUEL_TWO_REMOTES));
    ASSERT_TRUE(FramesUntil([this] { return InPreRound(); }, 3000));
    std::set<unsigned int> seen = {Game().GetCurrentCategory()};
    // The running round already holds collections. They are given back before InitCollections
    // makes new ones, and every round below keeps the same pairing.
    Game().QuitCollections();
    for (unsigned int round = 1; round < MoreOrLess::NUM_CATEGORIES; ++round)
    {
        Game().InitCollections();
        // The insertion reports false for a category that was already seen, so a repetition fails
        // in the round where it happens.
        EXPECT_TRUE(seen.insert(Game().GetCurrentCategory()).second) << round;
        EXPECT_FALSE(Game().GetCollection(0).question.IsNull());
        EXPECT_GT(Game().GetCollection(0).weightPerItem, 0.0f);
        Game().QuitCollections();
    }
    EXPECT_EQ(MoreOrLess::NUM_CATEGORIES, seen.size());
}
} // namespace

namespace
{
// A null picture leaves the field as the new record has it, which makes an item without a picture.
QuestionDb::Record MoreOrLessItem(const char* name, const char* quantity, const char* picture)
{
    QuestionDb::Record record;
    record.field[QDBF_QUESTION] = name;
    record.field[QDBF_SOLUTION] = quantity;
    if (picture)
        record.field[QDBF_IMAGE] = picture;
    return record;
}

// A category whose every item is unusable (a zero quantity, a text quantity, no picture) is
// passed over in the category sequence, said once, and the others still come with collections.
TEST_F(MoreOrLessBench, ACategoryWithoutAUsableItemIsPassedOverAndSaidOnce)
{
    // The first category's database is replaced before Start, so the game never sees usable items
    // for it. Its three items fail for different reasons, and one check too few would let the
    // category through.
    const char* const file = MoreOrLess::ms_categoryDescriptors[0].qdbFileName;
    ReplaceDatabase(file, {MoreOrLessItem("Null", "0", "mow_00_0.psd"),
                           MoreOrLessItem("Text", "schwer", "mow_00_1.psd"),
                           MoreOrLessItem("Ohne Bild", "58", nullptr)});
    // Capturing begins before Start, because the message may come as soon as the first category is
    // chosen.
    testing::internal::CaptureStdout();
    if (!Start(Game::Options::MINIGAME_MOREORLESS, GameQuizBench::DUEL_TWO_REMOTES) ||
        !FramesUntil([this] { return InPreRound(); }, 3000))
    {
        // Taking the output here ends the capture and puts what the game printed into the failure
        // message.
        FAIL() << testing::internal::GetCapturedStdout();
    }
    std::set<unsigned int> seen = {Game().GetCurrentCategory()};
    Game().QuitCollections();
    // Twice through the sequence.
    for (unsigned int round = 1; round < 2 * MoreOrLess::NUM_CATEGORIES; ++round)
    {
        Game().InitCollections();
        seen.insert(Game().GetCurrentCategory());
        // Both collections need a question in every round: passing over a category must not leave
        // a round without items.
        EXPECT_FALSE(Game().GetCollection(0).question.IsNull()) << round;
        EXPECT_FALSE(Game().GetCollection(1).question.IsNull()) << round;
        Game().QuitCollections();
    }
    const std::string output = testing::internal::GetCapturedStdout();
    // All the others were seen and category 0 was not, so passing over it costs no other category
    // its turn.
    EXPECT_EQ(MoreOrLess::NUM_CATEGORIES - 1, seen.size());
    EXPECT_EQ(0u, seen.count(0));
    const std::string report = std::string("category ") + file + " has no usable item; passed over";
    const size_t first = output.find(report);
    EXPECT_NE(std::string::npos, first) << output;
    // The search goes on behind the first report and must find no second one, although the
    // category was passed over again.
    EXPECT_EQ(std::string::npos, output.find(report, first + 1));
}
} // namespace
