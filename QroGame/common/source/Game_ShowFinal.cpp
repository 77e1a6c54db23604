/*
 * Settles the money of a finished show and then stages its finale. Init has to run before loading,
 * because the winner, the player count and the jackpot it stores decide the characters' places and
 * the visible money cases. BeginLoadImpl starts the scene, two extra characters, the candidates'
 * animations and the credits movie side by side, and IsLoadedImpl polls them all. EndLoadImpl then
 * closes the animation updates and fills the scene, and Update drives the credits delay and the
 * glitter. Unloading first moves the players' characters out of the scene, as they outlive it.
 */
#include "Game_ShowFinal.h"

#include "Game_Character.h"
#include "Game_CharacterCandidate.h"
#include "Game_CharacterManager.h"
#include "Game_MiniGameServices.h"
#include "Game_Options.h"
#include "Game_Player.h"

#include "Base_GFx_MovieView.h"
#include "Sys_Debug.h"

#include "os/os.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <climits>
#include <cstdio>
#include <vector>

namespace Game
{
const char* const ShowFinal::GLITTER_ANIMATIONS[NUM_GLITTER] = {
    "anim_show_finale_glitter_01", "anim_show_finale_glitter_02", "anim_show_finale_glitter_03",
    "anim_show_finale_glitter_04"};

namespace
{
constexpr float FINAL_BLEND_TIME = 0.3f;
// Each name serves twice: EndLoadImpl hides the entity called so, and PlaceCharacters attaches a
// character to the scene node of the same name.
const char* const PLACEHOLDERS[] = {"char_pos_loser_1", "char_pos_loser_2", "char_pos_loser_3",
                                    "char_pos_winner",  "char_pos_ulvig",   "char_pos_quizmaster"};

// Sums that would pass the stored field's limit stay at the limit.
u32 SaturatingAdd(u32 value, u64 add, u64 limit)
{
    // Adding in 64 bits keeps the sum from wrapping before the comparison: 4294900000 + 500000 is
    // 4295400000, which is above UINT_MAX and becomes 4294967295.
    const u64 sum = static_cast<u64>(value) + add;
    return static_cast<u32>(sum > limit ? limit : sum);
}

Ogre::SceneNode* FindNode(Ogre::SceneManager* scene, const char* name)
{
    // Ogre's getSceneNode throws for an unknown name, so the name is checked first and a scene
    // without that node yields null.
    return scene && scene->hasSceneNode(name) ? scene->getSceneNode(name) : nullptr;
}
} // namespace

ShowFinal::ShowFinal()
    : m_gui(nullptr), m_winner(0), m_complete(0), m_miniGameConfig(), m_timer(0.0f), m_guiEnabled(0),
      m_moneyWon(0), m_sidekick(nullptr), m_moderator(nullptr)
{
}

ShowFinal::~ShowFinal() {}

// May give null; the callers in this class test the result before they use it.
Character* ShowFinal::GetPlayerCharacter(u32 player) const
{
    return MiniGameServices::Get().GetPlayer(player).GetCharacter();
}

// Changes the save data at once, so a second call pays a second time. With a jackpot of 1500000, a
// duel won by another candidate than CHARACTER_ZARN adds 1500000 to the money and sets the jackpot
// to 500000; a win by CHARACTER_ZARN leaves the money alone and raises the jackpot to 2000000. A
// party of 12 games adds 120000 and keeps the jackpot.
void ShowFinal::Init(u32 winner, const MiniGameConfig& config, u32 gamesPlayed)
{
    m_winner = winner;
    m_miniGameConfig = config;
    // The host keeps this object for the next show.
    m_complete = 0;
    Options* options = MiniGameServices::Get().GetOptions();
    m_moneyWon = 0;
    if (!options)
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "ShowFinal::Init: no options, nothing paid out");
    else
    {
        Options::SaveData& save = options->GetSaveData();
        // Read before either branch calls SetJackpot, so the payout and the money cases rest on
        // the old jackpot. It is stored for a party too, where it sets the cases but is not paid.
        m_moneyWon = options->GetJackpot();
        if (config.gameMode == GM_DUELL)
        {
            // The winner's character decides; without one, the candidate chosen for the slot.
            Character* character = winner < Options::NUM_PLAYER_SLOTS ? GetPlayerCharacter(winner) : nullptr;
            const CharacterManager::CharacterType candidate =
                character ? character->GetCandidate() : options->GetCandidate(winner);
            if (candidate != CharacterManager::CHARACTER_ZARN)
            {
                save.money = SaturatingAdd(save.money, m_moneyWon, UINT_MAX);
                options->SetJackpot(JACKPOT_STEP);
            }
            else
            {
                // The jackpot stops at INT_MAX, the money at UINT_MAX, so the jackpot always fits
                // a signed int.
                options->SetJackpot(SaturatingAdd(m_moneyWon, JACKPOT_STEP, INT_MAX));
            }
        }
        else
        {
            // The count is widened before the multiplication, so a large number of games cannot
            // wrap in 32 bits.
            save.money =
                SaturatingAdd(save.money, static_cast<u64>(gamesPlayed) * PARTY_MONEY_PER_GAME, UINT_MAX);
        }
    }
    m_timer = CREDITS_DELAY;
    m_guiEnabled = 0;
    m_gui.Init("GUI_credits.gfx", "Scaleform");
}

u32 ShowFinal::GetNumMoneyCases() const
{
    // Integer division drops a part step: 1700000 gives 3 cases. A jackpot of 20000000 would give
    // 40 and is cut to 30, the highest case number SetMoneyCases looks for.
    const u32 cases = m_moneyWon / JACKPOT_STEP;
    return cases < MAX_MONEY_CASES ? cases : MAX_MONEY_CASES;
}

void ShowFinal::BeginLoadImpl()
{
    MiniGameServices& services = MiniGameServices::Get();
    services.PlayHeavyApplause(1);
    services.PlayStudioMusic();
    m_sceneLoader.SetResource("MaxScene", SCENE, GROUP);
    // This object serves several shows and adds the scene loader on each load, so the group is
    // reset before it is filled.
    m_loader.Reset();
    m_loader.AddObject(&m_sceneLoader);
    m_loader.BeginLoad();
    // Cleared before the manager is asked for, so that without a character manager both stay null
    // and the later loops skip them.
    m_sidekick = nullptr;
    m_moderator = nullptr;
    if (CharacterManager* characters = services.GetCharacterManager())
    {
        m_sidekick = characters->LoadCharacter(CharacterManager::CHARACTER_ULVIG);
        if (m_sidekick)
            m_sidekick->UpdateCurrentAnimationList(std::vector<unsigned long>{0});
        m_moderator = characters->LoadCharacter(CharacterManager::CHARACTER_MODERATOR);
        // Slot 0 holds the same idle file as the slot 1 he plays.
        if (m_moderator)
            m_moderator->UpdateCurrentAnimationList(std::vector<unsigned long>{0});
        // The list has to contain each animation that PlaceCharacters queues for winner and
        // losers: the idle, the two show animations and their loops.
        characters->UpdateAllCandidates(std::vector<unsigned long>{
            0, CharacterCandidate::ANIMATION_STAND_WON_SHOW, CharacterCandidate::ANIMATION_STAND_LOST_SHOW,
            CharacterCandidate::ANIMATION_STAND_WON_SHOW_LOOP, CharacterCandidate::ANIMATION_STAND_LOST_SHOW_LOOP});
    }
    m_gui.BeginLoad();
}

bool ShowFinal::IsLoadedImpl()
{
    // Every query advances its own load.
    bool loaded = m_loader.IsLoaded();
    // The query stands left of && so that it runs even when loaded is already false; the other way
    // round, a pending scene would keep the movie from being polled.
    loaded = m_gui.IsLoaded() && loaded;
    for (Character* character : {m_sidekick, m_moderator})
    {
        // A character's animation list is asked about once the character itself has loaded.
        if (character)
            loaded = character->IsLoaded() && character->UpdateCurrentAnimationListComplete() && loaded;
    }
    if (CharacterManager* characters = MiniGameServices::Get().GetCharacterManager())
        loaded = characters->AllCandidateUpdatesComplete() && loaded;
    return loaded;
}

void ShowFinal::EndLoadImpl()
{
    MiniGameServices& services = MiniGameServices::Get();
    // The list updates are ended before PlaceCharacters runs, since it plays animations out of
    // those lists.
    if (CharacterManager* characters = services.GetCharacterManager())
        characters->EndUpdateAllCandidates();
    for (Character* character : {m_sidekick, m_moderator})
    {
        if (character)
            character->EndUpdateCurrentAnimationList();
    }
    Ogre::SceneManager* scene = services.GetSceneManager();
    if (scene && scene->hasAnimationState(CAMERA_ANIMATION))
        m_camera.SetAnimationState(scene->getAnimationState(CAMERA_ANIMATION), 1);
    for (const char* name : PLACEHOLDERS)
    {
        if (scene && scene->hasEntity(name))
            scene->getEntity(name)->setVisible(false);
    }
    // The second argument passes the hiding on to the child nodes.
    if (Ogre::SceneNode* path = FindNode(scene, "show_finale_cam_01_pfad"))
        path->setVisible(false, true);
    PlaceCharacters();
    if (Base::GFx::MovieView* view = m_gui.GetMoveview())
        view->Invoke("_root.showCredits", nullptr);
    SetMoneyCases();
    services.SetTextTicker(1);
}

void ShowFinal::PlaceCharacters()
{
    MiniGameServices& services = MiniGameServices::Get();
    Ogre::SceneManager* scene = services.GetSceneManager();
    struct Helper
    {
        Character* character;
        const char* node;
        std::uint32_t animation;
    };
    // The numbers are slots in the animation lists given in BeginLoadImpl: 0 for the sidekick, 1
    // for the moderator.
    const Helper helpers[] = {{m_sidekick, "char_pos_ulvig", 0}, {m_moderator, "char_pos_quizmaster", 1}};
    for (const Helper& helper : helpers)
    {
        Ogre::SceneNode* node = FindNode(scene, helper.node);
        if (!helper.character || !helper.character->IsLoaded() || !node)
            continue;
        // A character already in the scene is moved by detaching and attaching again; one that is
        // not gets its scene objects created first.
        if (helper.character->IsInScene())
        {
            helper.character->RemoveFromScene();
            helper.character->AttachToScene(node);
        }
        else
        {
            helper.character->CreateAndAttachToScene(node);
        }
        helper.character->SetCurrentAnimation(helper.animation, 0.0f, 1, 1, FINAL_BLEND_TIME, 0);
        if (Ogre::SceneNode* own = helper.character->GetNode())
            own->setVisible(true, true);
    }

    // Player numbers index the player slots, so the configured count is limited to them.
    // BeginUnloadImpl uses the same limit and so reaches the same players.
    const u32 players = m_miniGameConfig.numPlayers < Options::NUM_PLAYER_SLOTS ? m_miniGameConfig.numPlayers
                                                                                 : Options::NUM_PLAYER_SLOTS;
    int loser = 0;
    for (u32 p = 0; p < players; ++p)
    {
        Character* character = GetPlayerCharacter(p);
        const bool won = p == m_winner;
        char nodeName[32];
        // The loser number advances before the character is checked, so a missing character leaves
        // his place empty and the others keep theirs. With four players and winner 1, player 0
        // takes char_pos_loser_1, player 1 char_pos_winner, player 2 char_pos_loser_2 and player 3
        // char_pos_loser_3.
        if (won)
            std::snprintf(nodeName, sizeof nodeName, "char_pos_winner");
        else
            std::snprintf(nodeName, sizeof nodeName, "char_pos_loser_%i", ++loser);
        if (!character || !character->IsLoaded())
            continue;
        // Whatever was queued before is dropped; the new sequence goes from the idle through the
        // won or lost animation into its loop.
        character->ClearAnimationSequence();
        const Base::AnimationBlender::BlendMode blend = Base::AnimationBlender::BM_BLEND_THEN_ANIMATE;
        character->AddAnimationSequence(0, blend, FINAL_BLEND_TIME, 1u, 0);
        character->AddAnimationSequence(won ? CharacterCandidate::ANIMATION_STAND_WON_SHOW
                                            : CharacterCandidate::ANIMATION_STAND_LOST_SHOW,
                                        blend, FINAL_BLEND_TIME, 1u, 0);
        character->AddAnimationSequence(won ? CharacterCandidate::ANIMATION_STAND_WON_SHOW_LOOP
                                            : CharacterCandidate::ANIMATION_STAND_LOST_SHOW_LOOP,
                                        blend, FINAL_BLEND_TIME, 1u, 1);
        character->UpdateAnimationSequence();
        // The characters do not move in step.
        character->AnimationSetTimePos(static_cast<float>(OSRand() % 60) / 60.0f);
        Ogre::SceneNode* node = FindNode(scene, nodeName);
        if (!node)
            continue;
        if (character->IsInScene())
        {
            character->GetNode()->setVisible(true, true);
            character->RemoveFromScene();
            character->AttachToScene(node);
        }
        else
        {
            character->CreateAndAttachToScene(node);
        }
        Ogre::SceneNode* own = character->GetNode();
        // Ogre keeps a node's position and orientation relative to its parent, so values left from
        // an earlier place would shift or turn the character away from the new one.
        own->setPosition(Ogre::Vector3::ZERO);
        own->setOrientation(own->getInitialOrientation());
        own->setVisible(true, true);
    }
}

void ShowFinal::SetMoneyCases()
{
    Ogre::SceneManager* scene = MiniGameServices::Get().GetSceneManager();
    const u32 cases = GetNumMoneyCases();
    char name[32];
    // The node names count from 01 to 30. Cases above the number are hidden explicitly, so with 3
    // cases 01 to 03 show and 04 to 30 do not.
    for (u32 i = 1; i <= MAX_MONEY_CASES; ++i)
    {
        std::snprintf(name, sizeof name, "show_finale_koffer_%02u", static_cast<unsigned>(i));
        if (Ogre::SceneNode* node = FindNode(scene, name))
            node->setVisible(i <= cases, true);
    }
}

void ShowFinal::Update(float dt)
{
    MiniGameServices& services = MiniGameServices::Get();
    // All player slots are polled, whatever the number of players in the show. The flag stays set
    // until the next Init.
    for (unsigned long p = 0; p < Options::NUM_PLAYER_SLOTS; ++p)
    {
        if (services.IsButtonReleased(p, MiniGameServices::BUTTON_LEFT))
            m_complete = 1;
    }
    // The block closes itself: on the frame the delay runs out the timer is set to 0, so the
    // credits are switched on once.
    if (m_timer > 0.0f)
    {
        m_timer -= services.GetUpdateTime();
        if (m_timer <= 0.0f)
        {
            m_timer = 0.0f;
            m_guiEnabled = 1;
            m_gui.SetVisible(1);
        }
    }
    if (m_guiEnabled)
        m_gui.Update(dt);
    Ogre::SceneManager* scene = services.GetSceneManager();
    for (const char* name : GLITTER_ANIMATIONS)
    {
        // Ogre throws for an unknown animation state, hence the check. Loop and enabled are set
        // again each frame, so the glitter needs no setup after loading.
        if (scene && scene->hasAnimationState(name))
        {
            Ogre::AnimationState* state = scene->getAnimationState(name);
            state->setLoop(true);
            state->setEnabled(true);
            state->addTime(dt);
        }
    }
}

void ShowFinal::BeginUnloadImpl()
{
    MiniGameServices& services = MiniGameServices::Get();
    Ogre::SceneManager* scene = services.GetSceneManager();
    const u32 players = m_miniGameConfig.numPlayers < Options::NUM_PLAYER_SLOTS ? m_miniGameConfig.numPlayers
                                                                                 : Options::NUM_PLAYER_SLOTS;
    // The players' characters hang on nodes of the finale scene. They are moved to the root node
    // before m_loader unloads that scene, or they would be left on nodes that go away with it.
    for (u32 p = 0; p < players && scene; ++p)
    {
        Character* character = GetPlayerCharacter(p);
        if (character && character->IsInScene())
        {
            character->RemoveFromScene();
            character->AttachToScene(scene->getRootSceneNode());
        }
    }
    // The sidekick and the moderator were loaded by BeginLoadImpl, so they are given back here,
    // unlike the players' characters.
    if (CharacterManager* characters = services.GetCharacterManager())
    {
        if (m_sidekick)
            characters->ClearCharacter(m_sidekick);
        if (m_moderator)
            characters->ClearCharacter(m_moderator);
    }
    m_sidekick = nullptr;
    m_moderator = nullptr;
    m_gui.BeginUnload();
    m_loader.BeginUnload();
}

void ShowFinal::EndUnloadImpl()
{
    // Ends the applause that BeginLoadImpl started.
    MiniGameServices::Get().FadeOutHeavyApplause();
}

bool ShowFinal::IsUnloadedImpl()
{
    bool unloaded = m_loader.IsUnloaded();
    unloaded = m_gui.IsUnloaded() && unloaded;
    // Candidate animation updates started by BeginLoadImpl may still be running when the finale is
    // dropped, so the unload waits for them as well.
    if (CharacterManager* characters = MiniGameServices::Get().GetCharacterManager())
        unloaded = characters->AllCandidateUpdatesComplete() && unloaded;
    return unloaded;
}
} // namespace Game
