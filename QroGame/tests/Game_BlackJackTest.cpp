// Blackjack on the skill-game bench: hand totals with aces, the shoe, the scoring against the
// croupier, the check for a single winner or sudden death, the computer's draws, the card
// pictures, and whole games to a winner between computers and with scripted humans.
#include "Game_BlackJack.h"
#include "Game_SkillGameBench.h"

#include "movie/movie_control.h"
#include "os/os.h"

#include "OgreEntity.h"
#include "OgreMaterial.h"
#include "OgrePass.h"
#include "OgreSceneManager.h"
#include "OgreSubEntity.h"
#include "OgreTechnique.h"
#include "OgreTextureUnitState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace
{
using namespace GameSkillGameBench;
using Game::BlackJack;
using Card = Game::BlackJack::Card;

constexpr Game::Options::MiniGames BLACKJACK = Game::Options::MINIGAME_BLACKJACK;
// The winner a game reports as long as no single player has won.
constexpr unsigned long NONE = Game::MiniGame::NO_PLAYER;

// The colour is fixed because the sums under test depend on the titles alone.
Card Of(BlackJack::CardTitle title)
{
    return Card{BlackJack::COLOR_SPADE, title, 1};
}

struct SumCase
{
    const char* name;
    std::vector<BlackJack::CardTitle> cards;
    unsigned int sum;
    unsigned int last; // the value counted for the last card
};

class BlackJackSums : public ::testing::TestWithParam<SumCase>
{
};

// Runs each hand through HandSum and checks both results: the total and the value counted for the
// last card.
TEST_P(BlackJackSums, AcesCountElevenWhileTheHandStaysAtTwentyOneOrBelow)
{
    const SumCase c = GetParam();
    std::vector<Card> cards;
    for (BlackJack::CardTitle title : c.cards)
        cards.push_back(Of(title));
    // The pointers are taken in a second loop, once the vector is full: a push_back that grows it
    // would move the cards and leave earlier pointers dangling.
    std::vector<const Card*> hand;
    for (const Card& card : cards)
        hand.push_back(&card);
    // No case expects 99, so HandSum has to write the last value itself, even for the empty hand,
    // where 0 is expected.
    unsigned int last = 99;
    EXPECT_EQ(c.sum, BlackJack::HandSum(hand.data(), static_cast<unsigned int>(hand.size()), &last));
    EXPECT_EQ(c.last, last);
}

// An ace counts 11 if the hand stays within 21 and 1 otherwise. Four aces make 11 + 1 + 1 + 1 =
// 14; ace, five, ace make 11 + 5 + 1 = 17 with a last value of 1; five, six, ace make 12, not 22.
// King, queen, two is a bust at 22 with no ace to soften it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlackJackSums,
    ::testing::Values(SumCase{"AceAceNine", {BlackJack::CARD_ACE, BlackJack::CARD_ACE, BlackJack::CARD_9}, 21, 9},
                      SumCase{"AceFiveAce", {BlackJack::CARD_ACE, BlackJack::CARD_5, BlackJack::CARD_ACE}, 17, 1},
                      SumCase{"AceKing", {BlackJack::CARD_ACE, BlackJack::CARD_KING}, 21, 10},
                      SumCase{"FourAces", {BlackJack::CARD_ACE, BlackJack::CARD_ACE, BlackJack::CARD_ACE,
                                           BlackJack::CARD_ACE}, 14, 1},
                      SumCase{"FiveSixAce", {BlackJack::CARD_5, BlackJack::CARD_6, BlackJack::CARD_ACE}, 12, 1},
                      SumCase{"KingQueenTwo", {BlackJack::CARD_KING, BlackJack::CARD_QUEEN, BlackJack::CARD_2}, 22, 2},
                      SumCase{"NoCards", {}, 0, 0}),
    [](const ::testing::TestParamInfo<SumCase>& info) { return info.param.name; });

// One round between one player and the croupier, given as their totals and the points the player
// should get.
struct PointsCase
{
    unsigned int croupier;
    unsigned int player;
    unsigned int points;
};

class BlackJackPoints : public ::testing::TestWithParam<PointsCase>
{
};

TEST_P(BlackJackPoints, APlayerScoresForBeatingTheCroupier)
{
    // The cases list the croupier first, while Points takes the player first; mind the order when
    // adding a case.
    const PointsCase c = GetParam();
    EXPECT_EQ(c.points, BlackJack::Points(c.player, c.croupier)) << "croupier " << c.croupier << ", player "
                                                                  << c.player;
}

// Against a bust croupier (22) a player under 21 gets 1 point, 21 gets 2 and a bust player
// nothing. A croupier with 21 leaves 1 point for a player who also has 21. Against 18 a tie scores
// nothing, 19 gets 1 and 21 gets 2.
INSTANTIATE_TEST_SUITE_P(Cases, BlackJackPoints,
                         ::testing::Values(PointsCase{22, 20, 1}, PointsCase{22, 21, 2}, PointsCase{22, 23, 0},
                                           PointsCase{21, 21, 1}, PointsCase{21, 20, 0}, PointsCase{21, 22, 0},
                                           PointsCase{18, 18, 0}, PointsCase{18, 19, 1}, PointsCase{18, 21, 2},
                                           PointsCase{18, 17, 0}, PointsCase{18, 22, 0}, PointsCase{17, 0, 0}));

TEST(BlackJackCpu, TheComputerAlwaysDrawsToThirteenNeverFromEighteenAndInBetweenByTenths)
{
    OSSrand(11);
    const int draws = 4000;
    // Between 13 and 18 the chance falls by 0.2 for each point of the total, (18 - total) / 5: a
    // total of 14 gives 4 / 5 = 0.8 and 17 gives 1 / 5 = 0.2.
    const std::pair<unsigned int, double> chances[] = {{2, 1.0},  {13, 1.0}, {14, 0.8}, {15, 0.6},
                                                       {16, 0.4}, {17, 0.2}, {18, 0.0}, {25, 0.0}};
    for (const auto& chance : chances)
    {
        int yes = 0;
        for (int i = 0; i < draws; ++i)
            yes += BlackJack::CpuDraws(chance.first) ? 1 : 0;
        // Over 4000 draws the share of yes answers has a standard deviation of at most about
        // 0.008, so 0.03 leaves nearly four of them as room for chance.
        EXPECT_NEAR(chance.second, static_cast<double>(yes) / draws, 0.03) << "total " << chance.first;
    }
}

// Cells are column, then row, with five titles to a row. The 10 is eight places after the 2, and 8
// = 5 + 3 puts it in column 3 of row 1. The jack does not follow into column 4 but starts row 2,
// which ends with the ace in column 3.
TEST(BlackJackCards, TitlesSitInTheirTextureCells)
{
    EXPECT_EQ(Ogre::Vector2(0, 0), BlackJack::TextureCell(BlackJack::CARD_2));
    EXPECT_EQ(Ogre::Vector2(4, 0), BlackJack::TextureCell(BlackJack::CARD_6));
    EXPECT_EQ(Ogre::Vector2(3, 1), BlackJack::TextureCell(BlackJack::CARD_10));
    EXPECT_EQ(Ogre::Vector2(0, 2), BlackJack::TextureCell(BlackJack::CARD_JACK));
    EXPECT_EQ(Ogre::Vector2(3, 2), BlackJack::TextureCell(BlackJack::CARD_ACE));
}

// The skill-game bench with blackjack on it. Tests call Start first, then either play frames with
// Step and PlayToEnd or set sums and scores and call one of the game's methods directly.
class BlackJackBench : public SkillGameBench
{
protected:
    // The cast is unchecked; it relies on Start having returned true, which is where the game's
    // type is tested.
    BlackJack& Game() { return *static_cast<BlackJack*>(m_game.get()); }
    bool Start(const BenchSetup& setup)
    {
        if (!Create(BLACKJACK, setup))
            return false;
        // The pointer's left button asks for a card: the popups are confirmed with the confirm
        // button instead.
        m_driver->confirmEveryFrame = false;
        return dynamic_cast<BlackJack*>(m_game.get()) != nullptr;
    }
    // Plays one frame in which the confirm button is let go for all four slots, so a popup is
    // confirmed whichever player it waits for. Slots without a player get the release as well.
    void Step()
    {
        for (unsigned long i = 0; i < 4; ++i)
            m_gameServices.Release(i, Game::MiniGameServices::BUTTON_CONFIRM);
        Frame();
    }
    // Stops after at most limit frames. The result tells a finished game from one that ran out of
    // frames, and a game that ends on the very last frame counts as finished.
    bool PlayToEnd(int limit)
    {
        for (int i = 0; i < limit && !m_game->IsFinished(); ++i)
            Step();
        return m_game->IsFinished();
    }
    // Scores go to players by index, at most four; players beyond the end of the list keep theirs.
    void SetScores(const std::vector<unsigned long>& scores)
    {
        for (size_t i = 0; i < scores.size(); ++i)
            m_gameServices.players[i].SetCurrentScore(scores[i]);
    }
    // The points the display showed last for each player (by index).
    std::map<unsigned int, unsigned int> ShownPoints() const
    {
        // The display counts players from 1, so 1 is taken off to get the index. Later calls
        // overwrite earlier ones, and a player the display was never told about has no entry,
        // which makes at() throw in the test.
        std::map<unsigned int, unsigned int> shown;
        for (const GameGuiTest::Call& call : HudCalls("_root.setPoints"))
            shown[static_cast<unsigned int>(call.args.at(0).number) - 1] = static_cast<unsigned int>(call.args.at(1).number);
        return shown;
    }
};

// Checks the order of the fresh shoe, then draws it empty to see that no card comes twice.
TEST_F(BlackJackBench, TheShoeDealsEachOfItsSixDecksCardsOnce)
{
    ASSERT_TRUE(Start({{true, true}}));
    Game().InitCards();
    unsigned int aces = 0;
    for (unsigned int i = 0; i < BlackJack::NUM_CARDS; ++i)
        aces += Game().GetCard(i).m_title == BlackJack::CARD_ACE ? 1 : 0;
    // Six decks with four aces each.
    EXPECT_EQ(24u, aces);
    // Each deck lies suit by suit, 13 titles at a time: card 13 opens the second suit of the first
    // deck, and card 52 opens the second deck with a 2 again.
    EXPECT_EQ(BlackJack::COLOR_HEART, Game().GetCard(13).m_color);
    EXPECT_EQ(BlackJack::CARD_2, Game().GetCard(52).m_title);
    std::set<unsigned int> dealt;
    for (unsigned int i = 0; i < BlackJack::NUM_CARDS; ++i)
        dealt.insert(Game().GetNextCard());
    // As many draws as there are cards gave as many different indices, so none was repeated.
    EXPECT_EQ(BlackJack::NUM_CARDS, dealt.size());
    // Setting the cards up again has to clear the played marks, otherwise an emptied shoe would
    // stay empty.
    Game().InitCards();
    EXPECT_EQ(0, Game().GetCard(*dealt.begin()).m_isPlayed);
}

TEST_F(BlackJackBench, TheRoundIsScoredAgainstTheCroupierAndThePointsShownAreCappedAtFive)
{
    ASSERT_TRUE(Start({{true, true, true, true}}));
    SetScores({7, 0, 0, 2});
    // Player 3 is out of the game (sudden death): he scores nothing even when the croupier busts.
    m_gameServices.players[3].SetCurrentGameCompleted(1);
    // The croupier is bust at 22, so 20 earns 1 point (7 becomes 8), 21 earns 2 (0 becomes 2) and
    // the bust 23 earns nothing. Player 3 keeps his 2 because he is out.
    Game().SetPlayerSum(0, 20);
    Game().SetPlayerSum(1, 21);
    Game().SetPlayerSum(2, 23);
    Game().SetPlayerSum(3, 0);
    Game().SetPlayerSum(BlackJack::CROUPIER, 22);
    m_hud.clear();
    MovieControlClearRecords();
    Game().UpdateScore();
    // UpdateScore was called directly and not through Frame, so the display calls it made are
    // copied by hand to where ShownPoints looks for them.
    for (const GameGuiTest::Call& call : GameGuiTest::Invokes())
        m_hud.push_back(call);
    EXPECT_EQ(8u, m_gameServices.players[0].GetCurrentScore());
    EXPECT_EQ(2u, m_gameServices.players[1].GetCurrentScore());
    EXPECT_EQ(0u, m_gameServices.players[2].GetCurrentScore());
    EXPECT_EQ(2u, m_gameServices.players[3].GetCurrentScore());
    EXPECT_EQ(2u, Game().GetNumRoundWinner());
    EXPECT_EQ(0u, Game().GetRoundWinner(0));
    EXPECT_EQ(1u, Game().GetRoundWinner(1));
    const std::map<unsigned int, unsigned int> shown = ShownPoints();
    // Only the display stops at 5; the score behind it is 8, as checked above, and goes on
    // deciding who leads.
    EXPECT_EQ(5u, shown.at(0));
    EXPECT_EQ(2u, shown.at(1));
}

// Scores before the check for a winner and what the check should make of them.
struct WinnerCase
{
    const char* name;
    std::vector<unsigned long> scores;
    unsigned long winner;
    bool suddenDeath;
    std::vector<int> out; // players marked out of the game
    // Whether the check leaves no rounds to play.
    bool ends;
};

class BlackJackWinners : public BlackJackBench, public ::testing::WithParamInterface<WinnerCase>
{
};

TEST_P(BlackJackWinners, TheGameEndsWithASingleLeaderAtFiveOrMore)
{
    const WinnerCase c = GetParam();
    BenchSetup setup;
    // One computer player for each score, so the length of the score list sets the number of
    // players.
    setup.cpu = std::vector<bool>(c.scores.size(), true);
    ASSERT_TRUE(Start(setup));
    SetScores(c.scores);
    // Starts from a number of rounds other than 0, so that finding 0 afterwards shows that
    // CheckWinner ended the game.
    Game().OverrideNumRounds(7);
    Game().CheckWinner();
    EXPECT_EQ(c.winner, static_cast<unsigned long>(Game().GetGameWinner()));
    EXPECT_EQ(c.suddenDeath, Game().IsSuddenDeath());
    for (size_t i = 0; i < c.scores.size(); ++i)
        EXPECT_EQ(c.out[i], m_gameServices.players[i].GetCurrentGameCompleted()) << "player " << i;
    EXPECT_EQ(c.ends, Game().GetRemainingRounds() == 0);
}

// A single leader with five or more wins, even when another player has five as well (6 and 5). A
// shared lead at five or more brings sudden death, and all but the leaders drop out: with 7, 6 and
// 7 the player with 6 is out although he is past five. A tie at 4 changes nothing and play goes
// on.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlackJackWinners,
    ::testing::Values(WinnerCase{"FiveAndFive", {5, 5, 3}, NONE, true, {0, 0, 1}, false},
                      WinnerCase{"SixAndFive", {6, 5}, 0, false, {0, 0}, true},
                      WinnerCase{"FourAndFour", {4, 4}, NONE, false, {0, 0}, false},
                      WinnerCase{"SevenAndSevenAndSix", {7, 6, 7}, NONE, true, {0, 1, 0}, false},
                      WinnerCase{"LastOfTwoLeaders", {2, 9}, 1, false, {0, 0}, true}),
    [](const ::testing::TestParamInfo<WinnerCase>& info) { return info.param.name; });

TEST_F(BlackJackBench, ThreeComputersPlayToASingleWinnerAtFiveOrMore)
{
    ASSERT_TRUE(Start({{true, true, true}}));
    ASSERT_TRUE(PlayToEnd(60000));
    const unsigned long winner = Game().GetGameWinner();
    // Has to stop the test here: with no winner the value would index past the players below.
    ASSERT_LT(winner, 3u);
    const unsigned long best = m_gameServices.players[winner].GetCurrentScore();
    EXPECT_GE(best, 5u);
    for (unsigned long i = 0; i < 3; ++i)
    {
        if (i != winner)
        {
            EXPECT_LT(m_gameServices.players[i].GetCurrentScore(), best);
        }
    }
    Game().UpdateRanking();
    // The rankings are ordered by key, and the winner sits at the highest one, hence the last
    // entry.
    EXPECT_EQ(winner, Game().GetRankings().rbegin()->second);
    // The dealt card wears its colour's clone at slot 0 and shows its title's cell.
    Ogre::Entity* card = m_gameServices.GetSceneManager()->getEntity("blackjack_karte_00");
    const std::string material = card->getSubEntity(0)->getMaterialName();
    // A find result of 0 means the material name begins with this text, not merely that it
    // contains it.
    EXPECT_EQ(0u, material.find("CardMaterial0"));
    EXPECT_EQ("00", material.substr(material.size() - 2));
}

TEST_F(BlackJackBench, WhenEveryPlayerIsBustTheCroupierDoesNotPlayAndNobodyScores)
{
    // Computers that always draw end every hand at 21 or over.
    ScopedTunable<float> x(BlackJack::m_cpuX, 100.0f);
    ScopedTunable<float> y(BlackJack::m_cpuY, 1.0f);
    // The game starts only after both tunables are set, and they hold until the test ends, so all
    // its hands are played with them.
    ASSERT_TRUE(Start({{true, true}}));
    int skipped = 0;
    unsigned int last = BlackJack::S_INIT;
    for (int i = 0; i < 60000 && !m_game->IsFinished(); ++i)
    {
        // Scores are taken before the step, so the comparison below covers the very frame in which
        // the round ends.
        const unsigned long before[2] = {m_gameServices.players[0].GetCurrentScore(),
                                         m_gameServices.players[1].GetCurrentScore()};
        Step();
        // The state may last several frames; comparing it with that of the frame before counts
        // each round once, on entry.
        if (Game().GetCurrentState() == BlackJack::S_QUITROUND && last != BlackJack::S_QUITROUND &&
            Game().IsCroupierSkipped())
        {
            ++skipped;
            // A hand that ends on exactly 21 is not bust and brings the croupier into play, so
            // both hands must be over 21 here.
            EXPECT_GT(Game().GetPlayerSum(0), 21u);
            EXPECT_GT(Game().GetPlayerSum(1), 21u);
            EXPECT_EQ(0u, Game().GetNumCards(BlackJack::CROUPIER));
            EXPECT_EQ(before[0], m_gameServices.players[0].GetCurrentScore());
            EXPECT_EQ(before[1], m_gameServices.players[1].GetCurrentScore());
        }
        last = Game().GetCurrentState();
    }
    // The game can still end, because hands that stop on exactly 21 go on earning points.
    EXPECT_TRUE(m_game->IsFinished());
    // Without a skipped round none of the checks in the loop would have run, and the test would
    // pass without testing anything.
    EXPECT_GT(skipped, 0);
}

// A human on remote `remote` who stands on every hand: B let go every `cycle` frames.
std::string Stander(int remote, int from, int frames, int cycle = 40)
{
    std::ostringstream script;
    // B goes down at the start of each cycle and up five frames later: from frame 1 with the
    // default cycle, pressed at 1 and 41, let go at 6 and 46. The cycle must be longer than five
    // frames to keep the lines in order.
    for (int start = from; start < from + frames; start += cycle)
    {
        script << start << " remote " << remote << " buttons B\n";
        script << start + 5 << " remote " << remote << " buttons none\n";
    }
    return script.str();
}

// A mix of humans and computers, false in the list standing for a human, and whether the humans
// share one remote.
struct ConfigCase
{
    const char* name;
    std::vector<bool> cpu;
    Game::ControlMode control;
};

class BlackJackConfigurations : public BlackJackBench, public ::testing::WithParamInterface<ConfigCase>
{
};

TEST_P(BlackJackConfigurations, ScriptedHumansWhoStandAndComputersPlayToASingleWinner)
{
    const ConfigCase c = GetParam();
    std::vector<std::string> scripts;
    for (size_t i = 0; i < c.cpu.size(); ++i)
    {
        // With a remote each, player i holds remote i + 1. With a single control all humans play
        // on remote 1, so two humans yield the same script twice.
        if (!c.cpu[i])
            scripts.push_back(Stander(c.control == Game::CM_MULTIPLE_CONTROLS ? static_cast<int>(i) + 1 : 1, 1, 60000));
    }
    Script(MergeScripts(scripts));
    BenchSetup setup;
    setup.cpu = c.cpu;
    setup.control = c.control;
    ASSERT_TRUE(Start(setup));
    // A human who stands holds only his first card.
    unsigned int humanCards = 0;
    for (int i = 0; i < 60000 && !m_game->IsFinished(); ++i)
    {
        Step();
        for (size_t p = 0; p < c.cpu.size(); ++p)
        {
            // The largest hand is tracked on every frame, since a look after the last round would
            // miss a card drawn in an earlier one.
            if (!c.cpu[p])
                humanCards = std::max(humanCards, Game().GetNumCards(static_cast<unsigned int>(p)));
        }
    }
    ASSERT_TRUE(m_game->IsFinished());
    // Exactly 1 shows two things: the humans were dealt a card, and in no round did they get a
    // second.
    EXPECT_EQ(1u, humanCards);
    const unsigned long winner = Game().GetGameWinner();
    // Guards the index below against a game without a winner.
    ASSERT_LT(winner, c.cpu.size());
    EXPECT_GE(m_gameServices.players[winner].GetCurrentScore(), 5u);
}

// Covers one human on the shared remote, two humans taking turns on it between computers, and two
// humans with remotes 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlackJackConfigurations,
    ::testing::Values(ConfigCase{"OneHumanOneComputer", {false, true}, Game::CM_SINGLE_CONTROL},
                      ConfigCase{"TwoHumansTwoComputersOneRemote", {false, true, false, true}, Game::CM_SINGLE_CONTROL},
                      ConfigCase{"TwoHumansOneComputerTheirRemotes", {false, false, true}, Game::CM_MULTIPLE_CONTROLS}),
    [](const ::testing::TestParamInfo<ConfigCase>& info) { return info.param.name; });
} // namespace
