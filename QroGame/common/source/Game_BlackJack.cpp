/*
 * Plays rounds of blackjack in which the players draw one after another and the croupier follows,
 * with Update stepping an inner state machine. A hand loops through dealing, showing and moving a
 * card until someone stands or the sum ends it; CurrentHand, steered by m_croupierTurn, tells the
 * states whose hand that is. The sequencer's hooks feed the machine through m_startNextPlayer and
 * m_numTurnsComplete, and the machine answers through m_isTryOver. The last player's try stays
 * open while the croupier plays, so UpdateScore has booked the points before that turn's end calls
 * CheckWinner.
 */
#include "Game_BlackJack.h"

#include "Game_Character.h"
#include "Game_CharacterCandidate.h"
#include "Game_CharacterManager.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Base_AnimationBlender.h"
#include "Base_AudioManager.h"

#include "Sys_TunedValue.h"

#include "VC_Button.h"
#include "VC_VirtualController.h"

#include "os/os.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreMaterialManager.h"
#include "OgrePass.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"
#include "OgreSubEntity.h"
#include "OgreTechnique.h"
#include "OgreTextureUnitState.h"

#include <cfloat>
#include <climits>
#include <cstdio>
#include <string>

namespace Game
{
namespace BlackJackLocal
{
MiniGameServices& Services()
{
    return MiniGameServices::Get();
}

constexpr const char* CONTROLLER_PREFIX = "MinigameBlackJack";
constexpr const char* MUSIC_GROUP = "General";
constexpr float ANIMATION_BLEND = 0.3f;
constexpr float CAMERA_MOVE = 1.0f;
constexpr float CROUPIER_PAUSE = 1.0f;
constexpr unsigned long STANDING_IDLE = 0;
// The frames a second the deal's wait is counted in.
constexpr float WAIT_FRAMES_PER_SECOND = 60.0f;
// The moderator goes back to standing this long before his dealing's source would end.
constexpr float MODERATOR_RETURN_EARLY = 1.5f;
// The controller file's buttons: 1 asks for a card, 2 stands.
constexpr long BUTTON_CARD = 1;
constexpr long BUTTON_STAND = 2;
// The computer's chance is counted in tenths.
constexpr int CPU_CHANCE_STEPS = 10;
// A card texture holds five columns and three rows of titles.
constexpr float TEXTURE_COLUMNS = 5.0f;
constexpr float TEXTURE_ROWS = 3.0f;
// No wait a tuning file gives runs longer than an hour, so every hand goes on.
constexpr float LONGEST_WAIT = 3600.0f;
// Indexed by the number of a card's colour, so the order must match CardColor: MakeCardMaterials
// clones from these, and UpdateCardTexture finds the clones by the same number.
const char* const COLOR_MATERIALS[BlackJack::NUM_COLORS] = {
    "spiel_blackjack_karten_karo", "spiel_blackjack_karten_herz", "spiel_blackjack_karten_pik",
    "spiel_blackjack_karten_kreuz"};

// The format must take exactly one int, and names are cut at 63 characters. The format
// "minigame_cam_05_%i" with 3 gives "minigame_cam_05_3".
std::string Numbered(const char* format, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Colour 2 and index 7 give "CardMaterial0207". Making, finding and removing the clones go through
// this name, so the three stay in step.
std::string MaterialName(unsigned int color, unsigned int index)
{
    char name[64];
    std::snprintf(name, sizeof name, "CardMaterial%02i%02i", static_cast<int>(color), static_cast<int>(index));
    return name;
}

// A wait from a tuning file: finite and not negative.
float Wait(const Sys::TypedExternalVariable<float>& tuned)
{
    return Sys::TunedClamp(static_cast<float>(tuned), 0.0f, LONGEST_WAIT, tuned.GetName());
}

// A missing controller or button reads as not released, so callers need no check of their own.
bool Released(VirtualController* controller, long id)
{
    const Button* button = controller ? controller->GetButtonByID(id) : nullptr;
    return button && button->GetReleased();
}
} // namespace BlackJackLocal

using Sys::AnyFloat;

Sys::TypedExternalVariable<float> BlackJack::m_introDuration("BlackJack_IntroDuration", "", 2.0f, AnyFloat());
Sys::TypedExternalVariable<float> BlackJack::m_extroDuration("BlackJack_ExtroDuration", "", 1.0f, AnyFloat());
// Counted in frames of a sixtieth of a second: the default of 50 makes the deal last 50 / 60,
// about 0.83 seconds.
Sys::TypedExternalVariable<float> BlackJack::m_croupierHandWaitFrame("BlackJack_CroupierHandWaitFrame", "", 50.0f,
                                                                     AnyFloat());
Sys::TypedExternalVariable<float> BlackJack::m_croupierHandWaitTime("BlackJack_CroupierHandWaitTime", "", 1.0f,
                                                                    AnyFloat());
Sys::TypedExternalVariable<float> BlackJack::m_cardMoveDuration("BlackJack_CardMoveDuration", "", 0.1f, AnyFloat());
// The sum at which the computer's wish for a card reaches zero; m_cpuY is the chance it gains for
// each point below that.
Sys::TypedExternalVariable<float> BlackJack::m_cpuX("BlackJack_CpuX", "", 18.0f, AnyFloat());
Sys::TypedExternalVariable<float> BlackJack::m_cpuY("BlackJack_CpuY", "", 0.2f, AnyFloat());
Sys::TypedExternalVariable<float> BlackJack::m_audioDealWaitTime("BlackJack_AudioDealWaitTime", "", 0.6f,
                                                                 AnyFloat());

MiniGame::Descriptor BlackJack::ms_descriptor(Options::MINIGAME_BLACKJACK, &BlackJack::Create, "Data/BlackJack",
                                              "BlackJack");

// The cards are set up and the machine starts in S_INIT here, but the scene nodes stay null until
// EndLoadImpl looks them up.
BlackJack::BlackJack(WeakPtr<MiniGameConfig> config)
    : MiniGame(config), m_gui(this), m_cards(), m_cardValues{2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 10, 11},
      m_playerCards(), m_numPlayerCards(), m_playerSum(), m_currentCard(0), m_currentSum(0), m_currentCardValue(0),
      m_numTurnsComplete(0), m_currentRound(0), m_timer(0.0f), m_length(0.0f), m_updateTime(0.0f), m_startIntro(0),
      m_nextCard(0), m_quitTurn(0), m_isTryOver(0), m_startNextPlayer(0), m_croupierTurn(0), m_skipCroupier(0),
      m_cardMovingComplete(0), m_isSuddenDeath(0), m_revealed(0), m_dealSoundArmed(0), m_pCardNode(nullptr),
      m_initialCardPos(Ogre::Vector3::ZERO), m_initialCardOrientation(Ogre::Quaternion::IDENTITY),
      m_targetCardPos(Ogre::Vector3::ZERO), m_targetCardOrientation(Ogre::Quaternion::IDENTITY), m_playerCardNodes(),
      m_playerCardSlots(), m_pModeratorAnimation(nullptr)
{
    InitCards();
    InitStatemachine(S_INIT);
}

BlackJack::~BlackJack() {}

MiniGame* BlackJack::Create(WeakPtr<MiniGameConfig> config)
{
    return new BlackJack(config);
}

const BlackJack::Definition& BlackJack::GetStatemachineDefinition()
{
    // Rows carry no state number, so a row's position must equal its state's value; a new state
    // goes into the enum and this table at the same place. S_DEALCARD, S_SHOWCARD and S_MOVECARD
    // form the loop that runs once per card, for the players and for the croupier.
    typedef BlackJack B;
    static const Definition definition = {
        "Game::BlackJack",
        {{&B::StateInit, {{&B::TransitionStartIntro, S_INTRO}}},
         {&B::StateIntro, {{&B::TransitionIntroOver, S_CAMERATODEFAULTGAMECAM}}},
         {&B::StateCameraToDefaultGameCam, {{&B::TransitionCameraAtTable, S_DEALCARD}}},
         {&B::StateDealCard, {{&B::TransitionCardDealt, S_SHOWCARD}}},
         {&B::StateShowCard, {{&B::TransitionCardShown, S_MOVECARD}}},
         {&B::StateMoveCard, {{&B::TransitionAnotherCard, S_DEALCARD}, {&B::TransitionHandOver, S_SHOWPLAYERS}}},
         {&B::StateShowPlayers,
          {{&B::TransitionNextTurn, S_WAITNEXTTURN},
           {&B::TransitionToCroupier, S_CAMERATOCROUPIER},
           {&B::TransitionRoundOver, S_QUITROUND}}},
         {&B::StateWaitNextTurn, {{&B::TransitionNextPlayer, S_CAMERATODEFAULTGAMECAM}}},
         {&B::StateCameraToCroupier, {{&B::TransitionAtCroupier, S_SHOWCROUPIER}}},
         {&B::StateShowCroupier, {{&B::TransitionCroupierShown, S_CAMERATODEFAULTGAMECAM}}},
         {&B::StateQuitRound, {{&B::TransitionNextPlayer, S_CAMERATODEFAULTGAMECAM}}}}};
    return definition;
}

// Cards and hands

unsigned int BlackJack::CardValue(CardTitle title)
{
    // Indexed by title, with the ace at its high value; HandSum decides when it counts 1 instead.
    // A title past the ace is worth 0.
    static const unsigned int values[NUM_TITLES] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 10, 11};
    return title <= CARD_ACE ? values[title] : 0;
}

// Adds up a hand in two passes, the fixed cards first and then the aces, because an ace's worth
// depends on the sum so far. Ace, 8 and 5 with a limit of 21: the first pass gives 13, 13 + 11 =
// 24 is too much, so the ace counts 1 and the hand is 14. An empty hand gives 0.
unsigned int BlackJack::HandSum(const Card* const* cards, unsigned int count, unsigned int* lastValue)
{
    unsigned int sum = 0;
    unsigned int last = 0;
    for (unsigned int i = 0; i < count; ++i)
    {
        if (cards[i]->m_title != CARD_ACE)
        {
            sum += CardValue(cards[i]->m_title);
            // lastValue reports the card drawn last, whichever pass counts it, so both passes test
            // for the final position.
            if (i + 1 == count)
                last = CardValue(cards[i]->m_title);
        }
    }
    for (unsigned int i = 0; i < count; ++i)
    {
        if (cards[i]->m_title != CARD_ACE)
            continue;
        const unsigned int value = sum + CardValue(CARD_ACE) <= BLACKJACK ? CardValue(CARD_ACE) : 1;
        sum += value;
        if (i + 1 == count)
            last = value;
    }
    if (lastValue)
        *lastValue = last;
    return sum;
}

// Points for a player's sum s against the croupier's sum c. With the croupier at 18, a player at
// 19 gets 1, one at 18 or 22 nothing, and one at BLACKJACK 2. A croupier over the limit loses to
// whatever hand is not over it; if he hits the limit exactly, a matching hand gets 1 and the
// others nothing.
unsigned int BlackJack::Points(unsigned int s, unsigned int c)
{
    if (c > BLACKJACK)
        return s < BLACKJACK ? 1 : s == BLACKJACK ? 2 : 0;
    if (c == BLACKJACK)
        return s == BLACKJACK ? 1 : 0;
    if (s == BLACKJACK)
        return 2;
    return c < s && s < BLACKJACK ? 1 : 0;
}

// Draws with a chance that falls as the sum rises. With the defaults 18 and 0.2, a sum of 15 gives
// 10 * 3 * 0.2 = 6, so remainders 0 to 5 of the ten mean a card. At 13 or less it is always a
// card, at 18 or more never.
bool BlackJack::CpuDraws(unsigned int sum)
{
    const float chance = static_cast<float>(BlackJackLocal::CPU_CHANCE_STEPS) *
                         (m_cpuX - static_cast<float>(sum)) * m_cpuY;
    // Beyond the draw's ten steps every chance means always, below none never (so does a chance
    // that is not a number): held there before it becomes an integer.
    const float steps = static_cast<float>(BlackJackLocal::CPU_CHANCE_STEPS);
    const int fac = chance > 0.0f ? static_cast<int>(chance < steps ? chance : steps) : 0;
    return OSRand() % BlackJackLocal::CPU_CHANCE_STEPS < fac;
}

Ogre::Vector2 BlackJack::TextureCell(CardTitle title)
{
    static const float cells[NUM_TITLES][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {1, 1},
                                               {2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}};
    // A title out of range shows the first cell instead of reading past the table.
    const unsigned int i = title <= CARD_ACE ? title : 0;
    return Ogre::Vector2(cells[i][0], cells[i][1]);
}

// Rebuilds the cards in place. An index gets the same colour and title each time, so a later call
// just clears the played marks, and pointers that hands still hold into m_cards keep their
// meaning.
void BlackJack::InitCards()
{
    unsigned int i = 0;
    for (unsigned int deck = 0; deck < NUM_DECKS; ++deck)
        for (unsigned int color = 0; color < NUM_COLORS; ++color)
            for (unsigned int title = 0; title < NUM_TITLES; ++title)
                m_cards[i++] = Card{static_cast<CardColor>(color), static_cast<CardTitle>(title), 0};
}

// Tries random indices until one is not yet played, then marks it. At least one card must be left,
// or the loop would not end; OnRoundInitEnter frees the whole set again for a new round.
unsigned int BlackJack::GetNextCard()
{
    unsigned int i;
    do
        i = static_cast<unsigned int>(OSRand()) % NUM_CARDS;
    while (m_cards[i].m_isPlayed);
    m_cards[i].m_isPlayed = 1;
    return i;
}

unsigned int BlackJack::GetSumPlayer(unsigned int hand, unsigned int* lastValue) const
{
    return HandSum(m_playerCards[hand], m_numPlayerCards[hand], lastValue);
}

// Keeps a pointer into m_cards, not a copy. A bad hand index or a full hand drops the card
// silently.
void BlackJack::AddCard(unsigned int hand, const Card* card)
{
    // A hand ends below 21 cards' worth long before its table is full.
    if (hand >= NUM_HANDS || m_numPlayerCards[hand] >= MAX_HAND_CARDS)
        return;
    m_playerCards[hand][m_numPlayerCards[hand]++] = card;
}

void BlackJack::ClearHands()
{
    for (unsigned int h = 0; h < NUM_HANDS; ++h)
    {
        // A count of zero is enough to empty a hand: the old pointers stay in m_playerCards, but
        // readers stop at the count.
        m_numPlayerCards[h] = 0;
        m_playerSum[h] = 0;
    }
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        BlackJackLocal::Services().GetPlayer(i).SetResult("---");
}

// Maps the turn to an index for the hand arrays. m_croupierTurn is asked first because the last
// player's try is still running while the croupier plays. A player index out of range falls back
// to 0, which keeps array accesses in bounds.
unsigned int BlackJack::CurrentHand() const
{
    if (m_croupierTurn)
        return CROUPIER;
    return m_currentPlayer < MAX_PLAYERS ? static_cast<unsigned int>(m_currentPlayer) : 0;
}

bool BlackJack::IsCpuPlayer(unsigned long player) const
{
    return BlackJackLocal::Services().GetPlayer(player).GetCpuPlayer() != 0;
}

// The count goes up when a turn starts, not when it ends, so this already holds during the last
// player's turn: with three players remaining, the third OnTurnInitEnter makes it 3 >= 3.
bool BlackJack::IsCroupierNext() const
{
    return m_numTurnsComplete >= GetNumRemainingPlayers();
}

// Standing ends the hand at once, while a sum that ends it by itself must be revealed first, so
// that the total is on display before the card moves on.
bool BlackJack::HandComplete() const
{
    if (m_quitTurn)
        return true;
    if (m_currentSum >= BLACKJACK && m_revealed)
        return true;
    return m_croupierTurn && m_currentSum >= CROUPIER_STANDS && m_revealed;
}

// Scoring

void BlackJack::SetPoints()
{
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        const unsigned long score = BlackJackLocal::Services().GetPlayer(i).GetCurrentScore();
        // Just the displayed number is capped; the player's own score can run past WINNING_SCORE,
        // which CheckWinner needs to tell leaders apart.
        m_gui.SetPoints(i, score < WINNING_SCORE ? score : WINNING_SCORE);
    }
}

// Books the round as StateMoveCard leaves with the croupier's hand finished. When he is skipped
// because the players all went over, this does not run and the scores stay as they were.
void BlackJack::UpdateScore()
{
    MiniGameServices& services = BlackJackLocal::Services();
    const unsigned long players = ConfiguredPlayers();
    // A game that begins in sudden death does not score its first round: the players are lifted to
    // WINNING_SCORE instead, so with two or more of them CheckWinner finds a tie and sets
    // m_isSuddenDeath.
    if (m_beginSuddenDeath && m_currentRound == 0)
    {
        for (unsigned long i = 0; i < players; ++i)
            services.GetPlayer(i).SetCurrentScore(WINNING_SCORE);
    }
    else
    {
        ClearRoundWinner();
        const unsigned int c = m_playerSum[CROUPIER];
        for (unsigned long i = 0; i < players; ++i)
        {
            Player& player = services.GetPlayer(i);
            // Without this, a player already out of the game, whose sum is 0, would be treated as
            // losing again.
            if (player.GetCurrentGameCompleted())
                continue;
            const unsigned int points = Points(m_playerSum[i], c);
            if (points > 0)
            {
                SetRoundWinner(i);
                player.AddScore(points);
                PlayPlayerWin(i);
            }
            else
            {
                PlayPlayerLost(i);
            }
        }
    }
    SetPoints();
}

// Decides at a turn's end whether the game is settled. One leader forces the last round; a tie
// starts or continues sudden death and marks those below it as completed; no leader lets play go
// on. With W for WINNING_SCORE, scores of W + 1, W + 1 and W keep the first two in.
void BlackJack::CheckWinner()
{
    MiniGameServices& services = BlackJackLocal::Services();
    const unsigned long players = ConfiguredPlayers();
    m_gameWinner = NO_PLAYER;
    m_roundWinner = GetNumRoundWinner() > 0 ? GetRoundWinner(0) : NO_PLAYER;
    // Starting at WINNING_SCORE keeps players below it from leading; if nobody reaches it, leaders
    // stays 0 and neither branch at the end applies.
    unsigned long best = WINNING_SCORE;
    for (unsigned long i = 0; i < players; ++i)
    {
        const unsigned long score = services.GetPlayer(i).GetCurrentScore();
        m_gui.SetPoints(i, score < WINNING_SCORE ? score : WINNING_SCORE);
        // Among equal scores the last player takes m_gameWinner for the moment; the count of
        // leaders withdraws it again on a tie.
        if (score >= best)
        {
            best = score;
            m_gameWinner = i;
        }
    }
    unsigned long leaders = 0;
    for (unsigned long i = 0; i < players; ++i)
    {
        if (services.GetPlayer(i).GetCurrentScore() == best)
            ++leaders;
    }
    if (leaders > 1)
    {
        m_gameWinner = NO_PLAYER;
        for (unsigned long i = 0; i < players; ++i)
        {
            if (services.GetPlayer(i).GetCurrentScore() < best)
                services.GetPlayer(i).SetCurrentGameCompleted(1);
        }
        m_isSuddenDeath = 1;
    }
    else if (leaders == 1)
    {
        ForceLastRound();
        m_numTurnsComplete = 0;
        m_croupierTurn = 0;
        m_currentSum = 0;
        for (unsigned int h = 0; h < NUM_HANDS; ++h)
        {
            m_numPlayerCards[h] = 0;
            m_playerSum[h] = 0;
        }
    }
}

void BlackJack::UpdateRanking()
{
    m_rankings.clear();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        m_rankings.insert(
            Rankings::value_type(static_cast<float>(BlackJackLocal::Services().GetPlayer(i).GetCurrentScore()), i));
}

// Input

void BlackJack::HandleHumanInput()
{
    MiniGameServices& services = BlackJackLocal::Services();
    VirtualController* controller = services.GetPlayer(m_currentPlayer).GetController();
    // A card request wins if both buttons come up in one frame. The request stays set until
    // StateMoveCard leaves, so a press made while the moderator is still dealing is kept until
    // TransitionCardShown lets it through.
    if (BlackJackLocal::Released(controller, BlackJackLocal::BUTTON_CARD) ||
        services.IsButtonReleased(m_currentPlayer, MiniGameServices::BUTTON_LEFT))
    {
        m_nextCard = 1;
    }
    else if (BlackJackLocal::Released(controller, BlackJackLocal::BUTTON_STAND))
    {
        m_quitTurn = 1;
        services.SetSignal(SIGNAL_SAVED);
    }
}

void BlackJack::HandleCpuInput()
{
    // One decision per card: the state may wait many frames for the moderator, and a later roll
    // could set the other flag as well.
    if (m_nextCard || m_quitTurn)
        return;
    if (CpuDraws(m_currentSum))
    {
        m_nextCard = 1;
    }
    else
    {
        m_quitTurn = 1;
        BlackJackLocal::Services().SetSignal(SIGNAL_SAVED);
    }
}

// The frame

bool BlackJack::IsTryOver()
{
    // Reading the flag clears it, so a finished try is reported to one call; a second call gets
    // false.
    if (!m_isTryOver)
        return false;
    m_isTryOver = 0;
    return true;
}

void BlackJack::Update(float updateTime)
{
    // Stored first because the states that UpdateStatemachine runs read it for their timers. The
    // signals come last in the frame so that they reflect the sum after this step.
    m_updateTime = updateTime;
    UpdateStatemachine();
    m_gui.Update(BlackJackLocal::Services().GetUpdateTime());
    MiniGame::Update(updateTime);
    RaiseModeratorSignals();
}

// Raises its signals anew on each Update. A player's sum of 19 gives 143, 15 gives 144 and 11
// gives 145. The croupier's result waits until his sum reaches CROUPIER_STANDS, since below that
// he still draws. The last signal tells whether none, all or some of the configured players won
// the round.
void BlackJack::RaiseModeratorSignals()
{
    MiniGameServices& services = BlackJackLocal::Services();
    const unsigned int sum = m_currentSum;
    if (m_croupierTurn)
    {
        services.SetSignal(SIGNAL_CROUPIER_PLAYS);
        if (sum >= CROUPIER_STANDS)
            services.SetSignal(sum > BLACKJACK ? 146 : sum == BLACKJACK ? 147 : 148);
    }
    else
    {
        services.SetSignal(sum > BLACKJACK ? 141 : sum == BLACKJACK ? 142 : sum >= 18 ? 143 : sum >= 12 ? 144 : 145);
    }
    const unsigned long winners = GetNumRoundWinner();
    services.SetSignal(winners == 0 ? 149 : winners == ConfiguredPlayers() ? 151 : 150);
}

void BlackJack::UpdateControllerConfig()
{
    ConfigureController(BlackJackLocal::CONTROLLER_PREFIX);
}

// Loading

std::array<Base::Sound*, 4> BlackJack::Sounds()
{
    // Shared by the load check, the unload and the unload check. A sound added to BeginLoadImpl
    // has to be listed here too, or nothing waits for it or releases it.
    return {&m_sfxBlackjack21_00, &m_sfxBlackjackanim_00, &m_sfxBlackjackanim_01, &m_musTra10};
}

// Just starts the loads; IsLoadedImpl reports when they are through, and work that needs the scene
// or its materials is left to EndLoadImpl.
void BlackJack::BeginLoadImpl()
{
    MiniGame::BeginLoadImpl();
    ConfigurePlayer(BlackJackLocal::CONTROLLER_PREFIX,
                    {BlackJackLocal::STANDING_IDLE, CharacterCandidate::ANIMATION_STAND_WON_GAME,
                     CharacterCandidate::ANIMATION_STAND_LOST_GAME});
    m_gui.BeginLoad();
    m_sceneLoader.SetResource("MaxScene", "spiel_blackjack.scene", GetResourceGroup());
    m_loader.AddObject(&m_sceneLoader);
    m_loader.BeginLoad();
    Base::AudioManager* audio = BlackJackLocal::Services().GetAudioManager();
    const Base::AudioManager::SoundType effect = Base::AudioManager::ST_SOUNDEFFECT;
    m_sfxBlackjack21_00.Init(audio, effect, "sfx_blackjack21_00.fsb", GetResourceGroup(), 0);
    m_sfxBlackjackanim_00.Init(audio, effect, "sfx_blackjackanim_00.fsb", GetResourceGroup(), 0);
    m_sfxBlackjackanim_01.Init(audio, effect, "sfx_blackjackanim_01.fsb", GetResourceGroup(), 0);
    m_musTra10.Init(audio, Base::AudioManager::ST_MUSIC, "mus_tra_04.fsb", BlackJackLocal::MUSIC_GROUP, 0);
}

bool BlackJack::IsLoadedImpl()
{
    if (!MiniGame::IsLoadedImpl() || !m_loader.IsLoaded() ||
        !BlackJackLocal::Services().CandidateAnimationsComplete() || !m_gui.IsLoaded())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsLoaded())
            return false;
    }
    return true;
}

void BlackJack::SetCharactersIdle()
{
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        if (CharacterCandidate* character = BlackJackLocal::Services().GetPlayer(i).GetCharacter())
            character->SetCurrentAnimation(BlackJackLocal::STANDING_IDLE, 0.0f, 1, 1, BlackJackLocal::ANIMATION_BLEND,
                                           0);
    }
}

// A card position gets its own clone for each colour because UpdateCardTexture writes the title
// into the material as a texture offset. With a shared material, two cards of one colour would
// show the same title. Names that exist are skipped, so a second call makes nothing new.
void BlackJack::MakeCardMaterials()
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    for (unsigned int c = 0; c < NUM_COLORS; ++c)
    {
        Ogre::MaterialPtr source = materials.getByName(BlackJackLocal::COLOR_MATERIALS[c], GetResourceGroup());
        if (!source)
            OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                        std::string("Cannot find material ") + BlackJackLocal::COLOR_MATERIALS[c], "BlackJack");
        for (unsigned int index = 0; index < MAX_HAND_CARDS; ++index)
        {
            const std::string name = BlackJackLocal::MaterialName(c, index);
            if (!materials.resourceExists(name, GetResourceGroup()))
                source->clone(name);
        }
    }
}

void BlackJack::EndLoadImpl()
{
    MiniGameServices& services = BlackJackLocal::Services();
    services.EndCandidateAnimationUpdates();
    MiniGame::EndLoadImpl();
    SetCharactersIdle();
    UpdateControllerConfig();
    MakeCardMaterials();
    // Everything the game names is looked up now, so that a scene without it fails the load
    // with the engine's item-not-found exception naming it.
    Ogre::SceneManager* scene = services.GetSceneManager();
    m_pCardNode = scene->getSceneNode("blackjack_karte_00");
    scene->getEntity("blackjack_karte_00");
    // The moving card's starting place. StateMoveCard leaves the node at a slot, and StateShowCard
    // uses these values to bring it back for the next card.
    m_initialCardPos = m_pCardNode->getPosition();
    m_initialCardOrientation = m_pCardNode->getOrientation();
    for (unsigned int k = 0; k < MAX_HAND_CARDS; ++k)
    {
        // Number 00 is the moving card, so the slots start at 01: k = 0 is "blackjack_karte_01".
        const std::string name = BlackJackLocal::Numbered("blackjack_karte_%02i", static_cast<int>(k + 1));
        m_playerCardNodes[k] = scene->getSceneNode(name);
        m_playerCardSlots[k] = scene->getEntity(name);
        m_playerCardSlots[k]->setVisible(false);
    }
    m_defaultCamera.SetNode(scene->getSceneNode("minigame_cam_02"));
    // Camera names count from 1, so hand 0 looks through "minigame_cam_05_1"; the croupier's hand
    // has its camera in this row too.
    for (unsigned int h = 0; h < NUM_HANDS; ++h)
        m_playerCamera[h].SetNode(scene->getSceneNode(BlackJackLocal::Numbered("minigame_cam_05_%i", h + 1)));
    scene->getSceneNode("minigame_cam_end");
    HideAllCards();
    InitCards();
    ClearHands();
}

void BlackJack::BeginUnloadImpl()
{
    // The machine stops first, so that its states no longer move the camera or touch nodes while
    // the scene goes. The camera behaviours refer to scene nodes and are therefore stopped before
    // the loader begins to unload.
    QuitStatemachine();
    if (Base::Camera* camera = BlackJackLocal::Services().GetCamera())
    {
        camera->Stop(m_defaultCamera);
        for (Base::CameraBehaviorNode& behaviour : m_playerCamera)
            camera->Stop(behaviour);
    }
    m_loader.BeginUnload();
    m_gui.SetVisible(0);
    m_gui.BeginUnload();
    for (Base::Sound* sound : Sounds())
        sound->Quit(0);
    MiniGame::BeginUnloadImpl();
}

void BlackJack::EndUnloadImpl()
{
    // The clones are the game's own: the next load makes them again.
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    for (unsigned int c = 0; c < NUM_COLORS; ++c)
        for (unsigned int index = 0; index < MAX_HAND_CARDS; ++index)
        {
            const std::string name = BlackJackLocal::MaterialName(c, index);
            // A load that failed before MakeCardMaterials leaves no clones, so each is looked for
            // before it is removed.
            if (materials.resourceExists(name, GetResourceGroup()))
                materials.remove(name, GetResourceGroup());
        }
    BlackJackLocal::Services().EndCandidateAnimationUpdates();
    MiniGame::EndUnloadImpl();
}

bool BlackJack::IsUnloadedImpl()
{
    if (!MiniGame::IsUnloadedImpl() || !m_loader.IsUnloaded() || !m_gui.IsUnloaded())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsUnloaded())
            return false;
    }
    return true;
}

// Scene: cards, cameras and the moderator

void BlackJack::UpdateCardTexture(unsigned int index, const Card& card)
{
    // Index 0 is the moving card, 1 and up are the slots. The index picks both the entity and the
    // clone, so a new title on one card leaves the others alone.
    Ogre::SceneManager* scene = BlackJackLocal::Services().GetSceneManager();
    Ogre::Entity* entity = scene->getEntity(BlackJackLocal::Numbered("blackjack_karte_%02i", static_cast<int>(index)));
    entity->setVisible(true);
    const std::string name = BlackJackLocal::MaterialName(card.m_color, index);
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name, GetResourceGroup());
    // The clones stop at the 20th card, which no hand reaches.
    if (!material)
        return;
    entity->getSubEntity(0)->setMaterial(material);
    Ogre::Technique* technique = material->getBestTechnique();
    // Ogre gives no best technique when the hardware supports none of them; the first one is taken
    // then. Without a pass or a texture unit there is nothing to shift.
    if (!technique)
        technique = material->getNumTechniques() > 0 ? material->getTechnique(0) : nullptr;
    if (!technique || technique->getNumPasses() == 0 || technique->getPass(0)->getNumTextureUnitStates() == 0)
        return;
    Ogre::TextureUnitState* unit = technique->getPass(0)->getTextureUnitState(0);
    const Ogre::Vector2 cell = TextureCell(card.m_title);
    // Ogre scales about the texture's centre: a U scale of 5 leaves 0.4 to 0.6 in view, so taking
    // off 0.4 moves column 0 to 0 to 0.2. Column 3 scrolls by 0.6 - 0.4 = 0.2 and shows 0.6 to
    // 0.8. For V, a scale of 3 leaves the middle third, hence the 1 / 3.
    unit->setTextureUScroll(cell.x / BlackJackLocal::TEXTURE_COLUMNS - 0.4f);
    unit->setTextureUScale(BlackJackLocal::TEXTURE_COLUMNS);
    unit->setTextureVScroll(cell.y / BlackJackLocal::TEXTURE_ROWS - 1.0f / 3.0f);
    unit->setTextureVScale(BlackJackLocal::TEXTURE_ROWS);
}

void BlackJack::ShowHandInSlots(unsigned int hand)
{
    // Fills slots but hides none, so cards of a longer earlier hand stay in view until
    // HideAllCards runs.
    for (unsigned int k = 0; k < m_numPlayerCards[hand] && k < MAX_HAND_CARDS; ++k)
        UpdateCardTexture(k + 1, *m_playerCards[hand][k]);
}

void BlackJack::HideAllCards()
{
    if (m_pCardNode)
        m_pCardNode->setVisible(false, true);
    for (Ogre::Entity* slot : m_playerCardSlots)
    {
        if (slot)
            slot->setVisible(false);
    }
}

bool BlackJack::CameraBlending() const
{
    Base::Camera* camera = BlackJackLocal::Services().GetCamera();
    // Without a camera this is false, so the transitions out of S_SHOWPLAYERS do not wait for a
    // move that cannot happen.
    return camera && camera->IsInTransition();
}

void BlackJack::MoveCamera(Base::Camera::Behavior& behaviour, float seconds)
{
    if (Base::Camera* camera = BlackJackLocal::Services().GetCamera())
        camera->Start(behaviour, seconds);
}

Character* BlackJack::Moderator() const
{
    CharacterManager* characters = BlackJackLocal::Services().GetCharacterManager();
    Character* moderator = characters ? characters->GetCharacter(CharacterManager::CHARACTER_MODERATOR) : nullptr;
    // A moderator who is not loaded or not in the scene counts as missing, which leaves callers a
    // single null check.
    return moderator && moderator->IsLoaded() && moderator->IsInScene() ? moderator : nullptr;
}

unsigned int BlackJack::ModeratorAnimation() const
{
    // Without a moderator in the studio the table deals by itself: he counts as standing.
    Character* moderator = Moderator();
    return moderator ? moderator->GetCurrentAnimation() : MODERATOR_STANDING;
}

// A dealing moderator holds up TransitionCardShown until standing is his current animation, so the
// hand depends on this call to go on. With blend he is led there through a queued sequence;
// without it he switches at once.
void BlackJack::ModeratorToStanding(bool blend)
{
    Character* moderator = Moderator();
    if (!moderator)
        return;
    if (!blend)
    {
        moderator->SetCurrentAnimation(MODERATOR_STANDING, 0.0f, 1, 0, 0.0f, 0);
        return;
    }
    moderator->ClearAnimationSequence();
    moderator->AddAnimationSequence(MODERATOR_STANDING, Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING,
                                    BlackJackLocal::ANIMATION_BLEND, 1u, 0);
    moderator->AddAnimationSequence(MODERATOR_STANDING, Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING,
                                    BlackJackLocal::ANIMATION_BLEND, 1u, 1);
    moderator->UpdateAnimationSequence();
}

void BlackJack::ReturnCharactersToIdle()
{
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        CharacterCandidate* character = BlackJackLocal::Services().GetPlayer(i).GetCharacter();
        if (!character)
            continue;
        const std::uint32_t current = character->GetCurrentAnimation();
        if (current != CharacterCandidate::ANIMATION_STAND_WON_GAME &&
            current != CharacterCandidate::ANIMATION_STAND_LOST_GAME)
            continue;
        // The won or lost animation is left alone until it has played to its end. A looping one
        // stays, since reaching its length does not finish it.
        const Ogre::AnimationState* source = character->GetAnimationBlender().GetSource();
        if (source && !source->getLoop() && source->getTimePosition() >= source->getLength())
            character->SetCurrentAnimation(BlackJackLocal::STANDING_IDLE, 0.0f, 1, 1, BlackJackLocal::ANIMATION_BLEND,
                                           0);
    }
}

// The sequencer's hooks

void BlackJack::OnRoundInitEnter()
{
    InitCards();
    ClearHands();
    m_numTurnsComplete = 0;
    ClearRoundWinner();
}

void BlackJack::OnTurnInitEnter()
{
    // Lets the machine out of S_INTRO on the first turn; StateDealCard clears it again with the
    // card it draws. The count below goes up before the hand is played, which IsCroupierNext
    // relies on.
    m_startNextPlayer = 1;
    ++m_numTurnsComplete;
    m_currentCard = 0;
    m_currentSum = 0;
    HideAllCards();
}

void BlackJack::OnTryRunEnter()
{
    m_gui.ShowNumber();
}

void BlackJack::OnTryRunLeave()
{
    m_gui.hideNumber();
}

void BlackJack::OnTurnQuitEnter()
{
    CheckWinner();
}

void BlackJack::OnTurnQuitLeave()
{
    // Points the end camera at the current player: index 2 gives "minigame_cam_05_3". The
    // remainder keeps the number within 1 to MAX_PLAYERS. An end camera of another type is left as
    // it is.
    if (Base::CameraBehaviorNode* camera = dynamic_cast<Base::CameraBehaviorNode*>(m_endCamera))
        camera->SetNode(BlackJackLocal::Services().GetSceneManager()->getSceneNode(
            BlackJackLocal::Numbered("minigame_cam_05_%i", static_cast<int>(m_currentPlayer % MAX_PLAYERS) + 1)));
}

void BlackJack::OnRoundQuitEnter()
{
    if (Base::CameraBehaviorNode* camera = dynamic_cast<Base::CameraBehaviorNode*>(m_endCamera))
        camera->SetNode(BlackJackLocal::Services().GetSceneManager()->getSceneNode("minigame_cam_end"));
}

void BlackJack::OnRoundResultEnter()
{
    // Raised after the round has been scored, so UpdateScore still sees 0 in the first round,
    // which its sudden-death start depends on.
    ++m_currentRound;
}

// The inner state machine

void BlackJack::StateInit(Sys::ProcessState ps)
{
    if (ps != Sys::PS_ENTER)
        return;
    for (unsigned int h = 0; h < NUM_HANDS; ++h)
    {
        m_numPlayerCards[h] = 0;
        m_playerSum[h] = 0;
    }
    m_currentRound = 0;
    m_startIntro = 1;
    // Scores are cleared here and not in OnRoundInitEnter, because they add up over the rounds.
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        BlackJackLocal::Services().GetPlayer(i).SetCurrentScore(0);
}

void BlackJack::StateIntro(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_startIntro = 0;
        m_timer = BlackJackLocal::Wait(m_introDuration);
        break;
    case Sys::PS_UPDATE:
        // Runs on below zero, so the test in TransitionIntroOver stays true if the first turn
        // comes late.
        m_timer -= m_updateTime;
        break;
    case Sys::PS_LEAVE:
        m_timer = 0.0f;
        break;
    default:
        break;
    }
}

bool BlackJack::TransitionIntroOver()
{
    // The first hand waits for the flow's first turn, which names the player it belongs to.
    return m_timer < 0.0f && m_startNextPlayer;
}

// Start of a hand for players and croupier alike. An old card request is dropped, so that it
// cannot pass for an answer to the first card.
void BlackJack::StateCameraToDefaultGameCam(Sys::ProcessState ps)
{
    if (ps != Sys::PS_ENTER)
        return;
    m_nextCard = 0;
    MoveCamera(m_defaultCamera, BlackJackLocal::CAMERA_MOVE);
    ShowHandInSlots(CurrentHand());
    SetCharactersIdle();
}

void BlackJack::StateDealCard(Sys::ProcessState ps)
{
    MiniGameServices& services = BlackJackLocal::Services();
    switch (ps)
    {
    case Sys::PS_ENTER:
        // Just an index so far: the card joins the hand in StateShowCard. During this state
        // m_numPlayerCards therefore still counts the cards before it, and 0 means the first card
        // is being dealt.
        m_currentCard = GetNextCard();
        m_startNextPlayer = 0;
        if (Character* moderator = Moderator())
        {
            moderator->SetCurrentAnimation(MODERATOR_DEALING, 0.0f, 0, 1, BlackJackLocal::ANIMATION_BLEND, 0);
            m_pModeratorAnimation = moderator->GetAnimationBlender().GetSource();
        }
        // Time since the deal began. StateShowCard goes on counting without a reset, because it
        // compares this with the length of the moderator's dealing animation.
        m_length = 0.0f;
        m_dealSoundArmed = 1;
        break;
    case Sys::PS_UPDATE:
        m_length += m_updateTime;
        services.SetSignal(m_numPlayerCards[CurrentHand()] == 0 ? SIGNAL_DEAL_FIRST_CARD : SIGNAL_DEAL_ANOTHER_CARD);
        // The flag makes the sound play once per card. By default it comes after 0.6 seconds,
        // within the 0.83 the state lasts; a wait longer than the state would leave the card
        // silent.
        if (m_dealSoundArmed && m_length > m_audioDealWaitTime)
        {
            m_sfxBlackjackanim_01.Play();
            m_dealSoundArmed = 0;
        }
        break;
    default:
        break;
    }
}

bool BlackJack::TransitionCardDealt()
{
    return m_length >= BlackJackLocal::Wait(m_croupierHandWaitFrame) / BlackJackLocal::WAIT_FRAMES_PER_SECOND;
}

// Runs once per card, on entering StateShowCard if there is no wait, else when the wait runs out.
// m_revealed then lets HandComplete end the hand by its sum and lets the croupier ask for his next
// card. The controls appear for a human who is not over the limit; StateShowCard takes them down
// under the same condition.
void BlackJack::Reveal()
{
    const unsigned int h = CurrentHand();
    m_revealed = 1;
    m_gui.SetScore(h, m_currentSum);
    m_gui.SetNumber(m_currentSum);
    if (m_currentSum == BLACKJACK)
        m_sfxBlackjack21_00.Play();
    if (h != CROUPIER && !IsCpuPlayer(h) && m_currentSum <= BLACKJACK)
        m_gui.ShowControls(1, 1);
}

void BlackJack::StateShowCard(Sys::ProcessState ps)
{
    const unsigned int h = CurrentHand();
    switch (ps)
    {
    case Sys::PS_ENTER:
    {
        m_pCardNode->setPosition(m_initialCardPos);
        m_pCardNode->setOrientation(m_initialCardOrientation);
        m_pCardNode->setVisible(true, true);
        UpdateCardTexture(0, m_cards[m_currentCard]);
        // Called before AddCard, so the slots show the older cards while the new one is still on
        // the moving node.
        ShowHandInSlots(h);
        AddCard(h, &m_cards[m_currentCard]);
        m_quitTurn = 0;
        m_timer = BlackJackLocal::Wait(m_croupierHandWaitTime);
        // Needs AddCard to have run, and adds up the whole hand again because an ace can drop from
        // 11 to 1 as cards come in. m_currentSum serves the running hand; m_playerSum keeps the
        // total for UpdateScore after the turn has passed on.
        m_currentSum = m_playerSum[h] = GetSumPlayer(h, &m_currentCardValue);
        if (h != CROUPIER)
            BlackJackLocal::Services().GetPlayer(h).SetResult(BlackJackLocal::Numbered("%i", static_cast<int>(m_currentSum)).c_str());
        m_revealed = 0;
        if (m_timer <= 0.0f)
            Reveal();
        break;
    }
    case Sys::PS_UPDATE:
        m_length += m_updateTime;
        if (!m_revealed)
        {
            m_timer -= m_updateTime;
            if (m_timer < 0.0f)
            {
                m_timer = 0.0f;
                Reveal();
            }
        }
        // Once the sum is revealed, sends the moderator back shortly before his animation ends,
        // looking one frame ahead: an animation of 4 seconds would be left at about 2.5.
        if (m_revealed && Moderator() && ModeratorAnimation() == MODERATOR_DEALING &&
            (!m_pModeratorAnimation ||
             m_length + m_updateTime > m_pModeratorAnimation->getLength() - BlackJackLocal::MODERATOR_RETURN_EARLY))
            ModeratorToStanding(true);
        // A player at the limit or over it is not asked any more; HandComplete ends his hand after
        // the reveal.
        if (h != CROUPIER && m_currentSum < BLACKJACK)
        {
            if (IsCpuPlayer(h))
                HandleCpuInput();
            else
                HandleHumanInput();
        }
        else if (h == CROUPIER && m_revealed && m_currentSum < CROUPIER_STANDS)
        {
            // The croupier has no choice below CROUPIER_STANDS; he draws as soon as his sum has
            // been shown.
            m_nextCard = 1;
        }
        BlackJackLocal::Services().SetSignal(SIGNAL_SHOW_CARD);
        break;
    case Sys::PS_LEAVE:
        if (ModeratorAnimation() == MODERATOR_DEALING)
            ModeratorToStanding(false);
        if (h != CROUPIER && !IsCpuPlayer(h) && m_currentSum <= BLACKJACK)
            m_gui.ShowControls(0, 0);
        m_timer = 0.0f;
        break;
    default:
        break;
    }
}

bool BlackJack::TransitionCardShown()
{
    // A decision alone is not enough: the moderator must be standing again, or the next deal would
    // cut into his running animation.
    return ModeratorAnimation() == MODERATOR_STANDING && (m_nextCard || HandComplete());
}

void BlackJack::StateMoveCard(Sys::ProcessState ps)
{
    const unsigned int h = CurrentHand();
    switch (ps)
    {
    case Sys::PS_ENTER:
    {
        m_timer = 0.0f;
        // StateShowCard has already added the card, so its place is the count less one: a third
        // card flies to index 2, "blackjack_karte_03". The clamps keep an empty or overfull hand
        // inside the array.
        const unsigned int k = m_numPlayerCards[h] > 0 ? m_numPlayerCards[h] - 1 : 0;
        Ogre::SceneNode* slot = m_playerCardNodes[k < MAX_HAND_CARDS ? k : MAX_HAND_CARDS - 1];
        m_targetCardPos = slot->getPosition();
        m_targetCardOrientation = slot->getOrientation();
        m_cardMovingComplete = 0;
        m_sfxBlackjackanim_00.Play();
        break;
    }
    case Sys::PS_UPDATE:
    {
        m_timer += m_updateTime;
        const float duration = BlackJackLocal::Wait(m_cardMoveDuration);
        // A duration of 0 goes straight to the end position, so the division never meets a zero.
        // With the default of 0.1, a timer of 0.05 gives t = 0.5, halfway to the slot.
        if (m_timer < duration)
        {
            const float t = m_timer / duration;
            m_pCardNode->setPosition(m_initialCardPos + (m_targetCardPos - m_initialCardPos) * t);
            m_pCardNode->setOrientation(
                Ogre::Quaternion::Slerp(t, m_initialCardOrientation, m_targetCardOrientation, true));
        }
        else
        {
            m_pCardNode->setPosition(m_targetCardPos);
            m_pCardNode->setOrientation(m_targetCardOrientation);
            m_cardMovingComplete = 1;
        }
        break;
    }
    case Sys::PS_LEAVE:
        // Towards the next card nothing is scored; the flags of this card are spent either way.
        if (!m_nextCard)
        {
            // The croupier's finished hand settles the round for the players, while a player's own
            // hand just marks him as done.
            if (m_croupierTurn)
                UpdateScore();
            else
                SetPlayerDone(m_currentPlayer, 1);
        }
        m_quitTurn = 0;
        m_nextCard = 0;
        break;
    default:
        break;
    }
}

void BlackJack::StateShowPlayers(Sys::ProcessState ps)
{
    MiniGameServices& services = BlackJackLocal::Services();
    switch (ps)
    {
    case Sys::PS_ENTER:
    {
        m_skipCroupier = 0;
        if (IsCroupierNext() && !m_croupierTurn)
        {
            // With the players all over the limit, the croupier's hand would change nothing, as
            // Points gives them 0 whatever he draws. Sums of 22, 25 and 23 skip him; a single 20
            // brings him in.
            bool allOver = true;
            for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
            {
                // A player out of the game holds no cards: his total of 0 keeps the croupier in.
                const unsigned int total = services.GetPlayer(i).GetCurrentGameCompleted() ? 0 : m_playerSum[i];
                if (total <= BLACKJACK)
                    allOver = false;
            }
            m_skipCroupier = allOver ? 1 : 0;
        }
        for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        {
            CharacterCandidate* character = services.GetPlayer(i).GetCharacter();
            if (!character)
                continue;
            // A player who has just gone over shows his defeat at once, before the round is
            // scored; the idle animation queued behind it brings him back.
            if (!m_croupierTurn && i == m_currentPlayer && m_playerSum[i] > BLACKJACK)
            {
                services.PlayMurmur();
                character->ClearAnimationSequence();
                character->AddAnimationSequence(CharacterCandidate::ANIMATION_STAND_LOST_GAME,
                                                Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING,
                                                BlackJackLocal::ANIMATION_BLEND, 2u, 0);
                character->AddAnimationSequence(BlackJackLocal::STANDING_IDLE,
                                                Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING,
                                                BlackJackLocal::ANIMATION_BLEND, 1u, 1);
                character->UpdateAnimationSequence();
                PlayPlayerLost(i);
            }
            else
            {
                character->SetCurrentAnimation(BlackJackLocal::STANDING_IDLE, 0.0f, 1, 1,
                                               BlackJackLocal::ANIMATION_BLEND, 0);
            }
        }
        // The transitions out of this state wait for this move to end, through CameraBlending.
        MoveCamera(m_croupierTurn ? m_playerCamera[CROUPIER] : m_playerCamera[CurrentHand()],
                   BlackJackLocal::CAMERA_MOVE);
        break;
    }
    case Sys::PS_UPDATE:
        ReturnCharactersToIdle();
        break;
    default:
        break;
    }
}

bool BlackJack::TransitionNextTurn()
{
    // The three ways out exclude each other: this one needs players still to come,
    // TransitionToCroupier needs the last of them served, and TransitionRoundOver needs the
    // croupier finished or skipped.
    return !CameraBlending() && !IsCroupierNext() && !m_croupierTurn && !m_skipCroupier;
}

bool BlackJack::TransitionToCroupier()
{
    return !CameraBlending() && IsCroupierNext() && !m_croupierTurn && !m_skipCroupier;
}

bool BlackJack::TransitionRoundOver()
{
    return !CameraBlending() && (m_croupierTurn || m_skipCroupier);
}

void BlackJack::StateWaitNextTurn(Sys::ProcessState ps)
{
    if (ps != Sys::PS_ENTER)
        return;
    // IsTryOver passes this on to the sequencer, which can then close this player's turn and begin
    // the next.
    m_isTryOver = 1;
    HideAllCards();
}

void BlackJack::StateCameraToCroupier(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_gui.hideNumber();
        m_timer = BlackJackLocal::CROUPIER_PAUSE;
        // From here CurrentHand gives CROUPIER, so the dealing states work on his hand without a
        // case of their own. The flag holds until StateQuitRound.
        m_croupierTurn = 1;
        for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        {
            if (!BlackJackLocal::Services().GetPlayer(i).GetCurrentGameCompleted())
                m_gui.SetActiveState(i, MiniGameBaseGui::AS_ACTIVE);
        }
        break;
    case Sys::PS_UPDATE:
        // Once the timer has stopped at 0 this test fails; without it the camera move would start
        // again on later frames.
        if (m_timer > 0.0f)
        {
            m_timer -= m_updateTime;
            if (m_timer < 0.0f)
            {
                m_timer = 0.0f;
                MoveCamera(m_playerCamera[CROUPIER], BlackJackLocal::CAMERA_MOVE);
            }
        }
        break;
    default:
        break;
    }
}

void BlackJack::StateShowCroupier(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_timer = BlackJackLocal::CROUPIER_PAUSE;
        // Takes the last player's cards off the table, as the croupier's hand uses the same slots.
        HideAllCards();
        break;
    case Sys::PS_UPDATE:
        m_timer -= m_updateTime;
        if (m_timer < 0.0f)
            m_timer = 0.0f;
        break;
    case Sys::PS_LEAVE:
        m_gui.ShowNumber();
        break;
    default:
        break;
    }
}

void BlackJack::StateQuitRound(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        // The croupier's turn ends together with the last player's try, which was held open for
        // it, so CurrentHand goes back to naming a player.
        m_croupierTurn = 0;
        m_isTryOver = 1;
        break;
    case Sys::PS_UPDATE:
        ReturnCharactersToIdle();
        break;
    default:
        break;
    }
}
} // namespace Game
