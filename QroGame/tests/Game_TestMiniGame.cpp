/*
 * Runs the minigame base classes under a test's control and records what they do. The GUI logs
 * calls before passing them on to its base, the game notes its hooks with the current player, and
 * the services answer button queries from a scripted set. FrameDriver ties these together, feeding
 * releases, updating the game and then the camera, and keeping a history of flow states. The
 * services install themselves when constructed and withdraw when destroyed, so they have to
 * outlive a game that calls them.
 */
#include "Game_TestMiniGame.h"

#include <string>

namespace GameMiniGameTest
{
namespace
{
// Builds log entries such as "leader 2", the text a test compares against.
std::string Slot(const char* what, unsigned long slot)
{
    return std::string(what) + " " + std::to_string(slot);
}
} // namespace

TestMiniGameGui::TestMiniGameGui(void* parent) : MiniGameBaseGui(parent)
{
    Init(TEST_MINIGAME_MOVIE, "Scaleform");
}

void TestMiniGameGui::SetActiveState(const unsigned long playerID, ActiveState state)
{
    // The entry is written before the base call, so anything the base logs in turn comes after its
    // cause. The state appears as its number, as in "tag 1=2".
    log.push_back("tag " + std::to_string(playerID) + "=" + std::to_string(state));
    MiniGameBaseGui::SetActiveState(playerID, state);
}

void TestMiniGameGui::SetScore(const unsigned long playerID, const char* score)
{
    log.push_back("score " + std::to_string(playerID) + "=" + score);
    MiniGameBaseGui::SetScore(playerID, score);
}

void TestMiniGameGui::ShowLeader(const unsigned long playerID)
{
    log.push_back(Slot("leader", playerID));
    MiniGameBaseGui::ShowLeader(playerID);
}

void TestMiniGameGui::HideLeader(const unsigned long playerID)
{
    log.push_back(Slot("unleader", playerID));
    MiniGameBaseGui::HideLeader(playerID);
}

void TestMiniGameGui::SetPlayerHasSelected(unsigned int playerId, int hasSelected)
{
    // Only a set flag is logged. Clearing it still reaches the base but leaves no entry.
    if (hasSelected)
        log.push_back(Slot("done", playerId));
    MiniGameBaseGui::SetPlayerHasSelected(playerId, hasSelected);
}

void TestMiniGameGui::ShowReadyPopup(const char* name, ReadyPopupMode mode, ReadyPopupPlayer player)
{
    // Joins name, mode and player with slashes. The name must not be null, since a std::string is
    // built from it.
    log.push_back("ready " + std::string(name) + "/" + std::to_string(mode) + "/" + std::to_string(player));
    MiniGameBaseGui::ShowReadyPopup(name, mode, player);
}

void TestMiniGameGui::HideReadyPopup()
{
    log.push_back("unready");
    MiniGameBaseGui::HideReadyPopup();
}

void TestMiniGameGui::ShowProceedPopup(const unsigned long playerID)
{
    log.push_back(Slot("proceed", playerID));
    MiniGameBaseGui::ShowProceedPopup(playerID);
}

void TestMiniGameGui::HideProceedPopup(const unsigned long playerID)
{
    log.push_back(Slot("unproceed", playerID));
    MiniGameBaseGui::HideProceedPopup(playerID);
}

Game::MiniGame::Descriptor TestMiniGame::ms_descriptor(TEST_MINIGAME_ID, &TestMiniGame::Create,
                                                       "Data/TestMiniGame", TEST_MINIGAME_GROUP);

TestMiniGame::TestMiniGame(WeakPtr<Game::MiniGameConfig> config) : MiniGame(config), gui(this) {}

TestMiniGame::~TestMiniGame() {}

Game::MiniGame* TestMiniGame::Create(WeakPtr<Game::MiniGameConfig> config)
{
    return new TestMiniGame(config);
}

void TestMiniGame::BeginLoadImpl()
{
    // The scene is optional, and its load is started before the base class begins its own.
    if (ms_loadScene)
    {
        m_sceneLoader.SetResource("MaxScene", TEST_MINIGAME_SCENE, TEST_MINIGAME_GROUP);
        m_sceneLoader.BeginLoad();
    }
    MiniGame::BeginLoadImpl();
}

bool TestMiniGame::IsLoadedImpl()
{
    // The flag is read again here, so it must keep its value from the start of loading: switched
    // on in between, it would wait for a scene nobody requested.
    const bool scene = !ms_loadScene || m_sceneLoader.IsLoaded();
    return MiniGame::IsLoadedImpl() && scene;
}

void TestMiniGame::BeginUnloadImpl()
{
    MiniGame::BeginUnloadImpl();
    // Asks the loader and not ms_loadScene, so a loaded scene is released even if the flag has
    // changed since.
    if (m_sceneLoader.IsLoaded())
    {
        if (Ogre::ResourcePtr scene = m_sceneLoader.GetResource())
            scene->unload();
        m_sceneLoader.BeginUnload();
    }
}

bool TestMiniGame::IsUnloadedImpl()
{
    // The loader must be idle in all three respects. A game that loaded no scene passes at once
    // and waits only for the base.
    const bool scene = !m_sceneLoader.IsLoaded() && !m_sceneLoader.IsLoading() && !m_sceneLoader.IsUnloading();
    return MiniGame::IsUnloadedImpl() && scene;
}

void TestMiniGame::UpdateControllerConfig()
{
    controllerPrefixes.push_back("TestMiniGame");
    ConfigureController("TestMiniGame");
}

void TestMiniGame::UpdateRanking()
{
    m_rankings.clear();
    // A null config ranks nobody, and players without an entry in `scores` are left out: 4 players
    // with 2 scores rank only players 0 and 1.
    const unsigned long players = GetConfig().IsNull() ? 0 : GetConfig()->numPlayers;
    for (unsigned long i = 0; i < players && i < scores.size(); ++i)
        m_rankings.insert(Rankings::value_type(scores[i], i));
}

void TestMiniGame::Record(const char* hook)
{
    hooks.push_back(std::string(hook) + " " + std::to_string(GetCurrentPlayer()));
    // Compares text, not pointers, as equal literals need not share an address. `tryPlayers` thus
    // keeps the order in which players had their tries.
    if (std::string(hook) == "OnTryRunEnter")
        tryPlayers.push_back(GetCurrentPlayer());
}

void TestMiniGame::OnTryQuitEnter()
{
    Record("OnTryQuitEnter");
    // A sudden-death round decided in the last round's try result.
    if (extraRoundsInLastRound && GetRemainingRounds() == 1 && GetRemainingTurns() == 1)
    {
        --extraRoundsInLastRound;
        IncNumRounds();
    }
}

TestServices::TestServices()
{
    // The players get their indices before the services are installed, so they are never reachable
    // without one.
    for (unsigned long i = 0; i < 4; ++i)
        players[i].SetIndex(i);
    Game::MiniGameServices::Install(this);
}

TestServices::~TestServices()
{
    Game::MiniGameServices::Install(nullptr);
}

bool TestServices::IsButtonReleased(unsigned long player, PointerButton button)
{
    // A query does not consume the release, so everyone who asks within the same frame sees it.
    return releases.count({player, button}) != 0;
}

void TestServices::ConfigureController(Game::Player& player, const char* file)
{
    configured.push_back(std::to_string(player.GetIndex()) + ":" + file);
}

void TestServices::ConfigurePlayer(Game::Player& player, unsigned long number, const char* file,
                                   const std::vector<unsigned long>&)
{
    // A null file is logged as "cpu": player 2 with number 1 gives "2:1:cpu".
    configured.push_back(std::to_string(player.GetIndex()) + ":" + std::to_string(number) + ":" +
                         (file ? file : "cpu"));
}

void FrameDriver::Frame()
{
    // Signals are emptied at the start of a frame, so those of the latest frame can still be read
    // after it returns.
    m_services.signals.clear();
    if (confirmEveryFrame)
    {
        // Releases for all four players, whatever number the game was configured with.
        for (unsigned long i = 0; i < 4; ++i)
            m_services.Release(i, Game::MiniGameServices::BUTTON_LEFT);
    }
    m_miniGame.OnGameRunUpdate();
    m_miniGame.Update(m_services.updateTime);
    // The game core moves the camera after the host.
    if (m_services.camera)
        m_services.camera->Update(m_services.updateTime);
    // Releases are emptied at the end, so a test can add its own before calling Frame and they
    // last exactly one frame.
    m_services.releases.clear();
    ++m_frames;
    const uint32_t state = m_miniGame.GetFlow().GetCurrentState();
    // Stores changes only: frames in states A, A, B, A leave A, B, A. A state entered and left
    // within one frame does not appear.
    if (m_states.empty() || m_states.back() != state)
        m_states.push_back(state);
}

bool FrameDriver::RunUntilFinished(int limit)
{
    // Runs no frame if the game is already finished, and returns false when the limit is used up
    // first.
    for (int i = 0; i < limit && !m_miniGame.IsFinished(); ++i)
        Frame();
    return m_miniGame.IsFinished();
}

bool FrameDriver::RunUntilState(uint32_t state, int limit)
{
    // The state is looked at between frames, so one passed through inside a single frame is missed
    // and the run goes on to the limit.
    for (int i = 0; i < limit && m_miniGame.GetFlow().GetCurrentState() != state; ++i)
        Frame();
    return m_miniGame.GetFlow().GetCurrentState() == state;
}

Game::MiniGameConfig MakeConfig(unsigned int players, Game::PlayerMode mode, Game::ControlMode control,
                                Game::GameMode game)
{
    Game::MiniGameConfig config;
    config.controlMode = control;
    config.playerMode = mode;
    config.difficulty = Game::D_EASY;
    config.numPlayers = players;
    config.gameMode = game;
    return config;
}
} // namespace GameMiniGameTest
