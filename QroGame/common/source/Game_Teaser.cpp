/*
 * Plays the short intro before a minigame: a scene whose plaque shows the game's number, then
 * swaps to the game's sticker at the reveal time. Init picks both texture names and must come
 * before loading, which fetches the scene, textures and jingle and ends by putting the number on
 * the plaque. Start places the text at the camera and plays the jingle; Update then advances the
 * animations each frame and raises the announcement signals. The plaque's animation is the clock
 * for both the reveal and the end.
 */
#include "Game_Teaser.h"

#include "Game_MiniGameServices.h"

#include "Base_AudioManager.h"
#include "Base_MaxScene.h"
#include "Sys_Debug.h"

#include "os/os.h"

#include "OgreAnimationState.h"
#include "OgreCamera.h"
#include "OgreMaterialManager.h"
#include "OgrePass.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"
#include "OgreTechnique.h"
#include "OgreTextureUnitState.h"

#include <cstdio>

namespace Game
{
// Indexed by identifier minus one, so identifier 7 gives "kop". An identifier without a sticker
// needs an empty string here, not null, because StickerCode reads the first character.
const char* const g_pStickerNames[Options::MINIGAME_LAST - 1] = {
    "tml", "sti", "wid", "fla", "",    "sch", "kop", "buc", "ein", "wlw", "mow", "fac",
    "the", "put", "rea", "sae", "wue", "min", "kuh", "",    "poe", "bjk", "cur"};

const char* const Teaser::ANIMATIONS[NUM_ANIMATIONS] = {"anim_plakette", "anim_rahmen", "anim_text",
                                                        "anim_lohrbeer_l", "anim_lohrbeer_r"};

namespace
{
// Voice-over signals of the announcement.
constexpr unsigned int S_STATE_GAME_ANNOUNCE_FIRST = 54;
constexpr unsigned int S_STATE_GAME_ANNOUNCE_UNKNOWN = 55;
constexpr unsigned int S_STATE_GAME_ANNOUNCE_KNOWN = 56;

// The sticker code of an identifier; null for identifiers without a sticker.
const char* StickerCode(u32 miniGameId)
{
    // The parameter is unsigned, so a negative identifier arrives as a huge value and fails the
    // upper bound.
    if (miniGameId < 1 || miniGameId >= Options::MINIGAME_LAST)
        return nullptr;
    const char* code = g_pStickerNames[miniGameId - 1];
    return *code ? code : nullptr;
}

Ogre::TextureUnitState* PlaqueTextureUnit()
{
    // Looked up afresh on every call, so no pointer into the material outlives an unload.
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(Teaser::MATERIAL, Teaser::GROUP);
    if (!material || !material->getNumTechniques())
        return nullptr;
    Ogre::Technique* technique = material->getTechnique(0);
    if (!technique->getNumPasses())
        return nullptr;
    Ogre::Pass* pass = technique->getPass(0);
    return pass->getNumTextureUnitStates() ? pass->getTextureUnitState(0) : nullptr;
}
} // namespace

Teaser::Teaser()
    : m_currentMiniGame(0), m_currentMiniGameID(Options::MINIGAME_NONE), m_textureChanged(0), m_camera(nullptr),
      m_jingleHandle(-1), m_jingleBound(false)
{
}

Teaser::~Teaser() {}

void Teaser::Init(Ogre::Camera* camera, u32 gameNumber, Options::MiniGames miniGameId)
{
    // The camera is borrowed, not owned, and must still exist when Start reads it.
    m_camera = camera;
    m_currentMiniGame = gameNumber;
    m_currentMiniGameID = miniGameId;
    m_textureChanged = 0;
    char name[64];
    // A game without a sticker keeps its number on the plaque.
    if (const char* code = StickerCode(miniGameId))
    {
        std::snprintf(name, sizeof name, "text_%s.psd", code);
        m_currentTexture1.SetResource("Texture", name, GROUP);
    }
    else
    {
        m_currentTexture1.SetResource("Texture", "", GROUP);
    }
    // Game 3 gives "text_spiel_03.psd"; game 0 has no number and gets the plain "text.psd".
    if (gameNumber)
        std::snprintf(name, sizeof name, "text_spiel_%02u.psd", static_cast<unsigned>(gameNumber));
    else
        std::snprintf(name, sizeof name, "text.psd");
    m_currentTexture2.SetResource("Texture", name, GROUP);
}

void Teaser::BeginLoadImpl()
{
    m_sceneLoader.SetResource("MaxScene", SCENE, GROUP);
    m_loader.Reset();
    m_loader.AddObject(&m_sceneLoader);
    if (!m_currentTexture1.GetName().empty())
        m_loader.AddObject(&m_currentTexture1);
    m_loader.AddObject(&m_currentTexture2);
    m_loader.BeginLoad();
    m_jingleHandle = -1;
    // Without an audio manager (tools, tests) the teaser plays silently.
    Base::AudioManager* audio = MiniGameServices::Get().GetAudioManager();
    // Remembered for the whole load cycle, so that the load and unload queries touch the jingle
    // only if it was initialised.
    m_jingleBound = audio != nullptr;
    if (audio)
        m_jingle.Init(audio, Base::AudioManager::ST_MUSIC, JINGLE, GROUP, 0);
}

bool Teaser::IsLoadedImpl()
{
    // Both queries advance their own loads.
    const bool group = m_loader.IsLoaded();
    // Queried into a local of its own: written directly behind the group's query with &&, it would
    // be skipped until the group had finished.
    const bool jingle = !m_jingleBound || m_jingle.IsLoaded();
    return group && jingle;
}

void Teaser::EndLoadImpl()
{
    SetPlaqueTexture(m_currentTexture2.GetName());
}

void Teaser::SetPlaqueTexture(const Ogre::String& name)
{
    if (Ogre::TextureUnitState* unit = PlaqueTextureUnit())
        unit->setTextureName(name, Ogre::TEX_TYPE_2D);
    else
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "Teaser: material '%s' has no texture unit", MATERIAL);
}

Ogre::String Teaser::GetPlaqueTextureName() const
{
    Ogre::TextureUnitState* unit = PlaqueTextureUnit();
    return unit ? unit->getTextureName() : Ogre::String();
}

// Null means no scene manager or no such animation; TeaserComplete and GameKnown then answer true
// rather than wait.
Ogre::AnimationState* Teaser::GetAnimation(const char* name) const
{
    Ogre::SceneManager* scene = MiniGameServices::Get().GetSceneManager();
    return scene && scene->hasAnimationState(name) ? scene->getAnimationState(name) : nullptr;
}

void Teaser::Start()
{
    Ogre::SceneManager* scene = MiniGameServices::Get().GetSceneManager();
    if (scene && m_camera && scene->hasSceneNode(TEXT_NODE))
    {
        if (Ogre::SceneNode* parent = scene->getSceneNode(TEXT_NODE)->getParentSceneNode())
        {
            // The camera's world transform is written as a local one, so the two match only while
            // the node above this parent has an identity transform.
            parent->setOrientation(m_camera->getDerivedOrientation());
            parent->setPosition(m_camera->getDerivedPosition());
        }
    }
    if (m_jingleBound && m_jingle.IsLoaded())
        m_jingleHandle = m_jingle.Play();
}

void Teaser::Update()
{
    MiniGameServices& services = MiniGameServices::Get();
    const float dt = services.GetUpdateTime();
    for (const char* name : ANIMATIONS)
    {
        if (Ogre::AnimationState* state = GetAnimation(name))
        {
            // A looping animation never reports hasEnded, so TeaserComplete depends on this.
            state->setLoop(false);
            state->setEnabled(true);
            state->addTime(dt);
        }
    }
    if (GameKnown())
    {
        services.SetSignal(S_STATE_GAME_ANNOUNCE_KNOWN);
        // Game signals count from zero: identifier 7 raises signal 6.
        if (m_currentMiniGameID > 0)
            services.SetSignal(m_currentMiniGameID - 1);
        // Swaps the texture once per Init, which clears the flag; without a sticker the number
        // stays.
        if (!m_textureChanged)
        {
            if (!m_currentTexture1.GetName().empty())
                SetPlaqueTexture(m_currentTexture1.GetName());
            m_textureChanged = 1;
        }
    }
    else
    {
        services.SetSignal(m_currentMiniGame == 1 ? S_STATE_GAME_ANNOUNCE_FIRST : S_STATE_GAME_ANNOUNCE_UNKNOWN);
    }
}

bool Teaser::TeaserComplete()
{
    // Without the plaque's animation nothing could ever end the teaser.
    Ogre::AnimationState* plaque = GetAnimation(PLAQUE_ANIMATION);
    return !plaque || plaque->hasEnded();
}

bool Teaser::GameKnown()
{
    Ogre::AnimationState* plaque = GetAnimation(PLAQUE_ANIMATION);
    return !plaque || plaque->getTimePosition() >= REVEAL_TIME;
}

void Teaser::BeginUnloadImpl()
{
    // The scene must be hidden before the group unloads, while its root node can still be reached.
    // An unload may also come before loading has finished, hence the checks.
    if (m_sceneLoader.IsLoaded())
    {
        Base::MaxScenePtr scene = m_sceneLoader.GetResource();
        if (scene && scene->isLoaded())
        {
            if (Ogre::SceneNode* root = scene->GetScene().GetRootNode())
                root->setVisible(false, true);
        }
    }
    m_loader.BeginUnload();
    if (m_jingleBound)
        m_jingle.Quit(0);
    m_jingleHandle = -1;
}

void Teaser::EndUnloadImpl() {}

bool Teaser::IsUnloadedImpl()
{
    const bool group = m_loader.IsUnloaded();
    const bool jingle = !m_jingleBound || m_jingle.IsUnloaded();
    return group && jingle;
}
} // namespace Game
