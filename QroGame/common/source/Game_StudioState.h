// The show's state machine and the studio it plays in. The studio half loads the studio scene
// with its eight audience tribunes, the ticker texture, the studio's music, ambience, interface
// and audience sounds and the default cursor pack; it switches the lighting modes, swaps the
// ticker's text and runs the audience each frame. The show half leads through the show: the
// save game's start, the main menu, the popups that offer to continue a saved show or warn that
// a new one replaces it, player configuration, the star-player choice, character selection, the
// arena and party minigame selections, the minigame host, the options, the bonus menu and quit.
// It reaches the game core through the screens' services (ScreenServices).
//
// Main thread only; the scenes, textures and sounds load on the engine's loader thread.
#pragma once

#include "Game_BaseGui.h"
#include "Game_BonusMenu.h"
#include "Game_CharacterSelectionState.h"
#include "Game_MainmenuState.h"
#include "Game_MiniGameState.h"
#include "Game_MinigameArenaSelectionState.h"
#include "Game_MinigamePartySelectionState.h"
#include "Game_Morlocks.h"
#include "Game_Options.h"
#include "Game_PlayerConfigurationState.h"
#include "Game_ScreenOptions.h"
#include "Game_ZarnSelectionState.h"

#include "Base_AsyncOgreResource.h"
#include "Base_Camera.h"
#include "Base_CameraBehaviorNode.h"
#include "Base_MaxScene.h"
#include "Base_Sound.h"

#include "Sys_AsyncObject.h"
#include "Sys_ExternalVariable.h"
#include "Sys_GroupAsyncObject.h"
#include "Sys_PublishSubscribe.h"
#include "Sys_StatemachineOwner.h"

namespace Ogre
{
class SceneManager;
}

namespace Game
{
class MiniGame;

class StudioState : public Sys::AsyncObject,
                    public Sys::StatemachineOwner<StudioState>,
                    public BaseGui::SoundCuePlayer
{
    friend class Sys::StatemachineOwner<StudioState>;

public:
    enum State
    {
        S_LOADING = 0,
        S_INIT_SAVE_GAME = 1,
        S_MAINMENU = 2,
        S_CONFIRM_LOAD_SAVED_GAME = 3,
        S_SAVE_INFORMATION_POPUP_NEW_GAME = 4,
        S_SAVE_INFORMATION_POPUP_LOAD_GAME = 5,
        S_PREPARE_DIRECT_MINIGAME_ENTRY = 6,
        S_PLAYER_CONFIGURATION = 7,
        S_ZARN_SELECTION = 8,
        S_CHARACTER_SELECTION = 9,
        S_MINIGAME_SELECTION_ARENA = 10,
        S_MINIGAME_SELECTION_PARTY = 11,
        S_MINIGAME = 12,
        S_QUIT = 13, // the show is over; nothing happens per frame
        S_SCREEN_OPTIONS = 14,
        S_BONUS_MENU = 15,
        NUM_STATES = 16
    };

    // The characters of the test mode's players, by player slot.
    static const CharacterManager::CharacterType TEST_MODE_CHARACTERS[Options::NUM_PLAYER_SLOTS];

    enum StudioLighting
    {
        SL_STUDIO = 0,
        SL_MINIGAME = 1,
        SL_ATTRACTION = 2,
        SL_MAX = 3
    };

    static constexpr int NUM_TRIBUNES = 8;
    static constexpr int NUM_SPOTS = 4;
    static constexpr int NUM_MINIGAME_LIGHTS = 4;
    static constexpr int NUM_EFFECT_NODES = 12;
    static constexpr int NUM_ANIMATIONS = 23;
    static const char* const EFFECT_NODES[NUM_EFFECT_NODES];
    static const char* const ANIMATIONS[NUM_ANIMATIONS];
    static constexpr const char* GROUP = "Studio";
    static constexpr const char* DEFAULT_TICKER = "bg_studio_leuchtschrift.psd";
    static constexpr const char* TICKER_MATERIAL = "bg_studio_leuchtschrift";

    StudioState();
    ~StudioState() override;

    // One step of the show's machine, then the lighting and the audience; the core calls it
    // once a game-loop frame.
    void Update();
    // The machine is in its quit state.
    bool IsFinished() const { return GetCurrentState() == S_QUIT; }
    // Leaves the current state and marks none current; returns true.
    bool Quit();
    uint32_t GetCurrentState() const { return StatemachineOwner::GetCurrentState(); }
    // The main menu's "Exit", chosen as soon as the main menu runs (now or when it is next shown).
    void RequestExit() { m_exitRequested = true; }

    // The studio music unless it plays, and the ambience again in every case.
    void PlayMusic();
    // The ambience at volume 0.1.
    void PlayAmbient();
    void SetStudioLighting(StudioLighting mode);
    StudioLighting GetStudioLighting() const { return m_currentLighting; }
    // Advances the attraction lighting's animations by the frame time.
    void UpdateStudioLighting();
    // The ticker texture of a minigame ("bg_studio_leuchtschrift.psd" for anything else).
    static const char* GetTickerTextureName(Options::MiniGames miniGame);
    // Binds the ticker texture (the default or the running minigame's) and starts loading it.
    void PrepareTextTicker(int useDefault);
    bool IsTextTickerLoaded() { return m_minigameTickerTexture.IsLoaded(); }
    // Shows the default or the running minigame's texture on the ticker, keeping its animation.
    void SetTextTicker(int useDefault);
    // Hides the placement markers of the studio scene.
    void HideHelper();

    Base::Sound& GetSfxButtonpress00() { return m_sfxButtonpress00; }
    Base::Sound& GetSfxButtonrollover00() { return m_sfxButtonrollover00; }
    Base::Sound& GetSfxArrows00() { return m_sfxArrows00; }
    Base::Sound& GetSfxArrows01() { return m_sfxArrows01; }
    Base::Sound& GetSfxResultscreenpoints00() { return m_sfxResultscreenpoints00; }
    Base::Sound& GetSfxResultscreenpoints01() { return m_sfxResultscreenpoints01; }
    Base::Sound& GetAmbApplauseMedium() { return m_ambApplauseMedium; }
    Base::Sound& GetAmbApplauseHeavy() { return m_ambApplauseHeavy; }
    Base::Sound& GetAmbMurmur() { return m_ambMurmur; }
    Base::Sound& GetMusic() { return m_music; }
    Base::Sound& GetAmbient() { return m_ambient; }
    int GetMusicHandle() const { return m_musicHandle; }
    // The eight audience tribunes (bound and started once the studio's scenes are loaded).
    Morlocks& GetMorlocks(int index) { return m_morlocks[index]; }
    const Base::MaxScenePtr& GetScene() const { return m_scene; }
    Base::CameraBehaviorNode& GetMainMenuCamera() { return m_nodeCamera1; }

    // The interface sounds of the movies' calls.
    void PlaySoundCue(BaseGui::SoundCue cue) override;

    // The minigame host (the minigames, the sequencer, the reactions and the options reach the
    // running minigame through it).
    MiniGameState* GetMinigameState() { return &m_miniGameState; }
    // The show's screens.
    MainmenuState& GetMainmenuState() { return m_mainmenuState; }
    PlayerConfigurationState& GetPlayerConfigurationState() { return m_playerConfigurationState; }
    ZarnSelectionState& GetZarnSelectionState() { return m_zarnSelectionState; }
    CharacterSelectionState& GetCharacterSelectionState() { return m_characterSelectionState; }
    MinigameArenaSelectionState& GetMinigameArenaSelectionState() { return m_minigameSelectionArenaState; }
    MinigamePartySelectionState& GetMinigamePartySelectionState() { return m_minigameSelectionPartyState; }
    ScreenOptions& GetScreenOptions() { return m_screenOptions; }
    BonusMenu& GetBonusMenu() { return m_bonusMenu; }
    // The arena or party selection has handed its choice to the host in this visit.
    int IsMiniGameSelected() const { return m_miniGameSelected; }
    // The identifier of the minigame whose ticker is shown: the host's current minigame.
    Options::MiniGames GetMinigameID() const
    {
        return static_cast<Options::MiniGames>(m_miniGameState.GetMinigameID());
    }

protected:
    void BeginLoadImpl() override;
    bool IsLoadedImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    void StateLoading(Sys::ProcessState ps);
    void StateInitSaveGame(Sys::ProcessState ps);
    void StateMainmenu(Sys::ProcessState ps);
    void StateConfirmLoadSavedGame(Sys::ProcessState ps);
    void StateSaveInformationPopupNewGame(Sys::ProcessState ps);
    void StateSaveInformationPopupLoadGame(Sys::ProcessState ps);
    void StatePrepareDirectMinigameEntry(Sys::ProcessState ps);
    void StatePlayerConfiguration(Sys::ProcessState ps);
    void StateZarnSelection(Sys::ProcessState ps);
    void StateCharacterSelection(Sys::ProcessState ps);
    void StateMiniGameSelectionArena(Sys::ProcessState ps);
    void StateMiniGameSelectionParty(Sys::ProcessState ps);
    void StateMiniGame(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    void StateScreenOptions(Sys::ProcessState ps);
    void StateBonusMenu(Sys::ProcessState ps);

    bool TransitionLoaded() { return IsLoaded(); }
    bool TransitionSaveGameReadyToTestMode();
    bool TransitionSaveGameReady();
    bool MainmenuChose(int selection) const;
    bool TransitionMainmenuToQuit();
    bool TransitionMainmenuToOptions();
    bool TransitionMainmenuToBonusMenu();
    bool TransitionMainmenuToPlayerConfiguration();
    bool TransitionMainmenuToConfirmLoad();
    bool TransitionMainmenuToNewGamePopup();
    bool TransitionConfirmLoadFirstChoice();
    bool TransitionConfirmLoadSecondChoice();
    bool TransitionFirstPlayerConfirmedSaveGameDone();
    bool TransitionFirstPlayerBack();
    bool TransitionPrepareDirectMinigameEntryFinished();
    bool TransitionStartZarnSelection();
    bool TransitionStartCharacterSelection();
    bool TransitionPlayerConfigurationBack();
    bool TransitionZarnSelectionBack();
    bool TransitionStartDuellCharacterSelection();
    bool TransitionStartMiniGame();
    bool TransitionCancelCharacterSelectionShow();
    bool TransitionCancelCharacterSelection();
    bool TransitionStartMiniGameSelectionArena();
    bool TransitionStartMiniGameSelectionParty();
    bool TransitionMiniGameSelectionBack();
    bool TransitionReturnMiniGameSelection();
    bool TransitionReturnMainmenu();
    bool TransitionSelectNextMiniGame();
    bool TransitionOptionsToMainmenu();
    bool TransitionBonusMenuToMainmenu();
    static const Definition& GetStatemachineDefinition();
    bool IsStatemachineTraceEnabled() const { return m_verbose.GetValue(); }

    void StartMainMenuCamera(float seconds);
    void HidePopupsOfInformation();

    // The audience: its reactions, then carnival on or off and one step for each tribune.
    void UpdateAudience();
    Base::Sound* Sounds(int index);

    // Hands the scene files the game core's scene manager.
    class SceneManagerAnswer : public Sys::Subscriber
    {
    public:
        u32 Process(void* data) override;
    };

    bool m_exitRequested;
    Base::MaxScenePtr m_scene;
    Base::CameraBehaviorNode m_nodeCamera1;
    Morlocks m_morlocks[NUM_TRIBUNES];
    Sys::GroupAsyncObject m_loader;
    Base::AsyncOgreResource m_sceneLoader;
    Base::AsyncOgreResource m_morlockLoader[NUM_TRIBUNES];
    float m_timeStep;
    StudioLighting m_currentLighting;
    Base::AsyncOgreResource m_minigameTickerTexture;
    Base::AsyncOgreResource m_defaultTickerTexture;
    Base::Sound m_music;
    Base::Sound m_ambient;
    Base::Sound m_sfxButtonpress00;
    Base::Sound m_sfxButtonrollover00;
    Base::Sound m_sfxArrows00;
    Base::Sound m_sfxArrows01;
    Base::Sound m_sfxResultscreenpoints00;
    Base::Sound m_sfxResultscreenpoints01;
    Base::Sound m_ambMurmur;
    Base::Sound m_ambApplauseMedium;
    Base::Sound m_ambApplauseHeavy;
    int m_musicHandle;
    SceneManagerAnswer m_sceneManagerAnswer;
    Sys::Subscriber* m_previousSceneAnswer;
    MainmenuState m_mainmenuState;
    CharacterSelectionState m_characterSelectionState;
    MinigameArenaSelectionState m_minigameSelectionArenaState;
    MinigamePartySelectionState m_minigameSelectionPartyState;
    MiniGameState m_miniGameState;
    PlayerConfigurationState m_playerConfigurationState;
    ScreenOptions m_screenOptions;
    BonusMenu m_bonusMenu;
    ZarnSelectionState m_zarnSelectionState;
    int m_miniGameSelected;
    Sys::TypedExternalVariable<bool> m_verbose;
};
} // namespace Game
