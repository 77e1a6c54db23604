// Blackjack against the show's moderator as croupier. The players play one hand after another
// from a shoe of six decks; after the last hand the croupier draws below 17 and stands from 17.
// A player who beat him scores 1 point, or 2 with 21; against the croupier's 21 only a 21 scores,
// 1 point. Rounds are not limited: the game ends after the round in which exactly one player
// holds the highest score of at least 5; several leaders play on in sudden death, the rest out.
//
// Reached only through its registry entry (identifier 22) and the minigame base; one inner state
// machine runs once a frame from Update. It has no console input file: a human hand reads the
// controller's two buttons here. Main thread only.
#pragma once

#include "Game_BlackJackGui.h"
#include "Game_MiniGame.h"

#include "Base_AsyncOgreResource.h"
#include "Base_CameraBehaviorNode.h"
#include "Base_Sound.h"

#include "Sys_ExternalVariable.h"
#include "Sys_GroupAsyncObject.h"
#include "Sys_StatemachineOwner.h"

#include "OgreQuaternion.h"
#include "OgreVector.h"

#include <array>

namespace Ogre
{
class AnimationState;
class Entity;
class SceneNode;
} // namespace Ogre

namespace Game
{
class Character;

class BlackJack : public MiniGame, public Sys::StatemachineOwner<BlackJack>
{
    friend class Sys::StatemachineOwner<BlackJack>;

public:
    enum State
    {
        S_INIT = 0,
        S_INTRO = 1,
        S_CAMERATODEFAULTGAMECAM = 2,
        S_DEALCARD = 3,
        S_SHOWCARD = 4,
        S_MOVECARD = 5,
        S_SHOWPLAYERS = 6,
        S_WAITNEXTTURN = 7,
        S_CAMERATOCROUPIER = 8,
        S_SHOWCROUPIER = 9,
        S_QUITROUND = 10
    };

    enum CardColor
    {
        COLOR_DIAMONDS = 0,
        COLOR_HEART = 1,
        COLOR_SPADE = 2,
        COLOR_CLUBS = 3
    };

    enum CardTitle
    {
        CARD_2 = 0,
        CARD_3,
        CARD_4,
        CARD_5,
        CARD_6,
        CARD_7,
        CARD_8,
        CARD_9,
        CARD_10,
        CARD_JACK,
        CARD_QUEEN,
        CARD_KING,
        CARD_ACE
    };

    struct Card
    {
        CardColor m_color = COLOR_DIAMONDS;
        CardTitle m_title = CARD_2;
        int m_isPlayed = 0;
    };

    static constexpr unsigned int NUM_DECKS = 6;
    static constexpr unsigned int NUM_COLORS = 4;
    static constexpr unsigned int NUM_TITLES = 13;
    static constexpr unsigned int NUM_CARDS = NUM_DECKS * NUM_COLORS * NUM_TITLES;
    static constexpr unsigned int MAX_HAND_CARDS = 20;
    // Hands 0 to 3 are the players', 4 the croupier's.
    static constexpr unsigned int CROUPIER = 4;
    static constexpr unsigned int NUM_HANDS = 5;
    static constexpr unsigned int BLACKJACK = 21;
    static constexpr unsigned int CROUPIER_STANDS = 17;
    // The score from which a single leader wins; the display shows no more points than this.
    static constexpr unsigned long WINNING_SCORE = 5;
    // The moderator's animations (slots of his own list): standing and dealing.
    static constexpr unsigned int MODERATOR_STANDING = 1;
    static constexpr unsigned int MODERATOR_DEALING = 3;
    // Moderator signals.
    static constexpr unsigned int SIGNAL_DEAL_FIRST_CARD = 136;
    static constexpr unsigned int SIGNAL_DEAL_ANOTHER_CARD = 137;
    static constexpr unsigned int SIGNAL_SHOW_CARD = 138;
    static constexpr unsigned int SIGNAL_SAVED = 139;
    static constexpr unsigned int SIGNAL_CROUPIER_PLAYS = 140;

    explicit BlackJack(WeakPtr<MiniGameConfig> config);
    ~BlackJack() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float updateTime) override;
    bool IsTryOver() override;
    unsigned int GetNumRounds() const override { return static_cast<unsigned int>(-1); }
    unsigned int GetNumTurns() const override { return 1; }
    unsigned int GetNumTrys() const override { return 1; }
    bool SupportParallelPlaying() const override { return false; }
    bool IsSuddenDeath() override { return m_isSuddenDeath != 0; }
    void UpdateControllerConfig() override;
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_BLACKJACK; }
    void UpdateRanking() override;
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_SEQUENTIALLY; }
    Base::Sound* GetMusic() override { return &m_musTra10; }
    int HandleCharacterAnimations() const override { return 1; }
    bool HandlePlayerDone() const override { return false; }
    void BeamMeToSuddenDeath() override {}

    void OnRoundInitEnter() override;
    void OnRoundQuitEnter() override;
    void OnRoundResultEnter() override;
    void OnTurnInitEnter() override;
    void OnTurnQuitEnter() override;
    void OnTurnQuitLeave() override;
    void OnTryRunEnter() override;
    void OnTryRunLeave() override;

    // The value of each title (an ace's 11 may count 1).
    static unsigned int CardValue(CardTitle title);
    // The total of `count` cards: the non-aces first, then in dealt order each ace as 11 where
    // that keeps the total at 21 or below, else 1. `lastValue` (may be null) receives the value
    // counted for the last card.
    static unsigned int HandSum(const Card* const* cards, unsigned int count, unsigned int* lastValue);
    // A player's points for his total against the croupier's.
    static unsigned int Points(unsigned int player, unsigned int croupier);
    // Whether a computer with `sum` asks for another card (draws one of the generator).
    static bool CpuDraws(unsigned int sum);
    // The cell (column, row) of a title in its colour's card texture.
    static Ogre::Vector2 TextureCell(CardTitle title);

    // Fills the shoe: six decks in the order deck, colour, title, all unplayed.
    void InitCards();
    // Draws an unplayed card of the shoe and marks it played; its index.
    unsigned int GetNextCard();
    // The total of hand `hand` as it stands (and its last card's value).
    unsigned int GetSumPlayer(unsigned int hand, unsigned int* lastValue = nullptr) const;
    // Scores the round against the croupier's hand.
    void UpdateScore();
    // The end-of-turn check for a single winner at 5 or more, or sudden death.
    void CheckWinner();
    // The console input of a human hand.
    void HandleHumanInput();
    void HandleCpuInput();
    static const char* GetResourceGroup() { return "BlackJack"; }

    // For the bench.
    const Card& GetCard(unsigned int index) const { return m_cards[index]; }
    unsigned int GetNumCards(unsigned int hand) const { return m_numPlayerCards[hand]; }
    const Card* GetHandCard(unsigned int hand, unsigned int k) const { return m_playerCards[hand][k]; }
    // Puts a card into a hand as if dealt (the bench's fixed hands).
    void AddCard(unsigned int hand, const Card* card);
    void ClearHands();
    unsigned int GetPlayerSum(unsigned int hand) const { return m_playerSum[hand]; }
    void SetPlayerSum(unsigned int hand, unsigned int sum) { m_playerSum[hand] = sum; }
    bool IsCroupierTurn() const { return m_croupierTurn != 0; }
    bool IsCroupierSkipped() const { return m_skipCroupier != 0; }
    unsigned int GetCurrentRound() const { return m_currentRound; }

    static Sys::TypedExternalVariable<float> m_introDuration;
    static Sys::TypedExternalVariable<float> m_extroDuration;
    static Sys::TypedExternalVariable<float> m_croupierHandWaitFrame;
    static Sys::TypedExternalVariable<float> m_croupierHandWaitTime;
    static Sys::TypedExternalVariable<float> m_cardMoveDuration;
    static Sys::TypedExternalVariable<float> m_cpuX;
    static Sys::TypedExternalVariable<float> m_cpuY;
    static Sys::TypedExternalVariable<float> m_audioDealWaitTime;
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
    void StateCameraToDefaultGameCam(Sys::ProcessState ps);
    void StateDealCard(Sys::ProcessState ps);
    void StateShowCard(Sys::ProcessState ps);
    void StateMoveCard(Sys::ProcessState ps);
    void StateShowPlayers(Sys::ProcessState ps);
    void StateWaitNextTurn(Sys::ProcessState ps);
    void StateCameraToCroupier(Sys::ProcessState ps);
    void StateShowCroupier(Sys::ProcessState ps);
    void StateQuitRound(Sys::ProcessState ps);
    bool TransitionStartIntro() { return m_startIntro != 0; }
    bool TransitionIntroOver();
    bool TransitionCameraAtTable() { return !CameraBlending(); }
    bool TransitionCardShown();
    bool TransitionCardDealt();
    bool TransitionAnotherCard() { return m_cardMovingComplete && m_nextCard; }
    bool TransitionHandOver() { return m_cardMovingComplete && HandComplete(); }
    bool TransitionNextTurn();
    bool TransitionToCroupier();
    bool TransitionRoundOver();
    bool TransitionNextPlayer() { return m_startNextPlayer != 0; }
    bool TransitionAtCroupier() { return !CameraBlending() && m_timer <= 0.0f; }
    bool TransitionCroupierShown() { return m_timer <= 0.0f; }
    static const Definition& GetStatemachineDefinition();

    unsigned int CurrentHand() const;
    bool IsCpuPlayer(unsigned long player) const;
    bool IsCroupierNext() const;
    // The hand stands: 21 or more once revealed, the owner stood, or the croupier at 17 or more.
    bool HandComplete() const;
    bool CameraBlending() const;
    void MoveCamera(Base::Camera::Behavior& behaviour, float seconds);
    Character* Moderator() const;
    unsigned int ModeratorAnimation() const;
    void ModeratorToStanding(bool blend);
    void Reveal();
    void UpdateCardTexture(unsigned int index, const Card& card);
    void ShowHandInSlots(unsigned int hand);
    void HideAllCards();
    void MakeCardMaterials();
    void SetPoints();
    void ReturnCharactersToIdle();
    void SetCharactersIdle();
    void RaiseModeratorSignals();
    // The four sounds in loading order.
    std::array<Base::Sound*, 4> Sounds();

    Sys::GroupAsyncObject m_loader;
    Base::AsyncOgreResource m_sceneLoader;
    BlackJackGui m_gui;
    Card m_cards[NUM_CARDS];
    unsigned int m_cardValues[NUM_TITLES];
    const Card* m_playerCards[NUM_HANDS][MAX_HAND_CARDS];
    unsigned int m_numPlayerCards[MAX_HAND_CARDS];
    unsigned int m_playerSum[NUM_HANDS];
    unsigned int m_currentCard;
    unsigned int m_currentSum;
    unsigned int m_currentCardValue;
    unsigned int m_numTurnsComplete;
    unsigned int m_currentRound;
    float m_timer;
    float m_length;
    float m_updateTime;
    int m_startIntro;
    int m_nextCard;
    int m_quitTurn;
    int m_isTryOver;
    int m_startNextPlayer;
    int m_croupierTurn;
    int m_skipCroupier;
    int m_cardMovingComplete;
    int m_isSuddenDeath;
    int m_revealed;
    int m_dealSoundArmed;
    Ogre::SceneNode* m_pCardNode;
    Ogre::Vector3 m_initialCardPos;
    Ogre::Quaternion m_initialCardOrientation;
    Ogre::Vector3 m_targetCardPos;
    Ogre::Quaternion m_targetCardOrientation;
    Ogre::SceneNode* m_playerCardNodes[MAX_HAND_CARDS];
    Ogre::Entity* m_playerCardSlots[MAX_HAND_CARDS];
    Base::CameraBehaviorNode m_defaultCamera;
    Base::CameraBehaviorNode m_playerCamera[NUM_HANDS];
    Ogre::AnimationState* m_pModeratorAnimation;
    Base::Sound m_sfxBlackjack21_00;
    Base::Sound m_sfxBlackjackanim_00;
    Base::Sound m_sfxBlackjackanim_01;
    Base::Sound m_musTra10;
};
} // namespace Game
