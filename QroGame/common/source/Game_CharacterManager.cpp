/*
 * Keeps one object per character type, indexed by CharacterType, from construction until Quit. The
 * constructor builds them unloaded from CharacterTable, then Init hands out the scene manager and,
 * to contestant-like characters, the audio manager. LoadCharacter and ClearCharacter only start
 * work that ends in later frames; the action they set tells AllCandidateUpdatesComplete what to
 * wait for. An animation list change goes through UpdateAllCandidates, polling, and
 * EndUpdateAllCandidates, in that order.
 */
#include "Game_CharacterManager.h"

#include "Game_Character.h"
#include "Game_CharacterCandidate.h"
#include "Game_CharacterModerator.h"
#include "Game_CharacterTable.h"
#include "Game_CharacterUlvig.h"
#include "Game_CharacterZarn.h"

#include "Sys_Debug.h"

#include "OgreResourceGroupManager.h"

namespace Game
{
// A type is used directly as a row index into ROWS, so an enum value without a table row would
// read past the table.
static_assert(CharacterManager::MAX_CHARACTER == CharacterTable::NUM_CHARACTERS, "one table row per type");
static_assert(CharacterCandidate::MAX_CANDIDATE_ANIMATION == CharacterTable::NUM_CANDIDATE_ANIMATIONS,
              "one suffix per candidate slot");

const char* const* const CharacterManager::ms_resourceGroups = CharacterTable::RESOURCE_FOLDERS;

CharacterManager::CharacterManager()
{
    for (unsigned long type = 0; type < MAX_CHARACTER; ++type)
    {
        m_characterSaveData[type].m_active = 1;
        // InitCharacter deletes whatever the entry holds before storing the new object, so the
        // pointers must be null before the second loop starts.
        m_character[type] = nullptr;
    }
    for (unsigned long type = 0; type < MAX_CHARACTER; ++type)
        InitCharacter(type);
}

CharacterManager::~CharacterManager()
{
    // Quit nulls each pointer it deletes, so an earlier explicit Quit followed by this one deletes
    // nothing twice.
    Quit();
}

Character* CharacterManager::InitCharacter(unsigned long type)
{
    SYS_ASSERT(type < MAX_CHARACTER, "Game::CharacterManager::InitCharacter: INVALID INDEX");
    // Where the assertion lets execution go on, a bad index still ends here instead of reading
    // past ROWS.
    if (type >= MAX_CHARACTER)
        return nullptr;

    const CharacterTable::Row& row = CharacterTable::ROWS[type];
    const Character::ColorIndex color = static_cast<Character::ColorIndex>(row.color);
    Character* character = nullptr;
    switch (row.characterClass)
    {
    // Contestants and the star get their slots through the final flag 1; the moderator and the
    // sidekick take the slot count from their row.
    case CharacterTable::CLASS_CANDIDATE:
        character = new CharacterCandidate(row.displayName, row.number, color, row.mesh, 1);
        break;
    case CharacterTable::CLASS_ZARN:
        character = new CharacterZarn(row.displayName, row.number, color, row.mesh, 1);
        break;
    case CharacterTable::CLASS_MODERATOR:
        character = new CharacterModerator(row.displayName, row.mesh, row.slots);
        break;
    case CharacterTable::CLASS_ULVIG:
        character = new CharacterUlvig(row.displayName, row.mesh, row.slots);
        break;
    }
    // File number and slot number are the same, so row.slots must not exceed the number of slots
    // the constructor made.
    for (std::uint32_t slot = 0; slot < row.slots; ++slot)
        character->AddAnimation(CharacterTable::AnimationFile(type, slot), slot);
    character->SetCandidateType(static_cast<CharacterType>(type));

    // A second call for the same type destroys the earlier object, and pointers handed out by
    // GetCharacter before it are dead from then on.
    delete m_character[type];
    m_character[type] = character;
    return character;
}

void CharacterManager::Init(WeakPtr<Ogre::SceneManager> sceneManager,
                            WeakPtr<Base::AudioManager> audioManager, const std::string& locationPrefix)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (std::uint32_t i = 0; i < CharacterTable::NUM_CHARACTERS; ++i)
    {
        // The existence check lets Init run again without registering a folder twice.
        const std::string folder = locationPrefix + ms_resourceGroups[i];
        if (!groups.resourceLocationExists(folder, Character::RESOURCE_GROUP))
            groups.addResourceLocation(folder, "FileSystem", Character::RESOURCE_GROUP);
    }
    // Initialising parses the scripts found in the group's locations, so the folders have to be
    // registered first.
    groups.initialiseResourceGroup(Character::RESOURCE_GROUP);

    for (unsigned long type = 0; type < MAX_CHARACTER; ++type)
    {
        Character* character = m_character[type];
        if (!character)
            continue;
        character->SetSceneManager(sceneManager);
        // The table's class decides whether the static cast is valid, as InitCharacter chose the
        // object's class from the same row.
        const CharacterTable::Class characterClass = CharacterTable::ROWS[type].characterClass;
        if (characterClass == CharacterTable::CLASS_CANDIDATE || characterClass == CharacterTable::CLASS_ZARN)
            static_cast<CharacterCandidate*>(character)->SetAudioManager(audioManager);
    }
}

Character* CharacterManager::GetCharacter(unsigned long type) const
{
    SYS_ASSERT(type < MAX_CHARACTER, "Game::CharacterManager::GetCharacter - INVALID INDEX");
    return type < MAX_CHARACTER ? m_character[type] : nullptr;
}

Character* CharacterManager::LoadCharacter(unsigned long type)
{
    Character* character = GetCharacter(type);
    // A character that is already loaded comes back untouched, with its action unchanged.
    if (character && !character->IsLoaded())
    {
        character->BeginLoad();
        character->SetAction(Character::ACTION_CREATE);
    }
    return character;
}

void CharacterManager::ClearCharacter(Character* character)
{
    SYS_ASSERT(character, "Could not find character!");
    if (!character)
        return;
    character->BeginUnload();
    character->SetAction(Character::ACTION_DELETE);
    if (character->IsInScene())
        character->RemoveFromSceneAndDestroy();
}

void CharacterManager::ClearAllCharacter()
{
    // The test happens before the decrement, so the body sees 10 down to 0 and the unsigned
    // counter ends the loop without needing a negative value.
    for (unsigned long type = MAX_CHARACTER; type-- > 0;)
        if (m_character[type] && m_character[type]->IsLoaded())
            ClearCharacter(m_character[type]);
}

void CharacterManager::Update(float dt)
{
    for (Character* character : m_character)
        if (character && character->IsLoaded())
            character->Update(dt);
}

void CharacterManager::UpdateAllCandidates(const std::vector<unsigned long>& animations)
{
    for (unsigned long type = 0; type < MAX_CHARACTER; ++type)
    {
        Character* character = m_character[type];
        if (!character || !IsCandidateLike(type))
            continue;
        // Loading characters are included so that a list can be given straight after
        // LoadCharacter, before the load has finished.
        const Sys::AsyncObject::LoadState state = character->GetLoadState();
        if (state == Sys::AsyncObject::LS_LOADED || state == Sys::AsyncObject::LS_LOADING)
            character->UpdateCurrentAnimationList(animations);
    }
}

bool CharacterManager::AllCandidateUpdatesComplete()
{
    // The loop goes on after finding a pending character, so one call polls the remaining ones
    // too.
    bool complete = true;
    for (unsigned long type = MAX_CHARACTER; type-- > 0;)
    {
        Character* character = m_character[type];
        if (!character)
            continue;
        switch (character->GetAction())
        {
        case Character::ACTION_CREATE:
            if (character->IsLoaded())
                character->SetAction(Character::ACTION_NONE);
            else
                complete = false;
            break;
        // The delete action stays set after the unload; later calls simply find the character
        // unloaded and pass.
        case Character::ACTION_DELETE:
            if (!character->IsUnloaded())
                complete = false;
            break;
        default:
            break;
        }
    }
    if (!complete)
        return false;
    for (Character* character : m_character)
        if (character && character->IsLoaded() && !character->UpdateCurrentAnimationListComplete())
            return false;
    return true;
}

void CharacterManager::EndUpdateAllCandidates()
{
    for (unsigned long type = 0; type < MAX_CHARACTER; ++type)
    {
        Character* character = m_character[type];
        if (character && IsCandidateLike(type) && character->IsLoaded())
            character->EndUpdateCurrentAnimationList();
    }
}

void CharacterManager::Quit()
{
    // The loop variable is a reference to the array entry, so setting it to null clears the entry
    // itself.
    for (Character*& character : m_character)
    {
        if (!character)
            continue;
        if (character->IsInScene())
            character->RemoveFromSceneAndDestroy();
        if (!character->IsUnloaded())
            character->Unload();
        delete character;
        character = nullptr;
    }
}
} // namespace Game
