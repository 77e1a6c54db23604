/*
 * Runs the character selection: it loads the unlocked characters one after another while the
 * camera visits them, lets the players choose by pointer, moves the camera away and cleans up. The
 * slot index ties the data together: characters, spotlights, saved colours, boxes, close-up
 * cameras and both masks use it, and ms_characterLoadOrder turns a slot into a character type.
 * Init has to come before Update, which drives the four states. Confirmed slots are kept by the
 * quit state with their voices loading, and the others are unloaded.
 */
#include "Game_CharacterSelectionState.h"

#include "Game_Character.h"
#include "Game_CharacterCandidate.h"
#include "Game_Options.h"
#include "Game_Player.h"
#include "Game_PlayerManager.h"
#include "Game_Pointer.h"
#include "Game_ScreenServices.h"

#include "Base_AudioManager.h"
#include "Sys_Debug.h"

#include "OgreAnimationState.h"
#include "OgreCamera.h"
#include "OgreEntity.h"
#include "OgreMaterial.h"
#include "OgrePass.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"
#include "OgreSceneQuery.h"
#include "OgreSubEntity.h"
#include "OgreTechnique.h"
#include "OgreWiiResourceBackgroundQueue.h"

#include "os/os.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace Game
{
// Scaling multiplies the box corners, so x from -30 to 30 becomes about -10 to 10 while the height
// stays. Neighbours' boxes then overlap less under the pointer.
const Ogre::Vector3 CharacterSelectionState::PICKING_BOX_SCALE(0.33f, 1.0f, 0.33f);
// Maps slot to character type: slot 0 holds type 2 and slot 4 holds type 8, the star. Slot and
// type are different numbers and must not be mixed up.
u32 CharacterSelectionState::ms_characterLoadOrder[NUM_SLOTS] = {2, 1, 0, 3, 8, 6, 5, 4, 7};

Sys::TypedExternalVariable<float> CharacterSelectionState::ms_cameraDistance(
    "CHARACTERSELECTION_CAMERADISTANCEFACTOR",
    "Multiplier for the camera distance between the original camera position and the focus point of a "
    "selected character, 1.0 being the original distance, 0.5 being half the distance etc.",
    0.25f, Sys::Range<float>(1.0f, 0.0f));
Sys::TypedExternalVariable<float> CharacterSelectionState::ms_focusOffsetYAxis(
    "CHARACTERSELECTION_FOCUSOFFSETYAXIS", "Offset on the Y-Axis for the focus point when a character is selected",
    100.0f, Sys::Range<float>(1.0f, 0.0f));

namespace
{
namespace CharacterSelectionNames
{
const char* const OVERVIEW_CAMERA = "char_selection_cam_01";
const char* const QUIZMASTER_CAMERA = "char_quizmaster_cam_01";
const char* const SHOW_CAMERA = "intro_teaser_cam_01";
const char* const SHOW_CAMERA_ANIMATION = "anim_intro_teaser_cam_01";
const char* const SOUND_GROUP = "General";
const char* const WELCOME_GROUP = "ModeratorAudio";
// The attraction lighting of the studio (StudioState::SL_ATTRACTION).
constexpr int ATTRACTION_LIGHTING = 2;
constexpr unsigned int SIGNAL_CHARACTER_SELECTION = 61;
constexpr unsigned int SIGNAL_CURRENT_STAR = 23;
constexpr unsigned int SIGNAL_CURRENT_FIRST_CANDIDATE = 24;

std::string PlaceName(u32 type)
{
    // Scene names count from 1 while types count from 0: type 0 stands at "char_sel_pos_1".
    return "char_sel_pos_" + std::to_string(type + 1);
}

std::string SpotlightName(u32 type)
{
    return "char_spotlight_" + std::to_string(type + 1);
}
} // namespace CharacterSelectionNames
} // namespace

// ---- computations ----

float CharacterSelectionState::PassColorInterpolator::Factor(const Ogre::ColourValue& src,
                                                             const Ogre::ColourValue& dst, float elapsed)
{
    // The fade runs at a constant speed through colour space, so its duration is the distance
    // divided by FADE_SPEED. From opaque white to opaque black the distance is the square root of
    // 3, about 1.73; a darker start colour finishes sooner.
    const Ogre::ColourValue d = dst - src;
    const float length = std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
    // Nothing to fade: done at once, never 0/0.
    if (!(length > 0.0f))
        return 1.0f;
    return std::min(1.0f, std::max(0.0f, FADE_SPEED * elapsed / length));
}

Ogre::ColourValue CharacterSelectionState::PassColorInterpolator::Blend(const Ogre::ColourValue& src,
                                                                        const Ogre::ColourValue& dst, float factor)
{
    // The sine gives a quick start and a soft end: a factor of 0.5 already covers about 71 percent
    // of the way, and a factor of 1 lands on the target.
    return src + (dst - src) * std::sin(Ogre::Math::HALF_PI * factor);
}

bool CharacterSelectionState::PassColorInterpolator::Advance(float dt)
{
    // The factors come from the time before this frame's dt is added, so the frame that reports
    // completion has already written the final diffuse and specular colours.
    const float diffuse = Factor(srcDiffuseColor, dstDiffuseColor, diffuseTime);
    const float specular = Factor(srcSpecularColor, dstSpecularColor, specularTime);
    // The ambient fade may stop short of its target: it only has to have begun.
    const float ambient = Factor(srcAmbientColor, dstAmbientColor, ambientTime);
    // Without a pass the times still run on, so the interpolator ends and its owner can delete it.
    if (pass)
    {
        pass->setDiffuse(Blend(srcDiffuseColor, dstDiffuseColor, diffuse));
        pass->setSpecular(Blend(srcSpecularColor, dstSpecularColor, specular));
        pass->setAmbient(Blend(srcAmbientColor, dstAmbientColor, ambient));
    }
    diffuseTime += dt;
    specularTime += dt;
    ambientTime += dt;
    return diffuse == 1.0f && specular == 1.0f && ambient != 0.0f;
}

CharacterSelectionState::ViewportMapping CharacterSelectionState::ViewportMapping::FromAxisRange(float minX,
                                                                                                 float maxX,
                                                                                                 float minY,
                                                                                                 float maxY)
{
    // An axis from -1 to 1 gives a width of 2 and an offset of 1, which shifts the range to start
    // at 0 before ToViewport divides by the size.
    ViewportMapping mapping;
    mapping.width = maxX - minX;
    mapping.offsetX = -minX;
    mapping.height = maxY - minY;
    mapping.offsetY = -minY;
    return mapping;
}

Ogre::Vector2 CharacterSelectionState::ViewportMapping::ToViewport(float x, float y) const
{
    // The y axis is turned over because viewport coordinates start at the top. With both axes from
    // -1 to 1, the point (0, 0) becomes (0.5, 0.5) and (1, 1) becomes (1, 0), the top right
    // corner.
    return Ogre::Vector2((x + offsetX) / width, (-y + offsetY) / height);
}

void CharacterSelectionState::LoadOrder(GameMode gameMode, PlayerMode playerMode, u32 order[NUM_SLOTS])
{
    static const u32 ORDER[NUM_SLOTS] = {2, 1, 0, 3, 8, 6, 5, 4, 7};
    std::copy(ORDER, ORDER + NUM_SLOTS, order);
    // Other mode combinations keep the standard order, with the star in slot 4.
    if (gameMode != GM_DUELL || playerMode != PM_SINGLEPLAYER)
        return;
    // The human plays against the star, who comes last.
    u32* star = std::find(order, order + NUM_SLOTS, u32(CharacterManager::CHARACTER_ZARN));
    SYS_ASSERT_TEXT(star != order + NUM_SLOTS, "index != (u32)-1", "ZARN CHARACTER NOT FOUND");
    if (star == order + NUM_SLOTS)
        return;
    // Moves the star to the end and closes the gap, keeping the order of the rest: 2, 1, 0, 3, 8,
    // 6, 5, 4, 7 becomes 2, 1, 0, 3, 6, 5, 4, 7, 8.
    std::rotate(star, star + 1, order + NUM_SLOTS);
}

u32 CharacterSelectionState::NextVisibleSlot(const u32 order[NUM_SLOTS], const s32* unlockedCharacters, u32 from)
{
    // The slot `from` itself is tested too. If type 1 is locked in the standard order, a search
    // from slot 1 gives slot 2, which holds type 0; NUM_SLOTS means that nothing is left.
    for (u32 slot = from; slot < NUM_SLOTS; ++slot)
    {
        if (order[slot] < CharacterManager::MAX_CHARACTER && unlockedCharacters[order[slot]])
            return slot;
    }
    return NUM_SLOTS;
}

void CharacterSelectionState::CloseUpPose(const Ogre::Vector3& place, const Ogre::Vector3& overviewCamera,
                                          float focusOffsetY, float distanceFactor, Ogre::Vector3* position,
                                          Ogre::Quaternion* orientation)
{
    const Ogre::Vector3 focus = place + Ogre::Vector3(0.0f, focusOffsetY, 0.0f);
    const Ogre::Vector3 d = overviewCamera - focus;
    // An Ogre camera looks along its negative z axis, so z has to point from the focus back to the
    // camera.
    const Ogre::Vector3 z = d.normalisedCopy();
    // With place (0, 0, 0), an offset of 100, the overview camera at (0, 100, 400) and a factor of
    // 0.25, d is (0, 0, 400). The axes come out as the world axes and the position as (0, 100,
    // 100).
    const Ogre::Vector3 x = Ogre::Vector3::UNIT_Y.crossProduct(z);
    const Ogre::Vector3 y = z.crossProduct(x);
    *orientation = Ogre::Quaternion(x, y, z);
    *position = focus + d * distanceFactor;
}

u32 CharacterSelectionState::ComputerCandidates(const u32 types[NUM_SLOTS],
                                                const CharacterManager::CharacterSaveData* active, u32 humanType,
                                                unsigned long takenMask, u32 candidates[NUM_SLOTS])
{
    u32 count = 0;
    for (u32 slot = 0; slot < NUM_SLOTS; ++slot)
    {
        const u32 type = types[slot];
        // A slot is left out when its type is out of range, inactive or the human's, or when its
        // bit is set in the mask. The mask is indexed by slot and the active flags by type.
        if (type >= CharacterManager::MAX_CHARACTER || !active[type].m_active || type == humanType ||
            ((takenMask >> slot) & 1))
            continue;
        // The result lists slots, not types, packed at the front of the array; entries from
        // `count` on are not written.
        candidates[count++] = slot;
    }
    return count;
}

// ---- the state ----

CharacterSelectionState::CharacterSelectionState()
    : m_hoveredCharacter(NONE), m_selectedCharacter(NONE), m_selectedCharacterMask(0), m_lockedCharacterMask(0),
      m_commModeratorHandle(-1), m_pRaySceneQuery(nullptr), m_querySceneManager(nullptr), m_currentPlayer(0),
      m_gui(this), m_loadingIndex(0), m_showingIndex(-1), m_zarnPlayer(NONE), m_selectionComplete(0),
      m_backButton(0)
{
    for (u32 i = 0; i < NUM_SLOTS; ++i)
    {
        m_pCharacters[i] = nullptr;
        m_pSpotlights[i] = nullptr;
        m_ambient[i] = m_diffuse[i] = m_specular[i] = Ogre::ColourValue::White;
    }
    // The machine starts in the loading state here, but the ray query and the camera nodes are
    // only set up by Init.
    InitStatemachine(S_LOAD);
}

CharacterSelectionState::~CharacterSelectionState()
{
    // The interpolators are owned through raw pointers, so each place that empties the list has to
    // delete them first.
    for (PassColorInterpolator* interpolator : m_interpolators)
        delete interpolator;
    m_interpolators.clear();
    DestroyRayQuery();
    // A selection ended before its quit state still gives its sounds back.
    for (Base::Sound* sound : {&m_sfxRollOver, &m_sfxSelectChar, &m_sfxConfirmChar, &m_commModerator})
    {
        if (!sound->IsUnloaded())
            sound->Quit(1);
    }
}

const CharacterSelectionState::Definition& CharacterSelectionState::GetStatemachineDefinition()
{
    typedef CharacterSelectionState C;
    // Each row pairs a state's handler with the condition for leaving it and the state that
    // follows. The chain runs one way and S_QUIT has no exit; only Init starts it again.
    static const Definition definition = {
        "Game::CharacterSelectionState",
        {{&C::StateLoad, {{&C::TransitionLoaded, S_SELECT_CHARACTERS}}},
         {&C::StateSelectCharacters, {{&C::TransitionSelectionDone, S_MOVE_CAMERA}}},
         {&C::StateMoveCamera, {{&C::TransitionCameraStill, S_QUIT}}},
         {&C::StateQuit, {}}}};
    return definition;
}

void CharacterSelectionState::DestroyRayQuery()
{
    // A query has to be destroyed by the scene manager that created it, which is why that manager
    // is remembered next to it. Clearing both pointers makes a repeated call harmless.
    if (m_pRaySceneQuery && m_querySceneManager)
        m_querySceneManager->destroyQuery(m_pRaySceneQuery);
    m_pRaySceneQuery = nullptr;
    m_querySceneManager = nullptr;
}

bool CharacterSelectionState::Init()
{
    ScreenServices& services = ScreenServices::Get();
    // Players left active by an earlier round are switched off before anybody chooses.
    for (unsigned long i = 0; i < PlayerManager::MAX_PLAYERS; ++i)
        services.GetPlayerManager().GetPlayer(i)->SetActive(0);
    // Init can run again on the same object, so the query and the fades of the previous run are
    // released before new ones are made.
    DestroyRayQuery();
    Ogre::SceneManager* scene = services.GetSceneManager();
    if (scene)
    {
        m_pRaySceneQuery = scene->createRayQuery(Ogre::Ray(), 0xFFFFFFFFu);
        m_querySceneManager = scene;
    }
    for (PassColorInterpolator* interpolator : m_interpolators)
        delete interpolator;
    m_interpolators.clear();
    m_selectionComplete = 0;
    m_backButton = 0;
    m_selectedCharacterMask.Clear();
    m_lockedCharacterMask.Clear();
    for (u32 i = 0; i < NUM_SLOTS; ++i)
    {
        m_pCharacters[i] = nullptr;
        m_pSpotlights[i] = nullptr;
    }
    // Puts the standard order back, since the array is static and may still have the star at the
    // end. StateLoad computes it again from the chosen options.
    LoadOrder(GM_ARENA, PM_MULTIPLAYER, ms_characterLoadOrder);
    InitStatemachine(S_LOAD);
    if (scene)
    {
        m_baseCamera.SetNode(scene->getSceneNode(CharacterSelectionNames::OVERVIEW_CAMERA));
        m_baseHideCharacterCamera.SetNode(scene->getSceneNode(CharacterSelectionNames::QUIZMASTER_CAMERA));
    }
    // The camera waits at the quiz master until UpdateLoading sends it to the first character.
    MoveCameraTo(m_baseHideCharacterCamera, 2.0f);
    return true;
}

void CharacterSelectionState::Update()
{
    UpdateStatemachine();
}

bool CharacterSelectionState::SelectionComplete()
{
    // The voices of the chosen characters are requested in StateQuit and load in the background,
    // so the show has to wait for them here. Empty slots fail the cast and are passed over.
    for (u32 slot = 0; slot < NUM_SLOTS; ++slot)
    {
        CharacterCandidate* candidate = dynamic_cast<CharacterCandidate*>(m_pCharacters[slot]);
        if (candidate && m_selectedCharacterMask.GetBit(slot) && !candidate->SoundsLoaded())
            return false;
    }
    // The selection's own sounds count as unloaded only after StateQuit has quit them, so this
    // stays false while players are choosing. After a cancelled selection m_selectionComplete is 0
    // and the answer remains false; IsUnloaded covers that case.
    return m_selectionComplete && ScreenServices::Get().GetCharacterManager().AllCandidateUpdatesComplete() &&
           m_gui.IsUnloaded() && m_sfxRollOver.IsUnloaded() && m_sfxSelectChar.IsUnloaded() &&
           m_sfxConfirmChar.IsUnloaded() && m_commModerator.IsUnloaded();
}

bool CharacterSelectionState::IsUnloaded()
{
    return GetCurrentState() == S_QUIT && ScreenServices::Get().GetCharacterManager().AllCandidateUpdatesComplete() &&
           m_gui.IsUnloaded();
}

void CharacterSelectionState::SetBackButton()
{
    // Once every player has a character the show may already have started with them.
    if (!m_selectionComplete)
        m_backButton = 1;
}

// ---- loading ----

void CharacterSelectionState::BeginLoadSlot(u32 slot)
{
    Character* character = ScreenServices::Get().GetCharacterManager().LoadCharacter(ms_characterLoadOrder[slot]);
    m_pCharacters[slot] = character;
    // Only the two animations that this screen plays are requested: slot 0 for standing and the
    // one for being chosen. UpdateLoading waits for the list and then ends the update.
    if (character)
        character->UpdateCurrentAnimationList({0, CharacterCandidate::ANIMATION_STAND_CHOSEN});
}

Ogre::Pass* CharacterSelectionState::SlotPass(unsigned long slot) const
{
    // Gives null for an empty slot, an entity without sub-entities or a material without a usable
    // pass, so callers must test the result. Only the first pass of the first sub-entity is ever
    // returned, and only that one is darkened and restored.
    Character* character = slot < NUM_SLOTS ? m_pCharacters[slot] : nullptr;
    Ogre::Entity* entity = character ? character->GetEntity() : nullptr;
    if (!entity || entity->getNumSubEntities() == 0)
        return nullptr;
    const Ogre::MaterialPtr& material = entity->getSubEntity(0)->getMaterial();
    if (!material)
        return nullptr;
    // The installed engine has no best technique before the material is compiled.
    if (!material->getBestTechnique())
        material->compile();
    Ogre::Technique* technique = material->getBestTechnique() ? material->getBestTechnique()
                                 : material->getNumTechniques() ? material->getTechnique(0)
                                                                : nullptr;
    return technique && technique->getNumPasses() ? technique->getPass(0) : nullptr;
}

void CharacterSelectionState::AttachSlot(u32 slot)
{
    ScreenServices& services = ScreenServices::Get();
    Character* character = m_pCharacters[slot];
    SYS_ASSERT_TEXT(character != nullptr, "m_pCharacters[index] != NULL", "Character is invalid");
    Ogre::SceneManager* scene = services.GetSceneManager();
    if (!character || !scene || !character->GetEntity())
        return;
    // A character that still has a node from earlier is only moved to its place, not attached a
    // second time.
    if (!character->GetNode())
        character->CreateAndAttachToScene(scene->getRootSceneNode());
    const u32 type = ms_characterLoadOrder[slot];
    Ogre::SceneNode* place = scene->getSceneNode(CharacterSelectionNames::PlaceName(type));
    Ogre::SceneNode* node = character->GetNode();
    // Derived values are world coordinates, so the character lands on the place even though the
    // two nodes may have different parents.
    node->_setDerivedPosition(place->_getDerivedPosition());
    node->_setDerivedOrientation(place->_getDerivedOrientation());

    const Options& options = services.GetOptions();
    const bool unlocked = options.GetSaveData().unlockData.characters[type] != 0;
    // In a duel the star is loaded and placed but not shown; Pick passes over invisible entities,
    // so it cannot be chosen there.
    const bool visible =
        unlocked && !(options.GetGameMode() == GM_DUELL && type == CharacterManager::CHARACTER_ZARN);
    Ogre::Entity* entity = character->GetEntity();
    entity->setVisible(visible);

    m_pSpotlights[slot] = scene->getEntity(CharacterSelectionNames::SpotlightName(type));
    m_pSpotlights[slot]->setVisible(false);

    // The colours have to be saved before Darken overwrites them, because StateQuit writes them
    // back to the material.
    if (Ogre::Pass* pass = SlotPass(slot))
    {
        m_ambient[slot] = pass->getAmbient();
        m_diffuse[slot] = pass->getDiffuse();
        m_specular[slot] = pass->getSpecular();
    }
    // An inactive character stays on show in black, and its bit in the locked mask makes Pick
    // refuse it.
    if (!services.GetCharacterManager().GetCharacterSaveData()[type].m_active)
    {
        m_lockedCharacterMask.SetBit(slot);
        Darken(slot, false);
    }

    const Ogre::MeshPtr& mesh = character->GetMesh();
    if (mesh)
    {
        // The bounds belong to the mesh, not to this screen, so the full box is kept for StateQuit
        // to put back.
        m_savedBoundingBoxes[slot] = mesh->getBounds();
        Ogre::AxisAlignedBox narrow = mesh->getBounds();
        narrow.scale(PICKING_BOX_SCALE);
        mesh->_setBounds(narrow, false);
    }

    if (visible)
    {
        Ogre::Vector3 position;
        Ogre::Quaternion orientation;
        // The close-up is aimed from the overview camera's position, so moving in on a character
        // keeps the viewing direction towards its focus point.
        CloseUpPose(place->_getDerivedPosition(),
                    scene->getSceneNode(CharacterSelectionNames::OVERVIEW_CAMERA)->_getDerivedPosition(),
                    ms_focusOffsetYAxis, ms_cameraDistance, &position, &orientation);
        m_targetCamera[slot].Set(position, orientation);
    }

    // Characters standing side by side do not move in step.
    character->SetCurrentAnimation(0, 0.0f, 1, 1, 0.3f, 0);
    // The start time is a random tenth from 0 to 0.9 of the animation: a draw of 7 in a two-second
    // animation starts it at 1.4 seconds.
    character->AnimationSetTimePos(character->AnimationGetLenght() * static_cast<float>(OSRand() % 10) / 10.0f);
    // These flags match the mask that Pick sets on the ray query; without them the entity would
    // not be found.
    entity->setQueryFlags(QUERY_MASK);
}

void CharacterSelectionState::UpdateLoading()
{
    if (m_commModerator.IsLoaded() && !m_commModerator.IsPlaying(m_commModeratorHandle))
    {
        // A result of -1 leaves the old handle in place, and the next frame tries again.
        const int handle = m_commModerator.PlayOnce();
        if (handle != -1)
            m_commModeratorHandle = handle;
    }
    if (m_loadingIndex < static_cast<int>(NUM_SLOTS))
    {
        Character* character = m_pCharacters[m_loadingIndex];
        // Loads run strictly one after another: the next character starts only when this one and
        // its animation list are ready and it stands in the scene.
        if (character && character->IsLoaded() && character->UpdateCurrentAnimationListComplete())
        {
            character->EndUpdateCurrentAnimationList();
            AttachSlot(static_cast<u32>(m_loadingIndex));
            m_loadingIndex = static_cast<int>(NextVisibleSlot(
                ms_characterLoadOrder, ScreenServices::Get().GetOptions().GetSaveData().unlockData.characters,
                static_cast<u32>(m_loadingIndex) + 1));
            if (m_loadingIndex < static_cast<int>(NUM_SLOTS))
                BeginLoadSlot(static_cast<u32>(m_loadingIndex));
        }
    }
    // The camera visits the characters in load order, at least three slots behind the loading.
    if (m_showingIndex < static_cast<int>(NUM_SLOTS) - 1 && !CameraInTransition() &&
        (m_loadingIndex - m_showingIndex > 3 || m_loadingIndex == static_cast<int>(NUM_SLOTS)))
    {
        // With slot 3 loading and nothing shown yet, 3 - (-1) = 4 is more than 3, so slot 0 is
        // visited. The index also steps over locked slots; they hold no character and the camera
        // stays where it is.
        ++m_showingIndex;
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "showindex %d\n", m_showingIndex);
        Character* character = m_pCharacters[m_showingIndex];
        const u32 type = ms_characterLoadOrder[m_showingIndex];
        if (character && character->GetEntity() && character->GetEntity()->getVisible() &&
            ScreenServices::Get().GetOptions().GetSaveData().unlockData.characters[type])
            MoveCameraTo(m_targetCamera[m_showingIndex], 1.0f);
    }
}

void CharacterSelectionState::StateLoad(Sys::ProcessState ps)
{
    ScreenServices& services = ScreenServices::Get();
    Ogre::Wii::ResourceBackgroundQueue* queue = Ogre::Wii::ResourceBackgroundQueue::getSingletonPtr();
    switch (ps)
    {
    case Sys::PS_ENTER:
    {
        services.PlayStudioMusic();
        char welcome[32];
        // The line number has two digits, so a draw of 0 gives "com_all_310_00.fsb".
        std::snprintf(welcome, sizeof welcome, "com_all_310_%02d.fsb", OSRand() % NUM_WELCOME_LINES);
        Base::AudioManager* audio = &services.GetAudioManager();
        m_commModerator.Init(audio, Base::AudioManager::ST_SPEECH, welcome, CharacterSelectionNames::WELCOME_GROUP, 0);
        m_gui.SetMoveOver(0);
        m_gui.BeginLoad();
        m_sfxRollOver.Init(audio, Base::AudioManager::ST_SOUNDEFFECT, "sfx_rollovercharacter_00.fsb",
                           CharacterSelectionNames::SOUND_GROUP, 0);
        m_sfxSelectChar.Init(audio, Base::AudioManager::ST_SOUNDEFFECT, "sfx_buttonpress_00.fsb",
                             CharacterSelectionNames::SOUND_GROUP, 0);
        m_sfxConfirmChar.Init(audio, Base::AudioManager::ST_SOUNDEFFECT, "sfx_startgame_00.fsb",
                              CharacterSelectionNames::SOUND_GROUP, 0);
        m_loadingIndex = 0;
        m_showingIndex = -1;
        m_commModeratorHandle = -1;
        const Options& options = services.GetOptions();
        // The order must be settled before the first slot is looked up, and it must not change
        // until the quit state is done, because slots are translated to types throughout.
        LoadOrder(options.GetGameMode(), options.GetPlayerMode(), ms_characterLoadOrder);
        if (queue)
            queue->SetTheadPriority(Ogre::Thread::P_NORMAL);
        // Locked characters are never loaded. If none is unlocked the index is NUM_SLOTS at once
        // and the camera index simply counts up to the end.
        m_loadingIndex = static_cast<int>(
            NextVisibleSlot(ms_characterLoadOrder, options.GetSaveData().unlockData.characters, 0));
        if (m_loadingIndex < static_cast<int>(NUM_SLOTS))
            BeginLoadSlot(static_cast<u32>(m_loadingIndex));
        break;
    }
    case Sys::PS_UPDATE:
        UpdateLoading();
        break;
    case Sys::PS_LEAVE:
        if (queue)
            queue->SetTheadPriority(Ogre::Thread::P_NORMAL);
        MoveCameraTo(m_baseCamera, 2.0f);
        m_commModerator.ResetOnce();
        break;
    default:
        break;
    }
}

bool CharacterSelectionState::TransitionLoaded()
{
    // The welcome line is not waited for. The last camera index together with a resting camera
    // means that the tour of the characters is over.
    return m_gui.IsLoaded() && m_sfxRollOver.IsLoaded() && m_sfxSelectChar.IsLoaded() &&
           m_sfxConfirmChar.IsLoaded() && m_showingIndex == static_cast<int>(NUM_SLOTS) - 1 &&
           !CameraInTransition();
}

// ---- choosing ----

void CharacterSelectionState::StartPlayer(unsigned long player)
{
    PlayerManager& players = ScreenServices::Get().GetPlayerManager();
    Player* chooser = players.GetPlayer(player);
    Pointer& pointer = chooser->GetPointer();
    m_xAxis = pointer.GetPointerHorizontal();
    m_yAxis = pointer.GetPointerVertical();
    // The axis limits are fixed-point numbers, and dividing by AXIS_ONE brings them to the same
    // scale as the deflection in Pick. Without axes the old mapping stays, but Pick then returns
    // NONE before using it.
    if (!m_xAxis.IsNull() && !m_yAxis.IsNull())
        m_mapping = ViewportMapping::FromAxisRange(
            static_cast<float>(m_xAxis->GetMinValue()) / Pointer::AXIS_ONE,
            static_cast<float>(m_xAxis->GetMaxValue()) / Pointer::AXIS_ONE,
            static_cast<float>(m_yAxis->GetMinValue()) / Pointer::AXIS_ONE,
            static_cast<float>(m_yAxis->GetMaxValue()) / Pointer::AXIS_ONE);
    players.EnableSinglePointer(static_cast<unsigned int>(player));
    // Clears the character the player may still have from before. Player numbers start at 1 here
    // while indices start at 0.
    chooser->Configure(m_currentPlayer + 1, static_cast<Character*>(nullptr));
    m_gui.SetCharacterState(static_cast<unsigned int>(m_currentPlayer), CharacterSelectionStateGui::STATE_CHOOSING);
    m_hoveredCharacter = NONE;
    m_selectedCharacter = NONE;
}

unsigned long CharacterSelectionState::Pick()
{
    ScreenServices& services = ScreenServices::Get();
    Ogre::Camera* camera = services.GetCamera();
    // The size tests protect the division in ToViewport, for instance when no mapping has been
    // set.
    if (!m_pRaySceneQuery || !camera || m_xAxis.IsNull() || m_yAxis.IsNull() || !(m_mapping.width > 0.0f) ||
        !(m_mapping.height > 0.0f))
        return NONE;
    const Ogre::Vector2 point =
        m_mapping.ToViewport(static_cast<float>(m_xAxis->GetDeflection()) / Pointer::AXIS_ONE,
                             static_cast<float>(m_yAxis->GetDeflection()) / Pointer::AXIS_ONE);
    m_pRaySceneQuery->setRay(camera->getCameraToViewportRay(point.x, point.y));
    // Sorting puts the nearest hit first, and the 0 sets no limit on the number of results.
    m_pRaySceneQuery->setSortByDistance(true, 0);
    m_pRaySceneQuery->setQueryTypeMask(Ogre::SceneManager::ENTITY_TYPE_MASK);
    m_pRaySceneQuery->setQueryMask(QUERY_MASK);
    const Ogre::RaySceneQueryResult& result = m_pRaySceneQuery->execute();
    for (const Ogre::RaySceneQueryResultEntry& entry : result)
    {
        if (!entry.movable)
            continue;
        for (u32 slot = 0; slot < NUM_SLOTS; ++slot)
        {
            Character* character = m_pCharacters[slot];
            // An invisible character does not block the ray: the search goes on to the hits behind
            // it.
            if (!character || character->GetEntity() != entry.movable || !entry.movable->getVisible())
                continue;
            // A taken or locked character in front does block the ray, so a click on it does not
            // pick somebody standing behind.
            if (m_selectedCharacterMask.GetBit(slot) || m_lockedCharacterMask.GetBit(slot))
                return NONE;
            return slot;
        }
    }
    return NONE;
}

void CharacterSelectionState::ShowSpotlight(unsigned long slot, bool visible)
{
    if (slot < NUM_SLOTS && m_pSpotlights[slot])
        m_pSpotlights[slot]->setVisible(visible);
}

void CharacterSelectionState::RollOver(unsigned long slot)
{
    ShowSpotlight(slot, true);
    m_sfxRollOver.Play();
}

void CharacterSelectionState::RollOut(unsigned long slot)
{
    ShowSpotlight(slot, false);
}

void CharacterSelectionState::Select(unsigned long slot)
{
    ScreenServices& services = ScreenServices::Get();
    ShowSpotlight(slot, true);
    Character* character = m_pCharacters[slot];
    if (character)
    {
        character->ClearAnimationSequence();
        // The chosen animation plays first and the character then returns to standing idle, slot
        // 0; clearing the sequence beforehand drops what an earlier click had queued.
        character->AddAnimationSequence(CharacterCandidate::ANIMATION_STAND_CHOSEN,
                                        Base::AnimationBlender::BM_BLEND_THEN_ANIMATE, 0.3f, 1u, 0);
        character->AddAnimationSequence(0, Base::AnimationBlender::BM_BLEND_THEN_ANIMATE, 0.3f, 10u, 1);
    }
    services.GetPlayerManager().GetPlayer(m_currentPlayer)->Configure(m_currentPlayer + 1, character);
    m_gui.SetCharacterState(static_cast<unsigned int>(m_currentPlayer), CharacterSelectionStateGui::STATE_CLICKED);
    services.ResetVoiceOver();
    m_sfxSelectChar.Play();
}

void CharacterSelectionState::Unselect(unsigned long slot)
{
    ScreenServices& services = ScreenServices::Get();
    ShowSpotlight(slot, false);
    // Takes the character away from the player again, so that a withdrawn click leaves nothing
    // behind in the player's settings.
    services.GetPlayerManager().GetPlayer(m_currentPlayer)->Configure(m_currentPlayer + 1,
                                                                      static_cast<Character*>(nullptr));
    m_gui.SetCharacterState(static_cast<unsigned int>(m_currentPlayer), CharacterSelectionStateGui::STATE_CHOOSING);
    if (Character* character = slot < NUM_SLOTS ? m_pCharacters[slot] : nullptr)
        character->SetCurrentAnimation(0, 0.0f, 1, 1, 0.3f, 0);
    services.StopVoiceOver();
}

void CharacterSelectionState::Darken(unsigned long slot, bool gradually)
{
    Ogre::Pass* pass = SlotPass(slot);
    // Without a pass there is nothing to fade, and no interpolator is created.
    if (!pass)
        return;
    const Ogre::ColourValue black(0.0f, 0.0f, 0.0f, 1.0f);
    if (!gradually)
    {
        pass->setAmbient(0.0f, 0.0f, 0.0f);
        pass->setDiffuse(black);
        pass->setSpecular(black);
        return;
    }
    PassColorInterpolator* interpolator = new PassColorInterpolator();
    interpolator->pass = pass;
    // The fade starts from the colours the pass has now, so the change is smooth. The black target
    // keeps an alpha of 1.
    interpolator->srcAmbientColor = pass->getAmbient();
    interpolator->srcDiffuseColor = pass->getDiffuse();
    interpolator->srcSpecularColor = pass->getSpecular();
    interpolator->dstAmbientColor = interpolator->dstDiffuseColor = interpolator->dstSpecularColor = black;
    m_interpolators.push_back(interpolator);
}

void CharacterSelectionState::AdvanceInterpolators(float dt)
{
    for (auto it = m_interpolators.begin(); it != m_interpolators.end();)
    {
        if ((*it)->Advance(dt))
        {
            delete *it;
            // Erasing returns the following element, so the iterator is advanced only in the other
            // branch.
            it = m_interpolators.erase(it);
        }
        else
            ++it;
    }
}

void CharacterSelectionState::RaiseVoiceOver()
{
    ScreenServices& services = ScreenServices::Get();
    services.SetVoiceOverSignal(CharacterSelectionNames::SIGNAL_CHARACTER_SELECTION);
    if (m_selectedCharacter == NONE)
        return;
    const u32 type = ms_characterLoadOrder[m_selectedCharacter];
    SYS_ASSERT(type <= CharacterManager::CHARACTER_ZARN, "Cannot resolve candidate id");
    // Type 3 raises signal 24 + 3 = 27, while the star has signal 23 of its own.
    services.SetVoiceOverSignal(type < CharacterManager::CHARACTER_ZARN
                                    ? CharacterSelectionNames::SIGNAL_CURRENT_FIRST_CANDIDATE + type
                                    : CharacterSelectionNames::SIGNAL_CURRENT_STAR);
    // A click ends the quiz master's welcome, so that it does not talk over the comment on the
    // character.
    if (m_commModerator.IsPlaying(m_commModeratorHandle))
        m_commModerator.Stop(&m_commModeratorHandle);
}

void CharacterSelectionState::UpdateChoosing()
{
    ScreenServices& services = ScreenServices::Get();
    const float dt = services.GetUpdateTime();
    // Fades and the interface are updated before the early returns below, so the last confirmed
    // character goes on darkening after the selection is complete.
    AdvanceInterpolators(dt);
    m_gui.Update(dt);
    // Player 0's remote goes back during everybody's turn.
    if (services.IsBackReleased())
    {
        SetBackButton();
        m_gui.SetMoveOver(0);
    }
    if (m_selectionComplete)
        return;
    if (m_backButton)
    {
        if (m_selectedCharacter != NONE)
        {
            // The first back only takes back the click.
            MoveCameraTo(m_baseCamera, 1.0f);
            Unselect(m_selectedCharacter);
            m_selectedCharacter = NONE;
            // Resetting the flag keeps TransitionSelectionDone from seeing it, so the player stays
            // in this state.
            m_backButton = 0;
        }
        else
            m_selectedCharacterMask.Clear();
        // When no click was pending the flag stays set and ends the state. With the mask cleared,
        // StateQuit also unloads characters that earlier players had confirmed.
        return;
    }

    const unsigned long picked = Pick();
    if (picked != m_hoveredCharacter)
    {
        if (picked != NONE)
            RollOver(picked);
        // The clicked character keeps its spotlight when the pointer moves off it; only Unselect
        // or the confirmation turns it off.
        if (m_hoveredCharacter != NONE && m_hoveredCharacter != m_selectedCharacter)
            RollOut(m_hoveredCharacter);
        m_hoveredCharacter = picked;
    }

    WeakPtr<Button> left = services.GetPlayerManager().GetPlayer(m_currentPlayer)->GetPointer().GetButtonLeft();
    // The release of the button counts, not the press, and a click on the interface must not reach
    // the characters behind it.
    if (!left.IsNull() && left->GetReleased() && !m_gui.MoveOver())
    {
        const unsigned long clicked = m_selectedCharacter;
        if (clicked != NONE)
            Unselect(clicked);
        // A click on another character replaces the choice. A click on the same one or on empty
        // ground only withdraws it and returns to the overview.
        if (m_hoveredCharacter != NONE && m_hoveredCharacter != clicked)
        {
            Select(m_hoveredCharacter);
            MoveCameraTo(m_targetCamera[m_hoveredCharacter], 1.0f);
            m_selectedCharacter = m_hoveredCharacter;
        }
        else
        {
            MoveCameraTo(m_baseCamera, 1.0f);
            m_selectedCharacter = NONE;
        }
    }
    RaiseVoiceOver();
}

void CharacterSelectionState::StateSelectCharacters(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_gui.SetVisible(1);
        m_gui.SetNumPlayers(ScreenServices::Get().GetOptions().GetNumPlayer());
        // If the star belongs to player 0, the choosing starts with player 1.
        m_currentPlayer = m_zarnPlayer == 0 ? 1 : 0;
        StartPlayer(m_currentPlayer);
    }
    else if (ps == Sys::PS_UPDATE)
        UpdateChoosing();
}

bool CharacterSelectionState::TransitionSelectionDone()
{
    // The end of a complete selection waits for the voice-over, but going back does not.
    return m_backButton || (m_selectionComplete && !ScreenServices::Get().IsVoiceOverPlaying());
}

unsigned long CharacterSelectionState::StarSlot() const
{
    // The star is searched by type because its slot depends on the mode: 4 in the standard order,
    // 8 in a duel against the computer.
    for (u32 slot = 0; slot < NUM_SLOTS; ++slot)
    {
        if (m_pCharacters[slot] && m_pCharacters[slot]->GetCandidate() == CharacterManager::CHARACTER_ZARN)
            return slot;
    }
    return 0;
}

void CharacterSelectionState::ChooseComputerCharacter()
{
    PlayerManager& players = ScreenServices::Get().GetPlayerManager();
    Player* computer = players.GetPlayer(m_currentPlayer);
    const CharacterCandidate* human = players.GetPlayer(0)->GetCharacter();
    const u32 humanType = human ? static_cast<u32>(human->GetCandidate()) : static_cast<u32>(NONE);
    unsigned long slot = NONE;
    // The computer takes the star unless the human already has it.
    if (humanType != CharacterManager::CHARACTER_ZARN)
        slot = StarSlot();
    else
    {
        // The human took the star: another free candidate, drawn among those there are.
        u32 types[NUM_SLOTS];
        for (u32 i = 0; i < NUM_SLOTS; ++i)
            types[i] = m_pCharacters[i] && m_pCharacters[i]->IsLoaded()
                           ? static_cast<u32>(m_pCharacters[i]->GetCandidate())
                           : static_cast<u32>(NONE);
        u32 candidates[NUM_SLOTS];
        const u32 count = ComputerCandidates(types, ScreenServices::Get().GetCharacterManager().GetCharacterSaveData(),
                                             humanType, m_selectedCharacterMask, candidates);
        // The remainder picks among the free slots only: with 5 of them, a draw of 12 gives
        // candidates[2].
        if (count)
            slot = candidates[static_cast<u32>(OSRand()) % count];
    }
    // The bit makes StateQuit keep this character loaded and start its voices, as for a character
    // chosen by hand.
    if (slot != NONE)
        m_selectedCharacterMask.SetBit(slot);
    computer->Configure(m_currentPlayer + 1, slot != NONE ? m_pCharacters[slot] : static_cast<Character*>(nullptr));
}

void CharacterSelectionState::ConfirmPlayer()
{
    // Confirming counts only while a click is pending in the choosing state, so a second
    // confirmation in a row does nothing.
    if (m_selectedCharacter == NONE || GetCurrentState() != S_SELECT_CHARACTERS || m_selectionComplete)
        return;
    ScreenServices& services = ScreenServices::Get();
    // The slot is copied because the member is reset before the next player starts.
    const unsigned long slot = m_selectedCharacter;
    ShowSpotlight(slot, false);
    Darken(slot, true);
    m_selectedCharacterMask.SetBit(slot);
    m_selectedCharacter = NONE;
    ++m_currentPlayer;
    // The star's player does not choose.
    if (m_currentPlayer == m_zarnPlayer)
        ++m_currentPlayer;
    // With two players, confirming player 0 gives 1 < 2 and the second one is next; confirming
    // that one gives 2 and completes the selection.
    if (m_currentPlayer < services.GetOptions().GetNumPlayer())
    {
        // A computer player chooses at once and ends the selection, without another turn for
        // anybody.
        if (services.GetPlayerManager().GetPlayer(m_currentPlayer)->GetCpuPlayer())
        {
            ChooseComputerCharacter();
            m_gui.SetVisible(0);
            m_selectionComplete = 1;
        }
        else
            StartPlayer(m_currentPlayer);
    }
    else
    {
        m_gui.SetVisible(0);
        m_selectionComplete = 1;
    }
    MoveCameraTo(m_baseCamera, 2.0f);
    m_sfxConfirmChar.Play();
    services.PlayApplause();
}

// ---- leaving ----

void CharacterSelectionState::StateMoveCamera(Sys::ProcessState ps)
{
    ScreenServices& services = ScreenServices::Get();
    if (ps == Sys::PS_UPDATE)
    {
        if (services.IsBackReleased())
            SetBackButton();
        return;
    }
    if (ps != Sys::PS_ENTER)
        return;
    services.StopVoiceOver();
    m_gui.SetVisible(0);
    PlayerManager& players = services.GetPlayerManager();
    // The star's player never had a turn, so the star is assigned here and its bit set before
    // StateQuit decides what to unload.
    if (m_zarnPlayer != NONE && m_zarnPlayer < PlayerManager::MAX_PLAYERS)
    {
        Character* star = services.GetCharacterManager().GetCharacter(CharacterManager::CHARACTER_ZARN);
        const unsigned long slot = StarSlot();
        m_pCharacters[slot] = star;
        m_selectedCharacterMask.SetBit(slot);
        players.GetPlayer(m_zarnPlayer)->Configure(m_zarnPlayer + 1, star);
    }
    Ogre::SceneManager* scene = services.GetSceneManager();
    const Options& options = services.GetOptions();
    // Only a completed duel goes on to the show camera; other modes and a cancelled selection
    // return to the quiz master.
    if (options.GetGameMode() != GM_DUELL || m_backButton)
    {
        if (scene)
            m_baseHideCharacterCamera.SetNode(scene->getSceneNode(CharacterSelectionNames::QUIZMASTER_CAMERA));
        MoveCameraTo(m_baseHideCharacterCamera, 1.0f);
    }
    else
    {
        if (scene)
        {
            // The camera animation is rewound to its beginning before the move to its node starts.
            scene->getAnimationState(CharacterSelectionNames::SHOW_CAMERA_ANIMATION)->setTimePosition(0.0f);
            m_showCamera.SetNode(scene->getSceneNode(CharacterSelectionNames::SHOW_CAMERA));
        }
        services.SetStudioLighting(CharacterSelectionNames::ATTRACTION_LIGHTING);
        MoveCameraTo(m_showCamera, 1.0f);
        services.PlayHeavyApplause(1);
    }
    for (unsigned long i = 0; i < options.GetNumPlayer() && i < PlayerManager::MAX_PLAYERS; ++i)
    {
        Player* player = players.GetPlayer(i);
        if (!player->GetCpuPlayer())
            player->GetPointer().SetVisible(0);
    }
}

bool CharacterSelectionState::TransitionCameraStill()
{
    // Without a camera control nothing is in transition, so the state does not get stuck.
    return !CameraInTransition();
}

void CharacterSelectionState::StateQuit(Sys::ProcessState ps)
{
    if (ps != Sys::PS_ENTER)
        return;
    ScreenServices& services = ScreenServices::Get();
    // The interpolators hold plain pointers to material passes, so they go before any character is
    // unloaded.
    for (PassColorInterpolator* interpolator : m_interpolators)
        delete interpolator;
    m_interpolators.clear();
    for (u32 slot = 0; slot < NUM_SLOTS; ++slot)
    {
        if (!m_pCharacters[slot])
            continue;
        ShowSpotlight(slot, false);
        // Colours are restored while the entities still exist, since SlotPass reaches the material
        // through them.
        if (Ogre::Pass* pass = SlotPass(slot))
        {
            pass->setAmbient(m_ambient[slot]);
            pass->setDiffuse(m_diffuse[slot]);
            pass->setSpecular(m_specular[slot]);
        }
    }
    DestroyRayQuery();
    CharacterManager& characters = services.GetCharacterManager();
    for (u32 slot = 0; slot < NUM_SLOTS; ++slot)
    {
        Character* character = m_pCharacters[slot];
        if (!character)
            continue;
        // The box is still null for a slot that was never attached, and such a mesh keeps its own
        // bounds. This also has to happen before ClearCharacter starts the unload.
        if (character->GetMesh() && !m_savedBoundingBoxes[slot].isNull())
            character->GetMesh()->_setBounds(m_savedBoundingBoxes[slot], false);
        if (m_selectedCharacterMask.GetBit(slot))
        {
            // The chosen characters stay loaded for the show but leave the picture;
            // SelectionComplete waits for the voices started here.
            if (character->GetEntity())
                character->GetEntity()->setVisible(false);
            if (CharacterCandidate* candidate = dynamic_cast<CharacterCandidate*>(character))
                candidate->LoadSounds();
        }
        else
            characters.ClearCharacter(character);
    }
    if (m_backButton)
    {
        // After going back, players must not keep pointers to characters that are being unloaded.
        for (unsigned long i = 0; i < PlayerManager::MAX_PLAYERS; ++i)
            services.GetPlayerManager().GetPlayer(i)->SetCharacter(nullptr);
    }
    m_sfxRollOver.Quit(0);
    m_sfxSelectChar.Quit(0);
    m_sfxConfirmChar.Quit(0);
    m_commModerator.Quit(0);
    m_gui.SetVisible(0);
    m_gui.BeginUnload();
    if (Ogre::Wii::ResourceBackgroundQueue* queue = Ogre::Wii::ResourceBackgroundQueue::getSingletonPtr())
        queue->unloadUnreferencedResources();
}

// ---- camera ----

void CharacterSelectionState::MoveCameraTo(Base::Camera::Behavior& behaviour, float seconds)
{
    if (Base::Camera* camera = ScreenServices::Get().GetCameraControl())
        camera->Start(behaviour, seconds);
}

bool CharacterSelectionState::CameraInTransition()
{
    Base::Camera* camera = ScreenServices::Get().GetCameraControl();
    return camera && camera->IsInTransition();
}
} // namespace Game
