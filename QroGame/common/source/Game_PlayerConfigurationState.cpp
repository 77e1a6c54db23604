/*
 * Runs the player configuration screen as a machine that goes from loading to running to quit.
 * Init starts the movie load, and each Update steps the machine before the movie. Configure,
 * called from the movie's callback, applies the choice to the options, players and desks at once
 * but only raises flags for the screen itself. StateRun sees those flags or the back flag on its
 * next update, hides the movie and starts unloading it, and the machine reaches S_QUIT once the
 * movie has gone.
 */
#include "Game_PlayerConfigurationState.h"

#include "Game_Options.h"
#include "Game_Player.h"
#include "Game_PlayerManager.h"
#include "Game_ScreenServices.h"

#include "Sys_Debug.h"

#include "OgreSceneManager.h"

namespace Game
{
namespace
{
// One field: each advance lets the movie run the call before the next one.
constexpr float ONE_FIELD = 1.0f / 60.0f;

// A missing scene or node is passed over. The second argument of setVisible carries the change
// down to the child nodes.
void SetDeskVisible(Ogre::SceneManager* scene, const char* name, bool visible)
{
    if (scene && scene->hasSceneNode(name))
        scene->getSceneNode(name)->setVisible(visible, true);
}
} // namespace

PlayerConfigurationState::PlayerConfigurationState()
    : m_gui(new PlayerConfigurationStateGui(this)), m_back(0), m_quit(0), m_beginUnload(0),
      m_configurationComplete(0)
{
    InitStatemachine(S_LOADING);
}

PlayerConfigurationState::~PlayerConfigurationState()
{
    delete m_gui;
}

const PlayerConfigurationState::Definition& PlayerConfigurationState::GetStatemachineDefinition()
{
    // The rows stand in the order of the State values, so a new state must be inserted at its
    // matching place. S_QUIT has no transition; only Init starts the machine over.
    static const Definition definition = {
        "Game::PlayerConfigurationState",
        {{&PlayerConfigurationState::StateLoading,
          {{&PlayerConfigurationState::TransitionLoadingComplete, S_RUN}}},
         {&PlayerConfigurationState::StateRun, {{&PlayerConfigurationState::TransitionQuit, S_QUIT}}},
         {&PlayerConfigurationState::StateQuit, {}}}};
    return definition;
}

void PlayerConfigurationState::Init()
{
    InitStatemachine(S_LOADING);
    m_gui->BeginLoad();
    m_back = 0;
    m_quit = 0;
    m_beginUnload = 0;
    m_configurationComplete = 0;
}

void PlayerConfigurationState::Update()
{
    UpdateStatemachine();
    m_gui->Update(ScreenServices::Get().GetUpdateTime());
}

void PlayerConfigurationState::Quit()
{
    QuitStatemachine();
}

void PlayerConfigurationState::Configure(unsigned long numPlayer, unsigned long difficulty, unsigned long)
{
    SYS_ASSERT(numPlayer >= 1 && numPlayer <= PlayerManager::MAX_PLAYERS, "Invalid number of players %lu",
               numPlayer);
    if (numPlayer < 1 || numPlayer > PlayerManager::MAX_PLAYERS)
        return;
    ScreenServices& services = ScreenServices::Get();
    Options& options = services.GetOptions();
    PlayerManager& players = services.GetPlayerManager();
    const bool single = numPlayer == 1;
    options.SetPlayerMode(single ? PM_SINGLEPLAYER : PM_MULTIPLAYER);
    // A single player counts as two because the computer takes the second slot: a choice of 1
    // stores 2 players and marks slot 1 as computer-played, while 3 stores 3 and clears that mark.
    options.SetNumPlayer(single ? 2 : static_cast<u32>(numPlayer));
    if (Player* second = players.GetPlayer(1))
        second->SetCpuPlayer(single ? 1 : 0);
    options.SetDifficulty(static_cast<Difficulty>(difficulty));

    Ogre::SceneManager* scene = services.GetSceneManager();
    // One or two players get the small desk, three or four the large one.
    const bool twoDesk = numPlayer <= 2;
    SetDeskVisible(scene, DESK_TWO_PLAYERS, twoDesk);
    SetDeskVisible(scene, DESK_FOUR_PLAYERS, !twoDesk);

    m_configurationComplete = 1;
    m_beginUnload = 1;
    // Must come before the loop, since InitPointerCursor picks each remote by the control mode.
    UpdateControllerSettings();
    // Read back from the options, so in a single-player show the computer player's pointer is set
    // up too.
    const u32 playing = options.GetNumPlayer();
    for (unsigned long i = 0; i < playing && i < PlayerManager::MAX_PLAYERS; ++i)
    {
        if (Player* player = players.GetPlayer(i))
            player->InitPointerCursor();
    }
}

// Nothing to do here: TransitionLoadingComplete polls the movie until it is loaded.
void PlayerConfigurationState::StateLoading(Sys::ProcessState) {}

void PlayerConfigurationState::StateRun(Sys::ProcessState ps)
{
    ScreenServices& services = ScreenServices::Get();
    if (ps == Sys::PS_ENTER)
    {
        m_gui->SetVisible(1);
        m_gui->SetPlatform(PlayerConfigurationStateGui::Wii);
        m_gui->Update(ONE_FIELD);
        const Options::SaveData& save = services.GetOptions().GetSaveData();
        // Easy and medium are passed as 1 every time; only the value for hard comes from the save
        // data.
        m_gui->SetDifficultyLockState(1, 1, save.unlockData.difficulty[D_HARD]);
        m_gui->Update(ONE_FIELD);
        m_gui->SetGameMode(static_cast<unsigned int>(services.GetOptions().GetGameMode()));
        m_gui->Update(ONE_FIELD);
        return;
    }
    if (ps != Sys::PS_UPDATE)
        return;
    // m_quit makes this happen once. It also arms TransitionQuit, which then waits until the
    // unload has finished.
    if ((m_back || m_beginUnload) && !m_quit)
    {
        m_gui->SetVisible(0);
        m_gui->BeginUnload();
        m_quit = 1;
    }
    else
    {
        UpdateControllerSettings();
    }
    // Read after the test above, so a released back button closes the screen on the next update.
    if (services.IsBackReleased())
        m_back = 1;
}

void PlayerConfigurationState::StateQuit(Sys::ProcessState) {}
} // namespace Game
