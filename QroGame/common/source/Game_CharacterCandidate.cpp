/*
 * Extends a character with sets of won and lost voice sounds, whose file names come from a prefix
 * looked up by mesh name. Loading and unloading only start the work; the matching queries poll
 * every sound and must be repeated until they return true. Unloading covers the base character and
 * the sounds together, and counts as finished only when both are.
 */
#include "Game_CharacterCandidate.h"

#include "Game_CharacterTable.h"

#include "os/os.h"

namespace Game
{
CharacterCandidate::CharacterCandidate(const std::string& displayName, std::uint8_t number, ColorIndex color,
                                       const std::string& meshName, int createSlots)
    : Character(displayName, meshName), m_number(number), m_defaultColor(color),
      m_prefix(CharacterTable::VoicePrefix(meshName))
{
    if (createSlots)
        InitAnimationList(MAX_CANDIDATE_ANIMATION);
}

CharacterCandidate::~CharacterCandidate()
{
    // Here, while the candidate's own hooks still run: the sounds must be unloaded before they go.
    if (!IsUnloaded())
        Unload();
    // Unload only starts quitting the sounds, so those still not unloaded are quit again here,
    // with 1 instead of 0.
    for (int i = 0; i < NUM_VOICE_SOUNDS; ++i)
    {
        if (!m_sfxLost[i].IsUnloaded())
            m_sfxLost[i].Quit(1);
        if (!m_sfxWon[i].IsUnloaded())
            m_sfxWon[i].Quit(1);
    }
}

std::string CharacterCandidate::GetLostSoundName(int i) const
{
    return CharacterTable::VoiceFile(CharacterTable::LOSE_SOUND_FORMAT, m_prefix, i);
}

std::string CharacterCandidate::GetWonSoundName(int i) const
{
    return CharacterTable::VoiceFile(CharacterTable::WIN_SOUND_FORMAT, m_prefix, i);
}

void CharacterCandidate::LoadSounds()
{
    // Arrays count from 0 but voice files from 1, so m_sfxLost[0] takes the name built with 1.
    for (int i = 0; i < NUM_VOICE_SOUNDS; ++i)
        m_sfxLost[i].Init(m_audioManager, Base::AudioManager::ST_SPEECH, GetLostSoundName(i + 1),
                          RESOURCE_GROUP, 0);
    for (int i = 0; i < NUM_VOICE_SOUNDS; ++i)
        m_sfxWon[i].Init(m_audioManager, Base::AudioManager::ST_SPEECH, GetWonSoundName(i + 1),
                         RESOURCE_GROUP, 0);
}

bool CharacterCandidate::SoundsLoaded()
{
    bool loaded = true;
    for (int i = 0; i < NUM_VOICE_SOUNDS; ++i)
    {
        // Every sound is polled, so all advance.
        loaded = m_sfxLost[i].IsLoaded() && loaded;
        loaded = m_sfxWon[i].IsLoaded() && loaded;
    }
    return loaded;
}

void CharacterCandidate::UnloadSounds()
{
    // Sounds still loading are quit too: they unload once their load is done.
    for (int i = 0; i < NUM_VOICE_SOUNDS; ++i)
    {
        if (!m_sfxLost[i].IsUnloaded())
            m_sfxLost[i].Quit(0);
        if (!m_sfxWon[i].IsUnloaded())
            m_sfxWon[i].Quit(0);
    }
}

bool CharacterCandidate::SoundsUnloaded()
{
    bool unloaded = true;
    for (int i = 0; i < NUM_VOICE_SOUNDS; ++i)
    {
        // The query stands left of && so that it runs even after an earlier sound has reported
        // false.
        unloaded = m_sfxLost[i].IsUnloaded() && unloaded;
        unloaded = m_sfxWon[i].IsUnloaded() && unloaded;
    }
    return unloaded;
}

Base::Sound& CharacterCandidate::GetLostSound()
{
    // The remainder keeps the index inside the array. Picks are independent, so the same line can
    // come twice in a row, and whether it is loaded is not checked here.
    return m_sfxLost[OSRand() % NUM_VOICE_SOUNDS];
}

Base::Sound& CharacterCandidate::GetWonSound()
{
    return m_sfxWon[OSRand() % NUM_VOICE_SOUNDS];
}

void CharacterCandidate::BeginUnloadImpl()
{
    Character::BeginUnloadImpl();
    UnloadSounds();
}

void CharacterCandidate::EndUnloadImpl()
{
    Character::EndUnloadImpl();
}

bool CharacterCandidate::IsUnloadedImpl()
{
    // Polled into a local first: written directly after &&, the base character would not be polled
    // while a sound was still unloading.
    const bool character = Character::IsUnloadedImpl();
    return SoundsUnloaded() && character;
}
} // namespace Game
