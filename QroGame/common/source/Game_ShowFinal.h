// The end of a won duel or party: the prize money is paid out (or, when the show's star wins a
// duel, the jackpot grows), and a 3D finale shows the winner and the losers at their places,
// the moderator and the sidekick, one money case per jackpot step, glitter, an animated camera
// and, after a delay, the credits movie. A player's left button ends it. The minigame host owns
// it. Main thread only; the scene, the characters and the movie load on the loader thread.
#pragma once

#include "Game_BaseGui.h"
#include "Game_MiniGameConfig.h"

#include "Base_AsyncOgreResource.h"
#include "Base_CameraBehaviorAnimationState.h"

#include "Sys_AsyncObject.h"
#include "Sys_GroupAsyncObject.h"

#include "os/os_types.h"

namespace Game
{
class Character;

class ShowFinal : public Sys::AsyncObject
{
public:
    static constexpr const char* GROUP = "ShowFinale";
    static constexpr const char* SCENE = "Show_Finale.scene";
    static constexpr const char* CAMERA_ANIMATION = "anim_show_finale_cam_01";
    // One jackpot step and the value of one money case.
    static constexpr u32 JACKPOT_STEP = 500000;
    // A party pays this much per game played.
    static constexpr u32 PARTY_MONEY_PER_GAME = 10000;
    static constexpr u32 MAX_MONEY_CASES = 30;
    // Seconds before the credits appear.
    static constexpr float CREDITS_DELAY = 6.0f;
    static constexpr int NUM_GLITTER = 4;
    static const char* const GLITTER_ANIMATIONS[NUM_GLITTER];

    ShowFinal();
    ~ShowFinal() override;

    // Pays out (see the money rules) and prepares the credits movie. `winner` is a player
    // index, `gamesPlayed` the position of the winning game + 1.
    void Init(u32 winner, const MiniGameConfig& config, u32 gamesPlayed);
    // One frame while the finale is loaded: the left button ends it, the credits appear after
    // their delay, the credits and the glitter advance.
    virtual void Update(float dt);

    Base::CameraBehaviorAnimationState& GetCamera() { return m_camera; }
    int Complete() const { return m_complete; }

    // The jackpot when the show was won; it sets the number of money cases.
    u32 GetMoneyWon() const { return m_moneyWon; }
    // The number of money cases shown.
    u32 GetNumMoneyCases() const;
    int IsCreditsEnabled() const { return m_guiEnabled; }
    BaseGui& GetCreditsGui() { return m_gui; }

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

private:
    void PlaceCharacters();
    void SetMoneyCases();
    Character* GetPlayerCharacter(u32 player) const;

    Sys::GroupAsyncObject m_loader;
    Base::AsyncOgreResource m_sceneLoader;
    BaseGui m_gui;
    u32 m_winner;
    int m_complete;
    Base::CameraBehaviorAnimationState m_camera;
    MiniGameConfig m_miniGameConfig;
    float m_timer;
    int m_guiEnabled;
    u32 m_moneyWon;
    Character* m_sidekick;
    Character* m_moderator;
};
} // namespace Game
