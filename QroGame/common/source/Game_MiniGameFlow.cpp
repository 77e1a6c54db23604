/*
 * Drives a minigame through its rounds, turns and tries as a state machine. A try runs through try
 * init, try run, try quit wait and try quit; then comes another try or the end of the turn, and in
 * the same way another turn or the end of the round, and another round or the quit state. The
 * state handlers lower the remaining counts, pick the next player, move the camera and call the
 * minigame's hooks, while the transitions in the table at the end decide when to move on. Each
 * frame also sends signals to the audio comments, derived from the same counts and from the
 * rankings. SetConfig must come before Init, and Init before Update.
 */
#include "Game_MiniGameFlow.h"

#include "Game_AudioCommentsManager.h"
#include "Game_CharacterCandidate.h"
#include "Game_MiniGame.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Sys_Debug.h"

#include "os/os.h"

#include <vector>

namespace Game
{
Sys::TypedExternalVariable<bool> MiniGameFlow::ms_debug_verbose(
    "MiniGameFlow_Verbose", "True if the statemachine should dump state changes", false, Sys::Range<bool>(false, true));
#ifdef QRO_DEBUG
Sys::TypedExternalVariable<bool> MiniGameFlow::ms_debug_QuestionTest("MiniGameFlow_QuestionTest",
                                                                     "Enable/Disable Question Test-Mode", false,
                                                                     Sys::Range<bool>(false, true));
#endif

namespace
{
typedef AudioCommentsManager S;

MiniGameServices& FlowServices()
{
    return MiniGameServices::Get();
}

void Signal(unsigned int signal)
{
    FlowServices().SetSignal(signal);
}
} // namespace

// The object is not ready to run after construction. The leader value of all ones means that
// nobody leads, and the popup lifetime of 4 seconds is the default for the proceed popup.
MiniGameFlow::MiniGameFlow(WeakPtr<MiniGame> miniGame)
    : m_miniGame(miniGame), m_roundsLeft(0), m_turnsLeft(0), m_trysLeft(0), m_isFirstRound(0), m_isLastTryInGame(0),
      m_isLastTryInRound(0), m_isLastTryInTurn(0), m_testGame(0), m_waitForCameraReset(1), m_firstPlayer(0),
      m_currentPlayer(0), m_currentLeader(0xFFFFFFFFu), m_timer(0.0f), m_playerConfirmed(0), m_suddenDeathStarted(0),
      m_musicHandle(-1), m_tryQuitWaitTime(0.0f), m_popupTimer(0.0f), m_popupVisible(0), m_timerStartPopup(0.0f),
      m_popupLifetime(4.0f)
{
    m_statemachineData.currentState = Sys::STATE_NONE;
    m_statemachineData.initialState = Sys::STATE_NONE;
    m_statemachineData.nextState = Sys::STATE_NONE;
}

unsigned int MiniGameFlow::NumPlayers() const
{
    // A missing configuration counts as no players, so loops over the players do nothing and the
    // index searches return 0. The upper limit keeps each index below the four player slots.
    if (m_config.IsNull())
        return 0;
    const u32 n = m_config->numPlayers;
    return n > MiniGame::MAX_PLAYERS ? static_cast<unsigned int>(MiniGame::MAX_PLAYERS) : n;
}

bool MiniGameFlow::HasCompleted(unsigned int player) const
{
    return FlowServices().GetPlayer(player).GetCurrentGameCompleted() != 0;
}

void MiniGameFlow::SetLighting(Lighting lighting)
{
    FlowServices().SetStudioLighting(lighting);
}

void MiniGameFlow::Init()
{
    // IsTurnTaking and the confirm check dereference the configuration without testing it, so it
    // has to be set by now.
    SYS_ASSERT_TEXT(!m_config.IsNull(), "m_config",
                    "SetConfig() must be called with a valid MiniGameConfig before calling MiniGameFlow::Init()");
    InitStatemachine(S_INIT);
    // These counts only bridge the time until StateInit is left, which reads the real ones from
    // the minigame. Until then they also keep the last-try test, which looks for a count of 1,
    // from firing.
    m_roundsLeft = m_turnsLeft = m_trysLeft = 99;
    m_isLastTryInGame = 0;
    if (m_miniGame->GetPlayerOrder() == MiniGame::PLAYERORDER_RANDOM)
    {
        const unsigned int n = NumPlayers();
        // The draw is an index below the player count: a random number of 10 with 4 players gives
        // player 2. Without players the modulo would divide by zero.
        m_firstPlayer = n ? static_cast<unsigned int>(OSRand()) % n : 0;
        m_currentPlayer = m_firstPlayer;
    }
    else
        m_firstPlayer = 0;
    // A completed mark left over from an earlier game would make GetFirstPlayerIndex skip that
    // player, so all four slots are cleared, whatever the player count.
    for (unsigned long i = 0; i < MiniGame::MAX_PLAYERS; ++i)
        FlowServices().GetPlayer(i).SetCurrentGameCompleted(0);
    SetLighting(LIGHTING_MINIGAME);
}

void MiniGameFlow::Update(float)
{
    // The signals are sent before the state machine moves, and the ranking is rebuilt last. The
    // audio therefore sees the counts and rankings as the previous frame left them. The time
    // argument is ignored; the states ask the services for the frame time.
    EvaluateRankingsForAudio();
    SetBasicAudioStateMachineSignals();
    UpdateStatemachine();
    m_miniGame->UpdateRanking();
}

void MiniGameFlow::Quit()
{
    QuitStatemachine();
}

// In turn-taking play one player plays at a time: the game cannot share, or several people
// share one remote.
bool MiniGameFlow::IsTurnTaking() const
{
    if (!m_miniGame->SupportParallelPlaying())
        return true;
    // A single player with one shared remote is not turn-taking when the game supports parallel
    // play: the computer needs no remote.
    return m_config->controlMode == CM_SINGLE_CONTROL && m_config->playerMode == PM_MULTIPLAYER;
}

unsigned int MiniGameFlow::GetMaxTurnsLeft() const
{
    // In turn-taking each remaining player needs turns of their own: 3 players with 2 turns each
    // make 6. In parallel play one turn serves everybody, so the same game has 2. Completed
    // players are left out, which can bring the count to 0.
    if (!m_miniGame->SupportParallelPlaying() || !m_miniGame->IsReallyParallel())
        return m_miniGame->GetNumRemainingPlayers() * m_miniGame->GetNumTurns();
    return m_miniGame->GetNumTurns();
}

unsigned int MiniGameFlow::GetFirstPlayerIndex(unsigned int start) const
{
    const unsigned int n = NumPlayers();
    if (n == 0)
        return 0;
    // Searches upwards from the start, wrapping round, for a player who has not completed the
    // game. With 4 players, start 3 and players 3 and 0 completed, the result is 1.
    unsigned int player = start % n;
    // With nobody left the search ends where it began.
    for (unsigned int step = 0; step < n; ++step, player = (player + 1) % n)
    {
        if (!HasCompleted(player))
            return player;
    }
    return start % n;
}

unsigned int MiniGameFlow::GetNextPlayerIndex() const
{
    // Parallel play has no order of players, so index 0 stands for all.
    if (!IsTurnTaking())
        return 0;
    const unsigned int first = GetFirstPlayerIndex();
    // With the turns used up, the next to play is the player who opens the coming round. If that
    // is already the current player, the search goes on behind them.
    if (m_turnsLeft == 0 && m_currentPlayer != first)
        return first;
    const unsigned int n = NumPlayers();
    if (n == 0)
        return 0;
    return GetFirstPlayerIndex((m_currentPlayer + 1) % n);
}

void MiniGameFlow::SwitchToNextPlayer()
{
    // Called when a turn has ended, after the turn count was lowered. While turns remain, the next
    // player takes over at once and the minigame is told.
    if (m_turnsLeft != 0)
    {
        m_currentPlayer = GetNextPlayerIndex();
        m_miniGame->SetCurrentPlayer(m_currentPlayer);
    }
    else if (IsTurnTaking())
        m_currentPlayer = m_firstPlayer = GetFirstPlayerIndex();
    else
    {
        m_currentPlayer = GetNextPlayerIndex();
        m_miniGame->SetCurrentPlayer(m_currentPlayer);
    }
    // This must follow the switch, because the next player is computed from the new current
    // player.
    m_miniGame->SetNextPlayer(GetNextPlayerIndex());
    UpdateNameTags();
}

void MiniGameFlow::ClearNameTags()
{
    MiniGameBaseGui* gui = m_miniGame->GetGui();
    if (!gui)
        return;
    for (unsigned int i = 0; i < NumPlayers(); ++i)
        gui->SetActiveState(i, MiniGameBaseGui::AS_INACTIVE);
}

void MiniGameFlow::UpdateNameTags()
{
    // All tags are switched off first, so the tag of the previous player does not stay lit.
    ClearNameTags();
    MiniGameBaseGui* gui = m_miniGame->GetGui();
    if (!gui)
        return;
    if (m_miniGame->IsReallyParallel())
    {
        for (unsigned int i = 0; i < NumPlayers(); ++i)
            gui->SetActiveState(i, MiniGameBaseGui::AS_ACTIVE);
    }
    else
        gui->SetActiveState(m_currentPlayer, MiniGameBaseGui::AS_ACTIVE);
}

void MiniGameFlow::UpdateNextPlayerPopup(unsigned int player, MiniGameBaseGui::ReadyPopupMode mode,
                                         MiniGameBaseGui::ReadyPopupPlayer who)
{
    // The popup is opened once, while the confirmation is polled on each update for as long as the
    // result state lasts.
    if (!m_miniGame->CurrentPlayerPopupVisible())
        m_miniGame->ShowCurrentPlayerPopup(player, mode, who);
    CheckPlayerConfirm(player);
}

bool MiniGameFlow::CheckPlayerConfirm(unsigned int player)
{
    // A confirmation is latched: once seen it holds until StateTryInit is entered or StateTryQuit
    // is left, even if the button is not reported again. The signal below is sent on each call,
    // confirmed or not.
    if (!m_playerConfirmed)
        m_playerConfirmed = _CheckPlayerConfirm(player, 1);
    Signal(S::S_STATE_CONFIRM);
    return m_playerConfirmed != 0;
}

// Tells whether a button release counts as a confirmation in this frame, without latching it.
// There are three cases: the computer's turn, a game all play at once, and a single named player.
bool MiniGameFlow::_CheckPlayerConfirm(unsigned int player, int all)
{
    MiniGameServices& services = FlowServices();
    auto released = [&services](unsigned long p)
    {
        return services.IsButtonReleased(p, MiniGameServices::BUTTON_LEFT) ||
               services.IsButtonReleased(p, MiniGameServices::BUTTON_CONFIRM);
    };
    // The computer presses no buttons, so the first remote confirms for it, or the timer does when
    // it has run out. The result states count that timer down.
    if (m_config->playerMode == PM_SINGLEPLAYER && player < MiniGame::MAX_PLAYERS &&
        services.GetPlayer(player).GetCpuPlayer())
    {
        return services.IsButtonReleased(0, MiniGameServices::BUTTON_LEFT) || m_timer <= 0.0f ||
               services.IsButtonReleased(0, MiniGameServices::BUTTON_CONFIRM);
    }
    // With `all` set, a release by one player who is still in the game is enough. Completed
    // players cannot confirm for the others. With `all` at 0 the named player has to do it.
    if (m_config->playerMode == PM_MULTIPLAYER && m_miniGame->SupportParallelPlaying() && all)
    {
        for (unsigned int i = 0; i < NumPlayers(); ++i)
        {
            if (!HasCompleted(i) && released(i))
                return true;
        }
        return false;
    }
    // The range test makes an index such as 0xFFFFFFFF, which stands for no player, count as
    // unconfirmed.
    return player < MiniGame::MAX_PLAYERS && released(player);
}

bool MiniGameFlow::TransitionTurnGameCameraResetted()
{
    // Without a game camera, or when the minigame does not want to wait, the next turn may start
    // at once. A missing camera below must also let the flow pass, or it would stay in this state.
    if (!m_miniGame->GetGameCamera() || !m_waitForCameraReset)
        return true;
    Base::Camera* camera = FlowServices().GetCamera();
    return !camera || !camera->IsInTransition();
}

bool MiniGameFlow::QuestionTest() const
{
#ifdef QRO_DEBUG
    // The variable exists only in debug builds, so the test has to stay inside the conditional
    // block.
    return ms_debug_QuestionTest.GetValue();
#else
    return false;
#endif
}

bool MiniGameFlow::TransitionTryRunQuestionTest()
{
    // The question test's shortcut: button B of remote 1 ends every try at once.
    return QuestionTest() && FlowServices().IsButtonReleased(0, MiniGameServices::BUTTON_CONFIRM);
}

bool MiniGameFlow::TransitionRoundInitialized()
{
    return m_miniGame->IsRoundInitialized();
}

bool MiniGameFlow::TransitionTurnInitialized()
{
    return m_miniGame->IsTurnInitialized();
}

bool MiniGameFlow::TransitionTryInitialized()
{
    return m_miniGame->IsTryInitialized();
}

bool MiniGameFlow::TransitionTryOver()
{
    return m_miniGame->IsTryOver();
}

bool MiniGameFlow::TransitionInitDone()
{
    return true;
}

void MiniGameFlow::TickResultTimer()
{
    // Stops at exactly 0, which the confirm check accepts for the computer's player: 0.01 seconds
    // left and a frame of 0.02 give 0, not -0.01.
    if (m_timer > 0.0f)
    {
        m_timer -= FlowServices().GetUpdateTime();
        if (m_timer < 0.0f)
            m_timer = 0.0f;
    }
}

void MiniGameFlow::StateInit(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        for (unsigned long i = 0; i < MiniGame::MAX_PLAYERS; ++i)
            FlowServices().GetPlayer(i).SetCurrentScore(0);
        m_suddenDeathStarted = 0;
    }
    else if (ps == Sys::PS_LEAVE)
    {
        // OnInit runs before the counts are read, so a minigame can still settle its numbers of
        // rounds, turns and tries there.
        m_miniGame->OnInit();
        // Empty last rankings keep the round and turn evaluation silent until a first result has
        // been stored to compare with.
        m_miniGame->ResetLastRoundRankings();
        m_miniGame->ResetLastTurnRankings();
        m_roundsLeft = m_miniGame->GetNumRounds();
        m_turnsLeft = GetMaxTurnsLeft();
        m_trysLeft = m_miniGame->GetNumTrys();
        if (Base::Sound* music = m_miniGame->GetMusic())
            m_musicHandle = music->Play();
        m_isFirstRound = 1;
    }
}

void MiniGameFlow::StateQuit(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_miniGame->OnQuit();
        // A test game keeps its music and lighting and only moves the camera back to the default
        // view. A real game stops the music through the handle kept from StateInit and changes the
        // lighting.
        if (!m_testGame)
        {
            SetLighting(LIGHTING_ATTRACTION);
            if (Base::Sound* music = m_miniGame->GetMusic())
                music->Stop(&m_musicHandle);
        }
        else
        {
            Base::Camera* camera = FlowServices().GetCamera();
            Base::Camera::Behavior* view = FlowServices().GetDefaultCamera();
            if (camera && view)
                camera->Start(*view, CAMERA_MOVE_TIME);
        }
    }
    else if (ps == Sys::PS_LEAVE)
        SetLighting(LIGHTING_STUDIO);
}

void MiniGameFlow::StateRoundInit(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        // The opener must be fixed before the two calls below, since the next player is computed
        // from the current one. In parallel play the current player stays as it is.
        if (IsTurnTaking())
            m_currentPlayer = m_firstPlayer = GetFirstPlayerIndex();
        m_miniGame->SetCurrentPlayer(m_currentPlayer);
        m_miniGame->SetNextPlayer(GetNextPlayerIndex());
        m_isLastTryInRound = 0;
        for (unsigned int i = 0; i < NumPlayers(); ++i)
            m_miniGame->SetPlayerDone(i, 0);
        m_miniGame->OnRoundInitEnter();
        break;
    case Sys::PS_UPDATE:
        Signal(S::S_STATE_ROUND_START);
        if (m_isFirstRound)
            Signal(S::S_STATE_ROUND_IS_FIRST);
        m_miniGame->OnRoundInitUpdate();
        break;
    case Sys::PS_LEAVE:
        m_miniGame->OnRoundInitLeave();
        // Counted anew for each round and after the leave hook, because the number of turns
        // depends on how many players are still in the game.
        m_turnsLeft = GetMaxTurnsLeft();
        m_trysLeft = m_miniGame->GetNumTrys();
        // Cleared on leaving, so the first-round signal goes out on each update of the first
        // round's init state.
        m_isFirstRound = 0;
        break;
    default:
        break;
    }
}

void MiniGameFlow::StateRoundQuit(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        for (unsigned int i = 0; i < NumPlayers(); ++i)
            m_miniGame->SetPlayerDone(i, 0);
        // The count is lowered before the hook, so OnRoundQuitEnter already sees the rounds still
        // to come. The test keeps a count of 0 from going below it.
        if (m_roundsLeft != 0)
            --m_roundsLeft;
        m_miniGame->OnRoundQuitEnter();
        break;
    case Sys::PS_UPDATE:
        m_miniGame->OnRoundQuitUpdate();
        break;
    case Sys::PS_LEAVE:
        m_miniGame->OnRoundQuitLeave();
        break;
    default:
        break;
    }
}

void MiniGameFlow::StateRoundResult(Sys::ProcessState ps)
{
    MiniGameBaseGui* gui = m_miniGame->GetGui();
    switch (ps)
    {
    case Sys::PS_ENTER:
    {
        m_miniGame->OnRoundResultEnter();
        // Asked after the enter hook, so the minigame can still determine its winner there. The
        // all-ones value means that there is none.
        const unsigned int winner = m_miniGame->GetGameWinner();
        if (winner != 0xFFFFFFFFu)
        {
            m_currentLeader = winner;
            if (gui)
                gui->ShowLeader(winner);
        }
        else
            m_currentLeader = 0xFFFFFFFFu;
        FlowServices().UpdateReactions();
        Base::Camera* camera = FlowServices().GetCamera();
        // The end camera is used only when another round follows; after the last round the flow
        // goes on to the quit state.
        if (m_roundsLeft != 0 && m_miniGame->GetEndCamera() && camera)
            camera->Start(*m_miniGame->GetEndCamera(), CAMERA_MOVE_TIME);
        m_timer = RESULT_TIME;
        m_popupVisible = 0;
        break;
    }
    case Sys::PS_UPDATE:
        // The current player was already switched when the turn was left, so the popup names the
        // one who opens the next round.
        UpdateNextPlayerPopup(m_currentPlayer,
                              m_miniGame->IsSuddenDeath() ? MiniGameBaseGui::READY_TWO_LINES_SUDDENDEATH
                                                          : MiniGameBaseGui::READY_TWO_LINES_NEXTROUND,
                              MiniGameBaseGui::READY_SHOW_PLAYER);
        m_miniGame->OnRoundResultUpdate();
        Signal(S::S_STATE_ROUND_RESULT);
        Signal(S::S_STATE_PLAYER_IS_ABOUT_TO_CHANGE);
        TickResultTimer();
        break;
    case Sys::PS_LEAVE:
        m_miniGame->HideCurrentPlayerPopup();
        m_miniGame->OnRoundResultLeave();
        // Uses the remembered leader instead of asking again, so the mark is taken from the slot
        // that received it even if the winner has changed since.
        if (m_currentLeader != 0xFFFFFFFFu && gui)
            gui->HideLeader(m_currentLeader);
        // Stored only now, so that during the whole result the audio still measures the gains
        // against the round before.
        m_miniGame->UpdateLastRoundRankings();
        FlowServices().FadeOutHeavyApplause();
        break;
    default:
        break;
    }
}

void MiniGameFlow::StateTurnInit(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        // Each turn starts without the last-try mark, which SetBasicAudioStateMachineSignals sets
        // again when one try is left.
        m_isLastTryInTurn = 0;
        m_miniGame->OnTurnInitEnter();
        break;
    case Sys::PS_UPDATE:
        Signal(S::S_STATE_TURN_START);
        m_miniGame->OnTurnInitUpdate();
        break;
    case Sys::PS_LEAVE:
        m_miniGame->OnTurnInitLeave();
        m_trysLeft = m_miniGame->GetNumTrys();
        break;
    default:
        break;
    }
}

void MiniGameFlow::StateTurnQuit(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        // Unlike at the end of a round, the hook runs before the count is lowered, so it still
        // sees the ending turn as remaining.
        m_miniGame->OnTurnQuitEnter();
        // A round without remaining players has no turn to count down.
        if (m_turnsLeft != 0)
            --m_turnsLeft;
        break;
    case Sys::PS_UPDATE:
        m_miniGame->OnTurnQuitUpdate();
        break;
    case Sys::PS_LEAVE:
    {
        const unsigned int n = NumPlayers();
        // Unless the order is random, the opening place moves on by one after each round: with 4
        // players, opener 3 is followed by 0. In a random order the place drawn in Init is kept,
        // apart from skipping completed players.
        if (m_turnsLeft == 0 && m_miniGame->GetPlayerOrder() != MiniGame::PLAYERORDER_RANDOM)
        {
            ++m_firstPlayer;
            if (m_firstPlayer >= n)
                m_firstPlayer = 0;
        }
        // Marks a player done after their last turn. With 3 players and 2 turns each, the turns
        // left after each turn are 5, 4, 3, 2, 1 and 0; the last three are below 3. It must come
        // before the switch, which replaces the current player.
        if (m_miniGame->HandlePlayerDone() && m_turnsLeft < n)
            m_miniGame->SetPlayerDone(m_currentPlayer, 1);
        SwitchToNextPlayer();
        m_miniGame->OnTurnQuitLeave();
        break;
    }
    default:
        break;
    }
}

void MiniGameFlow::StateTurnResult(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
    {
        m_miniGame->OnTurnResultEnter();
        Base::Camera* camera = FlowServices().GetCamera();
        if (m_turnsLeft != 0 && m_miniGame->GetEndCamera() && camera)
            camera->Start(*m_miniGame->GetEndCamera(), CAMERA_MOVE_TIME);
        FlowServices().UpdateReactions();
        m_timer = RESULT_TIME;
        m_popupVisible = 0;
        break;
    }
    case Sys::PS_UPDATE:
        // As in the round result, the popup names the player whose turn comes next, and the
        // confirmation ends the state.
        UpdateNextPlayerPopup(m_currentPlayer, MiniGameBaseGui::READY_ONE_LINE, MiniGameBaseGui::READY_SHOW_PLAYER);
        m_miniGame->OnTurnResultUpdate();
        TickResultTimer();
        Signal(S::S_STATE_PLAYER_IS_ABOUT_TO_CHANGE);
        break;
    case Sys::PS_LEAVE:
        m_miniGame->HideCurrentPlayerPopup();
        m_miniGame->OnTurnResultLeave();
        // The copy is made on leaving, so rank changes of the finished turn can still be signalled
        // while its result is shown.
        m_miniGame->UpdateLastTurnRankings();
        FlowServices().FadeOutHeavyApplause();
        break;
    default:
        break;
    }
}

void MiniGameFlow::StateTurnResetGameCamera(Sys::ProcessState ps)
{
    // Only the start of the camera move happens here; TransitionTurnGameCameraResetted then holds
    // the state until the move has ended.
    if (ps != Sys::PS_ENTER)
        return;
    Base::Camera::Behavior* game = m_miniGame->GetGameCamera();
    Base::Camera* camera = FlowServices().GetCamera();
    if (m_turnsLeft == 0 || !game || !camera)
        return;
    // Already the camera's own behaviour: restart it at once instead of blending to itself.
    WeakPtr<const Base::Camera> parent = game->GetParent();
    const bool sameCamera = !parent.IsNull() && parent->GetOgreCamera() == camera->GetOgreCamera();
    camera->Start(*game, sameCamera ? 0.0f : CAMERA_MOVE_TIME);
}

void MiniGameFlow::StateTryInit(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        // The press that closed the result popup must not count for this try as well.
        m_playerConfirmed = 0;
        m_miniGame->OnTryInitEnter();
        // Runs after the hook, so these states replace those the minigame may have set for the
        // players' tags in it.
        UpdateNameTags();
        break;
    case Sys::PS_UPDATE:
        m_miniGame->OnTryInitUpdate();
        break;
    case Sys::PS_LEAVE:
        m_miniGame->OnTryInitLeave();
        break;
    default:
        break;
    }
}

void MiniGameFlow::StateTryRun(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        // The reactions are reset before the minigame's own enter hook and before its first run
        // update.
        FlowServices().ResetReactions();
        m_miniGame->OnTryRunEnter();
        break;
    case Sys::PS_UPDATE:
        m_miniGame->OnTryRunUpdate();
        break;
    case Sys::PS_LEAVE:
        m_miniGame->OnTryRunLeave();
        break;
    default:
        break;
    }
}

void MiniGameFlow::StateTryQuit(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        // The scores are shown before the enter hook runs, so a minigame can still replace them
        // there. Games that set the scores themselves skip this step.
        if (!m_miniGame->IsGuiScoreSetManually())
        {
            if (MiniGameBaseGui* gui = m_miniGame->GetGui())
            {
                for (unsigned int i = 0; i < NumPlayers(); ++i)
                    gui->SetScore(i, FlowServices().GetPlayer(i).GetResult());
            }
        }
        m_miniGame->OnTryQuitEnter();
        // Starts just above zero: with a start time of 0 the popup still opens on the first
        // update, given a frame of at least a millisecond.
        m_popupTimer = m_timerStartPopup + 0.001f;
        m_popupVisible = 0;
        // The popup's lifetime replaces this value once it opens. Until then the timer must not
        // run out, because that would confirm for the computer's player.
        m_timer = TIMER_IDLE;
        break;
    case Sys::PS_UPDATE:
    {
        const float dt = FlowServices().GetUpdateTime();
        m_popupTimer -= dt;
        // Opens once per try, and not if someone has already confirmed. A blocked popup is not
        // shown, yet its lifetime runs all the same, so the flow still moves on without a button
        // press.
        if (m_popupTimer <= 0.0f && !m_popupVisible && !m_playerConfirmed)
        {
            if (!m_miniGame->ProceedPopupBlocked())
                m_miniGame->ShowProceedPopup(m_currentPlayer, 0);
            m_popupTimer = 0.0f;
            m_timer = m_popupLifetime;
            m_popupVisible = 1;
        }
        if (m_timer > 0.0f && m_timer < 9000.0f)
        {
            m_timer -= dt;
            if (m_timer < 0.0f)
                m_timer = 0.0f;
        }
        // When the lifetime is over, the flow confirms by itself, but not in the middle of a
        // voice-over.
        if (m_timer <= 0.0f && m_popupVisible && !FlowServices().IsVoiceOverPlaying())
            m_playerConfirmed = 1;
        m_miniGame->OnTryQuitUpdate();
        // The try was already counted down in StateTryQuitWait, so 0 means that the turn has ended
        // with this try.
        Signal(m_trysLeft == 0 ? S::S_STATE_TURN_RESULT : S::S_STATE_TRY_RESULT);
        CheckPlayerConfirm(m_currentPlayer);
        break;
    }
    case Sys::PS_LEAVE:
        if (m_popupVisible)
            m_miniGame->HideProceedPopup();
        m_miniGame->OnTryQuitLeave();
        // Cleared so that closing the proceed popup does not also confirm the turn or round result
        // that follows.
        m_playerConfirmed = 0;
        break;
    default:
        break;
    }
}

void MiniGameFlow::StateTryQuitWait(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_timer = m_tryQuitWaitTime;
        m_miniGame->OnTryQuitWaitEnter();
        // The reactions are updated after the enter hook, so results the minigame settles there
        // are already in place. A minigame that evaluates its results itself turns this off.
        if (m_miniGame->HandleResultEvaluation())
            FlowServices().UpdateReactions();
        break;
    case Sys::PS_UPDATE:
        m_timer -= FlowServices().GetUpdateTime();
        m_miniGame->OnTryQuitWaitUpdate();
        break;
    case Sys::PS_LEAVE:
        // A game without tries has none to count down.
        if (m_trysLeft != 0)
            --m_trysLeft;
        m_miniGame->OnTryQuitWaitLeave();
        break;
    default:
        break;
    }
}

void MiniGameFlow::SetBasicAudioStateMachineSignals()
{
    const unsigned int player = m_miniGame->GetCurrentPlayer();
    if (player < MiniGame::MAX_PLAYERS)
    {
        if (CharacterCandidate* character = FlowServices().GetPlayer(player).GetCharacter())
            Signal(S::S_CURRENT_MORVEK + character->GetNumber());
    }
    const unsigned int n = NumPlayers();
    // Two players send the base signal and four send the base plus 2; a single player sends none.
    if (n >= 2)
        Signal(S::S_NUM_PLAYERS_2 + (n - 2));
    const bool parallel = m_miniGame->IsReallyParallel() && m_miniGame->SupportParallelPlaying();
    Signal(parallel ? S::S_MODE_PARALLEL : S::S_MODE_ALTERNATE);
    if (m_trysLeft == m_miniGame->GetNumTrys())
        Signal(S::S_STATE_TRY_IS_FIRST);
    if (m_turnsLeft == GetMaxTurnsLeft())
        Signal(S::S_STATE_TURN_IS_FIRST);
    // The marks are latched, because the counts drop while the results are still being commented.
    // With one try, turn and round left all three are set. The turn mark is cleared when a turn
    // starts, the round mark when a round starts and the game mark in Init.
    if (m_trysLeft == 1)
    {
        m_isLastTryInTurn = 1;
        if (m_turnsLeft == 1)
        {
            m_isLastTryInRound = 1;
            if (m_roundsLeft == 1)
                m_isLastTryInGame = 1;
        }
    }
    if (m_isLastTryInGame)
        Signal(S::S_STATE_LAST_TRY_IN_GAME);
    if (m_isLastTryInRound)
        Signal(S::S_STATE_LAST_TRY_IN_ROUND);
    if (m_isLastTryInTurn)
        Signal(S::S_STATE_LAST_TRY_IN_TURN);
    // Sent once per game; the flag is cleared when StateInit is entered.
    if (!m_suddenDeathStarted && m_miniGame->IsSuddenDeath())
    {
        m_suddenDeathStarted = 1;
        Signal(S::S_MODE_SUDDEN_DEATH);
    }
    if (m_config->gameMode == GM_DUELL)
        Signal(S::S_MODE_SHOW_COMPATIBLE);
}

void MiniGameFlow::EvaluateRankingsForAudio()
{
    EvaluateGameRankings();
    EvaluateRoundRankings();
    EvaluateTurnRankings();
}

namespace
{
// One set of signals for a kind of ranking, so that SignalRanking serves both the whole game and a
// single round. `first` and `last` speak of the current player, the ties of the group at the top
// or the bottom. The tables below fill it by position, so the order of the fields matters.
struct RankSignals
{
    unsigned int leaderBase; // + the leader's character number
    unsigned int first;
    unsigned int tieMultiple;
    unsigned int tieAll;
    unsigned int last;
    unsigned int tieLast;
};

// The top and bottom groups of a ranking: the leader, ties at the top, the last place.
void SignalRanking(const MiniGame::Rankings& rankings, unsigned int currentPlayer, unsigned int numPlayers,
                   const RankSignals& signals)
{
    if (rankings.empty())
        return;
    // The ranking ascends, so the best score is at its end. Scores 5, 5 and 2 of three players
    // give a top group of 2, which is a multiple tie; 5, 5 and 5 give a tie of all.
    const float highest = rankings.rbegin()->first;
    const float lowest = rankings.begin()->first;
    const size_t top = rankings.count(highest);
    if (top == 1)
    {
        const unsigned long leader = rankings.rbegin()->second;
        if (leader < MiniGame::MAX_PLAYERS)
        {
            if (CharacterCandidate* character = FlowServices().GetPlayer(leader).GetCharacter())
                Signal(signals.leaderBase + character->GetNumber());
        }
        if (leader == currentPlayer)
            Signal(signals.first);
    }
    else
        Signal(top < numPlayers ? signals.tieMultiple : signals.tieAll);
    // When all scores are equal there is no last place, and neither of the bottom signals is sent.
    if (lowest < highest)
    {
        auto range = rankings.equal_range(lowest);
        size_t count = 0;
        bool currentIsLast = false;
        for (auto it = range.first; it != range.second; ++it, ++count)
            currentIsLast = currentIsLast || it->second == currentPlayer;
        if (currentIsLast)
            Signal(signals.last);
        if (count > 1)
            Signal(signals.tieLast);
    }
}

// The player's entry, or null when the ranking lacks it.
const float* FindScore(const MiniGame::Rankings& rankings, unsigned long player)
{
    // Rankings are keyed by score, so finding a player means walking the entries. The pointer
    // leads into the map and is valid only while that entry exists.
    for (const auto& entry : rankings)
    {
        if (entry.second == player)
            return &entry.first;
    }
    return nullptr;
}

// 1 for the best; 0 when the player is missing.
unsigned int Position(const MiniGame::Rankings& rankings, unsigned long player)
{
    unsigned int position = 1;
    // Counts from the best score down. Equal scores get different positions, the later inserted
    // one ahead: with player 0 at 2, then players 1 and 2 at 5, the positions are 3, 2 and 1.
    for (auto it = rankings.rbegin(); it != rankings.rend(); ++it, ++position)
    {
        if (it->second == player)
            return position;
    }
    return 0;
}
} // namespace

void MiniGameFlow::EvaluateGameRankings()
{
    static const RankSignals signals = {S::S_GAME_RANK_FIRST_MORVEK, S::S_GAME_RANK_FIRST, S::S_GAME_RANK_TIE_MULTIPLE,
                                        S::S_GAME_RANK_TIE_ALL,      S::S_GAME_RANK_LAST,  S::S_GAME_RANK_TIE_LAST};
    SignalRanking(m_miniGame->GetRankings(), m_miniGame->GetCurrentPlayer(), NumPlayers(), signals);
}

void MiniGameFlow::EvaluateRoundRankings()
{
    const MiniGame::Rankings& current = m_miniGame->GetRankings();
    const MiniGame::Rankings& lastRound = m_miniGame->GetLastRoundRankings();
    if (current.empty() || lastRound.empty())
        return;
    // Ranks the players by what they gained since the stored round: 7 after 3 is a gain of 4 and
    // beats 5 after 4, a gain of 1. Players missing from one of the two rankings are left out.
    MiniGame::Rankings gains;
    for (unsigned int i = 0; i < NumPlayers(); ++i)
    {
        const float* now = FindScore(current, i);
        const float* before = FindScore(lastRound, i);
        if (now && before)
            gains.insert(MiniGame::Rankings::value_type(*now - *before, i));
    }
    if (gains.empty())
        return;
    // Looks at the best gain only, so the signal is not sent when the highest gain is 0, even if
    // another player lost points.
    if (gains.rbegin()->first != 0.0f)
        Signal(S::S_ROUND_RANKING_CHANGED);
    static const RankSignals signals = {S::S_ROUND_FIRST_MORVEK, S::S_ROUND_FIRST, S::S_ROUND_TIE_MULTIPLE,
                                        S::S_ROUND_TIE_ALL,      S::S_ROUND_LAST,  S::S_ROUND_TIE_LAST};
    SignalRanking(gains, m_miniGame->GetCurrentPlayer(), NumPlayers(), signals);
}

void MiniGameFlow::EvaluateTurnRankings()
{
    const MiniGame::Rankings& current = m_miniGame->GetRankings();
    const MiniGame::Rankings& lastTurn = m_miniGame->GetLastTurnRankings();
    if (current.empty() || lastTurn.empty())
        return;
    const unsigned int player = m_miniGame->GetCurrentPlayer();
    const unsigned int now = Position(current, player);
    const unsigned int before = Position(lastTurn, player);
    // A position of 0 means that the player is missing from a ranking. Returning here also
    // guarantees that both FindScore calls below find an entry to dereference.
    if (now == 0 || before == 0)
        return;
    // A smaller position is better: going from 3 to 1 is a rise. The last check compares the
    // scores instead, so points won without changing place are still signalled.
    if (now < before)
        Signal(S::S_GAME_RANK_UP);
    else if (now > before)
        Signal(S::S_GAME_RANK_DOWN);
    if (*FindScore(current, player) != *FindScore(lastTurn, player))
        Signal(S::S_TURN_RANKING_CHANGED);
}

const MiniGameFlow::Definition& MiniGameFlow::GetStatemachineDefinition()
{
    typedef MiniGameFlow F;
    // Built once and shared by all flows. A row holds a handler and its ways out but not its own
    // state, so its place must match the number of its S_ constant. The quit state has no way out.
    static const Definition definition = {
        "Game::MiniGameFlow",
        {
            {&F::StateInit, {{&F::TransitionAlways, S_ROUND_INIT}}},
            {&F::StateQuit, {}},
            {&F::StateRoundInit, {{&F::TransitionRoundInitialized, S_TURN_INIT}}},
            {&F::StateRoundQuit,
             {{&F::TransitionQuestionTest, S_ROUND_INIT},
              {&F::TransitionRoundLeft, S_ROUND_RESULT},
              {&F::TransitionNoRoundLeft, S_QUIT}}},
            {&F::StateRoundResult, {{&F::TransitionIsConfirmedByCurrentPlayer, S_ROUND_INIT}}},
            {&F::StateTurnInit, {{&F::TransitionTurnInitialized, S_TRY_INIT}}},
            {&F::StateTurnQuit,
             {{&F::TransitionQuestionTest, S_ROUND_QUIT},
              {&F::TransitionTurnLeft, S_TURN_RESULT},
              {&F::TransitionNoTurnLeft, S_ROUND_QUIT}}},
            {&F::StateTurnResult, {{&F::TransitionIsConfirmedByCurrentPlayer, S_TURN_RESET_GAME_CAMERA}}},
            {&F::StateTurnResetGameCamera, {{&F::TransitionTurnGameCameraResetted, S_TURN_INIT}}},
            {&F::StateTryInit, {{&F::TransitionTryInitialized, S_TRY_RUN}}},
            {&F::StateTryRun,
             {{&F::TransitionTryRunQuestionTest, S_TRY_QUIT_WAIT}, {&F::TransitionTryOver, S_TRY_QUIT_WAIT}}},
            {&F::StateTryQuit,
             {{&F::TransitionQuestionTest, S_TURN_QUIT},
              {&F::TransitionNextTry, S_TRY_INIT},
              {&F::TransitionFinishTurn, S_TURN_QUIT}}},
            {&F::StateTryQuitWait, {{&F::TransitionQuestionTest, S_TRY_QUIT}, {&F::TransitionTimeOut, S_TRY_QUIT}}},
        }};
    return definition;
}
} // namespace Game
