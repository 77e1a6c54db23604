/*
 * Checks the character manager from its fixed table of eleven characters through to asynchronous
 * loading and unloading. Requests such as a load or a clear only note an action. The work happens
 * in the frames that follow, so the tests make a request, run frames until the manager reports its
 * updates complete, and then look at the entities, skeletons and voice banks. New animations are
 * linked in a separate last call, after their files have arrived. The closing parameterised test
 * runs scripted sequences of requests and compares the settled character with a small model of the
 * last request.
 */
#include "Game_CharacterCandidate.h"
#include "Game_CharacterManager.h"
#include "Game_CharacterModerator.h"
#include "Game_CharacterTestSupport.h"
#include "Game_CharacterUlvig.h"
#include "Game_CharacterZarn.h"

#include "Base_AudioManager.h"
#include "Base_AudioResourceManager.h"
#include "Base_SoundResource.h"

#include "audio/audio_control.h"

#include "OgreEntity.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using Game::Character;
using Game::CharacterManager;
using GameTest::CharacterTest;

namespace
{
// The most derived class a row expects. ZARN is itself a kind of candidate, so a plain cast to the
// candidate class cannot tell the two apart.
enum ExpectedClass
{
    CANDIDATE,
    ZARN,
    MODERATOR,
    ULVIG
};

// One expected character. The type is both the index handed to the manager and the value the
// character reports from GetCandidate.
struct CastRow
{
    unsigned long type;
    ExpectedClass characterClass;
    const char* displayName;
    int number; // -1: none
    int color;  // -1: none
    const char* mesh;
    // Size of the character's animation table: valid slots run from 0 to slots - 1, so 0 to 45 for
    // a contestant and 0 to 3 for the moderator.
    unsigned slots;
};

// The cast as the show presents it.
const CastRow CAST[] = {
    {0, CANDIDATE, "BERND", 1, 5, "Char_male_01.mesh", 46},
    {1, CANDIDATE, "GEORG", 2, 3, "Char_male_02.mesh", 46},
    {2, CANDIDATE, "MARCUS", 3, 7, "Char_male_03.mesh", 46},
    {3, CANDIDATE, "TOM", 4, 8, "Char_male_04.mesh", 46},
    {4, CANDIDATE, "JUDITH", 5, 4, "Char_female_01.mesh", 46},
    {5, CANDIDATE, "LUISE", 6, 1, "Char_female_02.mesh", 46},
    {6, CANDIDATE, "SARAH", 7, 6, "Char_female_03.mesh", 46},
    {7, CANDIDATE, "TANJA", 8, 2, "Char_female_04.mesh", 46},
    {8, ZARN, "MORVEK", 0, 9, "Char_zarn.mesh", 46},
    {9, MODERATOR, "Moderator", -1, -1, "Char_moderator.mesh", 4},
    {10, ULVIG, "Ulvig", -1, -1, "Char_Ulvig.mesh", 3},
};

TEST_F(CharacterTest, TheElevenCharactersExistUnloadedAsTheCastTableSays)
{
    for (const CastRow& row : CAST)
    {
        SCOPED_TRACE(row.displayName);
        Character* character = mManager->GetCharacter(row.type);
        // Stops the whole test, not just this row, because everything below dereferences the
        // pointer.
        ASSERT_NE(nullptr, character);
        EXPECT_TRUE(character->IsUnloaded());
        EXPECT_EQ(row.type, static_cast<unsigned long>(character->GetCandidate()));
        EXPECT_EQ(row.displayName, character->GetDisplayName());
        EXPECT_EQ(row.mesh, character->GetMeshName());
        EXPECT_EQ(row.slots, character->GetNumAnimations());
        // A find result of 0 means the internal name begins with the display name. What follows it
        // is left open, since that part keeps names unique.
        EXPECT_EQ(0u, character->GetInternalName().find(row.displayName));
        // An empty name would mean a slot the table forgot. The exact names are checked by
        // SlotFileTest for selected slots.
        for (unsigned slot = 0; slot < row.slots; ++slot)
            EXPECT_FALSE(character->GetAnimationData(slot).animationName.empty()) << "slot " << slot;

        // Null for the hosts. The result is used twice: to check the class against the row's
        // number, and to read the fields that exist on candidates alone.
        auto* candidate = dynamic_cast<Game::CharacterCandidate*>(character);
        switch (row.characterClass)
        {
        case CANDIDATE:
            // Rules out the derived class here; that the character is a candidate at all follows
            // from the check after the switch.
            EXPECT_EQ(nullptr, dynamic_cast<Game::CharacterZarn*>(character));
            break;
        case ZARN:
            EXPECT_NE(nullptr, dynamic_cast<Game::CharacterZarn*>(character));
            break;
        case MODERATOR:
            EXPECT_NE(nullptr, dynamic_cast<Game::CharacterModerator*>(character));
            break;
        case ULVIG:
            EXPECT_NE(nullptr, dynamic_cast<Game::CharacterUlvig*>(character));
            break;
        }
        // Works in both directions: a numbered row must be a candidate and an unnumbered one must
        // not be. MORVEK has number 0, which still counts as numbered, while Ulvig has -1 and must
        // give a null cast.
        ASSERT_EQ(row.number >= 0, candidate != nullptr);
        if (candidate)
        {
            EXPECT_EQ(row.number, candidate->GetNumber());
            EXPECT_EQ(row.color, candidate->GetColor());
        }
    }
    // Entity names are unique even between managers.
    CharacterManager other;
    // Both characters are type 0 and share the display name BERND, so the difference has to come
    // from the rest of the name. Entities are registered in the scene under this name, and Ogre
    // refuses a second entity with the same one.
    EXPECT_NE(other.GetCharacter(0)->GetInternalName(), mManager->GetCharacter(0)->GetInternalName());
}

// One expected file name, for one animation slot of one character type.
struct SlotFile
{
    unsigned long type;
    unsigned slot;
    const char* file;
};

// Gives each table entry its own test with a fresh fixture, so one wrong name does not hide the
// others.
class SlotFileTest : public CharacterTest, public ::testing::WithParamInterface<SlotFile>
{
};

TEST_P(SlotFileTest, NamesTheFileExactly)
{
    const SlotFile& c = GetParam();
    // The comparison is case-sensitive, and that matters: type 2 uses "char_male_03" in slot 5 but
    // "Char_male_03" in slot 6.
    EXPECT_EQ(c.file, mManager->GetCharacter(c.type)->GetAnimationData(c.slot).animationName);
}

// The prefix rule, each exception at its edges, and the files that follow no rule.
INSTANTIATE_TEST_SUITE_P(CharacterTable, SlotFileTest,
                         ::testing::Values(SlotFile{0, 0, "Char_male_01_stand_idle.skeleton"},
                                           SlotFile{1, 45, "Char_male_02_curling_stoss_start.skeleton"},
                                           SlotFile{2, 5, "char_male_03_sit_verl_spiel.skeleton"},
                                           SlotFile{2, 6, "Char_male_03_sit_buzz.skeleton"},
                                           SlotFile{2, 11, "Char_male_03_stand_verl_show_loop.skeleton"},
                                           SlotFile{2, 12, "char_male_03_stand_gewo_spiel.skeleton"},
                                           SlotFile{3, 30, "char_male_04_saegen_6_b.skeleton"},
                                           SlotFile{3, 31, "Char_male_04_stand_poempel_idle.skeleton"},
                                           SlotFile{4, 5, "Char_female_01_sit_verl_spiel.skeleton"},
                                           SlotFile{4, 6, "Char_Female_01_sit_buzz.skeleton"},
                                           SlotFile{4, 7, "Char_female_01_sit_melken.skeleton"},
                                           SlotFile{5, 6, "Char_Female_02_sit_buzz.skeleton"},
                                           SlotFile{5, 7, "Char_female_02_sit_melken.skeleton"},
                                           SlotFile{6, 7, "Char_female_03_sit_melken.skeleton"},
                                           SlotFile{6, 8, "Char_Female_03_stand_gewo_show.skeleton"},
                                           SlotFile{7, 5, "Char_female_04_sit_verl_spiel.skeleton"},
                                           SlotFile{7, 6, "Char_Female_04_sit_buzz.skeleton"},
                                           SlotFile{7, 7, "Char_female_04_sit_melken.skeleton"},
                                           SlotFile{7, 13, "Char_Female_04_stand_verl_spiel.skeleton"},
                                           SlotFile{7, 14, "Char_female_04_stand_chosen.skeleton"},
                                           SlotFile{7, 31, "Char_Female_04_stand_poempel_idle.skeleton"},
                                           SlotFile{8, 5, "Char_zarn_char_zarn_sit_verl_spiel.skeleton"},
                                           SlotFile{8, 7, "Char_zarn_sit_melken.skeleton"},
                                           SlotFile{8, 9, "Char_zarn_char_zarn_stand_verl_show.skeleton"},
                                           SlotFile{8, 10, "Char_zarn_stand_gewo_show_loop.skeleton"},
                                           SlotFile{8, 38, "Char_zarn_curling_hocke_idle.skeleton"},
                                           SlotFile{8, 39, "Char_zarn_curling_probeschwung.skeleton"},
                                           SlotFile{9, 0, "Char_moderator_idle.skeleton"},
                                           SlotFile{9, 1, "Char_moderator_idle.skeleton"},
                                           SlotFile{9, 2, "Char_moderator_talk.skeleton"},
                                           SlotFile{9, 3, "Char_moderator_blackjack.skeleton"},
                                           SlotFile{10, 0, "Char_Ulvig_char_ulvig_idle.skeleton"},
                                           SlotFile{10, 1, "Char_Ulvig_char_ulvig_talk.skeleton"},
                                           SlotFile{10, 2, "Char_Ulvig_char_ulvig_walk.skeleton"}));

TEST_F(CharacterTest, VoiceFilesAreNamedAfterTheMesh)
{
    // The static cast relies on types 0 to 8 being candidates, which the cast table test proves
    // with a dynamic cast.
    auto* bernd = static_cast<Game::CharacterCandidate*>(mManager->GetCharacter(0));
    // The name is the mesh name up to its dot, then the outcome and the number:
    // "Char_male_01.mesh" with 1 gives "Char_male_01_lose_1.fsb".
    EXPECT_EQ("Char_male_01_lose_1.fsb", bernd->GetLostSoundName(1));
    EXPECT_EQ("Char_male_01_win_3.fsb", bernd->GetWonSoundName(3));
    auto* morvek = static_cast<Game::CharacterCandidate*>(mManager->GetCharacter(8));
    EXPECT_EQ("Char_zarn_win_2.fsb", morvek->GetWonSoundName(2));

    // With no dot in the mesh name the prefix is empty, not the whole name, so the voice file
    // begins with the underscore.
    Game::CharacterCandidate nameless("X", 1, Character::CHARACTER_COLOR_GREEN, "nodot", 1);
    EXPECT_EQ("", nameless.GetPrefix());
    EXPECT_EQ("_lose_1.fsb", nameless.GetLostSoundName(1));
    EXPECT_EQ(46u, nameless.GetNumAnimations());
    // The prefix ends at the first dot, not the last: "a.b.mesh" gives "a" and not "a.b". The last
    // constructor argument is 0 here and 1 above, and the slot counts are 0 and 46.
    Game::CharacterCandidate twoDots("Y", 2, Character::CHARACTER_COLOR_GREEN, "a.b.mesh", 0);
    EXPECT_EQ("a", twoDots.GetPrefix());
    EXPECT_EQ(0u, twoDots.GetNumAnimations());
}

TEST_F(CharacterTest, SaveDataStartsActiveAndKeepsChanges)
{
    // Points at an array with one entry per character type, indexed by that type.
    CharacterManager::CharacterSaveData* saveData = mManager->GetCharacterSaveData();
    for (int type = 0; type < CharacterManager::MAX_CHARACTER; ++type)
        EXPECT_EQ(1, saveData[type].m_active) << type;
    // Written through the pointer and read back through a second call, which shows that the
    // manager hands out its own storage and not a copy.
    saveData[3].m_active = 0;
    EXPECT_EQ(0, mManager->GetCharacterSaveData()[3].m_active);
}

TEST_F(CharacterTest, ContentFoldersAreRegisteredInOrderInTheCharactersGroup)
{
    // The order is that of ms_resourceGroups and differs from the character types: Morvek is
    // folder 0 here but type 8, and CharMale01 is folder 3 but type 0.
    const char* const expected[] = {
        "Data/Characters/Morvek",       "Data/Characters/Moderator",    "Data/Characters/Ulvig",
        "Data/Characters/CharMale01",   "Data/Characters/CharMale02",   "Data/Characters/CharMale03",
        "Data/Characters/CharMale04",   "Data/Characters/CharFemale01", "Data/Characters/CharFemale02",
        "Data/Characters/CharFemale03", "Data/Characters/CharFemale04"};
    const Ogre::ResourceGroupManager::LocationList& locations =
        Ogre::ResourceGroupManager::getSingleton().getResourceLocationList("Characters");
    // Must hold before the loop, which advances the list's iterator eleven times and would run
    // past the end of a shorter list.
    ASSERT_EQ(11u, locations.size());
    auto location = locations.begin();
    for (int i = 0; i < 11; ++i, ++location)
    {
        EXPECT_STREQ(expected[i], CharacterManager::ms_resourceGroups[i]);
        // The archive's name is the full path, made from the root that Init received plus the
        // folder.
        EXPECT_EQ(GameTest::Disc::Root() + "/" + expected[i], location->archive->getName());
    }
    // A second Init registers nothing twice.
    mManager->Init(OgreWiiTest::SceneManager(), nullptr, GameTest::Disc::Root() + "/");
    // Still 11, not 22. Other tests depend on this when they call Init again to pass in an audio
    // manager.
    EXPECT_EQ(11u, Ogre::ResourceGroupManager::getSingleton().getResourceLocationList("Characters").size());
}

TEST_F(CharacterTest, InvalidTypesAreReportedAndAnswerNull)
{
    Sys::DebugControl::ScopedOutputCapture quiet;
    // Collects the reports so that the test can count them and read their text.
    Sys::DebugControl::ScopedAssertionRecorder assertions;
    // MAX_CHARACTER is the first index past the end, so this catches an off-by-one in the range
    // check.
    EXPECT_EQ(nullptr, mManager->GetCharacter(CharacterManager::MAX_CHARACTER));
    EXPECT_EQ(nullptr, mManager->LoadCharacter(12));
    EXPECT_EQ(nullptr, mManager->InitCharacter(11));
    mManager->ClearCharacter(nullptr);
    // The null answers above are required either way; the report texts can be compared only where
    // reports are enabled.
    if (Sys::DebugControl::kReportsEnabled)
    {
        // One report for each of the four calls, in call order, so LoadCharacter with a bad index
        // must not report twice. The assertion also guards the indexing below.
        ASSERT_EQ(4u, assertions.Count());
        EXPECT_EQ("Game::CharacterManager::GetCharacter - INVALID INDEX", assertions.Reports()[0].message);
        EXPECT_EQ("Game::CharacterManager::InitCharacter: INVALID INDEX", assertions.Reports()[2].message);
        EXPECT_EQ("Could not find character!", assertions.Reports()[3].message);
    }
}

TEST_F(CharacterTest, ManagerLoadsAndUnloadsAllEleven)
{
    for (unsigned long type = 0; type < CharacterManager::MAX_CHARACTER; ++type)
    {
        // Loading returns the same object GetCharacter gives. The objects exist throughout, and
        // loading just fills them.
        EXPECT_EQ(mManager->GetCharacter(type), mManager->LoadCharacter(type));
        EXPECT_EQ(Character::ACTION_CREATE, mManager->GetCharacter(type)->GetAction());
    }
    EXPECT_FALSE(mManager->AllCandidateUpdatesComplete()); // nothing served yet
    // Runs frames until the pending creations are done. The test stops if that never happens,
    // since the entities are read next.
    ASSERT_TRUE(FramesUntil([&] { return mManager->AllCandidateUpdatesComplete(); }));

    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    for (unsigned long type = 0; type < CharacterManager::MAX_CHARACTER; ++type)
    {
        Character* character = mManager->GetCharacter(type);
        SCOPED_TRACE(character->GetDisplayName());
        EXPECT_TRUE(character->IsLoaded());
        EXPECT_EQ(Character::ACTION_NONE, character->GetAction());
        ASSERT_NE(nullptr, character->GetEntity());
        EXPECT_TRUE(scene->hasEntity(character->GetInternalName()));
        // The mesh resource is found under the table's file name, in the same group that holds the
        // content folders.
        EXPECT_EQ(character->GetMeshName(), character->GetMesh()->getName());
        EXPECT_EQ("Characters", character->GetMesh()->getGroup());
    }
    // Loading a loaded character changes nothing.
    EXPECT_EQ(mManager->GetCharacter(4), mManager->LoadCharacter(4));
    // A CREATE here would mean that a repeated request had started the load over.
    EXPECT_EQ(Character::ACTION_NONE, mManager->GetCharacter(4)->GetAction());

    // Puts one character into the scene first, so that clearing also has to deal with a node that
    // is in use.
    mManager->GetCharacter(9)->CreateAndAttachToScene(scene->getRootSceneNode());
    mManager->ClearAllCharacter();
    // Checked before the next frame: the clear removes the scene node at once, while deleting the
    // rest takes further frames.
    EXPECT_FALSE(mManager->GetCharacter(9)->IsInScene());
    EXPECT_FALSE(scene->hasSceneNode(mManager->GetCharacter(9)->GetInternalName()));
    EXPECT_FALSE(mManager->AllCandidateUpdatesComplete());
    ASSERT_TRUE(FramesUntil([&] { return mManager->AllCandidateUpdatesComplete(); }));
    for (unsigned long type = 0; type < CharacterManager::MAX_CHARACTER; ++type)
    {
        Character* character = mManager->GetCharacter(type);
        EXPECT_TRUE(character->IsUnloaded());
        // Because the action stays at DELETE, it cannot tell a running delete from a finished one;
        // IsUnloaded can.
        EXPECT_EQ(Character::ACTION_DELETE, character->GetAction()); // a finished delete keeps it
        EXPECT_EQ(nullptr, character->GetEntity());
        EXPECT_FALSE(scene->hasEntity(character->GetInternalName()));
        // The mesh's own skeleton, apart from the animation files: "Char_zarn.mesh" becomes
        // "Char_zarn.skeleton".
        EXPECT_FALSE(SkeletonLoaded(character->GetMeshName().substr(0, character->GetMeshName().find('.')) +
                                    ".skeleton"));
    }
}

TEST_F(CharacterTest, CandidateUpdatesLeaveTheHostsAlone)
{
    // Two contestants, 0 and 8, and the two hosts, 9 and 10. Type 8 is included because its class
    // differs from that of the other contestants.
    for (unsigned long type : {0ul, 8ul, 9ul, 10ul})
        mManager->LoadCharacter(type);
    // The named slot is 14, the one checked below.
    mManager->UpdateAllCandidates({0, Game::CharacterCandidate::ANIMATION_STAND_CHOSEN});
    ASSERT_TRUE(FramesUntil([&] { return mManager->AllCandidateUpdatesComplete(); }));
    // Comes after the wait because it links the files that the frames have loaded; before this
    // call the new slots have no animation.
    mManager->EndUpdateAllCandidates();

    for (unsigned long type : {0ul, 8ul})
    {
        Character* character = mManager->GetCharacter(type);
        EXPECT_NE(nullptr, character->GetAnimationData(0).animation) << type;
        EXPECT_NE(nullptr, character->GetAnimationData(14).animation) << type;
        // Slot 1 was not in the list, so it must stay unlinked.
        EXPECT_EQ(nullptr, character->GetAnimationData(1).animation) << type;
        // The entity's animation state carries the file name without its extension, so the text is
        // cut at the dot before the lookup.
        EXPECT_TRUE(
            character->GetEntity()->hasAnimationState(character->GetAnimationData(14).animationName.substr(
                0, character->GetAnimationData(14).animationName.find('.'))));
    }
    // The hosts are loaded too, yet the candidates' list must not reach them, even though slot 0
    // exists in their tables.
    for (unsigned long type : {9ul, 10ul})
        for (unsigned slot = 0; slot < mManager->GetCharacter(type)->GetNumAnimations(); ++slot)
            EXPECT_EQ(nullptr, mManager->GetCharacter(type)->GetAnimationData(slot).animation) << type;
    // Characters that were never requested are not touched either.
    EXPECT_TRUE(mManager->GetCharacter(1)->IsUnloaded());
    EXPECT_FALSE(SkeletonLoaded("Char_male_02_stand_idle.skeleton"));
}

TEST_F(CharacterTest, UpdatesAreIncompleteWhileACharacterLoadsItsAnimations)
{
    // Starts from a character whose slot 0 is already in place, so slot 3 is the new file in the
    // update.
    LoadWith(5, {0});
    mManager->UpdateAllCandidates({0, 3});
    EXPECT_FALSE(mManager->AllCandidateUpdatesComplete());
    Frame();
    EXPECT_TRUE(mManager->AllCandidateUpdatesComplete());
    // Complete means loaded, not linked: slot 3 remains null until the end call, so a caller must
    // make both calls in this order.
    EXPECT_EQ(nullptr, mManager->GetCharacter(5)->GetAnimationData(3).animation);
    mManager->EndUpdateAllCandidates();
    EXPECT_NE(nullptr, mManager->GetCharacter(5)->GetAnimationData(3).animation);
}

TEST_F(CharacterTest, UpdateAdvancesOnlyLoadedCharacters)
{
    Character* tom = LoadWith(3, {0});
    tom->SetCurrentAnimation(0, 0.0f, 1, 0, 0.0f, 0);
    mManager->LoadCharacter(4); // still loading
    // One step of a quarter second moves the loaded character's animation from 0 to 0.25. The same
    // call must cope with character 4, for which no frame has run since its load request.
    mManager->Update(0.25f);
    EXPECT_FLOAT_EQ(0.25f, tom->AnimationGetTimePos());
    EXPECT_EQ(nullptr, mManager->GetCharacter(4)->GetAnimationBlender().GetSource());
}
} // namespace

namespace
{
// A running audio manager for the contestants' voices, quit at the end.
struct Voices
{
    // The body runs after the members are built, so the memory block already has its full size
    // when Init takes its address.
    Voices()
    {
        AudioControlReset();
        resources.reset(new Base::AudioResourceManager(&audio));
        audio.Init(32000, 32, 1, block.data(), static_cast<int>(block.size()));
    }
    // The teardown order is explicit. Left to the members, the block would be destroyed first,
    // then the resources, then the audio manager; here the audio manager quits and the resources
    // go while the block still exists.
    ~Voices()
    {
        audio.StopAll();
        audio.Quit();
        resources->unloadAll();
        resources.reset();
        AudioControlReset();
    }
    Base::AudioManager audio;
    std::unique_ptr<Base::AudioResourceManager> resources;
    // Two megabytes that the audio manager works in, so it must stay alive and keep its size until
    // Quit.
    std::vector<unsigned char> block = std::vector<unsigned char>(2 * 1024 * 1024);
};

TEST_F(CharacterTest, ContestantsLoadTheirVoicesAndDropThemWithTheCharacter)
{
    Sys::DebugControl::ScopedOutputCapture quiet; // the kit's load and free traces
    Voices voices;
    // Calls Init again to hand in a running audio manager.
    mManager->Init(OgreWiiTest::SceneManager(), &voices.audio, GameTest::Disc::Root() + "/");
    auto* judith = static_cast<Game::CharacterCandidate*>(mManager->LoadCharacter(4));
    // Requested in the same frame as the character itself, so voices and model load side by side.
    judith->LoadSounds();
    EXPECT_FALSE(judith->SoundsLoaded());
    // Waits for both conditions, because the voices and the character's own update finish
    // independently.
    ASSERT_TRUE(
        FramesUntil([&] { return judith->SoundsLoaded() && mManager->AllCandidateUpdatesComplete(); }));

    // Voice numbers start at 1: three for losing and three for winning, six banks in all.
    for (int i = 1; i <= 3; ++i)
    {
        for (const std::string& name : {judith->GetLostSoundName(i), judith->GetWonSoundName(i)})
        {
            Ogre::ResourcePtr bank = voices.resources->getResourceByName(name, "Characters");
            // Must hold before the bank is dereferenced and cast below.
            ASSERT_TRUE(bank) << name;
            EXPECT_TRUE(bank->isLoaded()) << name;
            EXPECT_EQ(Base::AudioManager::ST_SPEECH, static_cast<Base::SoundResource*>(bank.get())->GetType())
                << name;
        }
    }
    int handle = judith->GetWonSound().Play();
    // -1 is the handle for a sound that did not start.
    EXPECT_NE(-1, handle);
    judith->GetWonSound().Stop(&handle);
    EXPECT_EQ("Char_female_01_lose_2.fsb", judith->GetLostSoundName(2));

    mManager->ClearCharacter(judith);
    ASSERT_TRUE(FramesUntil([&] { return judith->IsUnloaded(); }));
    EXPECT_TRUE(judith->SoundsUnloaded());
    // The bank is still known to the resource manager after the character is gone, but its data is
    // unloaded.
    EXPECT_FALSE(voices.resources->getResourceByName(judith->GetWonSoundName(1), "Characters")->isLoaded());
}
} // namespace

namespace
{
// One step of a contestant's life, taken between frames.
struct LifeStep
{
    enum Kind
    {
        LOAD,   // LoadCharacter and UpdateCurrentAnimationList(list)
        UPDATE, // UpdateAllCandidates(list)
        SOUNDS, // LoadSounds
        CLEAR,  // ClearCharacter
        FRAMES  // `frames` frames
    };
    // Decides which other field counts: the list for LOAD and UPDATE, the frame count for FRAMES.
    // The rest stay empty or 0.
    Kind kind;
    std::vector<unsigned long> list;
    int frames;
};

LifeStep Load(std::vector<unsigned long> list)
{
    return {LifeStep::LOAD, std::move(list), 0};
}
LifeStep Update(std::vector<unsigned long> list)
{
    return {LifeStep::UPDATE, std::move(list), 0};
}
const LifeStep Sounds = {LifeStep::SOUNDS, {}, 0};
const LifeStep Clear = {LifeStep::CLEAR, {}, 0};
LifeStep Frames(int n)
{
    return {LifeStep::FRAMES, {}, n};
}

struct LifeCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<LifeStep> steps;
};

class CharacterLifeTest : public CharacterTest, public ::testing::WithParamInterface<LifeCase>
{
};

// Whatever happened in between, once the updates settle the character is loaded exactly when its
// last request was a load, and its linked slots are the current list.
TEST_P(CharacterLifeTest, SettlesOnTheLastRequest)
{
    Sys::DebugControl::ScopedOutputCapture quiet;
    Voices voices;
    mManager->Init(OgreWiiTest::SceneManager(), &voices.audio, GameTest::Disc::Root() + "/");
    // Fetched without loading, so each script starts from an unloaded character.
    auto* judith = static_cast<Game::CharacterCandidate*>(mManager->GetCharacter(4));

    // These three variables are the model: they follow the requests alone, knowing nothing of what
    // the character has finished.
    bool wanted = false;
    bool sounds = false;
    std::vector<unsigned long> list;
    for (const LifeStep& step : GetParam().steps)
    {
        switch (step.kind)
        {
        case LifeStep::LOAD:
            mManager->LoadCharacter(4);
            // The list follows each load at once, so a reload after a clear does not fall back on
            // the slots of its earlier life.
            judith->UpdateCurrentAnimationList(step.list);
            wanted = true;
            list = step.list;
            break;
        case LifeStep::UPDATE:
            mManager->UpdateAllCandidates(step.list);
            // Recorded even after a clear. In UpdateWhileUnloading the list ends as {3}, but the
            // character is not wanted, so no slot may be linked.
            list = step.list;
            break;
        case LifeStep::SOUNDS:
            judith->LoadSounds();
            sounds = true;
            break;
        case LifeStep::CLEAR:
            mManager->ClearCharacter(judith);
            wanted = false;
            // A clear drops the voices as well, so a later load has none until LoadSounds is
            // called again.
            sounds = false;
            break;
        case LifeStep::FRAMES:
            for (int i = 0; i < step.frames; ++i)
                Frame();
            break;
        }
    }
    ASSERT_TRUE(FramesUntil([&] { return mManager->AllCandidateUpdatesComplete(); })) << "never settles";
    // Links the slots of the last list; without it the checks below would find new slots still
    // null.
    mManager->EndUpdateAllCandidates();

    EXPECT_EQ(wanted, judith->IsLoaded());
    // Checked along with IsLoaded so that a character stuck halfway, neither loaded nor unloaded,
    // fails.
    EXPECT_EQ(!wanted, judith->IsUnloaded());
    if (wanted && sounds)
    {
        // The voices may need more frames than the character's own updates, so they get a wait of
        // their own.
        EXPECT_TRUE(FramesUntil([&] { return judith->SoundsLoaded(); }));
    }
    if (!wanted)
    {
        EXPECT_TRUE(judith->SoundsUnloaded());
    }
    std::size_t linked = 0;
    for (unsigned long slot = 0; slot < judith->GetNumAnimations(); ++slot)
    {
        // A slot counts if the character is wanted and the last list names it. After Load({0, 3})
        // and Clear the answer is false for every slot.
        const bool listed = wanted && std::find(list.begin(), list.end(), slot) != list.end();
        const Game::CharacterAnimationData& data = judith->GetAnimationData(slot);
        EXPECT_EQ(listed, data.animation != nullptr) << "slot " << slot;
        // A loaded character keeps skeleton files it unlinked until it unloads; unloaded, none stays.
        if (listed || !wanted)
        {
            EXPECT_EQ(listed, SkeletonLoaded(data.animationName)) << "slot " << slot;
        }
        // Counts slots and not list entries, so a slot listed twice would still add one.
        linked += listed ? 1 : 0;
    }
    if (wanted)
    {
        ASSERT_TRUE(judith->GetSkeleton());
        // Catches links the slot table does not show, such as one left from an earlier list or
        // made twice. TwoUpdatesThenClearAndReload ends with {0, 2}, so exactly 2 sources must
        // remain.
        EXPECT_EQ(linked, judith->GetSkeleton()->getLinkedSkeletonAnimationSources().size());
    }
    // The manager belongs to the fixture and would otherwise outlive the local audio manager,
    // which is destroyed when this function returns.
    mManager.reset(); // its voices quit while their audio manager still runs
}

// Each script places a clear, update or reload at a different point of unfinished work. In
// ReloadedAFrameLaterWithAnOverlap, slots 3 and 4 are requested, cleared, and a frame later {4, 5}
// is loaded. The result must be slots 4 and 5 linked, with 0 and 3 empty, although slot 4 belongs
// to both the dropped and the new request.
const LifeCase LIVES[] = {
    {"LoadOnly", {Load({0, 3}), Frames(2)}},
    {"LoadThenClear", {Load({0, 3}), Frames(2), Clear, Frames(2)}},
    {"ClearedWhileLoading", {Load({0, 3}), Clear, Frames(2)}},
    {"ClearedWhileLoadingThenLoadedAgain", {Load({0, 3}), Clear, Load({1}), Frames(3)}},
    {"ClearedInTheFrameTheVoicesStart", {Load({0}), Frames(2), Sounds, Clear, Frames(3)}},
    {"VoicesClearedThenLoadedAgain", {Load({0}), Frames(2), Sounds, Clear, Frames(3), Load({0}), Sounds}},
    {"VoicesClearedAFrameLater", {Load({0}), Frames(2), Sounds, Frames(1), Clear, Frames(3)}},
    {"ClearedDuringAListUpdate", {Load({0}), Frames(2), Update({3, 4}), Clear, Frames(3)}},
    {"ClearedDuringAListUpdateThenReloaded",
     {Load({0}), Frames(2), Update({3, 4}), Clear, Frames(3), Load({0}), Frames(2)}},
    {"ClearedDuringAListUpdateReloadedAtOnce", {Load({0}), Frames(2), Update({3, 4}), Clear, Load({0})}},
    {"ReloadedAtOnceWithTheSameList", {Load({0}), Frames(2), Update({3, 4}), Clear, Load({3, 4})}},
    {"ReloadedAFrameLaterWithAnOverlap",
     {Load({0}), Frames(2), Update({3, 4}), Clear, Frames(1), Load({4, 5}), Frames(1)}},
    {"TwoUpdatesThenClearAndReload",
     {Load({0}), Frames(1), Update({1, 2}), Update({2, 3}), Frames(1), Clear, Frames(1), Load({0, 2})}},
    {"UpdateWhileUnloading", {Load({0}), Frames(2), Clear, Update({3}), Frames(2)}},
};

// The last argument names each test after its script, so a failure shows the sequence and not an
// index.
INSTANTIATE_TEST_SUITE_P(Character, CharacterLifeTest, ::testing::ValuesIn(LIVES),
                         [](const ::testing::TestParamInfo<LifeCase>& info) { return info.param.name; });
} // namespace
