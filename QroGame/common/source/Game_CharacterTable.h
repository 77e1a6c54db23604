// The fixed table of the game's eleven characters: class, display name, number, colour, mesh,
// animation slots and the skeleton file of every slot, content folders and voice files. Plain
// data without dependencies, shared by the character manager and the sample-disc builder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace Game
{
namespace CharacterTable
{
enum Class
{
    CLASS_CANDIDATE = 0,
    CLASS_ZARN = 1,
    CLASS_MODERATOR = 2,
    CLASS_ULVIG = 3
};

struct Row
{
    Class characterClass;
    const char* displayName;
    std::uint8_t number; // 0 for the star and for the hosts
    int color;           // Game::Character::ColorIndex; 0 (none) for the hosts
    const char* mesh;
    std::uint32_t slots;
};

constexpr std::uint32_t NUM_CHARACTERS = 11;
constexpr std::uint32_t NUM_CANDIDATE_ANIMATIONS = 46;

// Indexed by Game::CharacterManager::CharacterType.
inline constexpr Row ROWS[NUM_CHARACTERS] = {
    {CLASS_CANDIDATE, "BERND", 1, 5, "Char_male_01.mesh", NUM_CANDIDATE_ANIMATIONS},
    {CLASS_CANDIDATE, "GEORG", 2, 3, "Char_male_02.mesh", NUM_CANDIDATE_ANIMATIONS},
    {CLASS_CANDIDATE, "MARCUS", 3, 7, "Char_male_03.mesh", NUM_CANDIDATE_ANIMATIONS},
    {CLASS_CANDIDATE, "TOM", 4, 8, "Char_male_04.mesh", NUM_CANDIDATE_ANIMATIONS},
    {CLASS_CANDIDATE, "JUDITH", 5, 4, "Char_female_01.mesh", NUM_CANDIDATE_ANIMATIONS},
    {CLASS_CANDIDATE, "LUISE", 6, 1, "Char_female_02.mesh", NUM_CANDIDATE_ANIMATIONS},
    {CLASS_CANDIDATE, "SARAH", 7, 6, "Char_female_03.mesh", NUM_CANDIDATE_ANIMATIONS},
    {CLASS_CANDIDATE, "TANJA", 8, 2, "Char_female_04.mesh", NUM_CANDIDATE_ANIMATIONS},
    {CLASS_ZARN, "MORVEK", 0, 9, "Char_zarn.mesh", NUM_CANDIDATE_ANIMATIONS},
    {CLASS_MODERATOR, "Moderator", 0, 0, "Char_moderator.mesh", 4},
    {CLASS_ULVIG, "Ulvig", 0, 0, "Char_Ulvig.mesh", 3},
};

// A candidate's slot s is its file prefix followed by the suffix of slot s.
inline constexpr const char* CANDIDATE_SUFFIXES[NUM_CANDIDATE_ANIMATIONS] = {
    "_stand_idle.skeleton",
    "_sit_gewo_runde.skeleton",
    "_sit_gewo_spiel.skeleton",
    "_sit_idle.skeleton",
    "_sit_verl_runde.skeleton",
    "_sit_verl_spiel.skeleton",
    "_sit_buzz.skeleton",
    "_sit_melken.skeleton",
    "_stand_gewo_show.skeleton",
    "_stand_verl_show.skeleton",
    "_stand_gewo_show_loop.skeleton",
    "_stand_verl_show_loop.skeleton",
    "_stand_gewo_spiel.skeleton",
    "_stand_verl_spiel.skeleton",
    "_stand_chosen.skeleton",
    "_saegen_idle.skeleton",
    "_saegen_ansetzen.skeleton",
    "_saegen_absetzen.skeleton",
    "_saegen_neuansetzen.skeleton",
    "_saegen_1_a.skeleton",
    "_saegen_1_b.skeleton",
    "_saegen_2_a.skeleton",
    "_saegen_2_b.skeleton",
    "_saegen_3_a.skeleton",
    "_saegen_3_b.skeleton",
    "_saegen_4_a.skeleton",
    "_saegen_4_b.skeleton",
    "_saegen_5_a.skeleton",
    "_saegen_5_b.skeleton",
    "_saegen_6_a.skeleton",
    "_saegen_6_b.skeleton",
    "_stand_poempel_idle.skeleton",
    "_stand_poempel_start.skeleton",
    "_stand_poempel_loop.skeleton",
    "_stand_poempel_end.skeleton",
    "_stand_putten_idle.skeleton",
    "_stand_putten_abschlag_a.skeleton",
    "_stand_putten_abschlag_b.skeleton",
    "_curling_hocke_idle.skeleton",
    "_curling_probestoss.skeleton",
    "_curling_schwung.skeleton",
    "_curling_schwung_idle.skeleton",
    "_curling_stoss_end.skeleton",
    "_curling_stoss_loop.skeleton",
    "_curling_stoss_end_loop.skeleton",
    "_curling_stoss_start.skeleton",
};

// The letter case of the files on the disc varies between characters and slots; the names are
// used exactly as they stand.
struct PrefixRange
{
    std::uint32_t first;
    std::uint32_t last; // inclusive
    const char* prefix;
};

struct CandidatePrefix
{
    const char* prefix;
    PrefixRange exceptions[3]; // empty ranges have a null prefix
};

// Indexed by type 0..8 (the contestants and the star).
inline constexpr CandidatePrefix CANDIDATE_PREFIXES[9] = {
    {"Char_male_01", {}},
    {"Char_male_02", {}},
    {"Char_male_03", {{0, 5, "char_male_03"}, {12, 30, "char_male_03"}}},
    {"Char_male_04", {{0, 5, "char_male_04"}, {12, 30, "char_male_04"}}},
    {"Char_Female_01", {{0, 5, "Char_female_01"}, {7, 7, "Char_female_01"}}},
    {"Char_Female_02", {{7, 7, "Char_female_02"}}},
    {"Char_Female_03", {{7, 7, "Char_female_03"}}},
    {"Char_female_04", {{6, 6, "Char_Female_04"}, {8, 13, "Char_Female_04"}, {31, 45, "Char_Female_04"}}},
    {"Char_zarn", {{0, 5, "Char_zarn_char_zarn"}, {8, 9, "Char_zarn_char_zarn"}}},
};

// The star's slot 39 does not follow the prefix-and-suffix rule.
constexpr std::uint32_t ZARN_TYPE = 8;
constexpr std::uint32_t ZARN_SPECIAL_SLOT = 39;
inline constexpr const char* ZARN_SPECIAL_FILE = "Char_zarn_curling_probeschwung.skeleton";

inline constexpr const char* MODERATOR_FILES[4] = {
    "Char_moderator_idle.skeleton",
    "Char_moderator_idle.skeleton",
    "Char_moderator_talk.skeleton",
    "Char_moderator_blackjack.skeleton",
};

inline constexpr const char* ULVIG_FILES[3] = {
    "Char_Ulvig_char_ulvig_idle.skeleton",
    "Char_Ulvig_char_ulvig_talk.skeleton",
    "Char_Ulvig_char_ulvig_walk.skeleton",
};

// The content folders, in registration order, all in the resource group "Characters".
inline constexpr const char* RESOURCE_FOLDERS[NUM_CHARACTERS] = {
    "Data/Characters/Morvek",       "Data/Characters/Moderator",    "Data/Characters/Ulvig",
    "Data/Characters/CharMale01",   "Data/Characters/CharMale02",   "Data/Characters/CharMale03",
    "Data/Characters/CharMale04",   "Data/Characters/CharFemale01", "Data/Characters/CharFemale02",
    "Data/Characters/CharFemale03", "Data/Characters/CharFemale04",
};

// The folder (index into RESOURCE_FOLDERS) that holds a type's files on the sample disc; the
// game finds them through the group whatever the folder.
inline constexpr std::uint32_t FOLDER_OF_TYPE[NUM_CHARACTERS] = {3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 2};

// Voice sounds of a candidate: the prefix taken from the mesh name, i = 1, 2, 3.
inline constexpr const char* LOSE_SOUND_FORMAT = "%s_lose_%i.fsb";
inline constexpr const char* WIN_SOUND_FORMAT = "%s_win_%i.fsb";
constexpr int NUM_VOICE_SOUNDS = 3;

// The skeleton file of one slot of one type; empty for a slot the type does not have.
inline std::string AnimationFile(std::uint32_t type, std::uint32_t slot)
{
    if (type >= NUM_CHARACTERS || slot >= ROWS[type].slots)
        return std::string();
    switch (ROWS[type].characterClass)
    {
    case CLASS_MODERATOR:
        return MODERATOR_FILES[slot];
    case CLASS_ULVIG:
        return ULVIG_FILES[slot];
    default:
        break;
    }
    if (type == ZARN_TYPE && slot == ZARN_SPECIAL_SLOT)
        return ZARN_SPECIAL_FILE;
    const CandidatePrefix& prefix = CANDIDATE_PREFIXES[type];
    const char* chosen = prefix.prefix;
    for (const PrefixRange& range : prefix.exceptions)
        if (range.prefix && slot >= range.first && slot <= range.last)
            chosen = range.prefix;
    return std::string(chosen) + CANDIDATE_SUFFIXES[slot];
}

// The mesh name up to its first "."; empty when it has none.
inline std::string VoicePrefix(const std::string& meshName)
{
    const std::string::size_type dot = meshName.find('.');
    return dot == std::string::npos ? std::string() : meshName.substr(0, dot);
}

// One voice file name: `format` is LOSE_SOUND_FORMAT or WIN_SOUND_FORMAT, i from 1.
inline std::string VoiceFile(const char* format, const std::string& prefix, int i)
{
    char name[128];
    std::snprintf(name, sizeof name, format, prefix.c_str(), i);
    return name;
}
} // namespace CharacterTable
} // namespace Game
