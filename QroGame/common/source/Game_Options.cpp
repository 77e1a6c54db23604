/*
 * Holds the settings of a show, its order of play and results, and the record that goes into the
 * save file. The constructor fills the record with defaults; SaveCurrentGame copies the running
 * show into it and LoadSavedGame copies it back, both in memory only. Settings are stored raw in
 * tunable variables and brought into range when a getter reads them, so code here should use the
 * getters and not the members. The order of play holds positions in the table of available
 * minigames, which GetMiniGameByOrder turns into identifiers.
 */
#include "Game_Options.h"

#include "Game_CharacterCandidate.h"
#include "Game_PlayerManager.h"

#include "Sys_Debug.h"
#include "Sys_FisherYatesSequence.h"
#include "Sys_TunedValue.h"

#include <cstring>
#include <vector>

namespace Game
{
namespace
{
// The playable minigames, in the order of the selection bits and the unlock flags.
const u32 AVAILABLE_TABLE[Options::AVAILABLE_MINIGAMES] = {1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 12,
                                                           13, 14, 15, 16, 17, 18, 19, 21, 22, 23};
// The save record holds volumes of 0..1 only.
float Volume(float value)
{
    // The negated comparison also catches a NaN, which fails every comparison and so becomes 0. A
    // value of 1.3 becomes 1.
    return !(value >= 0.0f) ? 0.0f : value > 1.0f ? 1.0f : value;
}
} // namespace

// The constructor reads these static tunables, so an Options object must not be built before this
// file's statics are initialised.
Sys::TypedExternalVariable<int> Options::ms_jackpot("OPTIONS_JACKPOT", "jackpot", 500000,
                                                    Sys::Unbounded(0, 1));
Sys::TypedExternalVariable<float>
    Options::ms_defaultVolumeSoundeffects("OPTIONS_DefaultVolumeSoundeffects",
                                          "Default Volume for all sound effects", 0.9f,
                                          Sys::Unbounded(0.0f, 1.0f));
Sys::TypedExternalVariable<float>
    Options::ms_defaultVolumeMusicJingles("OPTIONS_DefaultVolumeMusicJingles",
                                          "Default Volume for all music and jingles", 0.5f,
                                          Sys::Unbounded(0.0f, 1.0f));
Sys::TypedExternalVariable<float>
    Options::ms_defaultVolumeAmbient("OPTIONS_DefaultVolumeAmbient",
                                     "Default Volume for all ambient sounds and sound effects", 0.8f,
                                     Sys::Unbounded(0.0f, 1.0f));
Sys::TypedExternalVariable<float> Options::ms_defaultVolumeSpeech("OPTIONS_DefaultVolumeSpeech",
                                                                  "Default Volume for all speech", 1.0f,
                                                                  Sys::Unbounded(0.0f, 1.0f));
Sys::TypedExternalVariable<int> Options::ms_defaultMoney("OPTIONS_DefaultMoney", "", 0, Sys::Unbounded(0, 1));

// The record is zeroed here before the body fills in its defaults, so both saved shows start out
// empty.
Options::Options()
    : m_selectedMiniGames(0), m_miniGameOrder(), m_miniGameResults(), m_availableMiniGames(),
      m_victoryPoints(7), m_currentMiniGame(0), m_useOnlyController(0), m_saveData(),
      m_numPlayer("OPTIONS_NUMPLAYERS", "controlmode", 3, Sys::Range<int>(1, 4)),
      m_controlMode("OPTIONS_CONTROLMODE", "controlmode", CM_MULTIPLE_CONTROLS, Sys::Range<int>(0, 1)),
      m_playerMode("OPTIONS_PLAYERMODE", "playermode", PM_SINGLEPLAYER, Sys::Range<int>(0, 1)),
      m_gameMode("OPTIONS_GAMEMODE", "gamemode", GM_ARENA, Sys::Range<int>(0, 2)),
      m_difficulty("OPTIONS_DIFFICULTY", "difficulty", D_EASY, Sys::Range<int>(0, 2)),
      // 0 (no direct entry) lies outside the range on purpose: only tuning files are checked.
      m_miniGame("OPTIONS_MINIGAME", "minigame", 0, Sys::Range<int>(1, 24)),
      m_candidates{CharacterManager::CHARACTER_MALE_CANDIDATE1, CharacterManager::CHARACTER_MALE_CANDIDATE2,
                   CharacterManager::CHARACTER_MALE_CANDIDATE3, CharacterManager::CHARACTER_MALE_CANDIDATE4}
{
    // The identifiers have gaps, with no 5 and no 20, which is why orders and unlocks use table
    // positions: position 4 is identifier 6.
    std::memcpy(m_availableMiniGames, AVAILABLE_TABLE, sizeof(m_availableMiniGames));

    m_saveData.magic = SaveData::MAGIC;
    m_saveData.money = static_cast<u32>(ms_defaultMoney.GetValue());
    // This copy is taken once. SetJackpot changes the tunable and leaves the record as it is.
    m_saveData.jackpot = static_cast<u32>(ms_jackpot.GetValue());
    // With no flag set, neither show counts as saved, and LoadSavedGame() leaves the settings
    // alone.
    m_saveData.flags = 0;
    // The tunables may hold values outside 0 to 1, so each one passes through Volume before it
    // enters the record.
    m_saveData.volumeGroups[VG_MUSIC] = Volume(ms_defaultVolumeMusicJingles);
    m_saveData.volumeGroups[VG_EFFECT] = Volume(ms_defaultVolumeSoundeffects);
    m_saveData.volumeGroups[VG_AMBIENT] = Volume(ms_defaultVolumeAmbient);
    m_saveData.volumeGroups[VG_VOICE] = Volume(ms_defaultVolumeSpeech);

    SaveDataUnlockData& unlock = m_saveData.unlockData;
    for (unsigned int i = 0; i < AVAILABLE_MINIGAMES; ++i)
        unlock.miniGames[i] = 1;
    // The index is a table position, not an identifier: position 9 holds identifier 11 and
    // position 14 holds 16. A change to the table's order has to be carried over to these two
    // lines.
    unlock.miniGames[9] = 0;  // MINIGAME_MOREORLESS
    unlock.miniGames[14] = 0; // MINIGAME_SAWING
    // One entry per character type, in the order of the enumeration; six of the eleven start
    // unlocked.
    static const s32 CHARACTERS[CharacterManager::MAX_CHARACTER] = {1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 0};
    std::memcpy(unlock.characters, CHARACTERS, sizeof(unlock.characters));
    unlock.difficulty[D_EASY] = 1;
    unlock.difficulty[D_NORMAL] = 1;
    unlock.difficulty[D_HARD] = 0;
}

Options::~Options() {}

u32 Options::GetNumPlayer() const
{
    // A tuning file can set any number, and callers may use the result to count player slots, so 9
    // comes back as 4.
    return static_cast<u32>(Sys::TunedClamp(m_numPlayer, 1, static_cast<int>(NUM_PLAYER_SLOTS)));
}

ControlMode Options::GetControlMode() const
{
    // The range is limited before the cast, so the result is a mode the enumeration names. The
    // three getters below work the same way, with the MAX value less one as the upper end.
    return static_cast<ControlMode>(
        Sys::TunedClamp(m_controlMode, static_cast<int>(CM_SINGLE_CONTROL), static_cast<int>(CM_MULTIPLE_CONTROLS)));
}

PlayerMode Options::GetPlayerMode() const
{
    return static_cast<PlayerMode>(Sys::TunedClamp(m_playerMode, static_cast<int>(PM_SINGLEPLAYER), MAX_PLAYERMODES - 1));
}

GameMode Options::GetGameMode() const
{
    return static_cast<GameMode>(Sys::TunedClamp(m_gameMode, static_cast<int>(GM_DUELL), MAX_GAME_MODE - 1));
}

Difficulty Options::GetDifficulty() const
{
    return static_cast<Difficulty>(Sys::TunedClamp(m_difficulty, static_cast<int>(D_EASY), MAX_DIFFICULTY - 1));
}

u32 Options::GetMiniGameID() const
{
    const int id = m_miniGame.GetValue();
    // An unknown number gives MINIGAME_NONE and is not clamped like the other settings: turning 40
    // into 31 would name a different game.
    return Sys::TunedInRange(id, 0, static_cast<int>(MINIGAME_ID_LIMIT), m_miniGame.GetName())
               ? static_cast<u32>(id)
               : static_cast<u32>(MINIGAME_NONE);
}

Options::MiniGames Options::GetAvailableMiniGame(unsigned int index)
{
    // Reads the constant table, so it needs no Options object.
    return index < AVAILABLE_MINIGAMES ? static_cast<MiniGames>(AVAILABLE_TABLE[index]) : MINIGAME_NONE;
}

Options::MiniGames Options::GetMiniGameByOrder(u32 position) const
{
    SYS_ASSERT(position < NUM_ORDER_SLOTS, "Invalid order position %u", position);
    if (position >= NUM_ORDER_SLOTS)
        return MINIGAME_NONE;
    // Two steps lead to the identifier: the order gives a table position and the table gives the
    // number. An order entry of 4 leads to 6, MINIGAME_GUESS.
    const u32 index = m_miniGameOrder[position];
    SYS_ASSERT(index < AVAILABLE_MINIGAMES, "Invalid minigame index %u", index);
    // The index is tested again besides the assertion because order entries can come from a loaded
    // record.
    return index < AVAILABLE_MINIGAMES ? static_cast<MiniGames>(m_availableMiniGames[index]) : MINIGAME_NONE;
}

u32 Options::GetMiniGameResult(u32 position) const
{
    SYS_ASSERT(position < NUM_ORDER_SLOTS, "Invalid order position %u", position);
    return position < NUM_ORDER_SLOTS ? m_miniGameResults[position] : NO_WINNER;
}

void Options::SetMiniGameResult(u32 position, u32 winner)
{
    SYS_ASSERT(position < NUM_ORDER_SLOTS, "Invalid order position %u", position);
    if (position < NUM_ORDER_SLOTS)
        m_miniGameResults[position] = winner;
}

bool Options::HasSavedGame() const
{
    const GameMode mode = GetGameMode();
    // Each flag counts only in its own mode. Arena has no record, so the answer there is false
    // even with both flags set.
    return ((m_saveData.flags & SaveData::FLAG_DUELL_SAVED) && mode == GM_DUELL) ||
           ((m_saveData.flags & SaveData::FLAG_PARTY_SAVED) && mode == GM_PARTY);
}

CharacterManager::CharacterType Options::GetCandidate(unsigned int slot) const
{
    SYS_ASSERT(slot < NUM_PLAYER_SLOTS, "Invalid player slot %u", slot);
    // A slot out of range gets the first male candidate, so the caller still receives a valid
    // character type.
    return slot < NUM_PLAYER_SLOTS ? m_candidates[slot] : CharacterManager::CHARACTER_MALE_CANDIDATE1;
}

void Options::SetCandidate(unsigned int slot, CharacterManager::CharacterType type)
{
    SYS_ASSERT(slot < NUM_PLAYER_SLOTS, "Invalid player slot %u", slot);
    if (slot < NUM_PLAYER_SLOTS)
        m_candidates[slot] = type;
}

void Options::RandomizeMiniGameOrder(int selectedOnly)
{
    std::vector<u32> selected;
    if (selectedOnly)
    {
        for (unsigned long bit = 0; bit < MINIGAME_LAST; ++bit)
        {
            // A selection bit is a table position too: bit 4 selects identifier 6. The list keeps
            // the positions in ascending order.
            if (m_selectedMiniGames.GetBit(bit))
                selected.push_back(static_cast<u32>(bit));
        }
        SYS_ASSERT(!selected.empty(), "%s", "No minigame selected");
        // Leaving here keeps the old order and also protects the lookup below, which falls back on
        // the first list entry and needs one to exist.
        if (selected.empty())
            return;
    }
    const unsigned int count = selectedOnly ? static_cast<unsigned int>(selected.size())
                                            : static_cast<unsigned int>(AVAILABLE_MINIGAMES);
    Sys::FisherYatesSequence sequence;
    sequence.Init(count, 1, 1);
    // There are 29 slots but at most 21 games in the table, so games are bound to repeat within
    // one order.
    for (unsigned int k = 0; k < NUM_ORDER_SLOTS; ++k)
    {
        const u32 next = sequence.GetNext();
        // With a selection, the drawn number is an index into the list: if bits 2, 5 and 9 are
        // set, a draw of 1 stores position 5. Without one, the draw itself is the position.
        m_miniGameOrder[k] = selectedOnly ? selected[next < count ? next : 0] : next;
    }
    sequence.Quit();
}

void Options::ResetGame()
{
    // Only the position and the order start afresh; results, victory points and candidates stay as
    // they were.
    m_currentMiniGame = 0;
    RandomizeMiniGameOrder(GetGameMode() == GM_PARTY ? 1 : 0);
}

void Options::SaveCurrentGame(GameMode mode, const PlayerManager* players)
{
    // Every mode except party goes to the duell record, and the flag at the end is chosen by the
    // same test. The two must stay in step, or a flag would announce a show that was written
    // elsewhere.
    SaveDataGameProgress& target = mode == GM_PARTY ? m_saveData.partyGame : m_saveData.duellGame;
    // The candidates are refreshed before they are copied below, so the record gets the characters
    // now in play. A slot without a player or character keeps its earlier candidate.
    for (unsigned int slot = 0; players && slot < NUM_PLAYER_SLOTS; ++slot)
    {
        const Player* player = players->GetPlayer(slot);
        if (player && player->GetCharacter())
            m_candidates[slot] = player->GetCharacter()->GetCandidate();
    }
    std::memcpy(target.gameOrder, m_miniGameOrder, sizeof(target.gameOrder));
    for (unsigned int slot = 0; slot < NUM_PLAYER_SLOTS; ++slot)
        target.candidates[slot] = m_candidates[slot];
    std::memcpy(target.gameWinners, m_miniGameResults, sizeof(target.gameWinners));
    target.currentGame = m_currentMiniGame;
    target.victoryPoints = m_victoryPoints;
    // Going through the getters puts values within range into the record, even when a tuning file
    // set others.
    target.config.controlMode = GetControlMode();
    target.config.difficulty = GetDifficulty();
    // This is the current setting, not the `mode` argument. Loading restores it, so the two should
    // agree, or the loaded show would switch to another mode.
    target.config.gameMode = GetGameMode();
    target.config.numPlayers = GetNumPlayer();
    target.config.playerMode = GetPlayerMode();
    m_saveData.flags |= mode == GM_PARTY ? SaveData::FLAG_PARTY_SAVED : SaveData::FLAG_DUELL_SAVED;
}

void Options::LoadSavedGame()
{
    const GameMode mode = GetGameMode();
    // The current game mode picks the record, so it has to be set before this call. Without a
    // matching flag nothing changes.
    if ((m_saveData.flags & SaveData::FLAG_DUELL_SAVED) && mode == GM_DUELL)
        LoadSavedGame(m_saveData.duellGame);
    else if ((m_saveData.flags & SaveData::FLAG_PARTY_SAVED) && mode == GM_PARTY)
        LoadSavedGame(m_saveData.partyGame);
}

void Options::LoadSavedGame(const SaveDataGameProgress& progress)
{
    // This overload tests no saved flag and copies whatever it is given. Money, jackpot, volumes
    // and unlocks are not part of a show and stay untouched.
    std::memcpy(m_miniGameOrder, progress.gameOrder, sizeof(m_miniGameOrder));
    for (unsigned int slot = 0; slot < NUM_PLAYER_SLOTS; ++slot)
    {
        // A number that is no character type is skipped, and the slot keeps its present candidate.
        if (progress.candidates[slot] < CharacterManager::MAX_CHARACTER)
            m_candidates[slot] = static_cast<CharacterManager::CharacterType>(progress.candidates[slot]);
    }
    std::memcpy(m_miniGameResults, progress.gameWinners, sizeof(m_miniGameResults));
    m_currentMiniGame = progress.currentGame;
    m_victoryPoints = progress.victoryPoints;
    // The settings are stored as they come; the getters limit them when they are read.
    m_controlMode = progress.config.controlMode;
    m_difficulty = progress.config.difficulty;
    m_gameMode = progress.config.gameMode;
    m_numPlayer = progress.config.numPlayers;
    m_playerMode = progress.config.playerMode;
}

int Options::OnExternalVariablesChanged(void* variable)
{
    // The variable is recognised by its address, so the payload has to point at the static itself.
    // A match overwrites the group's volume in the record, including one that the player chose or
    // a save file supplied.
    if (variable == &ms_defaultVolumeSoundeffects)
        m_saveData.volumeGroups[VG_EFFECT] = Volume(ms_defaultVolumeSoundeffects);
    else if (variable == &ms_defaultVolumeMusicJingles)
        m_saveData.volumeGroups[VG_MUSIC] = Volume(ms_defaultVolumeMusicJingles);
    else if (variable == &ms_defaultVolumeAmbient)
        m_saveData.volumeGroups[VG_AMBIENT] = Volume(ms_defaultVolumeAmbient);
    else if (variable == &ms_defaultVolumeSpeech)
        m_saveData.volumeGroups[VG_VOICE] = Volume(ms_defaultVolumeSpeech);
    else
        return 0;
    return 1;
}
} // namespace Game
