// The sawing game. Every player saws five slices off a log by moving the remote back and forth
// in rhythm; the player whose last slice comes off first wins. With a remote each, or one human
// against the computer, all stations saw at once; players sharing one remote saw one turn each.
//
// Reached only through its registry entry (identifier 16) and the minigame base; the stations
// (Game_SawingPlayer with its saw and log) run from the try-run hook. Main thread only.
#pragma once

#include "Game_MiniGame.h"
#include "Game_SawingGui.h"

#include "Base_AsyncOgreResource.h"
#include "Base_EntityLoader.h"
#include "Base_Sound.h"

#include "Sys_GroupAsyncObject.h"

#include <array>

namespace Game
{
class SawingPlayer;

class Sawing : public MiniGame
{
public:
    static constexpr unsigned long NUM_STATIONS = 4;
    static constexpr unsigned long NUM_SLICES = 5;
    // The rank key of a player without a time.
    static constexpr float NO_TIME_KEY = -9999.9f;

    explicit Sawing(WeakPtr<MiniGameConfig> config);
    ~Sawing() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float updateTime) override;
    bool IsTryOver() override;
    bool SupportParallelPlaying() const override { return true; }
    bool IsSuddenDeath() override { return m_isSuddenDeath != 0; }
    void UpdateControllerConfig() override;
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_SAWING; }
    void UpdateRanking() override;
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_RANDOM; }
    Base::Sound* GetMusic() override { return &m_musTra09; }
    bool HandlePlayerDone() const override { return false; }
    int UseCameraMoveAtTurnQuit() const override { return 0; }

    void OnInit() override;
    void OnQuit() override;
    void OnRoundInitEnter() override;
    void OnTryInitEnter() override;
    void OnTryRunEnter() override;
    void OnTryRunUpdate() override;
    void OnTryQuitEnter() override;

    // All stations saw at once: a remote each, or one human sharing the remote with the computer.
    bool IsSimultaneous() const;
    // Takes station i's saw off the character's hand and hides it.
    void DetachSaw(unsigned long i);
    // The player with the smallest result above 0, the lower index on a tie; NO_PLAYER if none.
    static unsigned long BestOf(const float* results, unsigned long count);

    Base::Sound& GetSoundForwards() { return m_soundForwards; }
    Base::Sound& GetSoundBackwards() { return m_soundBackwards; }
    Base::Sound& GetSoundWood() { return m_soundWood; }
    SawingGui& GetSawingGui() { return m_gui; }
    SawingPlayer* GetSawingPlayer(unsigned long i) const { return i < NUM_STATIONS ? m_sawingPlayer[i] : nullptr; }
    float GetCurrentTime() const { return m_currentTime; }
    static const char* GetResourceGroup() { return "Saegen"; }

    static Descriptor ms_descriptor;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    unsigned long Players() const;
    bool Plays(unsigned long i) const;
    // Station i's finishing time; 0 when it has none (not played yet, or the log given up).
    float TimeOf(unsigned long i) const;
    void StartIdle(unsigned long i);
    std::array<Base::Sound*, 4> Sounds();

    SawingPlayer* m_sawingPlayer[NUM_STATIONS];
    SawingGui m_gui;
    float m_currentTime;
    float m_timeStamp;
    Sys::GroupAsyncObject m_loader;
    Base::MovableObjectLoader m_psLoader[NUM_STATIONS * NUM_SLICES];
    Base::AsyncOgreResource m_sceneLoader[NUM_STATIONS + 1];
    int m_isSuddenDeath;
    int m_playerHasSelectedGuiUpdated[NUM_STATIONS];
    unsigned long m_lastGameWinner;
    Base::Sound m_soundForwards;
    Base::Sound m_soundBackwards;
    Base::Sound m_soundWood;
    Base::Sound m_musTra09;
};
} // namespace Game
