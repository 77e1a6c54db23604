/*
 * Holds what the mini games share: a registry that creates them by id, the round's winners,
 * controller setup, popups, cameras and two jingles. Loading starts the sounds, then places the
 * characters on the scene's markers and builds the cameras; from then on Update drives the game
 * through m_flow. Unloading first stops the flow and the cameras, and deletes the cameras in its
 * last step. Players, scene and audio come from MiniGameServices, while the game's own gui and
 * camera names come from getters.
 */
#include "Game_MiniGame.h"

#include "Game_Character.h"
#include "Game_CharacterCandidate.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Base_CameraBehaviorAnimationState.h"
#include "Base_CameraBehaviorNode.h"

#include "Sys_Debug.h"

#include "OgreException.h"
#include "OgreEntity.h"
#include "OgreSceneManager.h"

#include <cstdio>

namespace Game
{
Sys::TypedExternalVariable<bool> MiniGame::m_beginSuddenDeath("MiniGame_BeginSuddenDeath", "", false,
                                                              Sys::Range<bool>(false, true));

MiniGame::Descriptor::Descriptor(Options::MiniGames id, FactoryFunc factory, const char* location,
                                 const char* groupName, const char* teaserVoice)
    : m_id(id), m_next(nullptr), m_factory(factory), m_location(location), m_groupName(groupName),
      m_teaserVoice(teaserVoice)
{
    // Must run before this descriptor is linked in, or GetByID would find the new one itself.
    SYS_ASSERT_TEXT(GetByID(id) == nullptr, "GetByID(_id) == NULL", "Descriptor for this ID already registered!");
    m_next = ms_head;
    ms_head = this;
}

MiniGame::Descriptor::~Descriptor()
{
    // link points at the pointer that leads to the current entry, either ms_head or the m_next
    // before it, so removing the first entry needs no special case.
    for (Descriptor** link = &ms_head; *link; link = &(*link)->m_next)
    {
        if (*link == this)
        {
            *link = m_next;
            break;
        }
    }
}

// Returns null for an id nobody has registered.
MiniGame::Descriptor* MiniGame::Descriptor::GetByID(Options::MiniGames id)
{
    for (Descriptor* d = ms_head; d; d = d->m_next)
    {
        if (d->m_id == id)
            return d;
    }
    return nullptr;
}

MiniGame* MiniGame::Descriptor::Create(WeakPtr<MiniGameConfig> config) const
{
    // Null when the descriptor has no factory, so the caller must check the result.
    return m_factory ? m_factory(config) : nullptr;
}

namespace
{
MiniGameServices& GameServices()
{
    return MiniGameServices::Get();
}
} // namespace

MiniGame::MiniGame(WeakPtr<MiniGameConfig> config)
    : m_config(config), m_currentPlayer(0), m_gameWinner(NO_PLAYER), m_roundWinner(0), m_numRoundWinner(0),
      m_gameCamera(nullptr), m_introCamera(nullptr), m_endCamera(nullptr), m_nextPlayer(0), m_proceedPopupBlocked(0),
      m_currentPlayerPopupVisible(0), m_flow(WeakPtr<MiniGame>(this))
{
    m_flow.SetConfig(config);
    for (unsigned long i = 0; i < MAX_PLAYERS; ++i)
    {
        m_proceedPopupVisible[i] = 0;
        m_winners[i] = NO_PLAYER;
    }
}

MiniGame::~MiniGame()
{
    DeleteCameras();
}

// Resetting the pointers makes repeated calls harmless: InitCameras, EndUnloadImpl and the
// destructor all come through here.
void MiniGame::DeleteCameras()
{
    delete m_introCamera;
    delete m_gameCamera;
    delete m_endCamera;
    m_introCamera = m_gameCamera = m_endCamera = nullptr;
}

// The count used for loops over players. It is capped at MAX_PLAYERS to stay inside the per-player
// arrays, and is 0 without a config, so such loops do nothing.
unsigned long MiniGame::ConfiguredPlayers() const
{
    if (m_config.IsNull())
        return 0;
    return m_config->numPlayers > MAX_PLAYERS ? MAX_PLAYERS : m_config->numPlayers;
}

unsigned long MiniGame::GetNumPlayers() const
{
    // Returns the configured number as it is, without the cap of ConfiguredPlayers; do not use it
    // to index the arrays.
    return m_config.IsNull() ? 0 : m_config->numPlayers;
}

void MiniGame::Update(float updateTime)
{
    m_flow.Update(updateTime);
}

void MiniGame::ForceFinish()
{
    // Hides the gui by hand, since the jump to S_QUIT passes over the states in between.
    if (MiniGameBaseGui* gui = GetGui())
        gui->SetVisible(0);
    m_flow.SetState(MiniGameFlow::S_QUIT);
}

unsigned int MiniGame::GetNumRemainingPlayers() const
{
    unsigned int remaining = 0;
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        if (!GameServices().GetPlayer(i).GetCurrentGameCompleted())
            ++remaining;
    }
    return remaining;
}

unsigned long MiniGame::GetRoundWinner(unsigned long rank) const
{
    SYS_ASSERT_TEXT(rank < MAX_PLAYERS, "_index < PlayerManager::MAX_PLAYERS", "INVALID INDEX");
    // Ranks follow the order in which winners were added. After players 2 and 0 were set, rank 0
    // gives 2, rank 1 gives 0 and rank 2 gives NO_PLAYER.
    return rank < MAX_PLAYERS && rank < m_numRoundWinner ? m_winners[rank] : NO_PLAYER;
}

// m_roundWinner takes the latest player, while the list keeps each player once, at the first place
// reached. Setting 1, 3 and 1 again leaves m_roundWinner at 1 and the list at 1, 3. An index of
// MAX_PLAYERS or more changes nothing.
void MiniGame::SetRoundWinner(const unsigned long player)
{
    if (player >= MAX_PLAYERS)
        return;
    m_roundWinner = player;
    for (unsigned long rank = 0; rank < m_numRoundWinner && rank < MAX_PLAYERS; ++rank)
    {
        if (m_winners[rank] == player)
            return;
    }
    if (m_numRoundWinner < MAX_PLAYERS)
        m_winners[m_numRoundWinner++] = player;
}

// Empties the list but leaves m_roundWinner as it was; BeginLoadImpl resets that separately.
void MiniGame::ClearRoundWinner()
{
    for (unsigned long& winner : m_winners)
        winner = NO_PLAYER;
    m_numRoundWinner = 0;
}

// A game that uses rankings has to supply its own version: this one triggers the user break and
// leaves the ranking empty.
void MiniGame::UpdateRanking()
{
    SYS_USERBREAK("I mean it: UpdateRanking() MUST BE IMPLEMENTED!!!");
    m_rankings.clear();
}

void MiniGame::UpdateLastRoundRankings()
{
    // Keeps a copy of the ranking as it stands, so it must be called before m_rankings is updated
    // for the new round.
    m_lastRoundRankings = m_rankings;
    UpdateLastTurnRankings();
}

// The game must support parallel play in the first place. Then either multiple controls are in
// use, or the second player is a computer and needs no controller of its own.
bool MiniGame::IsReallyParallel() const
{
    if (!SupportParallelPlaying())
        return false;
    MiniGameServices& services = GameServices();
    if (!services.GetUseOnlyOneController() && services.GetControlMode() == CM_MULTIPLE_CONTROLS)
        return true;
    return services.GetPlayer(1).GetCpuPlayer() != 0;
}

// The 0 is a fixed character and not padding: prefix "quiz" and remote 2 give "quiz02.vcc". A null
// prefix counts as empty, and a name longer than the buffer is cut off.
std::string MiniGame::GetControllerFileName(const char* prefix, unsigned long remote)
{
    char name[256];
    std::snprintf(name, sizeof(name), "%s0%i.vcc", prefix ? prefix : "", static_cast<int>(remote));
    return name;
}

void MiniGame::ConfigureController(const char* vccPrefix)
{
    MiniGameServices& services = GameServices();
    const ControlMode mode = services.GetControlMode();
    if (!m_config.IsNull())
        m_config->controlMode = mode;
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        // Without multiple controls all human players share remote 1 and so the same file.
        // Computer players are skipped below.
        const unsigned long remote = mode == CM_MULTIPLE_CONTROLS ? services.GetControllerNr(i) : 1;
        Player& player = services.GetPlayer(i);
        if (!player.GetCpuPlayer())
            services.ConfigureController(player, GetControllerFileName(vccPrefix, remote).c_str());
    }
}

void MiniGame::ConfigurePlayer(const char* prefix, std::vector<unsigned long> animations)
{
    MiniGameServices& services = GameServices();
    const bool parallel = IsReallyParallel();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        unsigned long remote = services.GetControlMode() == CM_MULTIPLE_CONTROLS ? services.GetControllerNr(i) : 1;
        // Parallel play overrides the number chosen above, so that no two players share one: the
        // third player (i = 2) gets 3, even with a single control. A computer player also gets a
        // number, but a null file.
        if (parallel)
            remote = i + 1;
        Player& player = services.GetPlayer(i);
        const std::string file = GetControllerFileName(prefix, remote);
        services.ConfigurePlayer(player, i + 1, player.GetCpuPlayer() ? nullptr : file.c_str(), animations);
        player.SetControllerNr(remote);
    }
}

void MiniGame::PlayPlayerWin(const unsigned long player)
{
    // NO_PLAYER stands for the current player, here and in PlayPlayerLost. A player without a
    // character stays silent.
    const unsigned long index = player == NO_PLAYER ? m_currentPlayer : player;
    if (index >= MAX_PLAYERS)
        return;
    if (CharacterCandidate* character = GameServices().GetPlayer(index).GetCharacter())
        character->GetWonSound().Play();
}

void MiniGame::PlayPlayerLost(const unsigned long player)
{
    const unsigned long index = player == NO_PLAYER ? m_currentPlayer : player;
    if (index >= MAX_PLAYERS)
        return;
    if (CharacterCandidate* character = GameServices().GetPlayer(index).GetCharacter())
        character->GetLostSound().Play();
}

// The gui mark is set or cleared in any case; the jingle needs both a nonzero done and a loaded
// sound.
void MiniGame::SetPlayerDone(const unsigned long player, int done)
{
    if (MiniGameBaseGui* gui = GetGui())
        gui->SetPlayerHasSelected(static_cast<unsigned int>(player), done);
    if (done && m_jinPlayerDone.IsLoaded())
    {
        // Started paused so that it is never heard at full volume.
        const int handle = m_jinPlayerDone.Play(1);
        m_jinPlayerDone.SetVolume(handle, 0.3f);
        m_jinPlayerDone.Resume(handle);
    }
}

void MiniGame::ShowCurrentPlayerPopup(const unsigned long player, MiniGameBaseGui::ReadyPopupMode mode,
                                      MiniGameBaseGui::ReadyPopupPlayer who)
{
    ShowCurrentPlayerPopup(player, mode, who, IsReallyParallel());
}

// In parallel play the popup carries no name and addresses everybody, so who is not used.
// Otherwise it names the given player, or shows an empty name if that player has no character.
void MiniGame::ShowCurrentPlayerPopup(const unsigned long player, MiniGameBaseGui::ReadyPopupMode mode,
                                      MiniGameBaseGui::ReadyPopupPlayer who, int isParallel)
{
    MiniGameBaseGui* gui = GetGui();
    SYS_ASSERT_TEXT(gui != nullptr, "GetGui()!=0", "INVALID MINIGAME GUI");
    if (!gui)
        return;
    MiniGameServices& services = GameServices();
    if (isParallel)
    {
        gui->ShowReadyPopup("", mode, MiniGameBaseGui::READY_ALL);
        if (player < MAX_PLAYERS && !services.GetPlayer(player).GetCpuPlayer())
        {
            for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
                ShowProceedPopup(i, 1);
        }
    }
    else
    {
        CharacterCandidate* character = player < MAX_PLAYERS ? services.GetPlayer(player).GetCharacter() : nullptr;
        gui->ShowReadyPopup(character ? character->GetDisplayName().c_str() : "", mode, who);
        // When a player has won, that player alone is asked to proceed; in the other cases all
        // humans may be.
        ShowProceedPopup(player, who == MiniGameBaseGui::READY_PLAYER_WINS);
    }
    m_currentPlayerPopupVisible = 1;
}

void MiniGame::HideCurrentPlayerPopup()
{
    if (m_currentPlayerPopupVisible)
    {
        MiniGameBaseGui* gui = GetGui();
        SYS_ASSERT_TEXT(gui != nullptr, "GetGui()!=0", "INVALID MINIGAME GUI");
        if (gui)
            gui->HideReadyPopup();
        m_currentPlayerPopupVisible = 0;
    }
    // Called even when no ready popup is up, because proceed popups can be shown without one.
    HideProceedPopup();
}

// Shows the request to continue, either to all human players or in one slot. The block flag stops
// new popups, but HideProceedPopup still works while it is set.
void MiniGame::ShowProceedPopup(const unsigned long player, int winner)
{
    MiniGameBaseGui* gui = GetGui();
    SYS_ASSERT_TEXT(gui != nullptr, "GetGui()!=0", "INVALID MINIGAME GUI");
    if (!gui || m_proceedPopupBlocked)
        return;
    MiniGameServices& services = GameServices();
    if (services.GetControlMode() == CM_MULTIPLE_CONTROLS && SupportParallelPlaying() && !winner)
    {
        for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        {
            if (services.GetPlayer(i).GetCpuPlayer())
                continue;
            // The gui counts slots from 1, the flags from 0.
            gui->ShowProceedPopup(i + 1);
            m_proceedPopupVisible[i] = 1;
        }
        return;
    }
    if (player >= MAX_PLAYERS)
        return;
    // The first human confirms for the computer.
    const unsigned long slot = services.GetPlayer(player).GetCpuPlayer() ? 0 : player;
    gui->ShowProceedPopup(slot + 1);
    m_proceedPopupVisible[slot] = 1;
}

void MiniGame::HideProceedPopup(const unsigned long player)
{
    // The flag makes a second call harmless, and the gui is told only about popups that were
    // really shown.
    if (player >= MAX_PLAYERS || !m_proceedPopupVisible[player])
        return;
    MiniGameBaseGui* gui = GetGui();
    SYS_ASSERT_TEXT(gui != nullptr, "GetGui()!=0", "INVALID MINIGAME GUI");
    if (gui)
        gui->HideProceedPopup(player + 1);
    m_proceedPopupVisible[player] = 0;
}

void MiniGame::HideProceedPopup()
{
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        HideProceedPopup(i);
}

Ogre::SceneNode* MiniGame::GetPlayerHelperNode(unsigned int player)
{
    char name[64];
    // Player 0 gives "char_pos_player_1", or "char_pos_player_1_b" with the alternate positions.
    // Ogre throws if the scene has no node of that name.
    std::snprintf(name, sizeof(name), UseAlternateCharacterPositions() ? "char_pos_player_%i_b" : "char_pos_player_%i",
                  static_cast<int>(player + 1));
    return GameServices().GetSceneManager()->getSceneNode(name);
}

void MiniGame::InitCameras()
{
    // Frees the cameras of an earlier call before the pointers are overwritten.
    DeleteCameras();
    Ogre::SceneManager* scene = GameServices().GetSceneManager();
    // An animation takes precedence over a node. With neither name the result is null, so users of
    // the three cameras must test for it.
    auto build = [scene](const char* animation, const char* node) -> Base::Camera::Behavior*
    {
        if (animation)
            return new Base::CameraBehaviorAnimationState(scene->getAnimationState(animation), 1);
        if (node)
            return new Base::CameraBehaviorNode(scene->getSceneNode(node));
        return nullptr;
    };
    m_introCamera = build(GetIntroCameraAnimation(), GetIntroCameraName());
    m_gameCamera = build(GetGameCameraAnimation(), GetGameCameraName());
    m_endCamera = build(GetEndCameraAnimation(), GetEndCameraName());
}

void MiniGame::BeginLoadImpl()
{
    ClearRoundWinner();
    // Set here because ClearRoundWinner does not touch these two.
    m_gameWinner = m_roundWinner = NO_PLAYER;
    Base::AudioManager* audio = GameServices().GetAudioManager();
    m_jinMiniGameDone.Init(audio, Base::AudioManager::ST_MUSIC, "mus_jin_01.fsb", Ogre::RGN_DEFAULT, 0);
    m_jinPlayerDone.Init(audio, Base::AudioManager::ST_SOUNDEFFECT, "sfx_rightanswer_01.fsb", Ogre::RGN_DEFAULT, 0);
}

bool MiniGame::IsLoadedImpl()
{
    // Both sounds are asked on each call; joining the calls with && would skip the second while
    // the first is still loading.
    const bool done = m_jinMiniGameDone.IsLoaded();
    const bool player = m_jinPlayerDone.IsLoaded();
    return done && player;
}

void MiniGame::EndLoadImpl()
{
    m_flow.Init();
    MiniGameServices& services = GameServices();
    Ogre::SceneManager* scene = services.GetSceneManager();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        // Looked up before the character is checked, so the scene needs a marker for each
        // configured player, even one without a character.
        Ogre::SceneNode* marker = GetPlayerHelperNode(static_cast<unsigned int>(i));
        CharacterCandidate* character = services.GetPlayer(i).GetCharacter();
        Ogre::SceneNode* node = character ? character->GetNode() : nullptr;
        if (!node)
            continue;
        // The marker's world position and orientation become the node's local ones. The character
        // therefore stands on the marker only if its parent node has no offset or rotation of its
        // own.
        node->setPosition(marker->_getDerivedPosition());
        node->setOrientation(marker->_getDerivedOrientation());
        node->setVisible(true, true);
    }
    char name[64];
    // All four standard markers are hidden, whatever the number of players. getEntity throws on a
    // missing name, so the scene must contain all four.
    for (int n = 1; n <= 4; ++n)
    {
        std::snprintf(name, sizeof(name), "char_pos_player_%i", n);
        scene->getEntity(name)->setVisible(false);
    }
    for (int n = 1; n <= 4; ++n)
    {
        std::snprintf(name, sizeof(name), "char_pos_player_%i_b", n);
        // The alternate markers may be missing, hence the test first.
        if (scene->hasSceneNode(name))
            scene->getSceneNode(name)->setVisible(false, true);
    }
    try
    {
        scene->getSceneNode("minigame_cam_01_pfad")->setVisible(false, true);
    }
    catch (const Ogre::ItemIdentityException&)
    {
        // The intro camera's path marker is optional.
    }
    InitCameras();
}

void MiniGame::BeginUnloadImpl()
{
    m_flow.Quit();
    MiniGameServices& services = GameServices();
    if (Base::Camera* camera = services.GetCamera())
    {
        // The camera must let go of the behaviors before EndUnloadImpl deletes them.
        for (Base::Camera::Behavior* behavior : {m_introCamera, m_gameCamera, m_endCamera})
        {
            if (behavior)
                camera->Stop(*behavior);
        }
    }
    m_jinMiniGameDone.Quit(0);
    m_jinPlayerDone.Quit(0);
    // The sounds and candidate animations are given up first, so that resources they leave
    // unreferenced can be unloaded in the next call.
    services.ResetCandidateAnimations();
    services.UnloadUnreferencedResources();
}

// Unloading is complete once the candidate animations are settled too, not just the two sounds.
// All three are asked on each call.
bool MiniGame::IsUnloadedImpl()
{
    const bool characters = GameServices().CandidateAnimationsComplete();
    const bool done = m_jinMiniGameDone.IsUnloaded();
    const bool player = m_jinPlayerDone.IsUnloaded();
    return characters && done && player;
}

void MiniGame::EndUnloadImpl()
{
    // Left to this last step, after BeginUnloadImpl has stopped the cameras.
    DeleteCameras();
}
} // namespace Game
