// The minigame host: everything between the show's menus and one minigame of a duel, party or
// arena. It presents the contestants (duel), announces the next game with the teaser, offers
// the pregame screen with its test game, applies the difficulty's tuning file, loads and runs
// the minigame with its intro, pause and lost-remote freeze, shows the end screen, records the
// result, tests for the show's winner and saves, shows the standings and then plays the next
// game, a repeat, the return to the menu or the show's finale.
//
// The studio state owns it by value: Init when it enters its minigame state, Update once a
// frame, Quit when it leaves. Main thread only; everything it starts loads on the loader thread
// and is polled once a frame.
#pragma once

#include "Game_IntermediateResultGui.h"
#include "Game_MiniGameConfig.h"
#include "Game_MiniGamePregameGui.h"
#include "Game_Options.h"
#include "Game_ShowFinal.h"
#include "Game_Teaser.h"

#include "Base_AsyncOgreResource.h"
#include "Base_CameraBehaviorAnimationState.h"
#include "Base_CameraBehaviorNode.h"
#include "Base_Sound.h"

#include "Sys_Bitfield.h"
#include "Sys_ExternalVariable.h"
#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"

#include <map>
#include <vector>

namespace Game
{
class Character;
class CursorPack;
class MiniGame;

class MiniGameState : public Sys::StatemachineOwner<MiniGameState>,
                      public MiniGamePregameGui::Owner,
                      public IntermediateResultGui::Owner
{
    friend class Sys::StatemachineOwner<MiniGameState>;

public:
    enum State
    {
        S_INIT = 0,
        S_PRESENTATION_LOADER = 1,
        S_PRESENTATION = 2,
        S_TEASER_LOADER = 3,
        S_TEASER = 4,
        S_CAMERA_TEASER_PREGAME = 5,
        S_PREGAME_INIT = 6,
        S_PREGAME_LOADING_EXTVARS = 7,
        S_PREGAME_LOADING_MINIGAME = 8,
        S_PREGAME_READY = 9,
        S_INTRO_LOOP = 10,
        S_SET_GAME_CAMERA = 11,
        S_GAME_RUN = 12,
        S_GAME_PAUSE = 13,
        S_GAME_CONTROLLER_ERROR = 14,
        S_LOAD_PREGAME = 15,
        S_PREPARE_ENDSCREEN = 16,
        S_ENDSCREEN = 17,
        S_CAMERA_TO_MENU_POS = 18,
        S_RESULT = 19,
        S_RETURN_MAIN_MENU = 20,
        S_QUIT = 21,
        S_SHOW_COMPLETE = 22,
        S_COMPLETE = 23,
        NUM_STATES = 24
    };

    // Show standings: ascending by score, equal scores in insertion (player) order.
    typedef std::multimap<float, unsigned long> Ranking;

    static constexpr unsigned long NO_PLAYER = 0xFFFFFFFFul;
    static constexpr unsigned long MAX_PLAYERS = 4;
    // Seconds the presentation lasts at least; the computer's confirmation delay of the intro.
    static constexpr float PRESENTATION_TIME = 10.0f;
    static constexpr float CPU_CONFIRM_TIME = 4.0f;
    static constexpr float TEASER_MIN_TIME = 1.0f;
    static constexpr const char* PRESENTATION_VOICE = "com_all_401_%02i.fsb";
    static constexpr const char* PRESENTATION_VOICE_GROUP = "ModeratorAudio";
    static constexpr const char* DEFAULT_CAMERA_NODE = "mainmenu_cam_01";
    static constexpr const char* SHOW_CAMERA_ANIMATION = "anim_intro_teaser_cam_01";
    static constexpr const char* MODERATOR_NODE = "char_pos_quizmaster_01";
    static constexpr const char* MODERATOR_GAME_NODE = "char_pos_quizmaster";
    // The tuning file of each difficulty, applied before every hosted minigame.
    static const char* const DIFFICULTY_FILES[MAX_DIFFICULTY];

    MiniGameState();
    virtual ~MiniGameState();

    MiniGameState(const MiniGameState&) = delete;
    MiniGameState& operator=(const MiniGameState&) = delete;

    // Called by the studio state.
    void Init();
    void Update();
    void Quit();
    void StartPresentation() { m_startPresentation = 1; }
    void StartTeaser() { m_startTeaser = 1; }
    void SetGame(u32 id) { m_currentMinigameID = id; }
    void SetContinueGame(int resume) { m_continueGame = resume; }
    void ClearResults();
    bool IsStarted() const { return m_startTeaser || m_startPresentation; }
    bool AllGamesComplete() const { return m_allGamesComplete && GetCurrentState() == S_COMPLETE; }
    bool ReturnToMainmenu() const
    {
        return m_returnToMainmenu && (m_unloadComplete || GetCurrentState() == S_COMPLETE);
    }
    bool GetSelectGame() const { return m_selectGame && m_unloadComplete; }
    bool UnloadComplete() const { return m_unloadComplete != 0; }
    u32 GetMinigameID() const { return m_currentMinigameID; }
    u32 GetCurrentMinigamePosition() const { return m_currentMinigame; }

    // Called by the screens. In arena mode "proceed" chooses another game; in duel and party
    // "repeat" proceeds (the position has already advanced): the movies' other buttons have no
    // road of their own.
    void ContinueGame() override;
    void QuitGame() override { m_returnToMainmenu = 1; }
    void SetStartNextGame() override;
    void SetRepeatGame() override;
    void SetSelectGame(int) override { m_selectGame = 1; }

    // Read by the minigames, the reactions and the sequencer.
    MiniGame* GetCurrentMiniGame() const { return m_miniGame; }
    const MiniGameConfig& GetMiniGameConfig() const { return m_miniGameConfig; }
    Base::CameraBehaviorNode& GetDefaultCamera() { return m_defaultCamera; }

    // The show's rules (see the free functions below for the computations).
    int CheckEndGameGetWinner(GameMode mode);
    void GetShowRankingAfter(Ranking* ranking, u32 positions);
    void UpdateShowRanking();
    void UpdateAudioSignals();
    void SaveState();

    int GetShowWinner() const { return m_showWinner; }
    u32 GetNumWonMiniGames(u32 player) const { return player < MAX_PLAYERS ? m_numWonMiniGames[player] : 0; }
    const Ranking& GetShowRanking() const { return m_showRanking; }
    bool IsTestGame() const { return m_testGame != 0; }
    bool IsPaused() const { return m_pause != 0; }
    bool HasControllerError() const { return m_controllerError != 0; }
    // The winner the end screen saw last (NO_PLAYER: none).
    u32 GetWinner() const { return m_winner; }

    MiniGamePregameGui& GetPregameGui() { return m_pregameGui; }
    IntermediateResultGui& GetIntermediateResultGui() { return m_IntermediateResultGui; }
    Teaser& GetTeaser() { return m_teaser; }
    ShowFinal& GetShowFinal() { return m_showFinal; }

    // The show's rules over recorded results, for the host and its tests.
    // Player index + 1 of the show's winner after `position` (the game just played), or -1.
    static int ShowWinnerAfter(const Options& options, GameMode mode, u32 numPlayers, u32 position,
                               bool showFinale);
    // Each configured player's position-weighted score over the first `positions` games
    // (empty in arena mode).
    static void ShowRankingAfter(const Options& options, GameMode mode, u32 numPlayers, u32 positions,
                                 Ranking* ranking);
    // What the standings comment needs of the show and of the game just played.
    struct StandingsFacts
    {
        GameMode mode;
        u32 numPlayers;
        u32 currentMinigame; // positions played
        int showWinner;
        u32 candidateNumbers[MAX_PLAYERS];
        bool gameExists;              // the game just played still exists
        unsigned long numRoundWinner; // of that game
        unsigned long gameWinner;     // of that game
    };
    // The voice-over signals of the standings, in the order they are raised.
    static std::vector<unsigned int> StandingsSignals(const Options& options, const StandingsFacts& facts,
                                                      const Ranking& showRanking);

    static Sys::TypedExternalVariable<float> ms_applauseFadeTime;
    static Sys::TypedExternalVariable<float> ms_popupStartTime;
    static Sys::TypedExternalVariable<float> ms_popupLifetime;
    static Sys::TypedExternalVariable<bool> ms_showFinale;
    static Sys::TypedExternalVariable<int> ms_pointsTie;
    static Sys::TypedExternalVariable<int> ms_pointsPartyWin;

private:
    u32 GetCurrentMiniGameID() const;
    // Creates the minigame of the current identifier; false (reported, the players return)
    // when no minigame is registered under it.
    bool InitMiniGame();
    void InitModerator(const char* nodeName = MODERATOR_NODE);
    void CheckController();
    // The player who asked for the pause, or -1.
    int PauseTriggered();
    void DeleteMiniGame();
    void ShowOnlyPointer(unsigned int player);
    void HidePointers();
    void MoveCamera(Base::Camera::Behavior& behaviour, float seconds);
    bool CameraStill();
    void FadeOutHeavyApplause(float seconds);
    bool CandidatesReady();
    bool ModeratorLoaded();
    bool ModeratorUnloaded();
    bool MiniGameLoaded();
    bool MiniGameUnloaded();
    bool IsHuman(u32 player);
    bool ButtonReleased(u32 player, int which);
    void SetSignal(unsigned int signal);
    void BeginPregameLoad();
    void EnterEndscreen();
    void EnterStandings();
    void UpdateIntro();
    void UpdateGameRun();
    void UpdateEndscreen();
    void UpdateQuit();

    void StateInitMiniGameState(Sys::ProcessState ps);
    void StatePresentationLoader(Sys::ProcessState ps);
    void StatePresentation(Sys::ProcessState ps);
    void StateTeaserLoader(Sys::ProcessState ps);
    void StateTeaser(Sys::ProcessState ps);
    void StateCameraTeaserPregame(Sys::ProcessState ps);
    void StatePregameInit(Sys::ProcessState ps);
    void StatePregameLoadingExtvars(Sys::ProcessState ps);
    void StatePregameLoadingMinigame(Sys::ProcessState ps);
    void StatePregameReady(Sys::ProcessState ps);
    void StateIntroLoop(Sys::ProcessState ps);
    void StateSetGameCamera(Sys::ProcessState ps);
    void StateGameRun(Sys::ProcessState ps);
    void StateGamePause(Sys::ProcessState ps);
    void StateGameControllerError(Sys::ProcessState ps);
    void StateLoadPregame(Sys::ProcessState ps);
    void StatePrepareEndscreen(Sys::ProcessState ps);
    void StateEndscreen(Sys::ProcessState ps);
    void StateCameraToMenuPos(Sys::ProcessState ps);
    void StateResult(Sys::ProcessState ps);
    void StateReturnMainMenu(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    void StateShowComplete(Sys::ProcessState ps);
    void StateComplete(Sys::ProcessState ps);

    bool TransitionInitToPresentation();
    bool TransitionInitToTeaser();
    bool TransitionInitToPregame();
    bool TransitionInitToResult();
    bool TransitionPresentationLoaded();
    bool TransitionPresentationComplete();
    bool TransitionTeaserLoaded();
    bool TransitionTeaserComplete();
    bool TransitionCameraStill();
    bool TransitionAlways() { return true; }
    bool TransitionExtvarsLoaded() { return m_extVarLoader.IsLoaded(); }
    bool TransitionMiniGameLoaded();
    bool TransitionStartIntro();
    bool TransitionReturnWithLoadedGame();
    bool TransitionIntroComplete();
    bool TransitionGameCameraReady();
    bool TransitionTestGameFinished();
    bool TransitionGameFinished();
    bool TransitionPause() { return m_pause != 0; }
    bool TransitionControllerError() { return m_controllerError != 0; }
    bool TransitionPauseOver() { return m_pause == 0; }
    bool TransitionControllerBack() { return m_controllerError == 0; }
    bool TransitionMiniGameUnloaded() { return MiniGameUnloaded(); }
    bool TransitionEndscreenDone();
    bool TransitionToResult();
    bool TransitionToTestGame();
    bool TransitionResultDone();
    bool TransitionReturnDone();
    bool TransitionStartNextGame();
    bool TransitionRepeatGame();
    bool TransitionQuitToComplete();
    bool TransitionQuitToShowComplete();
    bool TransitionShowCompleteDone();
    static const Definition& GetStatemachineDefinition();

    Base::Sound m_soundQuizmasterPresentation;
    int m_soundQuizmasterPresentationHandle;
    MiniGame* m_miniGame;
    MiniGameConfig m_miniGameConfig;
    u32 m_currentMinigame;
    u32 m_currentMinigameID;
    MiniGamePregameGui m_pregameGui;
    IntermediateResultGui m_IntermediateResultGui;
    Base::CameraBehaviorNode m_defaultCamera;
    Teaser m_teaser;
    ShowFinal m_showFinal;
    int m_showWinner;
    Character* m_moderator;
    Base::CameraBehaviorAnimationState m_showCamera;
    float m_timer;
    float m_teaserTimeout;
    int m_playerConfirmed[MAX_PLAYERS];
    u32 m_numWonMiniGames[MAX_PLAYERS];
    int m_startNextGame;
    u32 m_winner;
    int m_allGamesComplete;
    int m_startPresentation;
    int m_startTeaser;
    int m_player1Confirmed;
    int m_presentationComplete;
    int m_pause;
    int m_testGame;
    int m_repeatGame;
    int m_selectGame;
    int m_unloadComplete;
    int m_returnToMainmenu;
    int m_isUnloading;
    Sys::Bitfield<unsigned long> m_pointerStates;
    WeakPtr<CursorPack> m_savedCursorPack;
    int m_cameraInPosition;
    int m_controllerError;
    int m_continueGame;
    Base::AsyncOgreResource m_extVarLoader;
    Ranking m_showRanking;
    float m_popupTimer;
    int m_popupVisible;
    int m_ambMinigameDoneHandle;
    // Kept across the frames of one state: the test game was skipped (game run), the camera
    // follows the finale (finale), the moderator's animations were asked for (first state).
    int m_testGameEnded;
    int m_finaleCameraStarted;
    int m_moderatorAnimationsRequested;
};
} // namespace Game
