// The minigame base and its registry. Each minigame registers itself through one static
// descriptor naming its identifier, its factory, its content folder and its resource group;
// the start-up registers every folder from this registry and the host creates minigames
// through it.
//
// The base owns what every minigame shares: the show's configuration, the round/turn/try
// sequencer, current and next player, winners and rankings, the jingles, the placement of the
// players' characters, the intro, game and end cameras, the ready and proceed popups and the
// players' controller configuration. It answers the reactions' minigame queries.
//
// Threads: main thread only; descriptors register during static initialisation.
#pragma once

#include "Game_MiniGameBaseGui.h"
#include "Game_MiniGameConfig.h"
#include "Game_MiniGameFlow.h"
#include "Game_MiniGameQueries.h"
#include "Game_Options.h"

#include "Base_Camera.h"
#include "Base_Sound.h"

#include "Sys_AsyncObject.h"
#include "Sys_ExternalVariable.h"
#include "Sys_WeakPtr.h"

#include <map>
#include <vector>

namespace Ogre
{
class SceneNode;
}

namespace Game
{
class MiniGame : public Sys::AsyncObject, public MiniGameQueries
{
public:
    typedef MiniGame* (*FactoryFunc)(WeakPtr<MiniGameConfig> config);

    class Descriptor
    {
    public:
        // Puts itself at the head of the registry: the most recently constructed comes first,
        // so a later descriptor of an identifier shadows an earlier one. The texts are not
        // copied; `location` may be null (no folder of its own).
        Descriptor(Options::MiniGames id, FactoryFunc factory, const char* location, const char* groupName,
                   const char* teaserVoice = nullptr);
        // Takes itself out of the registry.
        ~Descriptor();

        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;

        // The first registered descriptor, or null.
        static Descriptor* GetHead() { return ms_head; }
        // The first descriptor in list order with that identifier, or null.
        static Descriptor* GetByID(Options::MiniGames id);
        Descriptor* GetNext() const { return m_next; }
        Options::MiniGames GetID() const { return m_id; }
        const char* GetResourceGroupLocation() const { return m_location; }
        const char* GetResourceGroupName() const { return m_groupName; }
        const char* GetTeaserVoiceName() const { return m_teaserVoice; }
        // A new minigame; the caller owns it.
        MiniGame* Create(WeakPtr<MiniGameConfig> config) const;

    private:
        Options::MiniGames m_id;
        Descriptor* m_next;
        FactoryFunc m_factory;
        const char* m_location;
        const char* m_groupName;
        const char* m_teaserVoice;

        // Descriptors are statics of the minigames' files: constant-initialised, so the
        // registry exists before any of them registers.
        static inline Descriptor* ms_head = nullptr;
    };

    enum PlayerOrder
    {
        PLAYERORDER_RANDOM = 0,
        PLAYERORDER_FIRST = 1,
        PLAYERORDER_SEQUENTIALLY = 2
    };

    static constexpr unsigned long NO_PLAYER = 0xFFFFFFFFul;
    static constexpr unsigned long MAX_PLAYERS = 4;

    // Ascending by score; equal scores keep insertion order.
    typedef std::multimap<float, unsigned long> Rankings;

    explicit MiniGame(WeakPtr<MiniGameConfig> config);
    // The minigame is unloaded first.
    ~MiniGame() override;

    MiniGame(const MiniGame&) = delete;
    MiniGame& operator=(const MiniGame&) = delete;

    virtual void SetCurrentPlayer(unsigned int player) { m_currentPlayer = player; }
    // One frame of the sequencer.
    virtual void Update(float updateTime);
    virtual bool IsRoundInitialized() { return true; }
    virtual bool IsTurnInitialized() { return true; }
    virtual bool IsTryInitialized() { return true; }
    virtual bool IsTryOver() { return true; }
    // Hides the display and sends the sequencer to its quit state.
    virtual void ForceFinish();
    virtual unsigned int GetNumRounds() const { return 1; }
    virtual unsigned int GetNumTurns() const { return 1; }
    virtual unsigned int GetNumTrys() const { return 1; }
    // Configured players who have not completed the game.
    virtual unsigned int GetNumRemainingPlayers() const;
    virtual bool UseAlternateCharacterPositions() const { return false; }
    virtual bool IsModeratorSetManually() const { return false; }
    virtual bool SupportParallelPlaying() const = 0;
    int PlayersAreSitting() override { return 0; }
    virtual bool IsSuddenDeath() = 0;
    virtual void UpdateControllerConfig() = 0;
    virtual MiniGameBaseGui* GetGui() = 0;
    virtual Options::MiniGames GetGameID() const = 0;
    virtual unsigned int GetGameWinner() const { return static_cast<unsigned int>(m_gameWinner); }
    // The round winners are one list: rank -> player slot, GetNumRoundWinner entries long.
    // The player last set as a round winner.
    unsigned long GetRoundWinner() const override { return m_roundWinner; }
    // The player slot of the round winner of that rank; NO_PLAYER past the last winner.
    unsigned long GetRoundWinner(unsigned long rank) const override;
    // Appends the player unless already listed; NO_PLAYER changes nothing.
    virtual void SetRoundWinner(const unsigned long player);
    // For games that fill m_winners themselves.
    virtual void SetNumRoundWinner(const unsigned long n) { m_numRoundWinner = n; }
    unsigned long GetNumRoundWinner() const override { return m_numRoundWinner; }
    // Rebuilds the rankings from the scores, one entry per configured player; must be overridden.
    virtual void UpdateRanking();
    virtual PlayerOrder GetPlayerOrder() const = 0;
    virtual Base::Sound* GetMusic() = 0;
    virtual bool IsGuiScoreSetManually() const { return false; }
    virtual bool ShowTryQuitPopup() const { return true; }
    virtual Base::Camera::Behavior* GetIntroCamera() { return m_introCamera; }
    virtual Base::Camera::Behavior* GetGameCamera() { return m_gameCamera; }
    virtual Base::Camera::Behavior* GetEndCamera() { return m_endCamera; }
    virtual const char* GetIntroCameraName() { return "minigame_cam_01"; }
    virtual const char* GetIntroCameraAnimation() { return "anim_minigame_cam_01"; }
    virtual const char* GetGameCameraName() { return "minigame_cam_02"; }
    virtual const char* GetGameCameraAnimation() { return nullptr; }
    virtual const char* GetEndCameraName() { return "minigame_cam_end"; }
    virtual const char* GetEndCameraAnimation() { return nullptr; }
    int HandleCharacterAnimations() const override { return 1; }
    int HandleAudienceOnTurnQuit() const override { return 1; }
    virtual bool HandleResultEvaluation() const { return true; }
    virtual bool HandlePlayerDone() const { return true; }
    int UseCameraMoveAtTurnQuit() const override { return 1; }
    virtual bool ProceedPopupBlocked() { return m_proceedPopupBlocked != 0; }
    virtual void SetProceedPopupBlocked(const int blocked) { m_proceedPopupBlocked = blocked; }
    virtual void OnIntroUpdate() {}
    virtual void OnInit() {}
    virtual void OnQuit() {}
    virtual void OnPauseEnter() {}
    virtual void OnPauseLeave() {}
    virtual void OnGameRunEnter() {}
    virtual void OnGameRunUpdate() {}
    virtual void OnGameRunLeave() {}
    virtual void OnRoundInitEnter() {}
    virtual void OnRoundInitUpdate() {}
    virtual void OnRoundInitLeave() {}
    virtual void OnRoundQuitEnter() {}
    virtual void OnRoundQuitUpdate() {}
    virtual void OnRoundQuitLeave() {}
    virtual void OnRoundResultEnter() {}
    virtual void OnRoundResultUpdate() {}
    virtual void OnRoundResultLeave() {}
    virtual void OnTurnInitEnter() {}
    virtual void OnTurnInitUpdate() {}
    virtual void OnTurnInitLeave() {}
    virtual void OnTurnQuitEnter() {}
    virtual void OnTurnQuitUpdate() {}
    virtual void OnTurnQuitLeave() {}
    virtual void OnTurnResultEnter() {}
    virtual void OnTurnResultUpdate() {}
    virtual void OnTurnResultLeave() {}
    virtual void OnTryInitEnter() {}
    virtual void OnTryInitUpdate() {}
    virtual void OnTryInitLeave() {}
    virtual void OnTryRunEnter() {}
    virtual void OnTryRunUpdate() {}
    virtual void OnTryRunLeave() {}
    virtual void OnTryQuitEnter() {}
    virtual void OnTryQuitUpdate() {}
    virtual void OnTryQuitLeave() {}
    virtual void OnTryQuitWaitEnter() {}
    virtual void OnTryQuitWaitUpdate() {}
    virtual void OnTryQuitWaitLeave() {}
    // All play at once: the options allow a remote each and the game supports it, or the
    // second player is the computer.
    virtual bool IsReallyParallel() const;
    // Controller files "<prefix>0<n>.vcc" with the player's number and animations.
    virtual void ConfigurePlayer(const char* prefix, std::vector<unsigned long> animations);
    virtual void BeamMeToSuddenDeath() {}

    // The reactions' queries.
    unsigned long GetNumPlayers() const override;
    unsigned long GetFlowState() const override { return m_flow.GetCurrentState(); }
    unsigned long GetRemainingTurns() const override { return m_flow.GetRemainingTurns(); }
    unsigned long GetRemainingTrys() const override { return m_flow.GetRemainingTrys(); }

    WeakPtr<MiniGameConfig> GetConfig() const { return m_config; }
    MiniGameFlow& GetFlow() { return m_flow; }
    const MiniGameFlow& GetFlow() const { return m_flow; }
    unsigned int GetCurrentPlayer() const { return static_cast<unsigned int>(m_currentPlayer); }
    unsigned long GetNextPlayer() const { return m_nextPlayer; }
    void SetNextPlayer(const unsigned long player) { m_nextPlayer = player; }
    const Rankings& GetRankings() const { return m_rankings; }
    const Rankings& GetLastRoundRankings() const { return m_lastRoundRankings; }
    const Rankings& GetLastTurnRankings() const { return m_lastTurnRankings; }
    void UpdateLastRoundRankings();
    void UpdateLastTurnRankings() { m_lastTurnRankings = m_rankings; }
    void ResetLastRoundRankings() { m_lastRoundRankings.clear(); }
    void ResetLastTurnRankings() { m_lastTurnRankings.clear(); }
    // Empties the round-winner list (the last round winner stays readable).
    void ClearRoundWinner();

    unsigned int GetRemainingRounds() const { return m_flow.GetRemainingRounds(); }
    void IncNumRounds() { m_flow.IncNumRounds(); }
    void ForceLastRound() { m_flow.SetNumRounds(0); }
    void OverrideNumRounds(unsigned int n) { m_flow.SetNumRounds(n); }
    void SetTryQuitWaitTime(float seconds) { m_flow.SetTryQuitWaitTime(seconds); }
    void SetWaitForCameraReset(int wait) { m_flow.SetWaitForCameraReset(wait); }
    bool CheckPlayerConfirm(unsigned long id, int allowOthers)
    {
        return m_flow._CheckPlayerConfirm(static_cast<unsigned int>(id), allowOthers);
    }
    bool IsFinished() const { return m_flow.IsFinished(); }
    bool IsMultipleControls() const { return IsReallyParallel(); }
    // Controller files "<prefix>0<n>.vcc" for the human players.
    void ConfigureController(const char* vccPrefix);
    // NO_PLAYER: the current player.
    void PlayPlayerWin(const unsigned long player);
    void PlayPlayerLost(const unsigned long player);
    void SetPlayerDone(const unsigned long player, int done);
    Base::Sound& GetJinPlayerDone() { return m_jinPlayerDone; }
    Base::Sound& GetJinMinigameDone() { return m_jinMiniGameDone; }

    void ShowCurrentPlayerPopup(const unsigned long player, MiniGameBaseGui::ReadyPopupMode mode,
                                MiniGameBaseGui::ReadyPopupPlayer who);
    void ShowCurrentPlayerPopup(const unsigned long player, MiniGameBaseGui::ReadyPopupMode mode,
                                MiniGameBaseGui::ReadyPopupPlayer who, int isParallel);
    void HideCurrentPlayerPopup();
    bool CurrentPlayerPopupVisible() const { return m_currentPlayerPopupVisible != 0; }
    void ShowProceedPopup(const unsigned long player, int winner);
    void HideProceedPopup();
    void HideProceedPopup(const unsigned long player);
    bool IsProceedPopupVisible(unsigned long player) const
    {
        return player < MAX_PLAYERS && m_proceedPopupVisible[player] != 0;
    }

    // "char_pos_player_<i+1>" (with "_b" for the alternate positions).
    Ogre::SceneNode* GetPlayerHelperNode(unsigned int player);
    void InitCameras();

    // The controller file of a prefix and a remote number.
    static std::string GetControllerFileName(const char* prefix, unsigned long remote);

    static Sys::TypedExternalVariable<bool> m_beginSuddenDeath;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

    unsigned long ConfiguredPlayers() const;
    void DeleteCameras();

    WeakPtr<MiniGameConfig> m_config;
    unsigned long m_currentPlayer;
    unsigned long m_gameWinner;
    unsigned long m_roundWinner;
    unsigned long m_winners[MAX_PLAYERS];
    unsigned long m_numRoundWinner;
    Rankings m_rankings;
    Rankings m_lastRoundRankings;
    Rankings m_lastTurnRankings;
    Base::Camera::Behavior* m_gameCamera;
    Base::Camera::Behavior* m_introCamera;
    Base::Camera::Behavior* m_endCamera;
    Base::Sound m_jinMiniGameDone;
    Base::Sound m_jinPlayerDone;
    unsigned long m_nextPlayer;
    int m_proceedPopupBlocked;
    int m_currentPlayerPopupVisible;
    int m_proceedPopupVisible[MAX_PLAYERS];
    MiniGameFlow m_flow;
};
} // namespace Game
