// The reaction wall. Each player in turn shoots the lamps of a wall of 6 x 6 fields with the
// remote's pointer: first a sequence of single lamps lit one after another, then the whole wall
// at once, against a clock that starts from the best time so far. The fastest player wins; a tie
// or a round without any finisher adds a round of sudden death with the clock reset.
//
// Reached only through its registry entry (identifier 15) and the minigame base; one inner state
// machine (Init, Intro, Countdown, Clear, Extro, Quit) runs once a frame from Update. The
// computer's timing lives in Game_WiiReaction.cpp. Main thread only.
#pragma once

#include "Game_MiniGame.h"
#include "Game_ReactionGui.h"

#include "Base_AsyncOgreResource.h"
#include "Base_EntityLoader.h"
#include "Base_Sound.h"

#include "Sys_ExternalVariable.h"
#include "Sys_GroupAsyncObject.h"
#include "Sys_StatemachineOwner.h"

#include <array>
#include <memory>

namespace Ogre
{
class Entity;
class MovableObject;
class ParticleSystem;
class RaySceneQuery;
} // namespace Ogre

namespace Game
{
class Reaction : public MiniGame, public Sys::StatemachineOwner<Reaction>
{
    friend class Sys::StatemachineOwner<Reaction>;

public:
    enum State
    {
        S_INIT = 0,
        S_INTRO = 1,
        S_COUNTDOWN = 2,
        S_CLEAR = 3,
        S_EXTRO = 4,
        S_QUIT = 5
    };

    static constexpr unsigned long ROWS = 6;
    static constexpr unsigned long COLUMNS = 6;
    static constexpr unsigned long NUM_FIELDS = ROWS * COLUMNS;
    // The query flag of the lamps; the pointer's ray picks nothing else.
    static constexpr unsigned int LAMP_QUERY_FLAG = 2;
    // The voice-over signal raised when the whole wall lights.
    static constexpr unsigned int SIGNAL_WALL = 0xA6;
    // The result of a player whose time ran out.
    static constexpr unsigned long TIMED_OUT_SCORE = 99999;
    // The time every player gets when the switch to start in sudden death is on.
    static constexpr float SUDDEN_DEATH_SHORTCUT_TIME = 10.0f;
    // How long a field's hit burst emits.
    static constexpr float BURST_TIME = 0.5f;

    // One field of the wall: its lamp (visible = lit) and its hit burst.
    class ClickArea
    {
    public:
        void StartParticle();
        void Update(float updateTime);

        int m_particleActive = 0;
        Ogre::Entity* m_pEntity = nullptr;
        Ogre::ParticleSystem* m_pParticleSystem = nullptr;
        float m_emitterRate = 0.0f;
        float m_particleTimer = 0.0f;
    };

    explicit Reaction(WeakPtr<MiniGameConfig> config);
    ~Reaction() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float updateTime) override;
    bool IsTryOver() override { return m_turnQuit != 0; }
    bool SupportParallelPlaying() const override { return false; }
    bool IsSuddenDeath() override { return m_isSuddenDeath != 0; }
    void UpdateControllerConfig() override {}
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_REACTION; }
    void UpdateRanking() override;
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_RANDOM; }
    Base::Sound* GetMusic() override { return &m_musTra08; }

    void OnInit() override;
    void OnQuit() override;
    void OnRoundInitEnter() override;
    void OnTurnInitEnter() override;
    void OnTurnQuitEnter() override;
    void OnTryQuitLeave() override;

    // The human current player's pointer (Game_WiiReaction.cpp): a release of its left button
    // shoots where it points.
    void HandlePlayer();
    // The computer current player (Game_WiiReaction.cpp).
    void HandleCpu(float updateTime);
    // "Reaction_AIMinTime" plus a draw of whole milliseconds below the spread to the maximum; a
    // spread under a millisecond gives the minimum.
    static float GetNextCpuReactionTime();
    // One pass of the computer over the lit wall in its snake order; true when it hit a field.
    bool CpuClearWall();
    // The snake order of the computer over the wall: field indices in the order it scans them.
    static std::array<unsigned long, NUM_FIELDS> SnakeOrder();
    // Casts the pointer's ray through the viewport point (`x`, `y`, 0..1 each) and shoots the
    // first visible lamp it meets; without one the miss sound plays. True on a hit.
    bool ShootAt(float x, float y);
    // A lamp was hit: its burst starts, the lamp goes out and, during the sequence, the next
    // field is chosen.
    void CurrentClickAreaClicked(Ogre::MovableObject* object);
    static const char* GetResourceGroup() { return "Reaktion"; }

    // For the bench.
    ClickArea& GetClickArea(unsigned long index) { return m_clickAreas[index]; }
    unsigned long GetSequenceIndex() const { return m_sequenceIndex; }
    unsigned long GetCurrentClickArea() const { return m_currentClickArea; }
    float GetTimer() const { return m_timer; }
    float GetBestTime() const { return m_bestTime; }
    void SetBestTime(float seconds) { m_bestTime = seconds; }
    unsigned long GetBestPlayer() const { return m_bestPlayer; }
    float GetPlayerTime(unsigned long player) const { return m_playerTime[player]; }
    void SetPlayerTime(unsigned long player, float seconds) { m_playerTime[player] = seconds; }
    float GetButtonRespawnTimer() const { return m_buttonRespawnTimer; }
    float GetCpuReactionTimer() const { return m_cpuReactionTimer; }
    // The result of a turn as leaving the full wall makes it, with `timeLeft` on the clock.
    void Result(float timeLeft);
    // The bounded tunables the game runs on.
    static unsigned long SequenceLength();
    static float DefaultBestTime();
    Base::Sound& GetMissSound() { return m_sfxReaktionmiss00; }

    static Sys::TypedExternalVariable<float> m_introDuration;
    static Sys::TypedExternalVariable<float> m_defaultBestTime;
    static Sys::TypedExternalVariable<float> m_extroDuration;
    static Sys::TypedExternalVariable<int> m_sequenceLength;
    static Sys::TypedExternalVariable<float> m_buttonRespawnTime;
    static Sys::TypedExternalVariable<float> m_aiMinTime;
    static Sys::TypedExternalVariable<float> m_aiMaxTime;
    static Descriptor ms_descriptor;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    void StateInit(Sys::ProcessState ps);
    void StateIntro(Sys::ProcessState ps);
    void StateCountdown(Sys::ProcessState ps);
    void StateClear(Sys::ProcessState ps);
    void StateExtro(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    bool TransitionStartIntro() { return m_startIntro != 0; }
    bool TransitionIntroOver() { return m_timer <= 0.0f; }
    bool TransitionSequenceOver();
    bool TransitionWallOver();
    bool TransitionExtroOver() { return m_timer < 0.0f; }
    bool TransitionRestart() { return m_restart != 0; }
    static const Definition& GetStatemachineDefinition();

    bool IsCpuPlayer(unsigned long player) const;
    void Step(float updateTime, bool wall);
    void NextClickArea();
    void ShowAllClickAreas();
    void HideAllClickAreas();
    void UpdateParticles(float updateTime);
    void UpdateTexts();
    void ShowPointer(bool show);
    // The five sounds in loading order.
    std::array<Base::Sound*, 5> Sounds();

    ReactionGui m_gui;
    Sys::GroupAsyncObject m_loader;
    Base::AsyncOgreResource m_sceneLoader;
    std::array<std::unique_ptr<Base::MovableObjectLoader>, NUM_FIELDS> m_particleLoaders;
    std::array<ClickArea, NUM_FIELDS> m_clickAreas;
    int m_startIntro;
    int m_restart;
    int m_turnQuit;
    float m_timer;
    float m_bestTime;
    unsigned long m_bestPlayer;
    unsigned long m_sequenceIndex;
    unsigned long m_currentClickArea;
    Ogre::Entity* m_pCurrentEntity;
    float m_playerTime[MAX_PLAYERS];
    float m_buttonRespawnTimer;
    int m_isSuddenDeath;
    float m_cpuReactionTimer;
    float m_updateTime;
    Ogre::RaySceneQuery* m_pRaySceneQuery;
    Base::Sound m_sfxReaktionlight00;
    Base::Sound m_sfxReaktionlight01;
    Base::Sound m_sfxReaktionhit00;
    Base::Sound m_sfxReaktionmiss00;
    Base::Sound m_musTra08;
};
} // namespace Game
