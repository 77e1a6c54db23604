// The short 3D announcement before every minigame of the show: a plaque with frame, text and
// two laurel sprigs placed in front of the studio camera. The plaque first shows the game's
// number in the show (or a plain text in arena mode) and, once the game is revealed, the game's
// sticker, while a jingle plays and the moderator comments. The minigame host owns it and
// uses the same object for every game. Main thread only; the scene, the textures and the
// jingle load on the loader thread.
#pragma once

#include "Game_Options.h"

#include "Base_AsyncOgreResource.h"
#include "Base_Sound.h"

#include "Sys_AsyncObject.h"
#include "Sys_GroupAsyncObject.h"

#include "os/os_types.h"

namespace Ogre
{
class Camera;
}

namespace Game
{
// Sticker codes by minigame identifier - 1 (empty: the game has no sticker).
extern const char* const g_pStickerNames[Options::MINIGAME_LAST - 1];

class Teaser : public Sys::AsyncObject
{
public:
    static constexpr const char* GROUP = "TeaserSpiel";
    static constexpr const char* SCENE = "teaser_spiel.scene";
    static constexpr const char* MATERIAL = "text_naechstes_spiel";
    static constexpr const char* TEXT_NODE = "text_naechstesSpiel";
    static constexpr const char* JINGLE = "mus_jin_00.fsb";
    // The plaque's animation decides when the game is revealed and when the teaser is over.
    static constexpr const char* PLAQUE_ANIMATION = "anim_plakette";
    static constexpr int NUM_ANIMATIONS = 5;
    static const char* const ANIMATIONS[NUM_ANIMATIONS];
    // Seconds into the plaque's animation at which the game is revealed.
    static constexpr float REVEAL_TIME = 4.0f;

    Teaser();
    ~Teaser() override;

    // Before BeginLoad: where the teaser is placed, the game's number in the show (0 in arena
    // mode) and its identifier.
    void Init(Ogre::Camera* camera, u32 gameNumber, Options::MiniGames miniGameId);
    // Places the teaser in front of the camera and plays the jingle.
    void Start();
    // One frame: the animations advance, the plaque switches to the sticker once the game is
    // known, and the announcement's voice-over signals are raised.
    virtual void Update();
    // The plaque's animation has ended.
    bool TeaserComplete();
    // The plaque's animation has reached the reveal.
    bool GameKnown();
    void Quit() {}

    // The textures bound by Init: the game's sticker and the game's number.
    const Ogre::String& GetStickerTextureName() const { return m_currentTexture1.GetName(); }
    const Ogre::String& GetNumberTextureName() const { return m_currentTexture2.GetName(); }
    // The texture the plaque shows now (empty before the load ends).
    Ogre::String GetPlaqueTextureName() const;
    bool IsTextureChanged() const { return m_textureChanged != 0; }

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

private:
    Ogre::AnimationState* GetAnimation(const char* name) const;
    void SetPlaqueTexture(const Ogre::String& name);

    Sys::GroupAsyncObject m_loader;
    Base::AsyncOgreResource m_sceneLoader;
    Base::AsyncOgreResource m_currentTexture1;
    Base::AsyncOgreResource m_currentTexture2;
    Base::Sound m_jingle;
    u32 m_currentMiniGame;
    u32 m_currentMiniGameID;
    u32 m_textureChanged;
    Ogre::Camera* m_camera;
    int m_jingleHandle;
    bool m_jingleBound;
};
} // namespace Game
