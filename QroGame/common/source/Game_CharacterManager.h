// Creates the game's eleven characters once, from the fixed table, and keeps them to the end of
// the run: eight contestants, the star, the quiz master and the star's sidekick. Loads and
// unloads them on request, updates them every frame and applies one animation list to all
// contestant-like characters at once. Main thread only.
#pragma once

#include "Sys_WeakPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ogre
{
class SceneManager;
}

namespace Base
{
class AudioManager;
}

namespace Game
{
class Character;

class CharacterManager
{
public:
    // Also the index of a character everywhere.
    enum CharacterType
    {
        CHARACTER_MALE_CANDIDATE1 = 0,
        CHARACTER_MALE_CANDIDATE2 = 1,
        CHARACTER_MALE_CANDIDATE3 = 2,
        CHARACTER_MALE_CANDIDATE4 = 3,
        CHARACTER_FEMALE_CANDIDATE1 = 4,
        CHARACTER_FEMALE_CANDIDATE2 = 5,
        CHARACTER_FEMALE_CANDIDATE3 = 6,
        CHARACTER_FEMALE_CANDIDATE4 = 7,
        CHARACTER_ZARN = 8,
        CHARACTER_MODERATOR = 9,
        CHARACTER_ULVIG = 10,
        MAX_CHARACTER = 11
    };

    // Read and changed by the character selection screens.
    struct CharacterSaveData
    {
        int m_active;
    };

    // The content folders, in registration order, all in the group Character::RESOURCE_GROUP.
    static const char* const* const ms_resourceGroups;

    // Sets the active flags and creates the eleven characters, unloaded.
    CharacterManager();
    // Quit.
    virtual ~CharacterManager();

    CharacterManager(const CharacterManager&) = delete;
    CharacterManager& operator=(const CharacterManager&) = delete;

    // Creates the character of one table row with its animation files and stores it.
    Character* InitCharacter(unsigned long type);

    // Second start-up stage: registers the content folders in the group "Characters" on the
    // calling thread and initialises the group. The scene manager receives the entities and the
    // audio manager plays the candidates' voices; the game core passes its own.
    // `locationPrefix` goes before every folder name: empty where the disc file system resolves
    // them, the disc folder (with a final "/") otherwise.
    void Init(WeakPtr<Ogre::SceneManager> sceneManager, WeakPtr<Base::AudioManager> audioManager,
              const std::string& locationPrefix = std::string());

    Character* GetCharacter(unsigned long type) const;
    // Starts the load of an unloaded character (action ACTION_CREATE); returns it.
    Character* LoadCharacter(unsigned long type);
    // Starts the unload (action ACTION_DELETE) and takes the character out of its scene.
    void ClearCharacter(Character* character);
    // ClearCharacter for every loaded character, from the last type down.
    void ClearAllCharacter();
    // Frame time in seconds: updates every loaded character (the query advances loading ones).
    void Update(float dt);

    // Applies the animation list to every loaded or loading character except the moderator and
    // the sidekick. Poll AllCandidateUpdatesComplete once a frame, then EndUpdateAllCandidates.
    void UpdateAllCandidates(const std::vector<unsigned long>& animations);
    // True when no creation, deletion or animation-list update is pending; a finished creation
    // clears the character's action.
    bool AllCandidateUpdatesComplete();
    void EndUpdateAllCandidates();

    CharacterSaveData* GetCharacterSaveData() { return m_characterSaveData; }

    // For every character: out of its scene, unloaded (blocking), deleted.
    void Quit();

private:
    static bool IsCandidateLike(unsigned long type)
    {
        return type != CHARACTER_MODERATOR && type != CHARACTER_ULVIG;
    }

    Character* m_character[MAX_CHARACTER];
    CharacterSaveData m_characterSaveData[MAX_CHARACTER];
};
} // namespace Game
