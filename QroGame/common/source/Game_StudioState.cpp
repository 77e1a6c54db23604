/*
 * Runs the studio stage: it loads the scene, tribunes, sounds and cursor, keeps lights and
 * audience moving, and leads the show from the menu to the minigames and back. Loading goes
 * through BeginLoadImpl, polling of IsLoadedImpl and then EndLoadImpl, which looks up scene
 * objects by name and so needs the finished scene; unloading undoes this. Update then steps a
 * state machine whose handlers forward enter, update and leave to the screen objects, while small
 * transition tests read those screens and the shared options to pick the next state. The handlers
 * hand choices on through the options, the players and the minigame host.
 */
#include "Game_StudioState.h"

#include "Game_CharacterCandidate.h"
#include "Game_Core.h"
#include "Game_CursorPack.h"
#include "Game_PlayerManager.h"
#include "Game_Popups.h"
#include "Game_SaveGame.h"
#include "Game_ScreenServices.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreLight.h"
#include "OgreMaterialManager.h"
#include "OgreResourceGroupManager.h"
#include "OgreSceneManager.h"
#include "OgreTechnique.h"
#include "OgreTextureUnitState.h"

#include <cstdio>
#include <string>

namespace Game
{
// Scene nodes that SetStudioLighting hides on each mode change and shows again in SL_ATTRACTION
// alone. Ogre throws when a scene node name is unknown, so each name here has to exist in the
// loaded scene.
const char* const StudioState::EFFECT_NODES[NUM_EFFECT_NODES] = {
    "fx_lichtflecken_01",  "fx_lichtflecken_02",  "fx_lichtflecken_03",  "fx_lichtflecken_04",
    "fx_lichtflecken_05",  "fx_lichtstrahlen_01", "fx_lichtstrahlen_02", "fx_lichtstrahlen_03",
    "fx_lichtstrahlen_04", "fx_lichtstrahlen_05", "fx_stage_stairs_a",   "fx_stage_stairs_b"};

// Animation states rewound to 0 by each call of SetStudioLighting and moved on by
// UpdateStudioLighting. The first twelve match EFFECT_NODES one for one, with "anim_" in front;
// the rest have no entry in that table.
const char* const StudioState::ANIMATIONS[NUM_ANIMATIONS] = {
    "anim_fx_lichtflecken_01",  "anim_fx_lichtflecken_02",  "anim_fx_lichtflecken_03",
    "anim_fx_lichtflecken_04",  "anim_fx_lichtflecken_05",  "anim_fx_lichtstrahlen_01",
    "anim_fx_lichtstrahlen_02", "anim_fx_lichtstrahlen_03", "anim_fx_lichtstrahlen_04",
    "anim_fx_lichtstrahlen_05", "anim_fx_stage_stairs_a",   "anim_fx_stage_stairs_b",
    "anim_bg_studio_Fspot_01",  "anim_bg_studio_Fspot_02",  "anim_bg_studio_Fspot_03",
    "anim_bg_studio_Fspot_04",  "anim_spot_stage_01",       "anim_spot_stage_04",
    "anim_spot_stage_05",       "anim_spot_stage_06",       "anim_spot_stage_07",
    "anim_spot_stage_08",       "anim_spot_stage_11"};

namespace
{
// Builds a numbered object name from a format with exactly one int placeholder: "spectator_%02i"
// with 1 gives "spectator_01", "morlock%i" with 1 gives "morlock1". snprintf cuts the result at 63
// characters, so longer names would end up truncated rather than overrun the buffer.
std::string StudioNumbered(const char* format, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Asks the core anew on each call, so no scene manager pointer is kept here across a load or
// unload.
Ogre::SceneManager* Scene()
{
    return Core::GetSingleton().GetSceneManager();
}

// One row of the sound table: what BeginLoadImpl passes to Init for the sound with the same index
// in Sounds().
struct SoundSpec
{
    const char* file;
    Base::AudioManager::SoundType type;
    const char* group;
};

// In member order: music, ambience, the six interface sounds, the three audience sounds.
const SoundSpec SOUNDS[] = {
    {"mus_tra_00.fsb", Base::AudioManager::ST_MUSIC, StudioState::GROUP},
    {"amb_tra_04.fsb", Base::AudioManager::ST_AMBIENT, StudioState::GROUP},
    {"sfx_buttonpress_00.fsb", Base::AudioManager::ST_SOUNDEFFECT, Ogre::RGN_DEFAULT},
    {"sfx_buttonrollover_00.fsb", Base::AudioManager::ST_SOUNDEFFECT, Ogre::RGN_DEFAULT},
    {"sfx_arrows_00.fsb", Base::AudioManager::ST_SOUNDEFFECT, Ogre::RGN_DEFAULT},
    {"sfx_arrows_01.fsb", Base::AudioManager::ST_SOUNDEFFECT, Ogre::RGN_DEFAULT},
    {"sfx_resultscreenpoints_00.fsb", Base::AudioManager::ST_SOUNDEFFECT, Ogre::RGN_DEFAULT},
    {"sfx_resultscreenpoints_01.fsb", Base::AudioManager::ST_SOUNDEFFECT, Ogre::RGN_DEFAULT},
    {"amb_eff_00.fsb", Base::AudioManager::ST_AMBIENTEFFECT, Ogre::RGN_DEFAULT},
    {"amb_eff_01.fsb", Base::AudioManager::ST_AMBIENTEFFECT, Ogre::RGN_DEFAULT},
    {"amb_jin_01.fsb", Base::AudioManager::ST_AMBIENTEFFECT, Ogre::RGN_DEFAULT},
};
// Comes to 11 from the table above and also sizes the pointer array in Sounds(). A new row
// therefore needs a new pointer there at the same position; with one missing, the last entry would
// be null.
constexpr int NUM_SOUNDS = sizeof(SOUNDS) / sizeof(SOUNDS[0]);
// Splits the table for unloading: index 0 is the music, 1 the ambience, 2 to 7 the interface
// sounds and 8 to 10 the audience sounds. BeginUnloadImpl passes 1 to Quit for 0 and 2 to 7, and 0
// for the others.
constexpr int FIRST_INTERFACE_SOUND = 2;
constexpr int FIRST_AUDIENCE_SOUND = 8;

// Indexed by the minigame's number, so the order has to follow Options::MiniGames. A null entry,
// as at 0, 5 and 20, stands for a game without its own ticker picture and makes
// GetTickerTextureName fall back to the default.
const char* const TICKERS[Options::MINIGAME_LAST] = {
    nullptr,
    "bg_studio_leuchtschrift_tml.psd",
    "bg_studio_leuchtschrift_sti.psd",
    "bg_studio_leuchtschrift_wid.psd",
    "bg_studio_leuchtschrift_fla.psd",
    nullptr,
    "bg_studio_leuchtschrift_sch.psd",
    "bg_studio_leuchtschrift_kop.psd",
    "bg_studio_leuchtschrift_buc.psd",
    "bg_studio_leuchtschrift_ein.psd",
    "bg_studio_leuchtschrift_wlw.psd",
    "bg_studio_leuchtschrift_mow.psd",
    "bg_studio_leuchtschrift_fac.psd",
    "bg_studio_leuchtschrift_the.psd",
    "bg_studio_leuchtschrift_put.psd",
    "bg_studio_leuchtschrift_rea.psd",
    "bg_studio_leuchtschrift_sae.psd",
    "bg_studio_leuchtschrift_wue.psd",
    "bg_studio_leuchtschrift_min.psd",
    "bg_studio_leuchtschrift_kuh.psd",
    nullptr,
    "bg_studio_leuchtschrift_poe.psd",
    "bg_studio_leuchtschrift_bja.psd",
    "bg_studio_leuchtschrift_cur.psd",
};
} // namespace

// Answers the scene loader's question for a scene manager: data is the address of a pointer, which
// receives the core's current one. BeginLoadImpl installs this answer and BeginUnloadImpl takes it
// out again.
u32 StudioState::SceneManagerAnswer::Process(void* data)
{
    *static_cast<Ogre::SceneManager**>(data) = Scene();
    return 1;
}

// SL_MAX means that no lighting has been set yet, so UpdateStudioLighting returns before it
// touches the scene. The music handle -1 likewise stands for no playback so far.
StudioState::StudioState()
    : m_exitRequested(false), m_timeStep(0.0f), m_currentLighting(SL_MAX), m_musicHandle(-1),
      m_previousSceneAnswer(nullptr), m_miniGameSelected(0),
      m_verbose("STUDIO_VERBOSE", "Enables/Disables debug output in the viewer", true,
                Sys::Range<bool>(false, true))
{
    InitStatemachine(S_LOADING);
}

StudioState::~StudioState() {}

// Maps a table index to the member sound, in the same order as SOUNDS. The index is not checked
// and must lie between 0 and NUM_SOUNDS - 1. It lets load, poll and unload share one loop form.
Base::Sound* StudioState::Sounds(int index)
{
    Base::Sound* sounds[NUM_SOUNDS] = {
        &m_music,       &m_ambient,           &m_sfxButtonpress00,        &m_sfxButtonrollover00,
        &m_sfxArrows00, &m_sfxArrows01,       &m_sfxResultscreenpoints00, &m_sfxResultscreenpoints01,
        &m_ambMurmur,   &m_ambApplauseMedium, &m_ambApplauseHeavy};
    return sounds[index];
}

// Starts the loads and returns without waiting for them; IsLoadedImpl polls the result. The folder
// is added before the group is initialised, because Ogre looks for scripts in the locations a
// group has at that moment.
void StudioState::BeginLoadImpl()
{
    Core& core = Core::GetSingleton();
    core.AddResourceLocation("Data/Studio", "", GROUP, 0);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The unload leaves the group in place, so on a later visit it is already initialised and this
    // step is skipped.
    if (!groups.isResourceGroupInitialised(GROUP))
        groups.initialiseResourceGroup(GROUP);
    // Set before the scene loads begin, so that they can ask for the scene manager. The previous
    // answer is kept for BeginUnloadImpl to put back.
    m_previousSceneAnswer = Base::MaxScene::SetLoadCB(&m_sceneManagerAnswer);
    InitStatemachine(S_LOADING);

    m_loader.Reset();
    m_defaultTickerTexture.SetResource("Texture", DEFAULT_TICKER, GROUP);
    m_loader.AddObject(&m_defaultTickerTexture);
    m_sceneLoader.SetResource("MaxScene", "studio.scene", GROUP);
    m_loader.AddObject(&m_sceneLoader);
    for (int i = 0; i < NUM_TRIBUNES; ++i)
    {
        // All tribunes use the same scene file, told apart by prefix and target node. The resource
        // and the prefix count from 0 but the node from 1: for i = 0 they are "morlock_scene0",
        // "morlock0" and "spectator_01". The main scene's loader is passed along when each tribune
        // is queued.
        Base::AsyncOgreResource& tribune = m_morlockLoader[i];
        tribune.SetResource("MaxScene", StudioNumbered("morlock_scene%i", i), GROUP);
        tribune.SetNameValuePair("FileName", "studio_spectators.scene");
        tribune.SetNameValuePair("Prefix", StudioNumbered("morlock%i", i));
        tribune.SetNameValuePair("SceneNode", StudioNumbered("spectator_%02i", i + 1));
        m_loader.AddObject(&tribune, &m_sceneLoader);
    }
    m_loader.BeginLoad();

    Base::AudioManager& audio = core.GetAudioManager();
    // The sounds and the cursor pack are not in m_loader, which is why IsLoadedImpl and
    // IsUnloadedImpl have to ask them separately.
    for (int i = 0; i < NUM_SOUNDS; ++i)
        Sounds(i)->Init(&audio, SOUNDS[i].type, SOUNDS[i].file, SOUNDS[i].group, 0);
    core.GetDefaultCursorPack().BeginLoad();
}

bool StudioState::IsLoadedImpl()
{
    // Each query advances its own object's load; the first not done ends the test.
    if (!m_loader.IsLoaded())
        return false;
    for (int i = 0; i < NUM_SOUNDS; ++i)
    {
        if (!Sounds(i)->IsLoaded())
            return false;
    }
    return Core::GetSingleton().GetDefaultCursorPack().IsLoaded();
}

// Needs a finished load, since it fetches nodes and entities by name and Ogre throws for a missing
// one. It connects camera, pointers, lighting, tribunes and interface sounds to the loaded scene
// and sets the state machine back to its start.
void StudioState::EndLoadImpl()
{
    Core& core = Core::GetSingleton();
    Ogre::SceneManager* scene = Scene();
    m_nodeCamera1.SetNode(scene->getSceneNode("mainmenu_cam_01"));
    // Zero seconds here, whereas entering the main menu starts the same camera with two seconds.
    if (Base::Camera* camera = core.GetCamera())
        camera->Start(m_nodeCamera1, 0.0f);
    core.GetPlayermanager().SetCursorPack(&core.GetDefaultCursorPack());
    m_scene = m_sceneLoader.GetResource();
    // The second argument carries the hiding down to the child nodes as well; without it, objects
    // attached to children would stay visible.
    scene->getSceneNode("Circle01")->setVisible(false, true);
    scene->getSceneNode("Spielerpult_4")->setVisible(false, true);
    HideHelper();
    SetStudioLighting(SL_STUDIO);
    InitStatemachine(S_LOADING);
    for (int i = 0; i < NUM_TRIBUNES; ++i)
    {
        m_morlocks[i].Init(i, scene);
        m_morlocks[i].Start();
    }
    HideHelper();
    // From here on the interface's cues arrive in PlaySoundCue. BeginUnloadImpl withdraws this
    // registration as its first step.
    BaseGui::SetSoundCuePlayer(this);
}

// Starts the unloading; IsUnloadedImpl reports when it is done. Users go before what they use:
// first the cue player is taken away, then the tribunes stop and the scene is let go, and after
// that the sounds, the cursor and the loader are unloaded.
void StudioState::BeginUnloadImpl()
{
    BaseGui::SetSoundCuePlayer(nullptr);
    for (Morlocks& tribune : m_morlocks)
        tribune.Quit();
    // Set in EndLoadImpl, so it is empty if the load never got that far. The scene is unloaded and
    // this reference dropped before m_loader starts its own unload.
    if (m_scene)
    {
        m_scene->unload();
        m_scene.reset();
    }
    // Music and interface sounds wait for their unload; ambience and audience sounds do not.
    for (int i = 0; i < NUM_SOUNDS; ++i)
        Sounds(i)->Quit(i == 0 || (i >= FIRST_INTERFACE_SOUND && i < FIRST_AUDIENCE_SOUND) ? 1 : 0);
    Core& core = Core::GetSingleton();
    core.GetPlayermanager().DisableAllPointers();
    core.GetDefaultCursorPack().BeginUnload();
    m_loader.BeginUnload();
    Base::MaxScene::SetLoadCB(m_previousSceneAnswer);
}

// Polled until true, in the same order as loading: loader, sounds, cursor pack. The first one
// still busy ends the test, so those after it are not asked in that call.
bool StudioState::IsUnloadedImpl()
{
    if (!m_loader.IsUnloaded())
        return false;
    for (int i = 0; i < NUM_SOUNDS; ++i)
    {
        if (!Sounds(i)->IsUnloaded())
            return false;
    }
    return Core::GetSingleton().GetDefaultCursorPack().IsUnloaded();
}

// One frame of the studio. The time step is fetched first because the lighting and the tribunes
// read m_timeStep. The state machine runs before the lighting, so a mode set by a state in this
// frame is already the one that gets animated.
void StudioState::Update()
{
    m_timeStep = Core::GetSingleton().GetUpdateTime();
    UpdateStatemachine();
    UpdateStudioLighting();
    UpdateAudience();
}

// The reactions are advanced before the tribunes ask for applause, so the audience follows this
// frame's state and not the last one's. The start or stop call is repeated each frame while the
// condition holds, not just when it changes.
void StudioState::UpdateAudience()
{
    CharacterAnimationManager& reactions = Core::GetSingleton().GetCharacterAnimationManager();
    reactions.Run();
    // Tribunes not yet started stay as they are.
    for (Morlocks& tribune : m_morlocks)
    {
        if (reactions.ApplauseIsPlaying())
            tribune.StartFasching();
        else
            tribune.StopFasching();
        tribune.Update(m_timeStep);
    }
}

// Leaves music that is still playing alone, so going back to the main menu does not start the
// piece again. If the handle no longer plays, it is stopped, which receives the handle's address,
// and replaced by the new playback's handle.
void StudioState::PlayMusic()
{
    if (!m_music.IsPlaying(m_musicHandle))
    {
        m_music.Stop(&m_musicHandle);
        m_musicHandle = m_music.Play();
    }
    PlayAmbient();
}

void StudioState::PlayAmbient()
{
    const int handle = m_ambient.Play();
    m_ambient.SetVolume(handle, 0.1f);
}

// Switches everything off and rewinds the animations first, then turns on what the mode needs, so
// the visible lights do not depend on the mode before. The spots are fetched without a test and
// must exist in the scene.
void StudioState::SetStudioLighting(StudioLighting mode)
{
    Ogre::SceneManager* scene = Scene();
    for (int i = 1; i <= NUM_SPOTS; ++i)
        scene->getLight(StudioNumbered("bg_studio_Fspot_%02i", i))->setVisible(false);
    for (int i = 1; i <= NUM_MINIGAME_LIGHTS; ++i)
    {
        // These lights may have gaps in their numbering: hasLight is asked first because Ogre's
        // getLight throws for an unknown name.
        const std::string name = StudioNumbered("minigame_light_%02i", i);
        if (scene->hasLight(name))
            scene->getLight(name)->setVisible(false);
    }
    for (const char* animation : ANIMATIONS)
        scene->getAnimationState(animation)->setTimePosition(0.0f);
    for (const char* node : EFFECT_NODES)
        scene->getSceneNode(node)->setVisible(false, true);

    switch (mode)
    {
    case SL_STUDIO:
        for (int i = 1; i <= NUM_SPOTS; ++i)
            scene->getLight(StudioNumbered("bg_studio_Fspot_%02i", i))->setVisible(true);
        break;
    case SL_MINIGAME:
        for (int i = 1; i <= NUM_MINIGAME_LIGHTS; ++i)
        {
            const std::string name = StudioNumbered("minigame_light_%02i", i);
            if (scene->hasLight(name))
                scene->getLight(name)->setVisible(true);
        }
        break;
    case SL_ATTRACTION:
        for (int i = 1; i <= NUM_SPOTS; ++i)
            scene->getLight(StudioNumbered("bg_studio_Fspot_%02i", i))->setVisible(true);
        for (const char* node : EFFECT_NODES)
            scene->getSceneNode(node)->setVisible(true, true);
        for (const char* animation : ANIMATIONS)
            scene->getAnimationState(animation)->setEnabled(true);
        break;
    // Any other value, such as SL_MAX, leaves the spots, the minigame lights and the effect nodes
    // switched off.
    default:
        break;
    }
    m_currentLighting = mode;
}

// Moves the light animations on in the attraction mode; in the other two modes the step is 0, so
// they hold the position SetStudioLighting gave them. A frame of 0.02 seconds adds 0.02 in
// SL_ATTRACTION and nothing in SL_STUDIO.
void StudioState::UpdateStudioLighting()
{
    if (m_currentLighting != SL_STUDIO && m_currentLighting != SL_MINIGAME &&
        m_currentLighting != SL_ATTRACTION)
        return;
    const float step = m_currentLighting == SL_ATTRACTION ? m_timeStep : 0.0f;
    Ogre::SceneManager* scene = Scene();
    for (const char* animation : ANIMATIONS)
        scene->getAnimationState(animation)->addTime(step);
}

// Falls back to the default for a number below 0, for one from MINIGAME_LAST upwards and for a
// null entry, so the result is never null. Number 1 gives the "tml" picture, number 5 the default.
const char* StudioState::GetTickerTextureName(Options::MiniGames miniGame)
{
    const int id = static_cast<int>(miniGame);
    if (id < 0 || id >= Options::MINIGAME_LAST || !TICKERS[id])
        return DEFAULT_TICKER;
    return TICKERS[id];
}

// Starts loading the picture and returns at once. It chooses the name by the same rule as
// SetTextTicker, so both need the same flag and the same current minigame for the preloaded
// texture to be the one shown.
void StudioState::PrepareTextTicker(int useDefault)
{
    const char* name = useDefault ? DEFAULT_TICKER : GetTickerTextureName(GetMinigameID());
    m_minigameTickerTexture.SetResource("Texture", name, GROUP);
    m_minigameTickerTexture.BeginLoad();
}

// Swaps the picture in the material itself, so each object that uses the material shows the new
// one. A missing material raises an Ogre exception.
void StudioState::SetTextTicker(int useDefault)
{
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(TICKER_MATERIAL, GROUP);
    if (!material)
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    std::string("Material not found: ") + TICKER_MATERIAL,
                    "Game::StudioState::SetTextTicker");
    // The installed engine has no best technique before the material is compiled.
    if (!material->getBestTechnique())
        material->compile();
    // Takes the technique Ogre picked for this hardware or, if there is still none after
    // compiling, the material's first one, so that the swap has a pass to work on.
    Ogre::Technique* technique =
        material->getBestTechnique() ? material->getBestTechnique() : material->getTechnique(0);
    Ogre::TextureUnitState* unit = technique->getPass(0)->getTextureUnitState(0);
    const char* name = useDefault ? DEFAULT_TICKER : GetTickerTextureName(GetMinigameID());
    // The texture's scrolling survives the swap.
    const Ogre::TextureUnitState::EffectMap& effects = unit->getEffects();
    const bool hasEffect = !effects.empty();
    // A copy by value, because removeAllEffects empties the map that the reference above looks
    // into. Just the map's first effect is kept and added again; a texture unit with several would
    // lose the others.
    Ogre::TextureUnitState::TextureEffect effect;
    if (hasEffect)
        effect = effects.begin()->second;
    unit->removeAllEffects();
    unit->setTextureName(name, Ogre::TEX_TYPE_2D);
    if (hasEffect)
        unit->addEffect(effect);
}

// Hides the marker objects that the scene contains for positions, spotlights and spectators. Each
// is fetched by name and has to exist, since Ogre's getEntity throws otherwise. Mind the two
// number styles: "char_sel_pos_1" has no leading zero, "spectator_01" has one.
void StudioState::HideHelper()
{
    Ogre::SceneManager* scene = Scene();
    for (int i = 1; i <= 12; ++i)
        scene->getEntity(StudioNumbered("char_sel_pos_%i", i))->setVisible(false);
    for (int i = 1; i <= 9; ++i)
        scene->getEntity(StudioNumbered("char_spotlight_%i", i))->setVisible(false);
    scene->getEntity("char_pos_quizmaster_01")->setVisible(false);
    for (int i = 1; i <= NUM_TRIBUNES; ++i)
        scene->getEntity(StudioNumbered("spectator_%02i", i))->setVisible(false);
}

// Called through the registration made in EndLoadImpl. The array has to follow the order of
// BaseGui::SoundCue. A cue outside the range, or one whose sound is not loaded yet, is dropped
// silently instead of being played later.
void StudioState::PlaySoundCue(BaseGui::SoundCue cue)
{
    Base::Sound* sounds[BaseGui::NUM_SOUND_CUES] = {
        &m_sfxButtonpress00, &m_sfxButtonrollover00,     &m_sfxArrows00,
        &m_sfxArrows01,      &m_sfxResultscreenpoints00, &m_sfxResultscreenpoints01};
    if (cue >= 0 && cue < BaseGui::NUM_SOUND_CUES && sounds[cue]->IsLoaded())
        sounds[cue]->Play();
}

bool StudioState::Quit()
{
    QuitStatemachine();
    return true;
}

// The cast by player slot for the minigame test mode, read in StatePrepareDirectMinigameEntry in
// place of the candidates from the options.
const CharacterManager::CharacterType StudioState::TEST_MODE_CHARACTERS[Options::NUM_PLAYER_SLOTS] = {
    CharacterManager::CHARACTER_FEMALE_CANDIDATE3, CharacterManager::CHARACTER_ZARN,
    CharacterManager::CHARACTER_MALE_CANDIDATE1, CharacterManager::CHARACTER_MALE_CANDIDATE2};

namespace
{
namespace StudioFlow
{
const char* const TEXT_LOAD_GAME = "#text#txt_loadgame_text1#";
const char* const TEXT_CONTINUE = "#text#txt_loadgame_confirm#";
const char* const TEXT_START_NEW = "#text#txt_loadgame_startnew#";
const char* const TEXT_WARNING = "#text#txt_loadgame_warning#";
const char* const TEXT_SAVE_LOAD = "#text#txt_save_load#";

// A player whose pointer has no left button at the moment counts as not having released it. The
// player number itself is not checked.
bool LeftReleased(unsigned long player)
{
    WeakPtr<Button> left = ScreenServices::Get().GetPlayerManager().GetPlayer(player)->GetPointer().GetButtonLeft();
    return !left.IsNull() && left->GetReleased();
}

// The players of the running show and how many there are (at most the four slots).
u32 NumPlayers()
{
    // The limit keeps loops over the players inside tables with one entry per slot, such as
    // TEST_MODE_CHARACTERS: a setting of 6 would give 4.
    const u32 players = ScreenServices::Get().GetOptions().GetNumPlayer();
    return players < Options::NUM_PLAYER_SLOTS ? players : Options::NUM_PLAYER_SLOTS;
}
} // namespace StudioFlow
} // namespace

// Without a scene manager the node keeps its last target, and without a camera nothing moves;
// neither case is treated as an error.
void StudioState::StartMainMenuCamera(float seconds)
{
    ScreenServices& services = ScreenServices::Get();
    if (Ogre::SceneManager* scene = services.GetSceneManager())
        m_nodeCamera1.SetNode(scene->getSceneNode("mainmenu_cam_01"));
    if (Base::Camera* camera = services.GetCameraControl())
        camera->Start(m_nodeCamera1, seconds);
}

// Has nothing to do itself: the machine waits here until TransitionLoaded lets it go on to the
// save game.
void StudioState::StateLoading(Sys::ProcessState) {}

// Both ways out require a finished save game, so on leaving its check is done. The audio options
// are then applied before the applause and the music start.
void StudioState::StateInitSaveGame(Sys::ProcessState ps)
{
    ScreenServices& services = ScreenServices::Get();
    if (ps == Sys::PS_ENTER)
    {
        services.GetPlayerManager().GetPlayer(0)->GetPointer().SetVisible(1);
        StartMainMenuCamera(2.0f);
        // The save file is checked (and created) as the show starts.
        services.GetSaveGame().BeginInit();
    }
    else if (ps == Sys::PS_LEAVE)
    {
        services.ApplyAudioOptions();
        services.PlayApplause();
        PlayMusic();
    }
}

// Also true whenever the test mode is on and TransitionSaveGameReady is true, so the definition
// lists this narrower test ahead of that one.
bool StudioState::TransitionSaveGameReadyToTestMode()
{
    ScreenServices& services = ScreenServices::Get();
    return services.GetSaveGame().IsFinished() && services.GetOptions().IsMiniGameTestMode();
}

bool StudioState::TransitionSaveGameReady()
{
    return ScreenServices::Get().GetSaveGame().IsFinished();
}

// Entering clears what an earlier show may have left behind: the minigame choice, the results, the
// continue flag and the Zarn player. A new show therefore starts from the same values however the
// last one ended.
void StudioState::StateMainmenu(Sys::ProcessState ps)
{
    ScreenServices& services = ScreenServices::Get();
    switch (ps)
    {
    case Sys::PS_ENTER:
        PlayMusic();
        services.GetPlayerManager().EnableSinglePointer(0);
        StartMainMenuCamera(2.0f);
        m_miniGameSelected = 0;
        m_mainmenuState.Init();
        m_miniGameState.ClearResults();
        m_miniGameState.SetContinueGame(0);
        m_characterSelectionState.SetZarnPlayer(CharacterSelectionState::NONE);
        services.GetPlayerManager().GetPlayer(0)->GetPointer().SetVisible(1);
        break;
    case Sys::PS_UPDATE:
        // The menu is updated before the exit request is looked at, so a choice the player has
        // just made is kept and not overwritten by the exit.
        m_mainmenuState.Update();
        // The program's own end of the show is the menu's "Exit".
        if (m_exitRequested && !m_mainmenuState.IsSelectionValid())
            m_mainmenuState.SetSelection(MainmenuState::SELECTION_EXIT);
        break;
    case Sys::PS_LEAVE:
        m_mainmenuState.Quit();
        break;
    default:
        break;
    }
}

// A selection counts only while the menu calls it valid; the value alone is not enough. The menu's
// transitions go through this test with one of the SELECTION values.
bool StudioState::MainmenuChose(int selection) const
{
    return m_mainmenuState.IsSelectionValid() && m_mainmenuState.GetSelection() == selection;
}

bool StudioState::TransitionMainmenuToQuit()
{
    return MainmenuChose(MainmenuState::SELECTION_EXIT);
}

bool StudioState::TransitionMainmenuToOptions()
{
    return MainmenuChose(MainmenuState::SELECTION_OPTIONS);
}

bool StudioState::TransitionMainmenuToBonusMenu()
{
    return MainmenuChose(MainmenuState::SELECTION_BONUS);
}

bool StudioState::TransitionMainmenuToPlayerConfiguration()
{
    return MainmenuChose(MainmenuState::SELECTION_ARENA);
}

// With a saved game both this test and TransitionMainmenuToNewGamePopup are true, so the
// definition lists this one first. Without one, duel and party go straight to the new-game
// information.
bool StudioState::TransitionMainmenuToConfirmLoad()
{
    return TransitionMainmenuToNewGamePopup() && ScreenServices::Get().GetOptions().HasSavedGame();
}

bool StudioState::TransitionMainmenuToNewGamePopup()
{
    return MainmenuChose(MainmenuState::SELECTION_DUEL) || MainmenuChose(MainmenuState::SELECTION_PARTY);
}

void StudioState::StateConfirmLoadSavedGame(Sys::ProcessState ps)
{
    ScreenServices& services = ScreenServices::Get();
    Popups& popups = services.GetPopups();
    if (ps == Sys::PS_ENTER)
        popups.ShowBigButtonPopup(StudioFlow::TEXT_LOAD_GAME, StudioFlow::TEXT_CONTINUE, StudioFlow::TEXT_START_NEW);
    else if (ps == Sys::PS_LEAVE)
    {
        popups.HideBigButtonPopup();
        // The choice is read after the popup has been hidden, so hiding must not clear it.
        if (popups.IsFirstChoiceSelected())
        {
            // Has to happen on leaving, because the next state reads the player count and the
            // candidates from the options as soon as it is entered.
            services.GetOptions().LoadSavedGame();
            m_miniGameState.SetContinueGame(1);
        }
        else
            m_miniGameState.SetContinueGame(0);
    }
}

bool StudioState::TransitionConfirmLoadFirstChoice()
{
    return ScreenServices::Get().GetPopups().IsFirstChoiceSelected();
}

bool StudioState::TransitionConfirmLoadSecondChoice()
{
    return ScreenServices::Get().GetPopups().IsSecondChoiceSelected();
}

// Shared by the two information states when they end. It also gives the pointer back to the first
// player alone.
void StudioState::HidePopupsOfInformation()
{
    ScreenServices& services = ScreenServices::Get();
    services.GetPlayerManager().EnableSinglePointer(0);
    services.GetPopups().HideNoButtonPopup();
    services.GetPopups().HideConfirmButton();
}

void StudioState::StateSaveInformationPopupNewGame(Sys::ProcessState ps)
{
    ScreenServices& services = ScreenServices::Get();
    Options& options = services.GetOptions();
    switch (ps)
    {
    case Sys::PS_ENTER:
        // A new show of this mode gives up the saved one at once.
        if (options.HasSavedGame())
        {
            u32& flags = options.GetSaveData().flags;
            // GM_DUELL selects the duel flag, any other mode the party flag. If both shows are
            // saved and a new duel begins, just the duel flag is cleared and the saved party stays
            // available.
            const u32 flag = options.GetGameMode() == GM_DUELL ? Options::SaveData::FLAG_DUELL_SAVED
                                                               : Options::SaveData::FLAG_PARTY_SAVED;
            // Writes to the save file only when there was something to give up; otherwise the
            // state goes on without a save of its own.
            if (flags & flag)
            {
                flags &= ~flag;
                services.GetSaveGame().BeginSave();
            }
        }
        break;
    case Sys::PS_UPDATE:
        // The text and the confirm button appear once the save is through, the same condition the
        // confirming transition sets. The calls are then repeated on each update, so showing them
        // again must do no harm.
        if (services.GetSaveGame().IsFinished())
        {
            services.GetPopups().ShowNoButtonPopup(StudioFlow::TEXT_WARNING);
            services.GetPopups().ShowConfirmButton();
        }
        break;
    case Sys::PS_LEAVE:
        HidePopupsOfInformation();
        break;
    default:
        break;
    }
}

// Both have to hold in the same check: a release while the save is still running is not
// remembered, and the player has to press again.
bool StudioState::TransitionFirstPlayerConfirmedSaveGameDone()
{
    return StudioFlow::LeftReleased(0) && ScreenServices::Get().GetSaveGame().IsFinished();
}

bool StudioState::TransitionFirstPlayerBack()
{
    return ScreenServices::Get().IsBackReleased();
}

void StudioState::StateSaveInformationPopupLoadGame(Sys::ProcessState ps)
{
    ScreenServices& services = ScreenServices::Get();
    if (ps == Sys::PS_ENTER)
    {
        services.GetPopups().ShowNoButtonPopup(StudioFlow::TEXT_WARNING);
        services.GetPopups().ShowConfirmButton();
    }
    else if (ps == Sys::PS_LEAVE)
        HidePopupsOfInformation();
}

// Goes straight into a minigame without the selection screens, for the test mode or a resumed
// show. Entering starts the loads, TransitionPrepareDirectMinigameEntryFinished waits for them,
// and leaving puts the candidates into the scene, which needs them loaded.
void StudioState::StatePrepareDirectMinigameEntry(Sys::ProcessState ps)
{
    ScreenServices& services = ScreenServices::Get();
    Options& options = services.GetOptions();
    CharacterManager& characters = services.GetCharacterManager();
    PlayerManager& players = services.GetPlayerManager();
    const u32 numPlayers = StudioFlow::NumPlayers();
    if (ps == Sys::PS_ENTER)
    {
        if (options.IsMiniGameTestMode())
            m_miniGameState.SetGame(options.GetMiniGameID());
        for (u32 i = 0; i < numPlayers; ++i)
        {
            // A resumed show brings its own candidates; the test mode has a fixed cast.
            const CharacterManager::CharacterType type =
                options.IsMiniGameTestMode() ? TEST_MODE_CHARACTERS[i] : options.GetCandidate(i);
            // The cast gives null for a character that is not a candidate. The player then gets no
            // character, and the later steps and the waiting test pass over that seat.
            CharacterCandidate* candidate = dynamic_cast<CharacterCandidate*>(characters.LoadCharacter(type));
            players.GetPlayer(i)->SetCharacter(candidate);
            if (candidate)
                candidate->LoadSounds();
        }
        // Every seat follows the player mode: an earlier show may have left a computer there.
        const bool single = options.GetPlayerMode() == PM_SINGLEPLAYER;
        // In the single-player mode seat 0 is the human and the rest are computers, so four
        // players get 0, 1, 1, 1. In any other mode each seat gets 0.
        for (u32 i = 0; i < numPlayers; ++i)
            players.GetPlayer(i)->SetCpuPlayer(single && i >= 1 ? 1 : 0);
        services.GetPopups().ShowNoButtonPopup(StudioFlow::TEXT_WARNING);
        services.GetPopups().ShowSmallNoButtonPopup(StudioFlow::TEXT_SAVE_LOAD);
    }
    else if (ps == Sys::PS_LEAVE)
    {
        Ogre::SceneManager* scene = services.GetSceneManager();
        for (u32 i = 0; i < numPlayers; ++i)
        {
            Player* player = players.GetPlayer(i);
            if (CharacterCandidate* candidate = player->GetCharacter())
            {
                // A candidate that already stands in the scene is not created and attached a
                // second time.
                if (!candidate->IsInScene() && scene)
                    candidate->CreateAndAttachToScene(scene->getRootSceneNode());
            }
            player->SetActive(1);
        }
        // The large warning stays up on purpose of the flow: the next state shows the same text,
        // adds the confirm button and hides both when it ends.
        services.GetPopups().HideSmallNoButtonPopup();
    }
}

// True when each candidate has both its model and its sounds. A seat without a candidate counts as
// finished, since waiting for it would never end.
bool StudioState::TransitionPrepareDirectMinigameEntryFinished()
{
    PlayerManager& players = ScreenServices::Get().GetPlayerManager();
    const u32 numPlayers = StudioFlow::NumPlayers();
    for (u32 i = 0; i < numPlayers; ++i)
    {
        CharacterCandidate* candidate = players.GetPlayer(i)->GetCharacter();
        if (candidate && (!candidate->IsLoaded() || !candidate->SoundsLoaded()))
            return false;
    }
    return true;
}

void StudioState::StatePlayerConfiguration(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        ScreenServices::Get().GetPlayerManager().EnableSinglePointer(0);
        m_playerConfigurationState.Init();
        break;
    case Sys::PS_UPDATE:
        m_playerConfigurationState.Update();
        break;
    case Sys::PS_LEAVE:
        m_playerConfigurationState.Quit();
        // A show set up by hand is a new one, so the mark of a resumed game is taken away
        // whichever way this state is left.
        m_miniGameState.SetContinueGame(0);
        break;
    default:
        break;
    }
}

// Duel with several players goes to the Zarn selection first; TransitionStartCharacterSelection
// tests the exact opposite. Once the configuration is complete, one of the two is therefore true,
// never both.
bool StudioState::TransitionStartZarnSelection()
{
    const Options& options = ScreenServices::Get().GetOptions();
    return options.GetGameMode() == GM_DUELL && options.GetPlayerMode() == PM_MULTIPLAYER &&
           m_playerConfigurationState.ConfigurationComplete();
}

bool StudioState::TransitionStartCharacterSelection()
{
    const Options& options = ScreenServices::Get().GetOptions();
    return !(options.GetGameMode() == GM_DUELL && options.GetPlayerMode() == PM_MULTIPLAYER) &&
           m_playerConfigurationState.ConfigurationComplete();
}

bool StudioState::TransitionPlayerConfigurationBack()
{
    return m_playerConfigurationState.BackReleased();
}

void StudioState::StateZarnSelection(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_zarnSelectionState.Init();
        break;
    case Sys::PS_UPDATE:
        m_zarnSelectionState.Update();
        break;
    case Sys::PS_LEAVE:
        m_zarnSelectionState.Quit();
        // Order matters: the chosen player is handed to the character selection before it is
        // cleared here. If it were left standing, the next visit could count as already decided
        // and move on without a choice.
        m_characterSelectionState.SetZarnPlayer(m_zarnSelectionState.GetSelectedPlayer());
        m_zarnSelectionState.SetSelectedPlayer(ZarnSelectionState::NO_PLAYER);
        break;
    default:
        break;
    }
}

bool StudioState::TransitionZarnSelectionBack()
{
    return m_zarnSelectionState.UnloadComplete() && m_zarnSelectionState.GetBackButton();
}

// Waits for the screen's unload as well as the choice, so the Zarn screen is already gone when the
// character selection is entered.
bool StudioState::TransitionStartDuellCharacterSelection()
{
    return m_zarnSelectionState.UnloadComplete() &&
           m_zarnSelectionState.GetSelectedPlayer() != ZarnSelectionState::NO_PLAYER;
}

// In a duel the finished selection starts the presentation from here, and the state ends once the
// host reports that it has started. In arena and party the transitions lead to a minigame
// selection instead.
void StudioState::StateCharacterSelection(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        m_characterSelectionState.Init();
    else if (ps == Sys::PS_UPDATE)
    {
        m_characterSelectionState.Update();
        if (m_characterSelectionState.SelectionComplete() &&
            ScreenServices::Get().GetOptions().GetGameMode() == GM_DUELL)
            m_miniGameState.StartPresentation();
    }
    // The character selection ends itself.
}

bool StudioState::TransitionStartMiniGame()
{
    return m_miniGameState.IsStarted();
}

// In a duel with several players, back leads to the Zarn selection that came before this screen.
// The general cancel test is true at the same time, so the definition lists it later.
bool StudioState::TransitionCancelCharacterSelectionShow()
{
    const Options& options = ScreenServices::Get().GetOptions();
    return options.GetGameMode() == GM_DUELL && options.GetPlayerMode() == PM_MULTIPLAYER &&
           TransitionCancelCharacterSelection();
}

bool StudioState::TransitionCancelCharacterSelection()
{
    return m_characterSelectionState.GetBackButton() && m_characterSelectionState.IsUnloaded();
}

// Reads the main menu's selection although that menu has already been quit, so its Quit has to
// keep the selection valid.
bool StudioState::TransitionStartMiniGameSelectionArena()
{
    return m_mainmenuState.IsSelectionValid() && ScreenServices::Get().GetOptions().GetGameMode() == GM_ARENA &&
           m_characterSelectionState.SelectionComplete();
}

bool StudioState::TransitionStartMiniGameSelectionParty()
{
    return m_mainmenuState.IsSelectionValid() && ScreenServices::Get().GetOptions().GetGameMode() == GM_PARTY &&
           m_characterSelectionState.SelectionComplete();
}

void StudioState::StateMiniGameSelectionArena(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_minigameSelectionArenaState.Init();
        ScreenServices::Get().GetOptions().SetGameMode(GM_ARENA);
        break;
    case Sys::PS_UPDATE:
        m_minigameSelectionArenaState.Update();
        // The choice goes to the host once per visit, however long the selection reports it.
        if (m_minigameSelectionArenaState.StartMiniGame() && !m_miniGameSelected &&
            m_minigameSelectionArenaState.UnloadComplete())
        {
            // The host is told which game it is before its teaser starts. This happens once the
            // selection screen has unloaded; the flag set below is cleared on leaving, so that the
            // next visit can choose again.
            m_miniGameState.SetGame(static_cast<u32>(m_minigameSelectionArenaState.GetSelectedMiniGame()));
            m_miniGameState.StartTeaser();
            m_miniGameSelected = 1;
        }
        break;
    case Sys::PS_LEAVE:
        // Asked before the screen is quit, while its back button and unload state can still be
        // read. The characters are cleared on the way back to the character selection but kept
        // when a minigame starts.
        if (TransitionMiniGameSelectionBack())
            ScreenServices::Get().GetCharacterManager().ClearAllCharacter();
        m_miniGameSelected = 0;
        m_minigameSelectionArenaState.Quit();
        break;
    default:
        break;
    }
}

void StudioState::StateMiniGameSelectionParty(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_minigameSelectionPartyState.Init();
        ScreenServices::Get().GetOptions().SetGameMode(GM_PARTY);
        break;
    case Sys::PS_UPDATE:
        m_minigameSelectionPartyState.Update();
        if (m_minigameSelectionPartyState.StartMiniGame() && !m_miniGameSelected &&
            m_minigameSelectionPartyState.UnloadComplete())
        {
            Options& options = ScreenServices::Get().GetOptions();
            // A party passes a whole list of games and the victory points through the options,
            // where the arena gives the host a single game. Both are set before the teaser starts.
            options.SetSelectedMiniGames(m_minigameSelectionPartyState.GetSelectedMiniGames());
            options.SetVictoryPoints(m_minigameSelectionPartyState.GetVictoryPoints());
            m_miniGameState.StartTeaser();
            m_miniGameSelected = 1;
        }
        break;
    case Sys::PS_LEAVE:
        // The characters stay loaded.
        m_miniGameSelected = 0;
        m_minigameSelectionPartyState.Quit();
        break;
    default:
        break;
    }
}

// Serves both minigame selections; a back button counts just together with its own screen's
// finished unload. It also waits until no candidate update is running, because leaving the arena
// selection this way clears the characters.
bool StudioState::TransitionMiniGameSelectionBack()
{
    return ScreenServices::Get().GetCharacterManager().AllCandidateUpdatesComplete() &&
           ((m_minigameSelectionArenaState.UnloadComplete() && m_minigameSelectionArenaState.GetBackButton()) ||
            (m_minigameSelectionPartyState.UnloadComplete() && m_minigameSelectionPartyState.GetBackButton()));
}

void StudioState::StateMiniGame(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        m_miniGameState.Init();
    else if (ps == Sys::PS_UPDATE)
        m_miniGameState.Update();
    else if (ps == Sys::PS_LEAVE)
    {
        m_miniGameState.Quit();
        // Puts the default ticker back on the studio's display. Its texture was loaded together
        // with the scene, so no PrepareTextTicker call is needed first.
        SetTextTicker(1);
    }
}

// In the arena a finished or abandoned game leads back to the selection and not to the main menu.
// The general test is true then too, so this one stands before it in the definition.
bool StudioState::TransitionReturnMiniGameSelection()
{
    return ScreenServices::Get().GetOptions().GetGameMode() == GM_ARENA && TransitionReturnMainmenu();
}

bool StudioState::TransitionReturnMainmenu()
{
    return m_miniGameState.AllGamesComplete() || m_miniGameState.ReturnToMainmenu();
}

bool StudioState::TransitionSelectNextMiniGame()
{
    return m_miniGameState.GetSelectGame() && ScreenServices::Get().GetOptions().GetGameMode() == GM_ARENA;
}

// Has no way out in the definition, so the machine rests here once the menu's exit has been
// chosen.
void StudioState::StateQuit(Sys::ProcessState) {}

void StudioState::StateScreenOptions(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        m_screenOptions.Init();
    else if (ps == Sys::PS_UPDATE)
        m_screenOptions.Update();
    else if (ps == Sys::PS_LEAVE)
        m_screenOptions.Quit();
}

bool StudioState::TransitionOptionsToMainmenu()
{
    return m_screenOptions.IsDone();
}

void StudioState::StateBonusMenu(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        m_bonusMenu.Init();
    else if (ps == Sys::PS_UPDATE)
        m_bonusMenu.Update();
    else if (ps == Sys::PS_LEAVE)
        m_bonusMenu.Quit();
}

bool StudioState::TransitionBonusMenuToMainmenu()
{
    return m_bonusMenu.IsDone();
}

const StudioState::Definition& StudioState::GetStatemachineDefinition()
{
    typedef StudioState S;
    // Built on the first call and shared by all instances. The rows carry no state value of their
    // own, so their position has to match the State enum. Within a row, narrower tests stand
    // before broader ones that can be true at the same time, so keep that order when adding
    // transitions.
    static const Definition definition = {
        "Game::StudioState",
        {
            {&S::StateLoading, {{&S::TransitionLoaded, S_INIT_SAVE_GAME}}},
            {&S::StateInitSaveGame,
             {{&S::TransitionSaveGameReadyToTestMode, S_PREPARE_DIRECT_MINIGAME_ENTRY},
              {&S::TransitionSaveGameReady, S_MAINMENU}}},
            {&S::StateMainmenu,
             {{&S::TransitionMainmenuToQuit, S_QUIT},
              {&S::TransitionMainmenuToOptions, S_SCREEN_OPTIONS},
              {&S::TransitionMainmenuToBonusMenu, S_BONUS_MENU},
              {&S::TransitionMainmenuToPlayerConfiguration, S_PLAYER_CONFIGURATION},
              {&S::TransitionMainmenuToConfirmLoad, S_CONFIRM_LOAD_SAVED_GAME},
              {&S::TransitionMainmenuToNewGamePopup, S_SAVE_INFORMATION_POPUP_NEW_GAME}}},
            {&S::StateConfirmLoadSavedGame,
             {{&S::TransitionConfirmLoadFirstChoice, S_PREPARE_DIRECT_MINIGAME_ENTRY},
              {&S::TransitionConfirmLoadSecondChoice, S_SAVE_INFORMATION_POPUP_NEW_GAME}}},
            {&S::StateSaveInformationPopupNewGame,
             {{&S::TransitionFirstPlayerConfirmedSaveGameDone, S_PLAYER_CONFIGURATION},
              {&S::TransitionFirstPlayerBack, S_MAINMENU}}},
            {&S::StateSaveInformationPopupLoadGame, {{&S::TransitionFirstPlayerConfirmedSaveGameDone, S_MINIGAME}}},
            {&S::StatePrepareDirectMinigameEntry,
             {{&S::TransitionPrepareDirectMinigameEntryFinished, S_SAVE_INFORMATION_POPUP_LOAD_GAME}}},
            {&S::StatePlayerConfiguration,
             {{&S::TransitionStartZarnSelection, S_ZARN_SELECTION},
              {&S::TransitionStartCharacterSelection, S_CHARACTER_SELECTION},
              {&S::TransitionPlayerConfigurationBack, S_MAINMENU}}},
            {&S::StateZarnSelection,
             {{&S::TransitionZarnSelectionBack, S_PLAYER_CONFIGURATION},
              {&S::TransitionStartDuellCharacterSelection, S_CHARACTER_SELECTION}}},
            {&S::StateCharacterSelection,
             {{&S::TransitionStartMiniGame, S_MINIGAME},
              {&S::TransitionCancelCharacterSelectionShow, S_ZARN_SELECTION},
              {&S::TransitionCancelCharacterSelection, S_PLAYER_CONFIGURATION},
              {&S::TransitionStartMiniGameSelectionArena, S_MINIGAME_SELECTION_ARENA},
              {&S::TransitionStartMiniGameSelectionParty, S_MINIGAME_SELECTION_PARTY}}},
            {&S::StateMiniGameSelectionArena,
             {{&S::TransitionStartMiniGame, S_MINIGAME}, {&S::TransitionMiniGameSelectionBack, S_CHARACTER_SELECTION}}},
            {&S::StateMiniGameSelectionParty,
             {{&S::TransitionStartMiniGame, S_MINIGAME}, {&S::TransitionMiniGameSelectionBack, S_CHARACTER_SELECTION}}},
            {&S::StateMiniGame,
             {{&S::TransitionReturnMiniGameSelection, S_MINIGAME_SELECTION_ARENA},
              {&S::TransitionReturnMainmenu, S_MAINMENU},
              {&S::TransitionSelectNextMiniGame, S_MINIGAME_SELECTION_ARENA}}},
            {&S::StateQuit, {}},
            {&S::StateScreenOptions, {{&S::TransitionOptionsToMainmenu, S_MAINMENU}}},
            {&S::StateBonusMenu, {{&S::TransitionBonusMenuToMainmenu, S_MAINMENU}}},
        }};
    return definition;
}
} // namespace Game
