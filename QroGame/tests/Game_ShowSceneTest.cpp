// The teaser before each game and the show's finale, over their sample-disc scenes: what the
// plaque shows when, the announcement's signals, the money rules and what the finale shows.
#include "Game_ShowFinal.h"
#include "Game_CharacterCandidate.h"
#include "Game_CharacterManager.h"
#include "Game_Teaser.h"

#include "Game_CharacterTestSupport.h"
#include "Game_GuiTestSupport.h"
#include "Game_Options.h"
#include "Game_TestMiniGame.h"

#include "Base_AudioManager.h"
#include "Base_AudioResourceManager.h"
#include "Base_GFx_MovieView.h"
#include "Base_MaxSceneFileManager.h"
#include "Sys_PublishSubscribe.h"

#include "OgreWiiTestRoot.h"

#include "audio/audio_control.h"
#include "movie/movie_control.h"

#include "OgreAnimationState.h"
#include "OgreCamera.h"
#include "OgreEntity.h"
#include "OgreResourceGroupManager.h"
#include "OgreResourceManager.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using GameGuiTest::Call;
using GameGuiTest::Invokes;

// Process takes its argument as the address of a scene manager pointer and fills it in. SetUp
// installs one through MaxScene::SetLoadCB, so scenes are built in the same scene manager the
// tests query afterwards.
class SceneManagerAnswer : public Sys::Subscriber
{
public:
    u32 Process(void* data) override
    {
        *static_cast<Ogre::SceneManager**>(data) = OgreWiiTest::SceneManager();
        return 1;
    }
};

// Textures that load nothing: the headless engine has no render system to hold them.
class StubTexture : public Ogre::Resource
{
public:
    using Ogre::Resource::Resource;

protected:
    // Ogre still moves the resource through its loading states around these empty bodies, so code
    // waiting for a loaded texture goes on without a file being read. The size of 0 keeps the
    // stubs out of the manager's memory count.
    void loadImpl() override {}
    void unloadImpl() override {}
    size_t calculateSize() const override { return 0; }
};

class StubTextures : public Ogre::ResourceManager
{
public:
    // The type must be the name under which SetUp registers this manager, because the resource
    // groups look managers up by it. 75 is the load order of Ogre's own texture manager: within a
    // group, textures come before materials, which use 100.
    StubTextures()
    {
        mResourceType = "Texture";
        mLoadOrder = 75.0f;
    }

protected:
    // The base class calls this for each new texture name and takes ownership of the returned
    // object, so nothing here keeps or deletes it.
    Ogre::Resource* createImpl(const Ogre::String& name, Ogre::ResourceHandle handle, const Ogre::String& group,
                               bool isManual, Ogre::ManualResourceLoader* loader,
                               const Ogre::NameValuePairList*) override
    {
        return new StubTexture(this, name, handle, group, isManual, loader);
    }
};

// The screens' fixture with scene files, the show's two content groups, the audio, the options
// and the minigame services.
class ShowSceneTest : public GameGuiTest::GuiFixture
{
protected:
    // The order matters: the base fixture comes first, the stub textures before the content groups
    // that may name textures, and the options before the services that point at them. TearDown
    // undoes the steps roughly backwards.
    void SetUp() override
    {
        GuiFixture::SetUp();
        StartRemotes();
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        // The manager registered so far is remembered because registering another under the same
        // type replaces it. The engine root is shared by the tests, so TearDown has to put the old
        // one back.
        m_textures = groups._getResourceManager("Texture");
        groups._registerResourceManager("Texture", &m_stubTextures);
        m_scenes.reset(new Base::MaxSceneFileManager());
        // SetLoadCB hands back the subscriber it replaces. TearDown reinstalls that one, since
        // m_answer dies with the fixture while the callback is static.
        m_previousAnswer = Base::MaxScene::SetLoadCB(&m_answer);
        GameTest::AddFolderGroup(Game::Teaser::GROUP, GameTest::Disc::Root() + "/Data/TeaserSpiel");
        GameTest::AddFolderGroup(Game::ShowFinal::GROUP, GameTest::Disc::Root() + "/Data/ShowFinale");
        AudioControlReset();
        m_audioResources.reset(new Base::AudioResourceManager(&m_audio));
        // The audio manager works in m_block from here on, so the vector must not be resized or
        // freed before Quit.
        m_audio.Init(32000, 32, 1, m_block.data(), static_cast<int>(m_block.size()));
        m_options.reset(new Game::Options());
        m_services.reset(new GameMiniGameTest::TestServices());
        // The services receive raw pointers. The options, the scene manager and the audio manager
        // therefore have to outlive m_services, which is why TearDown resets the services first.
        m_services->options = m_options.get();
        m_services->sceneManager = OgreWiiTest::SceneManager();
        m_services->audioManager = &m_audio;
        // The jackpot is a static of Options and survives the m_options object. It is saved here
        // because the finale's tests set it and Init of a finale can change it.
        m_jackpot = Game::Options::ms_jackpot.GetValue();
    }
    // Users go before what they use: the services before the options and the audio, playing sounds
    // before the sound resources, and the stub textures before the fixture that holds their
    // manager.
    void TearDown() override
    {
        Game::Options::ms_jackpot = m_jackpot;
        m_services.reset();
        m_options.reset();
        // Playback stops and the manager quits before unloadAll, so that no channel is still
        // reading sound data when it is released.
        m_audio.StopAll();
        m_audio.Quit();
        m_audioResources->unloadAll();
        m_audioResources.reset();
        AudioControlReset();
        Base::MaxScene::SetLoadCB(m_previousAnswer);
        m_scenes.reset();
        // The stubs are dropped while their manager still exists. Then the former manager is
        // registered again, so the resource groups are not left pointing at a member of a
        // destroyed fixture.
        m_stubTextures.removeAll();
        Ogre::ResourceGroupManager::getSingleton()._registerResourceManager("Texture", m_textures);
        GuiFixture::TearDown();
    }

    // One frame of the game's loop as the host runs it.
    template <typename Step> void Frame(Step step)
    {
        // Signals are cleared before the step, so after Frame returns they are those of this one
        // step. Releases are cleared after it, so a button released inside the step counts for one
        // frame. A test therefore calls Release within the step, ahead of Update.
        m_services->signals.clear();
        step();
        m_services->releases.clear();
        EndFrame();
    }

    StubTextures m_stubTextures;
    // Borrowed from the resource groups and not owned here.
    Ogre::ResourceManager* m_textures = nullptr;
    std::unique_ptr<Base::MaxSceneFileManager> m_scenes;
    SceneManagerAnswer m_answer;
    Sys::Subscriber* m_previousAnswer = nullptr;
    Base::AudioManager m_audio;
    std::unique_ptr<Base::AudioResourceManager> m_audioResources;
    // Two megabytes of working memory for the audio manager, zero-filled. Members are destroyed in
    // reverse order, so this block goes before m_audio; the Quit in TearDown must have ended its
    // use by then.
    std::vector<unsigned char> m_block = std::vector<unsigned char>(2 * 1024 * 1024);
    std::unique_ptr<Game::Options> m_options;
    std::unique_ptr<GameMiniGameTest::TestServices> m_services;
    int m_jackpot = 0;
};

// ---- the teaser ---------------------------------------------------------------------------------

TEST_F(ShowSceneTest, TheTeaserBindsTheGamesStickerAndItsNumberInTheShow)
{
    // The number is the game's place in the show, counted from 1, with 0 for a game outside a
    // numbered show. An empty sticker means the game has no texture of its own.
    struct Case
    {
        unsigned int number;
        Game::Options::MiniGames id;
        const char* sticker;
        const char* plaque;
    };
    // The number is written with two digits: 4 gives text_spiel_04.psd and 12 gives
    // text_spiel_12.psd. The sticker depends on the identifier alone, so a missing sticker leaves
    // the number's texture as it is.
    const Case cases[] = {
        {1, Game::Options::MINIGAME_TML, "text_tml.psd", "text_spiel_01.psd"},
        {12, Game::Options::MINIGAME_CURLING, "text_cur.psd", "text_spiel_12.psd"},
        {29, Game::Options::MINIGAME_BLACKJACK, "text_bjk.psd", "text_spiel_29.psd"},
        {4, Game::Options::MINIGAME_COWMILKING, "text_kuh.psd", "text_spiel_04.psd"},
        // Arena: no number, a plain plaque.
        {0, Game::Options::MINIGAME_PLUMBER, "text_poe.psd", "text.psd"},
        // Identifiers without a sticker keep the number on the plaque.
        {3, static_cast<Game::Options::MiniGames>(5), "", "text_spiel_03.psd"},
        {3, static_cast<Game::Options::MiniGames>(20), "", "text_spiel_03.psd"},
        {2, static_cast<Game::Options::MiniGames>(31), "", "text_spiel_02.psd"},
    };
    // One teaser goes through all rows, so each Init must replace both names, including a sticker
    // set by an earlier row. The names are ready after Init without loading, and a null camera is
    // enough because Start is not called.
    Game::Teaser teaser;
    for (const Case& c : cases)
    {
        teaser.Init(nullptr, c.number, c.id);
        EXPECT_EQ(c.sticker, teaser.GetStickerTextureName()) << c.id;
        EXPECT_EQ(c.plaque, teaser.GetNumberTextureName()) << c.id;
    }
}

// Runs one whole teaser frame by frame and checks its place in the scene, its signals, the change
// of plaque and the two times at which something happens.
TEST_F(ShowSceneTest, TheTeaserStandsAtTheCameraRevealsTheGameOnceAtFourSecondsAndEndsWithThePlaque)
{
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    Ogre::Camera* camera = scene->createCamera("teaser_test_camera");
    Ogre::SceneNode* cameraNode = scene->getRootSceneNode()->createChildSceneNode("teaser_test_camera_node");
    cameraNode->attachObject(camera);
    // A shifted and turned node makes the camera's derived pose differ from the default one. A
    // teaser left at the origin would fail the comparison below.
    cameraNode->setPosition(3, 4, 5);
    cameraNode->setOrientation(Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Y));

    Game::Teaser teaser;
    teaser.Init(camera, 1, Game::Options::MINIGAME_SLOTCAR);
    ASSERT_TRUE(LoadAsync(teaser));
    // The first game of a show: its number on the plaque.
    EXPECT_EQ("text_spiel_01.psd", teaser.GetPlaqueTextureName());
    teaser.Start();
    // The pose is checked on the text node's parent, as that is the node placed at the camera; the
    // text node itself hangs below it.
    Ogre::SceneNode* parent = scene->getSceneNode(Game::Teaser::TEXT_NODE)->getParentSceneNode();
    EXPECT_TRUE(parent->getPosition().positionEquals(camera->getDerivedPosition()));
    EXPECT_TRUE(parent->getOrientation().equals(camera->getDerivedOrientation(), Ogre::Radian(1e-4f)));
    // The jingle, a music: it fades in from silence.
    EXPECT_EQ(1u, AudioControlGetChannels().size());

    // Collects the plaque's textures, adding one only when it differs from the last. A plaque that
    // flickered back would add further entries, so exactly two entries prove a single reveal.
    std::vector<std::string> shown = {teaser.GetPlaqueTextureName()};
    int frames = 0;
    // -1 stands for not yet revealed; the first frame on which the game is known replaces it.
    int firstKnownFrame = -1;
    // The limit of 1000 frames, far above the expected 360, turns a teaser that does not end into
    // a failed check instead of an endless loop.
    while (!teaser.TeaserComplete() && frames < 1000)
    {
        Frame([&] { teaser.Update(); });
        ++frames;
        // Read after the update, so the flag belongs to the same frame as the signals: on the
        // frame of the reveal the game's own signals are already expected.
        const bool known = teaser.GameKnown();
        if (known && firstKnownFrame < 0)
            firstKnownFrame = frames;
        // Before the reveal the first game is announced as the first; from then on the game.
        const std::set<unsigned int> expected =
            known ? std::set<unsigned int>{56, Game::Options::MINIGAME_SLOTCAR - 1} : std::set<unsigned int>{54};
        // Frame empties the signals each time, so this demands that the announcement is repeated
        // on every frame. Comparing whole sets also rejects extra signals, such as 54 still being
        // sent after the reveal.
        EXPECT_EQ(expected, m_services->signals) << frames;
        if (teaser.GetPlaqueTextureName() != shown.back())
            shown.push_back(teaser.GetPlaqueTextureName());
    }
    EXPECT_EQ((std::vector<std::string>{"text_spiel_01.psd", "text_min.psd"}), shown);
    // 4.0 s at 60 frames a second, and the plaque's animation (6 s on the sample disc) ends it.
    EXPECT_NEAR(240, firstKnownFrame, 1);
    // 4 s times 60 is 240 frames and 6 s times 60 is 360. One frame of tolerance allows for
    // rounding in the summed frame times.
    EXPECT_NEAR(360, frames, 1);
    for (const char* name : Game::Teaser::ANIMATIONS)
    {
        // The animations have to run once: a looping plaque would start over instead of holding
        // its last pose at the end.
        EXPECT_TRUE(scene->getAnimationState(name)->getEnabled()) << name;
        EXPECT_FALSE(scene->getAnimationState(name)->getLoop()) << name;
    }

    // The teaser was given the camera, so it is unloaded before the camera goes. The node and the
    // camera are removed by hand because the scene manager is shared, and Ogre refuses a second
    // object with the same name.
    ASSERT_TRUE(UnloadAsync(teaser));
    EXPECT_FALSE(scene->hasSceneNode(Game::Teaser::TEXT_NODE));
    scene->destroySceneNode(cameraNode);
    scene->destroyCamera(camera);
}

// Number 0 leads to signal 55 in place of the first game's 54. The rest checks that a used teaser
// carries nothing over into its next run.
TEST_F(ShowSceneTest, AnArenaTeaserAnnouncesAnUnknownGameOnAPlainPlaque)
{
    Game::Teaser teaser;
    teaser.Init(nullptr, 0, Game::Options::MINIGAME_DICE);
    ASSERT_TRUE(LoadAsync(teaser));
    EXPECT_EQ("text.psd", teaser.GetPlaqueTextureName());
    teaser.Start();
    Frame([&] { teaser.Update(); });
    EXPECT_EQ(std::set<unsigned int>{55}, m_services->signals);
    while (!teaser.GameKnown())
        Frame([&] { teaser.Update(); });
    EXPECT_EQ("text_wue.psd", teaser.GetPlaqueTextureName());
    ASSERT_TRUE(UnloadAsync(teaser));

    // The same object announces the next game.
    teaser.Init(nullptr, 0, Game::Options::MINIGAME_TML);
    ASSERT_TRUE(LoadAsync(teaser));
    EXPECT_EQ("text.psd", teaser.GetPlaqueTextureName());
    // The first run ended its check with the sticker shown. If this flag survived Init, the second
    // run would count as revealed already and the plaque would not change again.
    EXPECT_FALSE(teaser.IsTextureChanged());
    teaser.Start();
    Frame([&] { teaser.Update(); });
    // One frame is far short of the four seconds, so the game is known here only if the first
    // run's time was not reset.
    EXPECT_FALSE(teaser.GameKnown());
    ASSERT_TRUE(UnloadAsync(teaser));
}

// ---- the finale ---------------------------------------------------------------------------------

TEST_F(ShowSceneTest, TheFinalePaysOutByTheMoneyRules)
{
    // Unsigned, like the jackpot, so the multiples below are computed in the same type as the
    // values they are compared with.
    constexpr unsigned int STEP = Game::ShowFinal::JACKPOT_STEP;
    // One row describes the state before Init and the expected state after it. The winner is
    // player 1 in every row, and winnerCandidate is the figure that player plays.
    struct Case
    {
        const char* name;
        Game::GameMode mode;
        Game::CharacterManager::CharacterType winnerCandidate;
        unsigned int jackpot;
        unsigned int gamesPlayed;
        unsigned int money;    // after, from 1000
        unsigned int jackpotAfter;
        unsigned int cases;
    };
    // A contestant's duel win pays the jackpot and sets it back to one step. The star's win pays
    // nothing and adds a step. A party pays 90000 for its 9 games and leaves the jackpot alone.
    // The cases are the whole steps in the jackpot before the payout, at most 30: 41 steps show
    // 30, and one unit less than a step shows none.
    const Case cases[] = {
        {"contestant wins a duel", Game::GM_DUELL, Game::CharacterManager::CHARACTER_FEMALE_CANDIDATE2, STEP, 11,
         1000 + STEP, STEP, 1},
        {"the star wins a duel", Game::GM_DUELL, Game::CharacterManager::CHARACTER_ZARN, 3 * STEP, 12, 1000,
         4 * STEP, 3},
        {"party won after 9 games", Game::GM_PARTY, Game::CharacterManager::CHARACTER_ZARN, 2 * STEP, 9,
         1000 + 90000, 2 * STEP, 2},
        {"thirty steps", Game::GM_DUELL, Game::CharacterManager::CHARACTER_ZARN, 30 * STEP, 11, 1000, 31 * STEP, 30},
        {"beyond thirty steps", Game::GM_DUELL, Game::CharacterManager::CHARACTER_ZARN, 41 * STEP, 11, 1000,
         42 * STEP, 30},
        // The jackpot stops growing at its tunable's limit instead of wrapping.
        {"at the limit", Game::GM_DUELL, Game::CharacterManager::CHARACTER_ZARN, 0x7FFFFFFFu - 1, 11, 1000,
         0x7FFFFFFFu, 30},
        {"below one step", Game::GM_DUELL, Game::CharacterManager::CHARACTER_MALE_CANDIDATE1, STEP - 1, 11,
         1000 + STEP - 1, STEP, 0},
    };
    for (const Case& c : cases)
    {
        // The options are shared by all rows, and Init changes both money and jackpot, so each row
        // sets its own starting point.
        m_options->GetSaveData().money = 1000;
        m_options->SetJackpot(c.jackpot);
        m_options->SetCandidate(1, c.winnerCandidate);
        // Player 0 plays a contestant in every row. Where the star wins as player 1, a finale that
        // looked at the wrong player would pay out and fail the row.
        m_options->SetCandidate(0, Game::CharacterManager::CHARACTER_MALE_CANDIDATE3);
        Game::ShowFinal finale;
        // The money is booked in Init itself; the finale is neither loaded nor updated here. A
        // second Init for the same show would therefore book again.
        finale.Init(1, GameMiniGameTest::MakeConfig(2, Game::PM_MULTIPLAYER, Game::CM_SINGLE_CONTROL, c.mode),
                    c.gamesPlayed);
        EXPECT_EQ(c.money, m_options->GetSaveData().money) << c.name;
        EXPECT_EQ(c.jackpotAfter, m_options->GetJackpot()) << c.name;
        // The amount won is the jackpot as it stood before Init, even in rows where the player's
        // money does not grow by it.
        EXPECT_EQ(c.jackpot, finale.GetMoneyWon()) << c.name;
        EXPECT_EQ(c.cases, finale.GetNumMoneyCases()) << c.name;
    }
}

TEST_F(ShowSceneTest, TheFinaleShowsTheCasesOfTheJackpotTheCreditsAfterSixSecondsAndEndsOnALeftButton)
{
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    // Three steps ask for three cases. The star's win raises the jackpot to four steps during
    // Init, so the count below also proves that the cases come from the value before that.
    m_options->SetJackpot(3 * Game::ShowFinal::JACKPOT_STEP);
    m_options->SetCandidate(0, Game::CharacterManager::CHARACTER_ZARN);
    Game::ShowFinal finale;
    finale.Init(0, GameMiniGameTest::MakeConfig(2), 15);
    ASSERT_TRUE(LoadAsync(finale));
    // No Update has run yet: applause, studio music, ticker and the call to the credits' movie all
    // belong to loading.
    EXPECT_EQ(std::vector<int>{1}, m_services->heavyApplause);
    EXPECT_EQ(1, m_services->studioMusic);
    EXPECT_EQ(std::vector<int>{1}, m_services->tickers); // the ticker's own text again
    // The scene holds an entity for each possible case, numbered from 01. Those beyond the jackpot
    // stay in the scene but hidden.
    for (unsigned int i = 1; i <= Game::ShowFinal::MAX_MONEY_CASES; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "show_finale_koffer_%02u", i);
        EXPECT_EQ(i <= 3, scene->getEntity(name)->isVisible()) << name;
    }
    // These entities mark places and the camera's path. Their nodes are used, but their meshes
    // must not appear in the picture.
    for (const char* name : {"char_pos_loser_1", "char_pos_loser_2", "char_pos_loser_3", "char_pos_winner",
                             "char_pos_ulvig", "char_pos_quizmaster", "show_finale_cam_01_pfad"})
        EXPECT_FALSE(scene->getEntity(name)->isVisible()) << name;
    EXPECT_EQ(scene->getAnimationState(Game::ShowFinal::CAMERA_ANIMATION), finale.GetCamera().GetAnimationState());
    // The credits are started in their movie at load time while the screen is still hidden; the
    // six seconds below concern its visibility.
    EXPECT_EQ((std::vector<Call>{{"_root.showCredits", {}}}), Invokes());

    // The credits appear after 6 s; the glitter loops all the while.
    int frames = 0;
    while (!finale.IsCreditsEnabled() && frames < 1000)
    {
        Frame([&] { finale.Update(1.0f / 60.0f); });
        ++frames;
    }
    // 6 s in steps of 1/60 s are 360 updates, give or take one for rounding.
    EXPECT_NEAR(360, frames, 1);
    EXPECT_EQ(1, finale.GetCreditsGui().GetVisible());
    for (const char* name : Game::ShowFinal::GLITTER_ANIMATIONS)
    {
        Ogre::AnimationState* glitter = scene->getAnimationState(name);
        EXPECT_TRUE(glitter->getEnabled() && glitter->getLoop()) << name;
    }
    // Showing the credits is not the end; without a button the finale goes on.
    EXPECT_EQ(0, finale.Complete());
    // Any player's left button ends it.
    Frame([&] {
        // Player index 3 presses although the show was set up for two players, so the finale must
        // listen to all four indices and not stop at the number of players.
        m_services->Release(3, Game::MiniGameServices::BUTTON_LEFT);
        finale.Update(1.0f / 60.0f);
    });
    EXPECT_EQ(1, finale.Complete());

    ASSERT_TRUE(UnloadAsync(finale));
    // Unloading fades the applause that loading started, exactly once, and takes the scene's nodes
    // out of the shared scene manager.
    EXPECT_EQ(1, m_services->applauseFades);
    EXPECT_FALSE(scene->hasSceneNode("show_finale_koffer_01"));
}

// The test loads and owns the two candidates, while the finale brings in the sidekick and the
// moderator itself. Afterwards the first two must be back where they stood and the other two
// unloaded.
TEST_F(ShowSceneTest, TheFinalePlacesWinnerLosersSidekickAndModeratorAndGivesThemBack)
{
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    Game::CharacterManager characters;
    characters.Init(scene, nullptr, GameTest::Disc::Root() + "/");
    m_services->characterManager = &characters;
    // The index is the player: player 0, the contestant, wins and player 1, the star, loses.
    const unsigned long types[] = {Game::CharacterManager::CHARACTER_FEMALE_CANDIDATE1,
                                   Game::CharacterManager::CHARACTER_ZARN};
    for (unsigned long p = 0; p < 2; ++p)
    {
        // The cast is valid because both types are candidates; the manager returns the general
        // character type.
        auto* candidate = static_cast<Game::CharacterCandidate*>(characters.LoadCharacter(types[p]));
        m_services->players[p].SetCharacter(candidate);
    }
    // Runs up to 200 frames until the condition holds, advancing the characters as well as the
    // loader. The condition is tested once more at the end, so running out of frames returns
    // false. It is used in place of LoadAsync because the character manager has to be updated too.
    auto frames = [&](const std::function<bool()>& done)
    {
        for (int i = 0; i < 200 && !done(); ++i)
        {
            characters.Update(1.0f / 60.0f);
            EndFrame();
        }
        return done();
    };
    ASSERT_TRUE(frames([&] { return characters.AllCandidateUpdatesComplete(); }));
    // Both start below the root node, which gives the check after unloading a known parent to
    // compare with.
    for (unsigned long p = 0; p < 2; ++p)
        characters.GetCharacter(types[p])->CreateAndAttachToScene(scene->getRootSceneNode());

    // A two-player duel won by player 0, a contestant.
    Game::ShowFinal finale;
    finale.Init(0, GameMiniGameTest::MakeConfig(2), 12);
    finale.BeginLoad();
    ASSERT_TRUE(frames([&] { return finale.IsLoaded(); }));

    struct Place
    {
        Game::Character* character;
        const char* node;
    };
    Game::Character* winner = characters.GetCharacter(types[0]);
    Game::Character* loser = characters.GetCharacter(types[1]);
    // The test has not loaded these two. That they stand in the scene now is the work of the
    // finale's loading.
    Game::Character* sidekick = characters.GetCharacter(Game::CharacterManager::CHARACTER_ULVIG);
    Game::Character* moderator = characters.GetCharacter(Game::CharacterManager::CHARACTER_MODERATOR);
    const Place places[] = {
        {winner, "char_pos_winner"}, {loser, "char_pos_loser_1"}, {sidekick, "char_pos_ulvig"}, {moderator, "char_pos_quizmaster"}};
    for (const Place& place : places)
    {
        ASSERT_TRUE(place.character->IsInScene()) << place.node;
        EXPECT_EQ(scene->getSceneNode(place.node), place.character->GetNode()->getParentSceneNode()) << place.node;
        // The position is relative to the place's node, so zero means standing exactly on the
        // marker.
        EXPECT_TRUE(place.character->GetNode()->getPosition().positionEquals(Ogre::Vector3::ZERO)) << place.node;
    }
    // Nobody stands at the places of a third and fourth player.
    EXPECT_EQ(0u, scene->getSceneNode("char_pos_loser_2")->numChildren());
    EXPECT_EQ(0u, scene->getSceneNode("char_pos_loser_3")->numChildren());
    // Standing idle once, the show's win or loss once, then its loop.
    auto slots = [](Game::Character* character)
    {
        std::vector<std::uint32_t> sequence;
        for (std::uint32_t i = 0; i < character->GetNumSequences(); ++i)
            sequence.push_back(character->GetSequence(i).m_animationIndex);
        return sequence;
    };
    // Win and loss use neighbouring slots: 8 then 10 for the winner, 9 then 11 for the loser.
    // Swapped roles would show up here even with both standing in the right places.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 8, 10}), slots(winner));
    EXPECT_EQ((std::vector<std::uint32_t>{0, 9, 11}), slots(loser));
    // The moderator stands idle (his slot 1) and the sidekick too (slot 0): both really play.
    EXPECT_EQ(1u, moderator->GetCurrentAnimation());
    EXPECT_EQ(0u, sidekick->GetCurrentAnimation());
    EXPECT_NE(nullptr, moderator->GetAnimationBlender().GetLatest());
    EXPECT_NE(nullptr, sidekick->GetAnimationBlender().GetLatest());

    finale.BeginUnload();
    ASSERT_TRUE(frames([&] { return finale.IsUnloaded(); }));
    // The finale returns the players' characters to their former parent instead of destroying
    // them, since the players still refer to them.
    EXPECT_EQ(scene->getRootSceneNode(), winner->GetNode()->getParentSceneNode());
    EXPECT_EQ(scene->getRootSceneNode(), loser->GetNode()->getParentSceneNode());
    EXPECT_FALSE(sidekick->IsLoaded());
    EXPECT_FALSE(moderator->IsLoaded());
    for (unsigned long p = 0; p < 2; ++p)
    {
        // The player lets go of the character before it is destroyed. The manager pointer is
        // cleared last for the same reason: the manager is local to this test, but the services
        // live until TearDown.
        m_services->players[p].SetCharacter(nullptr);
        characters.GetCharacter(types[p])->RemoveFromSceneAndDestroy();
    }
    m_services->characterManager = nullptr;
}

TEST_F(ShowSceneTest, ALeftButtonBeforeTheCreditsEndsTheFinaleToo)
{
    Game::ShowFinal finale;
    finale.Init(0, GameMiniGameTest::MakeConfig(2, Game::PM_MULTIPLAYER, Game::CM_SINGLE_CONTROL, Game::GM_PARTY), 4);
    ASSERT_TRUE(LoadAsync(finale));
    // A frame without a button shows that the finale runs normally; the release in the next frame
    // then ends it long before the six seconds.
    Frame([&] { finale.Update(1.0f / 60.0f); });
    Frame([&] {
        m_services->Release(0, Game::MiniGameServices::BUTTON_LEFT);
        finale.Update(1.0f / 60.0f);
    });
    EXPECT_EQ(1, finale.Complete());
    EXPECT_EQ(0, finale.IsCreditsEnabled());
    ASSERT_TRUE(UnloadAsync(finale));

    // The host keeps the finale for the next show: a new one starts afresh.
    finale.Init(1, GameMiniGameTest::MakeConfig(2, Game::PM_MULTIPLAYER, Game::CM_SINGLE_CONTROL, Game::GM_PARTY), 6);
    ASSERT_TRUE(LoadAsync(finale));
    Frame([&] { finale.Update(1.0f / 60.0f); });
    EXPECT_EQ(0, finale.Complete());
    ASSERT_TRUE(UnloadAsync(finale));
}
} // namespace
