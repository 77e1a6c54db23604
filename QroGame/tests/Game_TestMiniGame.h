// A minigame for tests, registered through the real registry under an identifier of its own:
// its hooks record their calls, tests set its counts, flags and results. With it, services that
// stand in for the game core (scripted pointer buttons, a recording voice-over, the options)
// and a frame driver that runs the host's game-run steps. Tests of the host, the show and the
// games reuse them.
#pragma once

#include "Game_MiniGame.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Base_AsyncOgreResource.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Game
{
class CursorPack;
}

namespace GameMiniGameTest
{
// Not a minigame of the show.
constexpr Game::Options::MiniGames TEST_MINIGAME_ID = static_cast<Game::Options::MiniGames>(31);
constexpr const char* TEST_MINIGAME_GROUP = "TestMiniGame";
constexpr const char* TEST_MINIGAME_MOVIE = "GUI_TestMiniGame.gfx";
constexpr const char* TEST_MINIGAME_SCENE = "testminigame.scene";

// The display: every popup, tag, leader and score call is also written to a log.
class TestMiniGameGui : public Game::MiniGameBaseGui
{
public:
    explicit TestMiniGameGui(void* parent);

    void SetActiveState(const unsigned long playerID, ActiveState state) override;
    void SetScore(const unsigned long playerID, const char* score) override;
    using MiniGameBaseGui::SetScore;
    void ShowLeader(const unsigned long playerID) override;
    void HideLeader(const unsigned long playerID) override;
    void SetPlayerHasSelected(unsigned int playerId, int hasSelected) override;
    void ShowReadyPopup(const char* name, ReadyPopupMode mode, ReadyPopupPlayer player) override;
    using MiniGameBaseGui::ShowReadyPopup;
    void HideReadyPopup() override;
    void ShowProceedPopup(const unsigned long playerID) override;
    void HideProceedPopup(const unsigned long playerID) override;

    std::vector<std::string> log;
};

class TestMiniGame : public Game::MiniGame
{
public:
    explicit TestMiniGame(WeakPtr<Game::MiniGameConfig> config);
    ~TestMiniGame() override;

    static Game::MiniGame* Create(WeakPtr<Game::MiniGameConfig> config);

    // Starts the sequencer as the end of a load does, without loading anything.
    void StartWithoutLoading() { GetFlow().Init(); }

    bool SupportParallelPlaying() const override { return supportParallel; }
    bool IsSuddenDeath() override { return suddenDeath; }
    void UpdateControllerConfig() override;
    Game::MiniGameBaseGui* GetGui() override { return &gui; }
    Game::Options::MiniGames GetGameID() const override { return TEST_MINIGAME_ID; }
    PlayerOrder GetPlayerOrder() const override { return order; }
    Base::Sound* GetMusic() override { return music; }
    void UpdateRanking() override;
    unsigned int GetNumRounds() const override { return numRounds; }
    unsigned int GetNumTurns() const override { return numTurns; }
    unsigned int GetNumTrys() const override { return numTrys; }
    bool IsTryOver() override { return tryOver; }
    void SetGameWinner(unsigned long player) { m_gameWinner = player; }
    bool HandlePlayerDone() const override { return handlePlayerDone; }

    void OnInit() override { Record("OnInit"); }
    void OnQuit() override { Record("OnQuit"); }
    void OnRoundInitEnter() override { Record("OnRoundInitEnter"); }
    void OnRoundQuitEnter() override { Record("OnRoundQuitEnter"); }
    void OnRoundResultEnter() override { Record("OnRoundResultEnter"); }
    void OnTurnInitEnter() override { Record("OnTurnInitEnter"); }
    void OnTurnQuitEnter() override { Record("OnTurnQuitEnter"); }
    void OnTurnResultEnter() override { Record("OnTurnResultEnter"); }
    void OnTryInitEnter() override { Record("OnTryInitEnter"); }
    void OnTryRunEnter() override { Record("OnTryRunEnter"); }
    void OnTryQuitEnter() override;
    void OnTryQuitWaitEnter() override { Record("OnTryQuitWaitEnter"); }
    void OnGameRunUpdate() override { ++gameRunUpdates; }

    // Hooks in call order, with the current player where it matters.
    std::vector<std::string> hooks;
    // The player of each TryRun enter.
    std::vector<unsigned int> tryPlayers;
    unsigned int numRounds = 1;
    unsigned int numTurns = 1;
    unsigned int numTrys = 1;
    bool supportParallel = false;
    bool suddenDeath = false;
    bool tryOver = true;
    bool handlePlayerDone = true;
    PlayerOrder order = PLAYERORDER_FIRST;
    // The scores UpdateRanking ranks (players 0..numPlayers-1); empty: no ranking.
    std::vector<float> scores;
    // Rounds added in the try quit of the last round's last turn, one each time.
    unsigned int extraRoundsInLastRound = 0;
    std::vector<std::string> controllerPrefixes;
    int gameRunUpdates = 0;
    TestMiniGameGui gui;
    // Null: no music (tests without an audio manager).
    Base::Sound* music = nullptr;

    static Descriptor ms_descriptor;
    // Minigames made by the registry (a host's) load the scene too: its player places,
    // cameras and markers. Tests that load the scene themselves leave it off.
    static inline bool ms_loadScene = false;

protected:
    void BeginLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    void Record(const char* hook);
    Base::AsyncOgreResource m_sceneLoader;
};

// The tests' minigame under every identifier of the show while this lives: the newest
// descriptor of an identifier is the one the registry finds, so it shadows the real games.
struct ShowDescriptors
{
    ShowDescriptors()
    {
        for (unsigned int i = 0; i < Game::Options::AVAILABLE_MINIGAMES; ++i)
            descriptors.emplace_back(new Game::MiniGame::Descriptor(
                Game::Options::GetAvailableMiniGame(i), &TestMiniGame::Create, nullptr, TEST_MINIGAME_GROUP));
    }
    std::vector<std::unique_ptr<Game::MiniGame::Descriptor>> descriptors;
};

// The game core's services as a test sets them.
class TestServices : public Game::MiniGameServices
{
public:
    TestServices();
    ~TestServices() override;

    Game::Player& GetPlayer(unsigned long index) override { return players[index < 4 ? index : 0]; }
    bool IsButtonReleased(unsigned long player, PointerButton button) override;
    void GetPointerPosition(unsigned long player, unsigned int& x, unsigned int& y) override
    {
        x = pointerPositions[player < 4 ? player : 0][0];
        y = pointerPositions[player < 4 ? player : 0][1];
    }
    void SetCursorPack(Game::CursorPack* pack) override { cursorPacks.push_back(pack); }
    // The stage is the viewport, scaled by `stageScale`.
    void ConvertScaleformToScreen(int& x, int& y, unsigned& width, unsigned& height) override
    {
        x = static_cast<int>(static_cast<float>(x) * stageScale);
        y = static_cast<int>(static_cast<float>(y) * stageScale);
        width = static_cast<unsigned>(static_cast<float>(width) * stageScale);
        height = static_cast<unsigned>(static_cast<float>(height) * stageScale);
    }
    Game::ControlMode GetControlMode() override { return controlMode; }
    int GetUseOnlyOneController() override { return onlyOneController; }
    unsigned long GetControllerNr(unsigned long slot) override { return slot < 4 ? controllerNr[slot] : 1; }
    float GetUpdateTime() override { return updateTime; }
    void SetSignal(unsigned int signal) override { signals.insert(signal); }
    bool IsVoiceOverPlaying() override { return voiceOverPlaying; }
    void LockVoiceOver() override { ++voiceOverLocks; }
    void UnlockVoiceOver() override { ++voiceOverUnlocks; }
    unsigned long GetActivePlayerPointers() override { return activePointers; }
    void SetActivePlayerPointers(unsigned long pointers) override
    {
        activePointers = pointers & 0xF;
        pointerSets.push_back(activePointers);
    }
    void ResetReactions() override { ++reactionResets; }
    void UpdateReactions() override { ++reactionUpdates; }
    void FadeOutHeavyApplause() override { ++applauseFades; }
    void PlayMurmur() override { ++murmurs; }
    void SetStudioLighting(int mode) override { lighting.push_back(mode); }
    Base::Camera* GetCamera() override { return camera; }
    Base::Camera::Behavior* GetDefaultCamera() override { return defaultCamera; }
    Ogre::SceneManager* GetSceneManager() override { return sceneManager; }
    Base::AudioManager* GetAudioManager() override { return audioManager; }
    void ResetCandidateAnimations() override { candidateAnimations.push_back({0}); }
    void UpdateCandidateAnimations(const std::vector<unsigned long>& animations) override
    {
        candidateAnimations.push_back(animations);
    }
    bool CandidateAnimationsComplete() override { return true; }
    void EndCandidateAnimationUpdates() override { ++candidateUpdateEnds; }
    void UnloadUnreferencedResources() override {}
    void ConfigureController(Game::Player& player, const char* file) override;
    void ConfigurePlayer(Game::Player& player, unsigned long number, const char* file,
                         const std::vector<unsigned long>& animations) override;
    Game::MiniGame* GetRunningMiniGame() override { return runningMiniGame; }
    Game::Options* GetOptions() override { return options; }
    bool IsSaveEnabled() override { return saveEnabled; }
    Game::CharacterManager* GetCharacterManager() override { return characterManager; }
    void PlayHeavyApplause(int force) override { heavyApplause.push_back(force); }
    void PlayStudioMusic() override { ++studioMusic; }
    void SetTextTicker(int useDefault) override { tickers.push_back(useDefault); }
    void PlayApplause() override { ++applause; }
    // The key itself: tests read which entry was asked for.
    const char* GetText(const char* key) override { return key; }

    // A release of a button of a player in this frame only: (player, button).
    void Release(unsigned long player, PointerButton button) { releases.insert({player, button}); }

    Game::Player players[4];
    std::set<std::pair<unsigned long, PointerButton>> releases;
    // Each player's pointer position in viewport pixels.
    unsigned int pointerPositions[4][2] = {};
    // Every cursor pack the game handed the pointers, in order (null: the default pack).
    std::vector<Game::CursorPack*> cursorPacks;
    float stageScale = 1.0f;
    Game::ControlMode controlMode = Game::CM_SINGLE_CONTROL;
    int onlyOneController = 0;
    unsigned long controllerNr[4] = {1, 2, 3, 4};
    float updateTime = 1.0f / 60.0f;
    // Raised in the running frame.
    std::set<unsigned int> signals;
    bool voiceOverPlaying = false;
    int voiceOverLocks = 0;
    int voiceOverUnlocks = 0;
    // The visible pointers, and every set the game asked for in order.
    unsigned long activePointers = 0;
    std::vector<unsigned long> pointerSets;
    int reactionResets = 0;
    int reactionUpdates = 0;
    int applauseFades = 0;
    int murmurs = 0;
    int candidateUpdateEnds = 0;
    std::vector<int> lighting;
    Base::Camera* camera = nullptr;
    Base::Camera::Behavior* defaultCamera = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    Base::AudioManager* audioManager = nullptr;
    // "<player index>:<file or cpu>" of each controller configuration.
    std::vector<std::string> configured;
    Game::MiniGame* runningMiniGame = nullptr;
    // Each list of animations the candidates were asked for, in order.
    std::vector<std::vector<unsigned long>> candidateAnimations;
    Game::Options* options = nullptr;
    bool saveEnabled = true;
    Game::CharacterManager* characterManager = nullptr;
    std::vector<int> heavyApplause;
    int studioMusic = 0;
    std::vector<int> tickers;
    int applause = 0;
};

// Runs the host's game-run steps frame by frame and records the sequencer's states.
class FrameDriver
{
public:
    FrameDriver(TestServices& services, Game::MiniGame& miniGame) : m_services(services), m_miniGame(miniGame) {}

    // One frame: this frame's signals are cleared, the minigame's game-run update and its
    // update run, then the scripted releases are used up.
    void Frame();
    // Frames until the minigame is finished or `limit` frames have run; true when finished.
    bool RunUntilFinished(int limit = 1000);
    // Frames until the sequencer is in `state`; false after `limit` frames.
    bool RunUntilState(uint32_t state, int limit = 1000);

    // The states current at the end of each frame, repeats left out.
    const std::vector<uint32_t>& GetStates() const { return m_states; }
    int GetFrames() const { return m_frames; }

    // Every player releases "left" in every frame.
    bool confirmEveryFrame = false;

private:
    TestServices& m_services;
    Game::MiniGame& m_miniGame;
    std::vector<uint32_t> m_states;
    int m_frames = 0;
};

// The configuration of a show with `players` players.
Game::MiniGameConfig MakeConfig(unsigned int players, Game::PlayerMode mode = Game::PM_MULTIPLAYER,
                                Game::ControlMode control = Game::CM_SINGLE_CONTROL,
                                Game::GameMode game = Game::GM_DUELL);
} // namespace GameMiniGameTest
