/*
 * Runs the dice game on top of the MiniGame sequencer: loading, scene set-up, turn hooks, scoring
 * and the computer's choices. In the inner state machine StateDecision settles m_descision,
 * StateThrowDice drives the cup until it reports a throw, and StateEndTry banks and ranks.
 * m_scoreCurrent holds a player's banked points plus this turn's throws, m_scoreSaved only the
 * banked ones, and a six copies the second back over the first. The cup keeps its last face until
 * its next Reset, so later hooks can still ask whether the turn ended with a six.
 */
#include "Game_Dice.h"

#include "Game_CharacterCandidate.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Base_AudioManager.h"
#include "Base_CameraBehaviorNode.h"

#include "Sys_TunedValue.h"

#include "os/os.h"

#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <array>
#include <cfloat>
#include <climits>
#include <cstdio>

namespace Game
{
namespace
{
MiniGameServices& DiceServices()
{
    return MiniGameServices::Get();
}

// The console C library's rand() maximum.
constexpr int DICE_RAND_LIMIT = 32767;
constexpr const char* CONTROLLER_PREFIX = "MinigameWuerfelnPlayer";
// The two answer sounds and the music come from this group; the other six sounds use the game's
// own group from GetResourceGroup.
constexpr const char* MUSIC_GROUP = "General";
constexpr int SIX = 6;
constexpr float IDLE_BLEND = 0.3f;
// The first entry of every candidate's animation table.
constexpr unsigned long STANDING_IDLE = 0;

// Fills the one %i of a scene node name. The cast is needed because %i expects an int, and
// snprintf cuts a name that exceeds the buffer instead of overrunning it.
std::string DiceNumbered(const char* format, unsigned long n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, static_cast<int>(n));
    return name;
}
} // namespace

// Unbounded: the computer bounds its chance where it uses it.
Sys::TypedExternalVariable<float> Dice::m_varN("GAME_DICE_VAR_N", "variable for ai decision", 0.2f,
                                               Sys::AnyFloat());
Sys::TypedExternalVariable<float> Dice::m_varM("GAME_DICE_VAR_M", "variable for ai decision", 0.2f,
                                               Sys::AnyFloat());

MiniGame::Descriptor Dice::ms_descriptor(Options::MINIGAME_DICE, &Dice::Create, "Data/Wuerfeln", "Wuerfeln");

// The cup and the display receive this object while it is still being constructed. The cup's
// constructor merely keeps the pointer for later sound calls.
Dice::Dice(WeakPtr<MiniGameConfig> config)
    : MiniGame(config), m_diceCup(WeakPtr<Dice>(this)), m_scoreCurrent(), m_scoreSaved(),
      m_descision(DEC_NONE), m_aiDecisions(0), m_tryOver(0), m_gameEnd(0), m_isSuddenDeath(0),
      m_lastGameWinner(NO_PLAYER), m_result(0), m_timeStamp(0.0f), m_timer(0.0f), m_currentRound(0),
      aiShakeDuration(0.0f), m_gui(this)
{
}

Dice::~Dice() {}

MiniGame* Dice::Create(WeakPtr<MiniGameConfig> config)
{
    return new Dice(config);
}

// The rows stand in the order of the State enum. A throw has two exits, back to the decision for 1
// to 5 and to the end of the try for a six; both wait for the thrown cup, and their face tests
// exclude each other.
const Dice::Definition& Dice::GetStatemachineDefinition()
{
    static const Definition definition = {
        "Game::Dice",
        {{&Dice::StateDecision,
          {{&Dice::TransitionSaveScore, S_ENDTRY}, {&Dice::TransitionThrowDice, S_THROWDICE}}},
         {&Dice::StateThrowDice,
          {{&Dice::TransitionLegalResult, S_DECISION}, {&Dice::TransitionIllegalResult, S_ENDTRY}}},
         {&Dice::StateEndTry, {{&Dice::TransitionAlways, S_DECISION}}}}};
    return definition;
}

bool Dice::IsCpuPlayer(unsigned long player) const
{
    return DiceServices().GetPlayer(player).GetCpuPlayer() != 0;
}

void Dice::Update(float updateTime)
{
    // Has to precede the base update, because the try run inside it hands this value to the cup as
    // the frame time.
    m_timeStamp = updateTime;
    if (m_diceCup.GetResult() == SIX)
        DiceServices().SetSignal(SIGNAL_IS_SIX);
    MiniGame::Update(updateTime);
    m_gui.Update(updateTime);
}

void Dice::UpdateControllerConfig()
{
    ConfigureController(CONTROLLER_PREFIX);
}

// Ranks by banked points, so throws that were not banked do not count.
void Dice::UpdateRanking()
{
    m_rankings.clear();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        m_rankings.insert(Rankings::value_type(static_cast<float>(m_scoreSaved[i]), i));
}

// Loading

std::array<Base::Sound*, 9> Dice::Sounds()
{
    return {&m_sfxWuerfelntakecup00,  &m_sfxWuerfelnputcupaway00, &m_sfxWuerfelnshakecup00,
            &m_sfxWuerfelnrolldice00, &m_sfxWuerfelnliftcup00,    &m_sfxWuerfelndiceincup00,
            &m_sfxRightanswer00,      &m_sfxWronganswer05,        &m_musTra10};
}

void Dice::BeginLoadImpl()
{
    MiniGame::BeginLoadImpl();
    // The order fixes the animation indices: the idle comes first, which is what SetCharactersIdle
    // relies on.
    ConfigurePlayer(CONTROLLER_PREFIX, {STANDING_IDLE, CharacterCandidate::ANIMATION_STAND_WON_GAME,
                                        CharacterCandidate::ANIMATION_STAND_LOST_GAME});
    m_sceneLoader.SetResource("MaxScene", "spiel_wuerfeln.scene", GetResourceGroup());
    m_loader.AddObject(&m_sceneLoader);
    m_loader.BeginLoad();
    m_gui.BeginLoad();
    Base::AudioManager* audio = DiceServices().GetAudioManager();
    const Base::AudioManager::SoundType effect = Base::AudioManager::ST_SOUNDEFFECT;
    m_sfxWuerfelntakecup00.Init(audio, effect, "sfx_wuerfelntakecup_00.fsb", GetResourceGroup(), 0);
    m_sfxWuerfelnputcupaway00.Init(audio, effect, "sfx_wuerfelnputcupaway_00.fsb", GetResourceGroup(), 0);
    m_sfxWuerfelnshakecup00.Init(audio, effect, "sfx_wuerfelnshakecup_00.fsb", GetResourceGroup(), 0);
    m_sfxWuerfelnrolldice00.Init(audio, effect, "sfx_wuerfelnrolldice_00.fsb", GetResourceGroup(), 0);
    m_sfxWuerfelnliftcup00.Init(audio, effect, "sfx_wuerfelnliftcup_00.fsb", GetResourceGroup(), 0);
    m_sfxWuerfelndiceincup00.Init(audio, effect, "sfx_wuerfelndiceincup_00.fsb", GetResourceGroup(), 0);
    m_sfxRightanswer00.Init(audio, effect, "sfx_rightanswer_00.fsb", MUSIC_GROUP, 0);
    m_sfxWronganswer05.Init(audio, effect, "sfx_wronganswer_00.fsb", MUSIC_GROUP, 0);
    m_musTra10.Init(audio, Base::AudioManager::ST_MUSIC, "mus_tra_04.fsb", MUSIC_GROUP, 0);
}

// Polled until it returns true. The base, the candidate animations, the scene, the display and the
// nine sounds load side by side, and the slowest decides when the game may start.
bool Dice::IsLoadedImpl()
{
    if (!MiniGame::IsLoadedImpl() || !DiceServices().CandidateAnimationsComplete() || !m_loader.IsLoaded() ||
        !m_gui.IsLoaded())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsLoaded())
            return false;
    }
    return true;
}

void Dice::SetCharactersIdle()
{
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        // A player may have no character, in which case there is nothing to animate.
        if (CharacterCandidate* character = DiceServices().GetPlayer(i).GetCharacter())
            character->SetCurrentAnimation(STANDING_IDLE, 0.0f, 1, 1, IDLE_BLEND, 0);
    }
}

void Dice::EndLoadImpl()
{
    MiniGameServices& services = DiceServices();
    services.EndCandidateAnimationUpdates();
    MiniGame::EndLoadImpl();
    services.EndCandidateAnimationUpdates();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        Player& player = services.GetPlayer(i);
        // Controllers are activated for human players only; a human without one is skipped.
        if (!player.GetCpuPlayer())
        {
            if (VirtualController* controller = player.GetController())
                controller->Activate();
        }
    }
    SetCharactersIdle();
    PrepareScene();
    // Comes after the scene has loaded, since Init looks up the cup, the dice and their animations
    // in it.
    m_diceCup.Init();
}

void Dice::PrepareScene()
{
    Ogre::SceneManager* scene = DiceServices().GetSceneManager();
    // Everything the game names later is looked up now, so that a scene without it fails at
    // the end of the load with the engine's item-not-found exception naming it.
    for (unsigned long i = 1; i <= MAX_PLAYERS; ++i)
    {
        scene->getSceneNode(DiceNumbered("minigame_cam_05_%i", i));
        scene->getSceneNode(DiceNumbered("minigame_cam_05_%i_b", i));
    }
    scene->getSceneNode("minigame_cam_end");
    Ogre::SceneNode* smallTable = scene->getSceneNode("wuerfeln_tisch_1u2");
    Ogre::SceneNode* largeTable = scene->getSceneNode("wuerfeln_tisch_3u4");
    Ogre::SceneNode* smallChairs[2];
    Ogre::SceneNode* largeChairs[4];
    Ogre::SceneNode* seats[2];
    for (unsigned long i = 0; i < 2; ++i)
    {
        smallChairs[i] = scene->getSceneNode(DiceNumbered("wuerfeln_stuhl_1u2_%i", i + 1));
        seats[i] = scene->getSceneNode(DiceNumbered("char_pos_player_%i_b", i + 1));
    }
    for (unsigned long i = 0; i < 4; ++i)
        largeChairs[i] = scene->getSceneNode(DiceNumbered("wuerfeln_stuhl_3u4_%i", i + 1));

    // One or two players use the small table, three or four the large one. Hiding cascades to
    // child nodes, so objects attached below a table or chair disappear too.
    if (ConfiguredPlayers() < 3)
    {
        largeTable->setVisible(false, true);
        for (Ogre::SceneNode* chair : largeChairs)
            chair->setVisible(false, true);
        for (unsigned long i = 0; i < 2; ++i)
        {
            CharacterCandidate* character = DiceServices().GetPlayer(i).GetCharacter();
            Ogre::SceneNode* node = character ? character->GetNode() : nullptr;
            if (!node)
                continue;
            // Copies the seat's world transform into the character node's local one, so the
            // character lands on the seat only while that node's parent has no transform of its
            // own. Characters at the large table are not moved here.
            node->setPosition(seats[i]->_getDerivedPosition());
            node->setOrientation(seats[i]->_getDerivedOrientation());
        }
    }
    else
    {
        smallTable->setVisible(false, true);
        for (Ogre::SceneNode* chair : smallChairs)
            chair->setVisible(false, true);
    }
}

void Dice::BeginUnloadImpl()
{
    // The camera behaviours play animation states that belong to the scene, so they are stopped
    // before the scene starts to unload.
    m_diceCup.StopCameras();
    m_loader.BeginUnload();
    m_gui.SetVisible(0);
    m_gui.BeginUnload();
    for (Base::Sound* sound : Sounds())
        sound->Quit(0);
    MiniGame::BeginUnloadImpl();
}

void Dice::EndUnloadImpl()
{
    DiceServices().EndCandidateAnimationUpdates();
    MiniGame::EndUnloadImpl();
}

bool Dice::IsUnloadedImpl()
{
    if (!MiniGame::IsUnloadedImpl() || !m_loader.IsUnloaded() ||
        !DiceServices().CandidateAnimationsComplete() || !m_gui.IsUnloaded())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsUnloaded())
            return false;
    }
    return true;
}

// The sequencer's hooks

void Dice::OnInit()
{
    m_isSuddenDeath = 0;
    m_gameWinner = 0;
    m_gameEnd = 0;
    m_currentRound = 0;
    // Clears all MAX_PLAYERS slots, not just the configured ones, so no old score survives in an
    // unused slot.
    for (unsigned long i = 0; i < MAX_PLAYERS; ++i)
        m_scoreCurrent[i] = m_scoreSaved[i] = 0;
    InitStatemachine(S_DECISION);
}

void Dice::OnQuit()
{
    QuitStatemachine();
}

void Dice::SetEveryHudScore()
{
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        m_gui.SetScore(i, static_cast<unsigned int>(m_scoreCurrent[i]));
}

void Dice::OnRoundQuitEnter()
{
    m_gui.CommitArmageddon();
    if (Base::CameraBehaviorNode* camera = dynamic_cast<Base::CameraBehaviorNode*>(m_endCamera))
        camera->SetNode(DiceServices().GetSceneManager()->getSceneNode("minigame_cam_end"));
    // Stays 0 throughout the first round, which UpdateWinner uses to recognise a game that begins
    // in sudden death.
    ++m_currentRound;
}

void Dice::OnTurnQuitEnter()
{
    SetEveryHudScore();
}

void Dice::OnTurnQuitLeave()
{
    // The _b camera nodes go with the small table. Players count from 0 and nodes from 1, so
    // player 0 of two gets minigame_cam_05_1_b.
    const char* format = ConfiguredPlayers() <= 2 ? "minigame_cam_05_%i_b" : "minigame_cam_05_%i";
    if (Base::CameraBehaviorNode* camera = dynamic_cast<Base::CameraBehaviorNode*>(m_endCamera))
        camera->SetNode(
            DiceServices().GetSceneManager()->getSceneNode(DiceNumbered(format, m_currentPlayer + 1)));
}

void Dice::OnTurnResultEnter()
{
    if (m_diceCup.GetResult() == SIX)
        DiceServices().SetSignal(SIGNAL_IS_SIX);
}

void Dice::OnTurnResultUpdate()
{
    if (m_diceCup.GetResult() == SIX)
        DiceServices().SetSignal(SIGNAL_IS_SIX);
}

void Dice::OnTryQuitWaitUpdate()
{
    if (m_diceCup.GetResult() == SIX)
        DiceServices().SetSignal(SIGNAL_IS_SIX);
}

void Dice::OnTryRunEnter()
{
    // Reset per try and not per throw, so the computer's count of thoughts keeps rising over all
    // throws of a turn and makes it more cautious.
    m_aiDecisions = 0;
    m_diceCup.ResetThrows();
    m_tryOver = 0;
    // Clears the face of the previous turn; otherwise an old six would keep raising the signal in
    // Update.
    m_diceCup.Reset();
    m_gui.InitAllDices();
    SetCharactersIdle();
}

void Dice::OnTryRunUpdate()
{
    UpdateStatemachine();
}

void Dice::OnTryRunLeave()
{
    // The game keeps the rounds from running out until a round has ended with a winner.
    if (m_gameEnd)
        ForceLastRound();
    else if (GetRemainingRounds() < 2)
        IncNumRounds();
}

void Dice::OnTryQuitEnter()
{
    SetEveryHudScore();
    // A try ends by banking or by a six, and the face still in the cup tells which.
    if (m_diceCup.GetResult() != SIX)
    {
        m_gui.SaveDices(m_currentPlayer);
    }
    else
    {
        m_gui.BadSix(m_currentPlayer);
        PlayPlayerLost(NO_PLAYER);
        DiceServices().PlayMurmur();
    }
}

// Scores and winner

bool Dice::CanSave() const
{
    return m_scoreCurrent[m_currentPlayer] != m_scoreSaved[m_currentPlayer];
}

// Adds the face to the running score without banking it: with 12 banked, throws of 5 and 3 give a
// running 20 while m_scoreSaved stays 12.
void Dice::AddResult()
{
    const unsigned long p = m_currentPlayer;
    m_scoreCurrent[p] += static_cast<int>(m_result);
    m_gui.AddDice(p, m_result);
    m_gui.ShowDices(p, true);
    m_gui.SetScore(p, static_cast<unsigned int>(m_scoreCurrent[p]));
}

// Takes back the whole turn. A running 20 over a banked 12 returns to 12, and the display follows
// at once.
void Dice::ResetScore()
{
    const unsigned long p = m_currentPlayer;
    m_scoreCurrent[p] = m_scoreSaved[p];
    m_gui.SetScore(p, static_cast<unsigned int>(m_scoreCurrent[p]));
}

void Dice::SaveScore()
{
    m_scoreSaved[m_currentPlayer] = m_scoreCurrent[m_currentPlayer];
}

// Works on banked scores, so SaveScore has to run first. It finds a single leader, has a change of
// leader played out, and on the last turn of a round decides between going on, sudden death and
// the end of the game.
void Dice::UpdateWinner()
{
    m_gameWinner = NO_PLAYER;
    ClearRoundWinner();
    m_roundWinner = NO_PLAYER;
    const unsigned long players = ConfiguredPlayers();
    MiniGameServices& services = DiceServices();

    // A game that starts in sudden death has no result until the last turn of its first round.
    // Then everybody is set to 50, which the code below sees as a tie at the top, so all players
    // stay in.
    if (m_beginSuddenDeath && m_currentRound == 0)
    {
        if (GetFlow().GetRemainingTurns() != 1)
            return;
        for (unsigned long i = 0; i < players; ++i)
            m_scoreSaved[i] = m_scoreCurrent[i] = WINNING_SCORE;
    }

    // Starting at 0 with a strict comparison means a table without any points has no leader.
    int best = 0;
    for (unsigned long i = 0; i < players; ++i)
    {
        if (!services.GetPlayer(i).GetCurrentGameCompleted() && m_scoreSaved[i] > best)
        {
            best = m_scoreSaved[i];
            m_gameWinner = i;
        }
    }
    // Two or more players on the best score cancel the leader. With 30, 30 and 12 the search above
    // picks player 0 and this loop turns that into NO_PLAYER.
    int count = 0;
    for (unsigned long i = 0; i < players; ++i)
    {
        if (m_scoreSaved[i] == best && ++count > 1)
            m_gameWinner = NO_PLAYER;
    }
    // Compared with the last leader so that the reaction plays when the lead changes and not after
    // every turn.
    if (m_gameWinner != m_lastGameWinner)
    {
        PlayPlayerWin(m_gameWinner);
        m_lastGameWinner = m_gameWinner;
    }
    m_roundWinner = m_gameWinner;
    SetRoundWinner(m_gameWinner);

    // With one turn remaining, everybody has had the same number of turns, so reaching 50 earlier
    // in the round does not end the game yet.
    if (best >= WINNING_SCORE && GetFlow().GetRemainingTurns() == 1)
    {
        if (m_gameWinner == NO_PLAYER)
        {
            m_isSuddenDeath = 1;
            for (unsigned long i = 0; i < players; ++i)
            {
                // With 52, 52, 47 and 30 banked, the last two are marked as completed and the
                // first two play on. The search for the best score skips completed players from
                // then on.
                if (m_scoreSaved[i] < best)
                    services.GetPlayer(i).SetCurrentGameCompleted(1);
            }
        }
        else
        {
            m_gameEnd = 1;
        }
    }
}

float Dice::AIThrowProbability(float m, float n, int thoughts, int running, int saved, int best)
{
    // Falls with every frame of thought and with a higher running score, and rises with the
    // distance to the best bank. With m and n at 0.2, 1 thought, running 10, saved 0 and best 20
    // it is 0.2 + 0.17 + 0.42, about 0.79. It can exceed 1, which simply means throwing.
    float p = m + 0.01f * n * static_cast<float>(100 - 5 * thoughts - running) +
              0.01f * static_cast<float>(50 + best - saved) * (1.0f - m - n);
    return p < m ? m : p;
}

// Called in every frame of the decision state, each call overwriting the last choice. The one that
// counts is the choice standing when the delay has run out.
void Dice::AIMakeDecision()
{
    const unsigned long p = m_currentPlayer;
    const int n = ++m_aiDecisions;
    bool over50 = false;
    int best = 0;
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        if (i != p && m_scoreSaved[i] >= WINNING_SCORE)
            over50 = true;
        if (m_scoreSaved[i] > best)
            best = m_scoreSaved[i];
    }
    const int running = m_scoreCurrent[p];
    // A computer that cannot win by banking throws on.
    if (over50 && running < best)
    {
        m_descision = DEC_THROW;
        return;
    }
    // Banking is the default when possible. On the first throw of a turn nothing can be banked, so
    // the result is a throw whatever the draw gives.
    m_descision = CanSave() ? DEC_SAVE : DEC_THROW;
    const int draw = (OSRand() * 100) / DICE_RAND_LIMIT;
    if (draw < AIThrowPercent(n, running, m_scoreSaved[p], best))
        m_descision = DEC_THROW;
}

int Dice::AIThrowPercent(int thoughts, int running, int saved, int best)
{
    const float probability = AIThrowProbability(m_varM, m_varN, thoughts, running, saved, best);
    // Any int keeps the comparison with the draw as it is; only what no int holds is bounded.
    return Sys::TunedToInt(100.0f * probability, INT_MIN, INT_MAX, "GAME_DICE_VAR_M, GAME_DICE_VAR_N");
}

// The inner state machine

void Dice::EvaluateThrow()
{
    const unsigned long p = m_currentPlayer;
    m_result = static_cast<unsigned int>(m_diceCup.GetResult());
    if (m_result == SIX)
    {
        // The turn's points go before the six is shown. The six is added to the displayed dice
        // only, never to a score.
        ResetScore();
        m_gui.AddDice(p, SIX);
        m_gui.ShowDices(p, true);
        m_sfxWronganswer05.Play();
    }
    else
    {
        AddResult();
        m_sfxRightanswer00.Play();
    }
}

void Dice::StateDecision(Sys::ProcessState ps)
{
    const bool human = !IsCpuPlayer(m_currentPlayer);
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_descision = DEC_NONE;
        if (human)
            m_gui.ShowControls(true, CanSave());
        // Applies to humans too: an early choice stays in m_descision and takes effect once the
        // delay is over. The display also gets time to show the last throw.
        m_timer = DECISION_DELAY;
        m_humanIdle = 0.0f;
        break;
    case Sys::PS_UPDATE:
        if (human)
            ProcessHumanTurn(false);
        else
            AIMakeDecision();
        if (m_timer > 0.0f)
        {
            m_timer -= DiceServices().GetUpdateTime();
            if (m_timer < 0.0f)
                m_timer = 0.0f;
        }
        break;
    case Sys::PS_LEAVE:
        if (human)
            m_gui.ShowControls(false, CanSave());
        // Cleared here so that the next throw begins its shaking time from zero.
        aiShakeDuration = 0.0f;
        break;
    default:
        break;
    }
}

// Handles one frame of a human's turn in both states. The idle time grows by the frame time, and
// while throwing, a shaken cup sets it back to 0.
void Dice::ProcessHumanTurn(bool throwing)
{
    // Once idle for the limit, the rest of the throw is the computer's; a decision is taken once.
    if (m_humanIdle >= HUMAN_IDLE_LIMIT)
    {
        if (throwing)
            AIThrowDice();
        return;
    }
    ProcessInput();
    m_humanIdle = throwing && m_diceCup.IsShaking() ? 0.0f : m_humanIdle + DiceServices().GetUpdateTime();
    // In a throw nothing is chosen here: the next frame finds the limit reached and hands the cup
    // to the computer. In a decision, a choice the player has already made is kept.
    if (m_humanIdle < HUMAN_IDLE_LIMIT || throwing || m_descision != DEC_NONE)
        return;
    m_descision = CanSave() ? DEC_SAVE : DEC_THROW;
}

void Dice::StateThrowDice(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_result = 0;
        // Needed before each throw, because a cup still marked as thrown would end this state at
        // once.
        m_diceCup.Reset();
        m_humanIdle = 0.0f;
        break;
    case Sys::PS_UPDATE:
        if (IsCpuPlayer(m_currentPlayer))
            AIThrowDice();
        else
            ProcessHumanTurn(true);
        m_diceCup.Update(m_timeStamp);
        break;
    case Sys::PS_LEAVE:
        // Evaluated before the throw is counted, while the cup still holds the face.
        EvaluateThrow();
        m_diceCup.IncThrows();
        break;
    default:
        break;
    }
}

void Dice::StateEndTry(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // Needs no test for a six: EvaluateThrow has then already set the running score back, so
        // the same value is stored again. Saving comes before the ranking because UpdateWinner
        // reads the banked scores.
        SaveScore();
        UpdateWinner();
        m_tryOver = 1;
    }
    else if (ps == Sys::PS_LEAVE)
    {
        m_gui.ShowDices(m_currentPlayer, false);
    }
}

// Both exits from the decision wait for the timer, so a choice alone does not leave the state.
bool Dice::TransitionSaveScore()
{
    return m_descision == DEC_SAVE && m_timer <= 0.0f;
}

bool Dice::TransitionThrowDice()
{
    return m_descision == DEC_THROW && m_timer <= 0.0f;
}

// A reset cup holds 0, which also counts as below six, so the test for a thrown cup is what keeps
// this from firing early.
bool Dice::TransitionLegalResult()
{
    return m_diceCup.CupIsThrown() && m_diceCup.GetResult() < SIX;
}

bool Dice::TransitionIllegalResult()
{
    return m_diceCup.CupIsThrown() && m_diceCup.GetResult() == SIX;
}
} // namespace Game
