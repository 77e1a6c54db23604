// The settings of the running show and the persistent save data. The game core owns the one
// instance; the show flow, the options screen and the save game read and change it. The show
// settings are tunable variables, so a tuning file can preset them. Main thread only, except
// the tuning-file handler, which runs on the thread that parses the file.
#pragma once

#include "Game_CharacterManager.h"
#include "Game_MiniGameConfig.h"

#include "Sys_Bitfield.h"
#include "Sys_ExternalVariable.h"

#include "os/os_types.h"

#include <string>

class HardwareController;

namespace Game
{
class MiniGame;
class PlayerManager;

class Options
{
public:
    enum MiniGames
    {
        MINIGAME_NONE = 0,
        MINIGAME_TML = 1,
        MINIGAME_RIGHT = 2,
        MINIGAME_WHATSTHAT = 3,
        MINIGAME_FLAGS = 4,
        MINIGAME_GUESS = 6,
        MINIGAME_ARITHMETIC = 7,
        MINIGAME_LETTERS = 8,
        MINIGAME_IMPRESSIONS = 9,
        MINIGAME_WHERESWHAT = 10,
        MINIGAME_MOREORLESS = 11,
        MINIGAME_TERM = 12,
        MINIGAME_BEERCOUNTER = 13,
        MINIGAME_MINIGOLF = 14,
        MINIGAME_REACTION = 15,
        MINIGAME_SAWING = 16,
        MINIGAME_DICE = 17,
        MINIGAME_SLOTCAR = 18,
        MINIGAME_COWMILKING = 19,
        MINIGAME_PLUMBER = 21,
        MINIGAME_BLACKJACK = 22,
        MINIGAME_CURLING = 23,
        MINIGAME_LAST = 24,
        MAX_MINIGAMES = 22,
        AVAILABLE_MINIGAMES = 21
    };

    enum VolumeGroup
    {
        VG_MUSIC = 0,
        VG_EFFECT = 1,
        VG_AMBIENT = 2,
        VG_VOICE = 3,
        VG_MAX = 4
    };

    // The largest number a MiniGames value holds (the enumeration's five bits): the benches'
    // test games use the identifiers 24 to 31.
    static constexpr u32 MINIGAME_ID_LIMIT = 31;

    // Positions of a show's order of play; more than there are minigames.
    static constexpr unsigned int NUM_ORDER_SLOTS = 29;
    static constexpr unsigned int NUM_PLAYER_SLOTS = 4;
    // A recorded result for a game without a winner.
    static constexpr u32 NO_WINNER = 0xFFFFFFFFu;

    // A saved show. Entries 4..10 of `candidates` are never written.
    struct SaveDataGameProgress
    {
        u32 gameOrder[NUM_ORDER_SLOTS];
        u32 gameWinners[NUM_ORDER_SLOTS];
        u32 candidates[CharacterManager::MAX_CHARACTER];
        u32 currentGame;
        u32 victoryPoints;
        MiniGameConfig config;
    };

    // Bonus-menu unlocks: non-zero means available.
    struct SaveDataUnlockData
    {
        s32 miniGames[AVAILABLE_MINIGAMES]; // by position in the available-minigame table
        s32 characters[CharacterManager::MAX_CHARACTER];
        s32 difficulty[MAX_DIFFICULTY];
    };

    // The persistent record, the payload of the save file. On the medium it is 780 bytes,
    // big-endian, written and read field by field.
    struct SaveData
    {
        static constexpr size_t SIZE = 780;
        static constexpr size_t PROGRESS_SIZE = 304;
        static constexpr size_t UNLOCK_SIZE = 140;
        static constexpr u32 MAGIC = 5;
        static constexpr u32 FLAG_DUELL_SAVED = 1u << 0;
        static constexpr u32 FLAG_PARTY_SAVED = 1u << 1;

        u32 magic;
        u32 money;
        u32 jackpot;
        u32 flags;
        float volumeGroups[VG_MAX];
        SaveDataGameProgress duellGame;
        SaveDataGameProgress partyGame;
        SaveDataUnlockData unlockData;

        // Writes the record's SIZE bytes.
        void Write(u8* out) const;
        // Reads and validates a record: the magic, known flag bits, volumes within 0..1 and,
        // for each saved show, every order entry, winner, candidate, position and setting
        // within range. A record that is short or fails a check leaves *this unchanged and
        // returns false with the field and byte offset in `error`.
        bool Read(const u8* data, size_t size, std::string* error = nullptr);
    };

    Options();
    ~Options();

    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;

    // The settings come from tuning files too: each getter answers within its option's range.
    u32 GetNumPlayer() const;
    void SetNumPlayer(u32 numPlayers) { m_numPlayer = numPlayers; }
    ControlMode GetControlMode() const;
    void SetControlMode(ControlMode mode) { m_controlMode = mode; }
    PlayerMode GetPlayerMode() const;
    void SetPlayerMode(PlayerMode mode) { m_playerMode = mode; }
    GameMode GetGameMode() const;
    void SetGameMode(GameMode mode) { m_gameMode = mode; }
    Difficulty GetDifficulty() const;
    void SetDifficulty(Difficulty difficulty) { m_difficulty = difficulty; }
    int GetMiniGame() const { return m_miniGame.GetValue(); }
    // The same as an identifier: a number that no MiniGames value holds is reported and gives
    // MINIGAME_NONE, under which no game is registered.
    u32 GetMiniGameID() const;
    // The show enters "OPTIONS_MINIGAME" directly.
    bool IsMiniGameTestMode() const { return m_miniGame.GetValue() != 0; }
    // The live jackpot is the tunable itself, not the record's copy.
    u32 GetJackpot() const { return static_cast<u32>(ms_jackpot.GetValue()); }
    void SetJackpot(u32 jackpot) { ms_jackpot = jackpot; }
    int GetUseOnlyOneController() const { return m_useOnlyController; }
    void SetUseOnlyOneController(int only) { m_useOnlyController = only; }
    u32 GetCurrentMiniGame() const { return m_currentMiniGame; }
    void SetCurrentMiniGame(u32 position) { m_currentMiniGame = position; }
    // The identifier at an order position; a position or order entry out of range is
    // reported and gives MINIGAME_NONE.
    MiniGames GetMiniGameByOrder(u32 position) const;
    // Out-of-range positions are reported: reading gives NO_WINNER, writing does nothing.
    u32 GetMiniGameResult(u32 position) const;
    void SetMiniGameResult(u32 position, u32 winner);
    u32 GetNumVictoryPoints() const { return m_victoryPoints; }
    void SetVictoryPoints(u32 points) { m_victoryPoints = points; }
    void SetSelectedMiniGames(Sys::Bitfield<unsigned long> selected) { m_selectedMiniGames = selected; }
    Sys::Bitfield<unsigned long> GetSelectedMiniGames() const { return m_selectedMiniGames; }
    SaveData& GetSaveData() { return m_saveData; }
    const SaveData& GetSaveData() const { return m_saveData; }
    bool HasSavedGame() const;
    unsigned long GetControllerNr(unsigned long slot) const { return slot + 1; }
    CharacterManager::CharacterType GetCandidate(unsigned int slot) const;
    void SetCandidate(unsigned int slot, CharacterManager::CharacterType type);
    // Entry `index` of the available-minigame table (MINIGAME_NONE past its end).
    static MiniGames GetAvailableMiniGame(unsigned int index);

    // Fills the 29 order positions from a shuffled sequence: over the selected minigames when
    // `selectedOnly` is set, over all 21 otherwise. With nothing selected the order keeps its
    // entries (reported).
    void RandomizeMiniGameOrder(int selectedOnly);
    // Position 0 and a new order (a party draws only among the selected minigames).
    void ResetGame();
    // Copies the show into the record of the mode and sets its flag. Each slot whose player
    // has a character first takes that character as its candidate (null: no players asked).
    void SaveCurrentGame(GameMode mode, const PlayerManager* players);
    // The saved show of the current game mode, when its flag is set.
    void LoadSavedGame();
    void LoadSavedGame(const SaveDataGameProgress& progress);

    // Console part: the remotes. The number of reachable remotes (1..4).
    unsigned int GetNumController() const;
    unsigned int GetNumController(HardwareController& hardware) const;
    // What the remotes allow, whatever the players chose: a remote each when more than one is
    // reachable and the players do not outnumber them.
    ControlMode GetPossibleControlMode() const;
    ControlMode GetPossibleControlMode(HardwareController& hardware) const;
    // A remote each when the remotes allow it and the one-remote flag is clear; otherwise one
    // remote for everybody. The players' pointers follow; the running minigame is played under
    // the new mode from now on (its configuration takes it) and reloads its controller
    // configuration.
    void UpdateControllerMode();
    void UpdateControllerMode(HardwareController& hardware, PlayerManager& players, MiniGame* running);
    // Whether the remote of a player slot (remote 1 when all share it) is reachable.
    bool ControllerReachable(unsigned long slot) const;
    bool ControllerReachable(HardwareController& hardware, unsigned long slot) const;

    // The tuning-file handler: the payload is the changed variable. A default-volume tunable
    // updates its volume group and answers 1; anything else answers 0.
    int OnExternalVariablesChanged(void* variable);

    static Sys::TypedExternalVariable<int> ms_jackpot;
    static Sys::TypedExternalVariable<float> ms_defaultVolumeSoundeffects;
    static Sys::TypedExternalVariable<float> ms_defaultVolumeMusicJingles;
    static Sys::TypedExternalVariable<float> ms_defaultVolumeAmbient;
    static Sys::TypedExternalVariable<float> ms_defaultVolumeSpeech;
    static Sys::TypedExternalVariable<int> ms_defaultMoney;

private:
    Sys::Bitfield<unsigned long> m_selectedMiniGames;
    u32 m_miniGameOrder[NUM_ORDER_SLOTS];
    u32 m_miniGameResults[NUM_ORDER_SLOTS];
    u32 m_availableMiniGames[AVAILABLE_MINIGAMES];
    u32 m_victoryPoints;
    u32 m_currentMiniGame;
    int m_useOnlyController;
    SaveData m_saveData;
    Sys::TypedExternalVariable<int> m_numPlayer;
    Sys::TypedExternalVariable<int> m_controlMode;
    Sys::TypedExternalVariable<int> m_playerMode;
    Sys::TypedExternalVariable<int> m_gameMode;
    Sys::TypedExternalVariable<int> m_difficulty;
    Sys::TypedExternalVariable<int> m_miniGame;
    CharacterManager::CharacterType m_candidates[NUM_PLAYER_SLOTS];
};
} // namespace Game
