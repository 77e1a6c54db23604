// Character selection: the load order and what the unlocks show, the camera tour, picking by
// the pointer's ray, click, back and confirm per human, the computer's choice, the fades, and
// what stays when the selection ends. The studio's places, cameras and spotlights are a small
// scene of the test's own (placed as the sample disc's studio for what its close-ups show); the
// characters come from the sample disc.
#include "Game_CharacterSelectionState.h"

#include "Game_Character.h"
#include "Game_CharacterCandidate.h"
#include "Game_CharacterManager.h"
#include "Game_ExternalVariableManager.h"
#include "Game_ScreenTestSupport.h"

#include "OgreMaxScene.h"

#include "kpad/kpad_control.h"
#include "movie/movie_control.h"

#include "OgreAnimation.h"
#include "OgreCamera.h"
#include "OgreEntity.h"
#include "OgreMaterial.h"
#include "OgreMeshManager.h"
#include "OgrePass.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"
#include "OgreSubEntity.h"
#include "OgreTechnique.h"

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using Game::CharacterManager;
using Game::CharacterSelectionState;
using GameScreenTest::ScreenFixture;
typedef CharacterSelectionState::PassColorInterpolator Fade;

const char* const SELECTION_MOVIE = "GUI_Spielcharacter_waehlen.gfx";
constexpr u32 STAR = CharacterManager::CHARACTER_ZARN;

// ---- the computations ----

TEST(CharacterSelectionOrderTest, TheStarComesLastOnlyInASinglePlayerDuel)
{
    struct Case
    {
        Game::GameMode game;
        Game::PlayerMode player;
        std::vector<u32> order;
    };
    const std::vector<u32> usual = {2, 1, 0, 3, 8, 6, 5, 4, 7};
    const Case cases[] = {{Game::GM_DUELL, Game::PM_SINGLEPLAYER, {2, 1, 0, 3, 6, 5, 4, 7, 8}},
                          {Game::GM_DUELL, Game::PM_MULTIPLAYER, usual},
                          {Game::GM_PARTY, Game::PM_SINGLEPLAYER, usual},
                          {Game::GM_ARENA, Game::PM_SINGLEPLAYER, usual}};
    for (const Case& c : cases)
    {
        u32 order[CharacterSelectionState::NUM_SLOTS];
        CharacterSelectionState::LoadOrder(c.game, c.player, order);
        EXPECT_EQ(std::vector<u32>(order, order + 9), c.order) << c.game << " " << c.player;
    }
}

TEST(CharacterSelectionOrderTest, OnlyUnlockedTypesAreVisibleSlots)
{
    const u32 order[9] = {2, 1, 0, 3, 6, 5, 4, 7, 8};
    // The save data's start: types 2, 4 and 7 locked.
    const s32 unlocks[11] = {1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 0};
    std::vector<u32> visible;
    for (u32 slot = CharacterSelectionState::NextVisibleSlot(order, unlocks, 0); slot < 9;
         slot = CharacterSelectionState::NextVisibleSlot(order, unlocks, slot + 1))
        visible.push_back(order[slot]);
    EXPECT_EQ(visible, (std::vector<u32>{1, 0, 3, 6, 5, 8}));
    const s32 none[11] = {};
    EXPECT_EQ(CharacterSelectionState::NextVisibleSlot(order, none, 0), 9u);
}

TEST(CharacterSelectionComputerTest, TheComputerMayOnlyTakeAFreeActiveCandidateOtherThanTheHumans)
{
    const u32 N = static_cast<u32>(CharacterSelectionState::NONE);
    const u32 types[9] = {2, N, 0, 3, 8, 6, 5, N, 7};
    CharacterManager::CharacterSaveData active[11];
    for (auto& a : active)
        a.m_active = 1;
    active[3].m_active = 0;
    u32 candidates[9];
    // The human has the star (slot 4, taken); slot 2 is taken by nobody else.
    const u32 count = CharacterSelectionState::ComputerCandidates(types, active, STAR, 1u << 4, candidates);
    EXPECT_EQ(std::vector<u32>(candidates, candidates + count), (std::vector<u32>{0, 2, 5, 6, 8}));
    // Nothing left: none, never an endless draw.
    const u32 onlyStar[9] = {N, N, N, N, 8, N, N, N, N};
    EXPECT_EQ(CharacterSelectionState::ComputerCandidates(onlyStar, active, STAR, 1u << 4, candidates), 0u);
}

TEST(CharacterSelectionViewportTest, ThePointerRangeMapsOntoTheViewport)
{
    struct Case
    {
        float minX, maxX, minY, maxY, x, y, u, v;
    };
    const Case cases[] = {
        {-1, 1, -1, 1, 0, 0, 0.5f, 0.5f},     // centre
        {-1, 1, -1, 1, -1, 1, 0.0f, 0.0f},    // top left: y grows upwards
        {-1, 1, -1, 1, 1, -1, 1.0f, 1.0f},    // bottom right
        {-0.5f, 1.5f, 0, 2, 0.5f, -1, 0.5f, 0.5f}, // an off-centre range
    };
    for (const Case& c : cases)
    {
        const auto mapping = CharacterSelectionState::ViewportMapping::FromAxisRange(c.minX, c.maxX, c.minY, c.maxY);
        const Ogre::Vector2 p = mapping.ToViewport(c.x, c.y);
        EXPECT_FLOAT_EQ(p.x, c.u) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.v) << c.x << "," << c.y;
    }
}

TEST(CharacterSelectionFadeTest, AFadeEasesAlongASineAtThreeUnitsASecond)
{
    const Ogre::ColourValue white = Ogre::ColourValue::White;
    const Ogre::ColourValue black(0, 0, 0, 1);
    // Distance √3: the fade takes √3 / 3 seconds.
    const float length = std::sqrt(3.0f);
    EXPECT_FLOAT_EQ(Fade::Factor(white, black, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Fade::Factor(white, black, length / 6.0f), 0.5f);
    EXPECT_FLOAT_EQ(Fade::Factor(white, black, 10.0f), 1.0f);
    const Ogre::ColourValue half = Fade::Blend(white, black, 0.5f);
    EXPECT_NEAR(half.r, 1.0f - std::sin(Ogre::Math::HALF_PI * 0.5f), 1e-6f);
    EXPECT_FLOAT_EQ(half.a, 1.0f);
}

TEST(CharacterSelectionFadeTest, AFadeOfNoDistanceEndsAtOnceAndTheAmbientNeedOnlyHaveBegun)
{
    // Start and target equal: finished in its first step, nothing divided by zero.
    Fade same;
    same.srcDiffuseColor = same.dstDiffuseColor = Ogre::ColourValue(0, 0, 0, 1);
    same.srcSpecularColor = same.dstSpecularColor = Ogre::ColourValue(0, 0, 0, 1);
    same.srcAmbientColor = same.dstAmbientColor = Ogre::ColourValue(0, 0, 0, 1);
    EXPECT_TRUE(same.Advance(1.0f / 60.0f));

    // A slow ambient fade does not hold the others up.
    Fade fade;
    fade.dstDiffuseColor = fade.dstSpecularColor = Ogre::ColourValue(0.9f, 1, 1, 1);
    fade.dstAmbientColor = Ogre::ColourValue(0, 0, 0, 1);
    EXPECT_FALSE(fade.Advance(0.05f)); // every factor 0 in the first step
    EXPECT_TRUE(fade.Advance(0.05f));  // diffuse and specular done after 0.1 / 3 s; ambient begun
}

TEST(CharacterSelectionCameraTest, TheCloseUpKeepsTheOverviewsDirectionAtAFractionOfItsDistance)
{
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    CharacterSelectionState::CloseUpPose(Ogre::Vector3(2, 0, 0), Ogre::Vector3(2, 1, 12), 1.0f, 0.25f, &position,
                                         &orientation);
    EXPECT_TRUE(position.positionEquals(Ogre::Vector3(2, 1, 3), 1e-4f)) << position;
    // Looking down -Z towards the focus.
    EXPECT_TRUE((orientation * Ogre::Vector3::NEGATIVE_UNIT_Z).positionEquals(Ogre::Vector3(0, 0, -1), 1e-4f));
}

// ---- the selection in a studio of the test's own ----

class CharacterSelectionStateTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        Ogre::SceneManager* scene = m_services.sceneManager;
        m_characters.Init(scene, &m_audio, GameTest::Disc::Root() + "/");
        m_screenServices.characters = &m_characters;
        m_root = scene->getRootSceneNode()->createChildSceneNode("CharacterSelectionTestStudio");
        if (!Ogre::MeshManager::getSingleton().resourceExists("CharacterSelectionTestSpot", Ogre::RGN_DEFAULT))
            Ogre::MeshManager::getSingleton().createPlane("CharacterSelectionTestSpot", Ogre::RGN_DEFAULT,
                                                          Ogre::Plane(Ogre::Vector3::UNIT_Y, 0), 1, 1, 1, 1,
                                                          true, 1, 1, 1, Ogre::Vector3::UNIT_Z);
        for (u32 type = 0; type < 9; ++type)
        {
            const std::string n = std::to_string(type + 1);
            Ogre::SceneNode* place = m_root->createChildSceneNode("char_sel_pos_" + n);
            place->setPosition(PlacePosition(type));
            Ogre::SceneNode* spot = m_root->createChildSceneNode("char_spotlight_node_" + n);
            spot->attachObject(scene->createEntity("char_spotlight_" + n, "CharacterSelectionTestSpot"));
        }
        m_root->createChildSceneNode("char_selection_cam_01")->setPosition(OverviewPosition());
        m_root->createChildSceneNode("char_quizmaster_cam_01")->setPosition(4, 2, 8);
        m_root->createChildSceneNode("intro_teaser_cam_01")->setPosition(0, 4, 14);
        scene->createAnimation("anim_intro_teaser_cam_01", 2.0f);
        scene->createAnimationState("anim_intro_teaser_cam_01");

        m_camera = scene->createCamera("CharacterSelectionTestCamera");
        m_camera->setAspectRatio(4.0f / 3.0f);
        m_cameraNode = scene->getRootSceneNode()->createChildSceneNode("CharacterSelectionTestCameraNode");
        m_cameraNode->attachObject(m_camera);
        m_cameraControl.reset(new Base::Camera(m_camera));
        m_screenServices.camera = m_camera;
        m_screenServices.cameraControl = m_cameraControl.get();
        m_options.SetNumPlayer(2);
        m_options.SetPlayerMode(Game::PM_SINGLEPLAYER);
        m_players.GetPlayer(1)->SetCpuPlayer(1);
    }
    void TearDown() override
    {
        Ogre::SceneManager* scene = m_services.sceneManager;
        m_cameraControl->StopAll();
        m_cameraControl.reset();
        m_state.reset();
        for (int i = 0; i < 4; ++i)
            m_players.GetPlayer(i)->SetCharacter(nullptr);
        m_characters.Quit();
        for (u32 type = 0; type < 9; ++type)
            scene->destroyEntity("char_spotlight_" + std::to_string(type + 1));
        m_root->removeAndDestroyAllChildren();
        scene->getRootSceneNode()->removeAndDestroyChild(m_root);
        scene->destroyAnimationState("anim_intro_teaser_cam_01");
        scene->destroyAnimation("anim_intro_teaser_cam_01");
        scene->getRootSceneNode()->removeAndDestroyChild(m_cameraNode);
        scene->destroyCamera(m_camera);
        ScreenFixture::TearDown();
    }

    // Places 1..9 one apart along x; type t stands at x = t + 5.
    virtual Ogre::Vector3 PlacePosition(u32 type) const { return Ogre::Vector3(5.0f + type, 0, 0); }
    // Where the overview looks: the place of type 5 (unlocked from the start) unless changed.
    virtual float OverviewX() const { return 10.0f; }
    virtual Ogre::Vector3 OverviewPosition() const { return Ogre::Vector3(OverviewX(), 0.8f, 12); }

    // The remotes from now on: all four connected, `lines` in frames after now.
    void Script(const std::vector<std::pair<long, std::string>>& lines)
    {
        const long now = KPADControlGetFrame();
        std::string text = "0 remote 1 connect\n0 remote 2 connect\n0 remote 3 connect\n0 remote 4 connect\n";
        for (const auto& line : lines)
            text += std::to_string(now + line.first) + " " + line.second + "\n";
        std::string error;
        ASSERT_TRUE(KPADControlLoadScriptText(text, "selection", &error)) << error;
    }
    // Remote `remote` points at (x, y) and clicks.
    void Click(int remote, float x, float y)
    {
        const std::string r = "remote " + std::to_string(remote) + " ";
        const std::string at = r + "pointer " + std::to_string(x) + " " + std::to_string(y);
        Script({{1, at}, {3, at}, {4, r + "buttons A"}, {6, r + "buttons none"}});
        for (int i = 0; i < 8; ++i)
            Step();
    }
    // Player 0's right button released in one frame.
    void Back()
    {
        Step(true);
        Step();
    }
    void Step(bool back = false)
    {
        Frame([this] {
            m_players.Update(m_screenServices.updateTime);
            m_characters.Update(m_screenServices.updateTime);
            m_state->Update();
            // The camera moves fast: transitions end within a few frames.
            m_cameraControl->Update(0.25f);
            // The scene graph's bounds, as rendering a frame updates them.
            m_services.sceneManager->getRootSceneNode()->_update(true, false);
        }, back);
    }
    bool StepUntil(const std::function<bool()>& condition, int limit = 600)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (condition())
                return true;
            Step();
        }
        return condition();
    }
    // From Init to the first player's turn; the camera's targets on the way are recorded.
    void Enter(Game::GameMode mode)
    {
        m_options.SetGameMode(mode);
        m_cameraControl->StopAll(); // the camera lets go of an earlier visit's behaviours
        m_state.reset(new CharacterSelectionState());
        m_state->SetZarnPlayer(m_zarnPlayer);
        ASSERT_TRUE(m_state->Init());
        for (int i = 0; i < 600 && m_state->GetCurrentState() != CharacterSelectionState::S_SELECT_CHARACTERS; ++i)
        {
            Step();
            const Base::Camera::Behavior* target = m_cameraControl->GetTarget();
            if (target && (m_targets.empty() || m_targets.back() != target))
                m_targets.push_back(target);
        }
        ASSERT_EQ(m_state->GetCurrentState(), unsigned(CharacterSelectionState::S_SELECT_CHARACTERS));
        // The camera comes back to the overview.
        ASSERT_TRUE(StepUntil([this] { return !m_cameraControl->IsInTransition(); }));
    }
    void Confirm()
    {
        MovieControlRaiseCall(SELECTION_MOVIE, "WeiterSelected", {});
        Step();
    }
    bool RunToQuit()
    {
        return StepUntil([this] { return m_state->GetCurrentState() == CharacterSelectionState::S_QUIT; });
    }
    u32 SlotOfType(u32 type) const
    {
        for (u32 slot = 0; slot < 9; ++slot)
            if (m_state->GetSlotType(slot) == type)
                return slot;
        return 9;
    }
    u32 PlayerType(int player)
    {
        const Game::CharacterCandidate* c = m_players.GetPlayer(player)->GetCharacter();
        return c ? static_cast<u32>(c->GetCandidate()) : static_cast<u32>(CharacterSelectionState::NONE);
    }
    static Ogre::Pass* PassOf(const Game::Character* character)
    {
        Ogre::Material* material = character->GetEntity()->getSubEntity(0)->getMaterial().get();
        return material->getTechnique(0)->getPass(0);
    }

    CharacterManager m_characters;
    Ogre::SceneNode* m_root = nullptr;
    Ogre::Camera* m_camera = nullptr;
    Ogre::SceneNode* m_cameraNode = nullptr;
    std::unique_ptr<Base::Camera> m_cameraControl;
    std::vector<const Base::Camera::Behavior*> m_targets;
    unsigned long m_zarnPlayer = CharacterSelectionState::NONE;
    std::unique_ptr<CharacterSelectionState> m_state;
};

TEST_F(CharacterSelectionStateTest, ASinglePlayerDuelPicksByPointerAndPlaysAgainstTheHiddenStar)
{
    Enter(Game::GM_DUELL);
    // Locked types are never loaded; the star is loaded last, hidden, and never visited.
    for (u32 slot = 0; slot < 9; ++slot)
    {
        const u32 type = m_state->GetSlotType(slot);
        const bool locked = type == 2 || type == 4 || type == 7;
        EXPECT_EQ(m_state->GetSlotCharacter(slot) == nullptr, locked) << type;
        if (!locked)
        {
            EXPECT_EQ(m_state->GetSlotCharacter(slot)->GetEntity()->getVisible(), type != STAR) << type;
        }
    }
    EXPECT_EQ(m_state->GetSlotType(8), STAR);
    std::vector<const Base::Camera::Behavior*> closeUps;
    for (u32 type : {1u, 0u, 3u, 6u, 5u})
        closeUps.push_back(&m_state->GetCloseUpCamera(SlotOfType(type)));
    std::vector<const Base::Camera::Behavior*> visited;
    for (const Base::Camera::Behavior* target : m_targets)
        for (const Base::Camera::Behavior* closeUp : closeUps)
            if (target == closeUp)
                visited.push_back(target);
    EXPECT_EQ(visited, closeUps);
    EXPECT_EQ(CallsOf("_root.setNumPlayers"), (std::vector<GameGuiTest::Call>{{"_root.setNumPlayers", {MovieValue(2.0)}}}));

    // The centre of the overview is type 5: hovered, clicked, confirmed.
    Click(1, 0, 0);
    EXPECT_EQ(m_state->GetSelectedCharacter(), SlotOfType(5));
    EXPECT_EQ(PlayerType(0), 5u);
    EXPECT_EQ(m_cameraControl->GetTarget().IsNull() ? m_cameraControl->GetSource() : m_cameraControl->GetTarget(),
              WeakPtr<Base::Camera::Behavior>(const_cast<Base::Camera::BehaviorStatic*>(
                  &m_state->GetCloseUpCamera(SlotOfType(5)))));
    EXPECT_EQ(CallsOf("_root.setState").back(), (GameGuiTest::Call{"_root.setState", {MovieValue(1.0), MovieValue(2.0)}}));
    Game::Character* chosen = m_state->GetSlotCharacter(SlotOfType(5));
    Game::Character* other = m_state->GetSlotCharacter(SlotOfType(6));
    const Ogre::ColourValue otherDiffuse = PassOf(other)->getDiffuse();
    const Ogre::ColourValue chosenDiffuse = PassOf(chosen)->getDiffuse();
    // Until the voice-over is silent the camera stays.
    m_screenServices.voiceOverPlaying = true;
    Confirm();
    // The computer gets the star; the chosen one fades to black, the others keep their colour.
    EXPECT_EQ(PlayerType(1), STAR);
    EXPECT_EQ(m_state->GetTakenMask(), (1ul << SlotOfType(5)) | (1ul << 8));
    EXPECT_EQ(m_screenServices.applause, 1);
    for (int i = 0; i < 40; ++i)
        Step();
    EXPECT_EQ(m_state->GetCurrentState(), unsigned(CharacterSelectionState::S_SELECT_CHARACTERS));
    EXPECT_EQ(PassOf(chosen)->getDiffuse(), Ogre::ColourValue(0, 0, 0, 1));
    EXPECT_EQ(PassOf(other)->getDiffuse(), otherDiffuse);
    EXPECT_EQ(m_state->GetNumInterpolators(), 0u);
    m_screenServices.voiceOverPlaying = false;

    // The duel's start: the show camera, the attraction lighting and heavy applause.
    ASSERT_TRUE(RunToQuit());
    EXPECT_EQ(m_screenServices.lighting, (std::vector<int>{2}));
    EXPECT_EQ(m_screenServices.heavyApplause, 1);
    // On leaving: colours back, the kept characters hidden with their speech loading, the rest gone.
    EXPECT_EQ(PassOf(chosen)->getDiffuse(), chosenDiffuse);
    EXPECT_TRUE(StepUntil([this] { return m_state->SelectionComplete(); }));
    EXPECT_FALSE(chosen->GetEntity()->getVisible());
    EXPECT_TRUE(m_players.GetPlayer(0)->GetCharacter()->SoundsLoaded());
    EXPECT_TRUE(m_players.GetPlayer(1)->GetCharacter()->SoundsLoaded());
    EXPECT_TRUE(other->IsUnloaded());
    EXPECT_FALSE(m_state->GetBackButton());
}

TEST_F(CharacterSelectionStateTest, TheFirstBackTakesBackTheClickTheSecondCancelsAndALateBackIsIgnored)
{
    Enter(Game::GM_ARENA);
    Click(1, 0, 0);
    ASSERT_EQ(PlayerType(0), 5u);
    // Back from player 0's remote: the click is taken back, the selection goes on.
    Back();
    EXPECT_EQ(m_state->GetSelectedCharacter(), CharacterSelectionState::NONE);
    EXPECT_EQ(PlayerType(0), CharacterSelectionState::NONE);
    EXPECT_EQ(CallsOf("_root.setState").back(), (GameGuiTest::Call{"_root.setState", {MovieValue(1.0), MovieValue(1.0)}}));
    EXPECT_FALSE(m_state->GetBackButton());
    EXPECT_EQ(m_state->GetCurrentState(), unsigned(CharacterSelectionState::S_SELECT_CHARACTERS));
    // "WeiterSelected" with nothing clicked does nothing.
    Confirm();
    EXPECT_EQ(m_state->GetTakenMask(), 0ul);
    // Clicking where no character stands takes nothing.
    Click(1, 0.95f, 0.95f);
    EXPECT_EQ(m_state->GetSelectedCharacter(), CharacterSelectionState::NONE);

    // The movie's back with nothing clicked cancels: every player loses the character.
    MovieControlRaiseCall(SELECTION_MOVIE, "BackSelected", {});
    ASSERT_TRUE(RunToQuit());
    EXPECT_TRUE(m_state->GetBackButton());
    EXPECT_TRUE(StepUntil([this] { return m_state->IsUnloaded(); }));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_players.GetPlayer(i)->GetCharacter(), nullptr);
    EXPECT_FALSE(m_state->SelectionComplete());

    // A new visit: once the selection is complete a back press no longer counts.
    m_targets.clear();
    Enter(Game::GM_ARENA);
    Click(1, 0, 0);
    Confirm();
    ASSERT_EQ(PlayerType(0), 5u);
    Back();
    MovieControlRaiseCall(SELECTION_MOVIE, "BackSelected", {});
    ASSERT_TRUE(RunToQuit());
    EXPECT_FALSE(m_state->GetBackButton());
    EXPECT_TRUE(StepUntil([this] { return m_state->SelectionComplete(); }));
    EXPECT_EQ(PlayerType(0), 5u);
    EXPECT_EQ(PlayerType(1), STAR);
}

// A player who confirms while the camera still moves to his close-up hands the next player the
// overview: each next one points at his character where the overview shows it.
TEST_F(CharacterSelectionStateTest, ThreeHumansWhoConfirmWithinTheCloseUpsBlendEachPickByPointer)
{
    m_options.SetNumPlayer(3);
    m_options.SetPlayerMode(Game::PM_MULTIPLAYER);
    // Each on his own remote, as the player configuration leaves them.
    for (int i = 0; i < 3; ++i)
    {
        m_players.GetPlayer(i)->SetCpuPlayer(0);
        m_players.GetPlayer(i)->InitPointerCursor();
    }
    Enter(Game::GM_PARTY);
    // The remote's pointer that shows each place where the overview has it (the camera looks
    // level from the height 0.8): the pointer's axes run from -1 to 1 across the picture, y
    // upwards, and read the remote's position scaled by 0.9, y downwards from 0.1 above the centre.
    auto pointerAt = [this](u32 type) {
        const Ogre::Vector3 place = PlacePosition(type) + Ogre::Vector3(0, 0.8f, 0);
        const Ogre::Vector3 axes = m_camera->getProjectionMatrix() * (m_camera->getViewMatrix() * place);
        return Ogre::Vector2(axes.x / 0.9f, -axes.y / 0.9f - 0.1f);
    };
    const u32 picks[3] = {5, 6, 3};
    std::vector<Ogre::Vector2> pointers;
    for (u32 type : picks)
        pointers.push_back(pointerAt(type));

    for (int player = 0; player < 3; ++player)
    {
        SCOPED_TRACE("player " + std::to_string(player));
        ASSERT_EQ(m_state->GetCurrentPlayer(), static_cast<unsigned long>(player));
        Click(player + 1, pointers[player].x, pointers[player].y);
        ASSERT_EQ(PlayerType(player), picks[player]);
        ASSERT_TRUE(m_cameraControl->IsInTransition()); // still on the way to the close-up
        Confirm();
        if (player == 2)
            break;
        // Back on the overview for the next player.
        ASSERT_TRUE(StepUntil([this] { return !m_cameraControl->IsInTransition(); }));
        EXPECT_TRUE(m_cameraNode->getPosition().positionEquals(OverviewPosition(), 1e-3f))
            << m_cameraNode->getPosition();
    }
    ASSERT_TRUE(RunToQuit());
    EXPECT_EQ(m_state->GetTakenMask(), (1ul << SlotOfType(5)) | (1ul << SlotOfType(6)) | (1ul << SlotOfType(3)));
    EXPECT_FALSE(m_state->GetBackButton());
}

class CharacterSelectionAtTheStarTest : public CharacterSelectionStateTest
{
protected:
    float OverviewX() const override { return 13.0f; }
};

TEST_F(CharacterSelectionAtTheStarTest, AHumanWhoTakesTheStarLeavesTheComputerAnotherFreeCandidate)
{
    Enter(Game::GM_PARTY);
    Click(1, 0, 0);
    ASSERT_EQ(PlayerType(0), STAR);
    Confirm();
    const u32 computer = PlayerType(1);
    EXPECT_NE(computer, STAR);
    EXPECT_TRUE(computer == 0 || computer == 1 || computer == 3 || computer == 5 || computer == 6) << computer;
    EXPECT_EQ(m_state->GetTakenMask(), (1ul << SlotOfType(STAR)) | (1ul << SlotOfType(computer)));
    // The party goes on to its minigame choice: the quiz master's view, no show start.
    ASSERT_TRUE(RunToQuit());
    EXPECT_TRUE(m_screenServices.lighting.empty());
    EXPECT_EQ(m_screenServices.heavyApplause, 0);
}

TEST_F(CharacterSelectionStateTest, InATwoPlayerDuelTheStarsPlayerSkipsHisTurnAndGetsTheStar)
{
    m_options.SetPlayerMode(Game::PM_MULTIPLAYER);
    m_players.GetPlayer(1)->SetCpuPlayer(0);
    m_zarnPlayer = 0;
    m_services.singleControl = 1; // both players point with remote 1
    Enter(Game::GM_DUELL);
    EXPECT_EQ(m_state->GetCurrentPlayer(), 1u);
    EXPECT_FALSE(m_state->GetSlotCharacter(SlotOfType(STAR))->GetEntity()->getVisible());
    Click(1, 0, 0);
    ASSERT_EQ(PlayerType(1), 5u);
    Confirm();
    // One choice completes the selection; the star's player gets him when the camera moves.
    ASSERT_TRUE(RunToQuit());
    EXPECT_EQ(PlayerType(0), STAR);
    EXPECT_EQ(PlayerType(1), 5u);
    EXPECT_TRUE(StepUntil([this] { return m_state->SelectionComplete(); }));
}

// The sample disc's studio: its places and overview camera, and the selection's lines of the
// disc's tuning file (only those: the rest of the game's tuning stays as the other tests have it).
class CharacterSelectionInTheDiscsStudioTest : public CharacterSelectionStateTest
{
protected:
    void SetUp() override
    {
        OgreWiiTest::Root();
        const char* const group = "CharacterSelectionDiscStudio";
        GameTest::AddFolderGroup(group, GameTest::Disc::Root() + "/Data/Studio");
        Ogre::SceneManager* scratch = Ogre::Root::getSingleton().createSceneManager();
        OgreMax::OgreMaxScene studio;
        studio.Load("studio.scene", nullptr, OgreMax::LOAD_FROM_RESOURCE_GROUP, scratch, nullptr, nullptr, group);
        for (u32 type = 0; type < 9; ++type)
            m_places[type] = scratch->getSceneNode("char_sel_pos_" + std::to_string(type + 1))->_getDerivedPosition();
        m_overview = scratch->getSceneNode("char_selection_cam_01")->_getDerivedPosition();
        studio.Destroy();
        Ogre::Root::getSingleton().destroySceneManager(scratch);
        CharacterSelectionStateTest::SetUp();

        m_focusOffset = CharacterSelectionState::ms_focusOffsetYAxis;
        m_distance = CharacterSelectionState::ms_cameraDistance;
        std::ifstream file(GameTest::Disc::Root() + "/Data/Common/global_variables.ini");
        std::string line;
        std::string lines;
        while (std::getline(file, line))
            if (line.rfind("CHARACTERSELECTION_", 0) == 0)
                lines += line + "\n";
        Game::ExternalVariableManager tuning;
        tuning.ParseSource(Ogre::DataStreamPtr(new Ogre::MemoryDataStream(&lines[0], lines.size())));
    }
    void TearDown() override
    {
        CharacterSelectionState::ms_focusOffsetYAxis = m_focusOffset;
        CharacterSelectionState::ms_cameraDistance = m_distance;
        CharacterSelectionStateTest::TearDown();
    }
    Ogre::Vector3 PlacePosition(u32 type) const override { return m_places[type]; }
    Ogre::Vector3 OverviewPosition() const override { return m_overview; }

    Ogre::Vector3 m_places[9];
    Ogre::Vector3 m_overview;
    float m_focusOffset = 0.0f;
    float m_distance = 0.0f;
};

// Every character the overview shows is seen whole from its close-up: the clicked one through
// the game's camera once it has settled, the others from the pose their close-up would take.
TEST_F(CharacterSelectionInTheDiscsStudioTest, ASettledCloseUpShowsItsCharacterWhole)
{
    Enter(Game::GM_ARENA);
    Click(1, 0, 0);
    const unsigned long clicked = m_state->GetSelectedCharacter();
    ASSERT_NE(clicked, CharacterSelectionState::NONE);
    ASSERT_TRUE(StepUntil([this] { return !m_cameraControl->IsInTransition(); }));
    const Ogre::Matrix4 projection = m_camera->getProjectionMatrix();
    int seen = 0;
    for (u32 slot = 0; slot < 9; ++slot)
    {
        const Game::Character* character = m_state->GetSlotCharacter(slot);
        if (!character || !character->GetEntity()->getVisible())
            continue;
        SCOPED_TRACE("type " + std::to_string(m_state->GetSlotType(slot)));
        Ogre::Affine3 view = m_camera->getViewMatrix();
        if (slot != clicked)
        {
            Ogre::Vector3 position;
            Ogre::Quaternion orientation;
            CharacterSelectionState::CloseUpPose(PlacePosition(m_state->GetSlotType(slot)), OverviewPosition(),
                                                 CharacterSelectionState::ms_focusOffsetYAxis,
                                                 CharacterSelectionState::ms_cameraDistance, &position, &orientation);
            view = Ogre::Math::makeViewMatrix(position, orientation);
        }
        // Each corner of its bounds in front of the near plane and inside the picture.
        for (const Ogre::Vector3& corner : character->GetEntity()->getWorldBoundingBox(true).getAllCorners())
        {
            const Ogre::Vector3 eye = view * corner;
            const Ogre::Vector3 ndc = projection * eye;
            const bool inside = eye.z < -m_camera->getNearClipDistance() && std::fabs(ndc.x) <= 1.0f &&
                                std::fabs(ndc.y) <= 1.0f;
            EXPECT_TRUE(inside) << "corner " << corner << " at " << ndc << ", depth " << -eye.z;
            if (!inside)
                break;
        }
        ++seen;
    }
    EXPECT_EQ(seen, 6); // the types unlocked from the start
}
} // namespace
