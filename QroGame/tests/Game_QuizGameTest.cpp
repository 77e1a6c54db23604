// The quiz base and its players on the quiz bench: scoring rules, rankings, what the name tags
// show, the double-points marker, the combined actions, loading the quiz set and parallel play.
#include "Game_QuizBench.h"

#include "Game_CharacterCandidate.h"
#include "Game_QuestionDatabase.h"
#include "Game_QuestionLoader.h"
#include "Game_QuestionStream.h"

#include "Base_CameraBehaviorNode.h"

#include "os/os.h"

#include "OgreSceneManager.h"
#include "OgreWiiTestRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace GameQuizBench
{
namespace
{
using GameGuiTest::Call;
using GameGuiTest::Invokes;
using Quiz = Game::QuizGame;
using QuizPlayer = Game::QuizGamePlayer;
using QuizGui = Game::QuizGameGui;

// The value compared with GetGameWinner when nobody leads or several players tie for the lead.
constexpr unsigned long QUIZ_NONE = Game::MiniGame::NO_PLAYER;
const double d = 0; // keeps the numbers of expected calls doubles

class QuizGameTest : public QuizBench
{
protected:
    // A game of `players` players bound without loading (no display).
    QuizTestGame& Unloaded(unsigned int players, unsigned int target = 5)
    {
        // A table of cases calls this in a loop: the bench is configured once per test, and later
        // calls only change the number of players and create a new game.
        if (!m_configured)
            Configure(PARTY_OWN_REMOTES);
        m_configured = true;
        m_config.numPlayers = players;
        Create(QUIZ_TEST_ID);
        QuizTestGame& game = *TestGame();
        game.SetMaxScoreForTest(target);
        for (unsigned int i = 0; i < players; ++i)
        {
            // Nothing is loaded here, so the binding to a slot and the playing state are set by
            // hand. Slots from `players` upwards stay unbound.
            game.GetPlayer(i)->Init(i);
            game.GetPlayer(i)->SetPlaying(1);
        }
        return game;
    }
    // A loaded game of the setup with its display; the movie's records cleared.
    QuizTestGame& Loaded(ShowSetup setup = DUEL_TWO_REMOTES)
    {
        Configure(setup);
        Create(QUIZ_TEST_ID);
        // This function returns a value, and a failing ASSERT could not return from it; EXPECT
        // records the failure and goes on.
        EXPECT_TRUE(Load());
        MovieControlClearRecords();
        return *TestGame();
    }
    void SetScores(QuizTestGame& game, const std::vector<unsigned int>& scores)
    {
        // Writes the slots from 0 up to the length of the list, so the list must not be longer
        // than the number of bound players.
        for (unsigned int i = 0; i < scores.size(); ++i)
            game.GetPlayer(i)->SetScore(scores[i]);
    }
    // Bit i stands for slot i: 0xD means slots 0, 2 and 3.
    static unsigned long Playing(QuizTestGame& game) { return game.GetAllPlaying(); }

    // The fixture is built anew for each test, so this starts false every time and holds over the
    // cases of one test only.
    bool m_configured = false;
};

TEST_F(QuizGameTest, TheRoundEndsTheGameForAUniqueLeaderAtTheTargetAndBeginsSuddenDeathOnATie)
{
    struct Case
    {
        const char* what;
        std::vector<unsigned int> scores;
        unsigned long out; // slots not playing before the round end
        unsigned int target;
        unsigned int roundsLeft; // 3 before
        bool suddenDeath;
        unsigned long playing;
        unsigned long winner;
    };
    // Starting from three rounds, a unique leader at or above the target drops the count to 0, a
    // tie there adds one round and makes 4, and any other result leaves 3. In the tie of three,
    // slot 1 with 6 to 1 leaves the game, which leaves 0xD. A leader below the target is still
    // named as winner, although the game goes on; equal leaders give none.
    const Case cases[] = {
        {"a unique leader at the target", {5, 3}, 0, 5, 0, false, 0x3, 0},
        {"a unique leader above the target", {2, 7, 6}, 0, 5, 0, false, 0x7, 1},
        {"a tie at the top", {5, 5, 2}, 0, 5, 4, true, 0x3, QUIZ_NONE},
        {"a tie of three, the fourth out", {6, 1, 6, 6}, 0, 5, 4, true, 0xD, QUIZ_NONE},
        {"a leader below the target", {4, 2}, 0, 5, 3, false, 0x3, 0},
        {"a tie below the target", {3, 3}, 0, 5, 3, false, 0x3, QUIZ_NONE},
        {"all at 0", {0, 0, 0}, 0, 5, 3, false, 0x7, QUIZ_NONE},
        {"a player out of the game does not count", {9, 4, 3}, 0x1, 5, 3, false, 0x6, 1},
    };
    for (const Case& c : cases)
    {
        QuizTestGame& game = Unloaded(static_cast<unsigned int>(c.scores.size()), c.target);
        SetScores(game, c.scores);
        // Slots leave before the round is processed, so in the last case the 9 of slot 0 is
        // ignored and slot 1 leads with 4, still below the target.
        for (unsigned int i = 0; i < 4; ++i)
            if (c.out & (1ul << i))
                game.GetPlayer(i)->SetPlaying(0);
        game.OverrideNumRounds(3);
        game.ProcessRoundQuitWithScore(c.target);
        EXPECT_EQ(c.roundsLeft, game.GetRemainingRounds()) << c.what;
        EXPECT_EQ(c.suddenDeath, game.IsSuddenDeath()) << c.what;
        EXPECT_EQ(c.playing, Playing(game)) << c.what;
        EXPECT_EQ(c.winner, static_cast<unsigned long>(game.GetGameWinner())) << c.what;
        // Leaving the game is told to the player's record as well.
        for (unsigned int i = 0; i < c.scores.size(); ++i)
            EXPECT_EQ(!(c.playing & (1ul << i)), m_gameServices.players[i].GetCurrentGameCompleted() != 0)
                << c.what << " " << i;
    }
}

// Follows one game through a tie to its end. The tie at 5 turns the one remaining round into two
// and puts player 2 out; the unique leader with 6 then ends the game, and the sudden-death state
// is not taken back.
TEST_F(QuizGameTest, SuddenDeathStaysOnAndTheWinnerIsRecomputedAtEveryTurnEnd)
{
    QuizTestGame& game = Unloaded(3);
    SetScores(game, {5, 5, 1});
    game.OverrideNumRounds(1);
    game.ProcessRoundQuitWithScore(5);
    ASSERT_TRUE(game.IsSuddenDeath());
    EXPECT_EQ(2u, game.GetRemainingRounds());
    EXPECT_EQ(QUIZ_NONE, static_cast<unsigned long>(game.GetGameWinner()));
    // Player 2 has left: a later score of theirs does not lead.
    SetScores(game, {5, 6, 9});
    // The end of a turn finds the leader anew: player 1 with 6 leads, while the 9 of player 2 does
    // not count because that player is out.
    game.ProcessTurnQuitWinner();
    EXPECT_EQ(1u, game.GetGameWinner());
    game.ProcessRoundQuitWithScore(5);
    EXPECT_TRUE(game.IsSuddenDeath());
    EXPECT_EQ(0u, game.GetRemainingRounds());
    EXPECT_EQ(1u, game.GetGameWinner());
}

TEST_F(QuizGameTest, RoundWinnersAreThePlayersWhoseScoreChangedInTheTurn)
{
    struct Case
    {
        std::vector<unsigned int> before;
        std::vector<unsigned int> after;
        unsigned long out;
        std::vector<unsigned long> winners;
        unsigned long gameWinner;
    };
    // In the second case slots 0 and 2 gain points, so both win the round, yet they tie at 2 and
    // nobody leads. In the third nothing changes, so the round has no winner, while slot 0 still
    // leads with 3.
    const Case cases[] = {
        {{0, 0, 0}, {0, 2, 0}, 0, {1}, 1},
        {{1, 1, 0}, {2, 1, 2}, 0, {0, 2}, QUIZ_NONE},
        {{3, 1, 0}, {3, 1, 0}, 0, {}, 0},
        // A slot out of the game still counts as a round winner, not as the leader.
        {{0, 0, 0}, {4, 1, 0}, 0x1, {0, 1}, 1},
    };
    for (const Case& c : cases)
    {
        QuizTestGame& game = Unloaded(3);
        SetScores(game, c.before);
        // The first turn end takes the `before` scores as the base against which the next one
        // compares. Without it, scores already held would look like gains of this turn.
        game.ProcessTurnQuitWinner();
        for (unsigned int i = 0; i < 4; ++i)
            if (c.out & (1ul << i))
                game.GetPlayer(i)->SetPlaying(0);
        SetScores(game, c.after);
        game.SetRoundWinner(2); // winners of an earlier turn are cleared
        game.ProcessTurnQuitWinner();
        ASSERT_EQ(c.winners.size(), game.GetNumRoundWinner());
        for (unsigned int rank = 0; rank < c.winners.size(); ++rank)
            EXPECT_EQ(c.winners[rank], game.GetRoundWinner(static_cast<unsigned long>(rank))) << rank;
        // The call without a rank returns the winner added last, so it can be compared only when
        // there is one.
        if (!c.winners.empty())
        {
            EXPECT_EQ(c.winners.back(), game.GetRoundWinner());
        }
        EXPECT_EQ(c.gameWinner, static_cast<unsigned long>(game.GetGameWinner()));
    }
}

// The round winners reach the characters through the game core's reactions: in a party of
// four where two players win the round, exactly those two play the won animation and nobody
// the lost one, whether the quiz's scoring named them or the game set them itself.
class QuizRoundWinnersTest : public QuizGameTest, public ::testing::WithParamInterface<bool>
{
};

// Both variants hold the first try open until the winners are fixed from within it, then let the
// game run into its round result and collect the animations that follow.
TEST_P(QuizRoundWinnersTest, TwoOfFourRoundWinnersAnimateExactlyThoseTwo)
{
    const bool byScore = GetParam();
    Configure(PARTY_OWN_REMOTES);
    WithCharacters();
    Create(QUIZ_TEST_ID);
    QuizTestGame& game = *TestGame();
    // With a target the turn's end would look for changed scores, find none, and clear the winners
    // this variant sets by hand.
    if (!byScore)
        game.SetMaxScoreForTest(Quiz::NO_TARGET); // no scoring at the turn's end
    // A second round is still to come, so what follows the first is a round result and not yet the
    // end of the game.
    game.numRounds = 2;
    game.holdTry = true;
    // Runs once, in the first update of the try: it names the winners, releases the try and
    // removes itself.
    game.tryRunUpdate = [byScore](QuizTestGame& g)
    {
        if (byScore)
        {
            g.GetPlayer(1)->AddScore(1);
            g.GetPlayer(3)->AddScore(2);
        }
        else
        {
            g.ClearRoundWinner();
            g.SetRoundWinner(3);
            g.SetRoundWinner(1);
        }
        g.holdTry = false;
        // This destroys the lambda that is running, so it must stay the last statement; the
        // captured byScore may not be read after it.
        g.tryRunUpdate = nullptr;
    };
    ASSERT_TRUE(Load());
    ASSERT_TRUE(FramesUntil(
        [this] { return m_game->GetFlow().GetCurrentState() == Game::MiniGameFlow::S_ROUND_RESULT; }));
    EXPECT_EQ(2u, game.GetNumRoundWinner());
    // Drops animations from loading and from the try, so that what is collected below follows from
    // the round result.
    animations.clear();
    for (int i = 0; i < 300; ++i)
        Frame();
    // Sets, because an animation may start more than once and the order of the players does not
    // matter.
    std::set<unsigned int> won;
    std::set<unsigned int> lost;
    for (const auto& change : animations)
    {
        // The second element of a change is the player's slot, the third the animation.
        if (std::get<2>(change) == Game::CharacterCandidate::ANIMATION_SIT_WON_ROUND)
            won.insert(std::get<1>(change));
        if (std::get<2>(change) == Game::CharacterCandidate::ANIMATION_SIT_LOST_ROUND)
            lost.insert(std::get<1>(change));
    }
    EXPECT_EQ((std::set<unsigned int>{1, 3}), won);
    EXPECT_TRUE(lost.empty());
}

// Runs the test once with the winners set by the game (false) and once with winners found by score
// (true).
INSTANTIATE_TEST_SUITE_P(ByScoreOrSetByTheGame, QuizRoundWinnersTest, ::testing::Bool());

TEST_F(QuizGameTest, TheTurnEndScoresOnlyGamesWithATargetAndWithoutCrosses)
{
    struct Case
    {
        Quiz::ScoreType type;
        unsigned int target;
        unsigned long winner;
    };
    // The scores are 1 and 3 in each case, so slot 1 is the winner wherever the turn's end scores
    // at all.
    const Case cases[] = {{Quiz::ST_SCORE, 5, 1},
                          {Quiz::ST_POINTS, 5, 1},
                          {Quiz::ST_CROSS, 5, QUIZ_NONE},
                          {Quiz::ST_SCORE, Quiz::NO_TARGET, QUIZ_NONE}};
    for (const Case& c : cases)
    {
        QuizTestGame& game = Unloaded(2, c.target);
        game.scoreType = c.type;
        SetScores(game, {1, 3});
        // Entered directly instead of through the game's flow, which an unloaded game does not
        // run.
        game.OnTryQuitEnter();
        EXPECT_EQ(c.winner, static_cast<unsigned long>(game.GetGameWinner())) << c.type << " " << c.target;
    }
}

TEST_F(QuizGameTest, RankingsCountScoresWithTheDoubleMarkerOrMinusTheCrosses)
{
    struct Case
    {
        Quiz::ScoreType type;
        std::vector<unsigned int> scores;
        std::vector<unsigned int> crosses;
        unsigned long marker; // slots holding the double-points marker
        std::vector<unsigned long> bestFirst;
        std::vector<float> values;
    };
    // The double marker is worth half a point, enough to split a tie but not to pass a higher
    // score: 3 with the marker ranks as 3.5, above 3 and below 5. With crosses the value is minus
    // their number; the score of 9 and the marker of slot 2 do not count there, so that slot stays
    // at -3.
    const Case cases[] = {
        {Quiz::ST_SCORE, {3, 3, 5}, {0, 0, 0}, 0x2, {2, 1, 0}, {5.0f, 3.5f, 3.0f}},
        {Quiz::ST_POINTS, {3, 3, 0}, {0, 0, 0}, 0x1, {0, 1, 2}, {3.5f, 3.0f, 0.0f}},
        {Quiz::ST_CROSS, {9, 0, 0}, {1, 0, 3}, 0x4, {1, 0, 2}, {0.0f, -1.0f, -3.0f}},
    };
    for (const Case& c : cases)
    {
        QuizTestGame& game = Unloaded(3);
        game.scoreType = c.type;
        SetScores(game, c.scores);
        for (unsigned int i = 0; i < 3; ++i)
        {
            game.GetPlayer(i)->SetNumCrosses(c.crosses[i]);
            game.GetPlayer(i)->SetDoubleBonus((c.marker >> i) & 1);
        }
        game.UpdateRanking();
        std::vector<unsigned long> order;
        std::vector<float> values;
        // The rankings are ordered by rising value, so reading them backwards gives the best
        // first. The key is the value, the mapped part the slot.
        for (auto it = game.GetRankings().rbegin(); it != game.GetRankings().rend(); ++it)
        {
            order.push_back(it->second);
            values.push_back(it->first);
        }
        EXPECT_EQ(c.bestFirst, order) << c.type;
        EXPECT_EQ(c.values, values) << c.type;
    }
}

TEST_F(QuizGameTest, TheShownScoreIsClampedToTheMaximumButTheStoredOneIsNot)
{
    struct Case
    {
        Quiz::ScoreType type;
        int showMax;
        unsigned int score;
        Call call;
        const char* result;
    };
    // Scores go out as text, with "/7" added when the maximum is to be shown, while points go out
    // as a number. The 9 and the 12 are both cut to 7.
    const Case cases[] = {
        {Quiz::ST_SCORE, 1, 9, {"_root.setScore", {d + 2, "7/7"}}, "7/7"},
        {Quiz::ST_SCORE, 1, 3, {"_root.setScore", {d + 2, "3/7"}}, "3/7"},
        {Quiz::ST_SCORE, 0, 9, {"_root.setScore", {d + 2, "7"}}, "7"},
        {Quiz::ST_POINTS, 0, 12, {"_root.setPoints", {d + 2, d + 7}}, "7"},
        {Quiz::ST_CROSS, 0, 4, {"_root.setScore", {d + 2, "4"}}, "4"},
    };
    QuizTestGame& game = Loaded();
    for (const Case& c : cases)
    {
        game.scoreType = c.type;
        game.gui.SetMaxScore(7);
        game.gui.SetShowMaxScore(c.showMax);
        // Cleared after the settings, so that the list compared holds the one call made by
        // SetScore.
        MovieControlClearRecords();
        game.GetPlayer(1)->SetScore(c.score);
        EXPECT_EQ(std::vector<Call>{c.call}, Invokes()) << c.type << " " << c.score;
        EXPECT_EQ(c.score, game.GetPlayer(1)->GetScore());
        // The player's record receives the clamped text, unlike the stored score checked above.
        EXPECT_STREQ(c.result, m_gameServices.players[1].GetResult());
    }
    // While the answer timer is in the name tag the score is not sent, but still recorded.
    game.scoreType = Quiz::ST_SCORE;
    game.gui.SetShowMaxScore(0);
    game.GetPlayer(1)->SetTimerEnabled(1);
    MovieControlClearRecords();
    // The last case left a score of 4, so taking off 2 gives the "2" expected in the record.
    game.GetPlayer(1)->AddScore(-2);
    EXPECT_TRUE(Invokes().empty());
    EXPECT_STREQ("2", m_gameServices.players[1].GetResult());
}

TEST_F(QuizGameTest, TheDoubleMarkerIsShownOnceWonWithThePreliminaryScoreAndLostOnDiscard)
{
    using Step = std::function<void(QuizPlayer&)>;
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<double> modes; // each "_root.showDoublePoints"(2, mode)
        int marker;
        unsigned int score;
    };
    const Step take = [](QuizPlayer& p) { p.SetDoubleBonus(1); };
    const Step drop = [](QuizPlayer& p) { p.SetDoubleBonus(0); };
    // Taking the marker twice shows it once, and giving it up without holding it sends nothing.
    // Applying a preliminary 3 with the marker adds 6 and uses the marker up. Discarding loses
    // both, so the later apply adds 0. Converting trades the marker for the 4 points given and
    // does nothing without one.
    const Case cases[] = {
        {"taken twice", {take, take}, {QuizGui::DBM_SHOW}, 1, 0},
        {"given up without one", {drop}, {}, 0, 0},
        {"taken and given up", {take, drop}, {QuizGui::DBM_SHOW, QuizGui::DBM_LOST}, 0, 0},
        {"preliminary score doubled",
         {take, [](QuizPlayer& p) { p.SetPreliminaryScore(3); },
          [](QuizPlayer& p) { p.ApplyPreliminaryScore(); }},
         {QuizGui::DBM_SHOW, QuizGui::DBM_WON},
         0,
         6},
        {"preliminary score without the marker",
         {[](QuizPlayer& p) { p.SetPreliminaryScore(3); }, [](QuizPlayer& p) { p.ApplyPreliminaryScore(); }},
         {},
         0,
         3},
        {"discarded",
         {take, [](QuizPlayer& p) { p.SetPreliminaryScore(3); },
          [](QuizPlayer& p) { p.DiscardPreliminaryScore(); },
          [](QuizPlayer& p) { p.ApplyPreliminaryScore(); }},
         {QuizGui::DBM_SHOW, QuizGui::DBM_LOST},
         0,
         0},
        {"converted",
         {take, [](QuizPlayer& p) { p.ConvertDoubleBonusToScore(4); }},
         {QuizGui::DBM_SHOW, QuizGui::DBM_WON},
         0,
         4},
        {"converted without one", {[](QuizPlayer& p) { p.ConvertDoubleBonusToScore(4); }}, {}, 0, 0},
    };
    QuizTestGame& game = Loaded();
    QuizPlayer& player = *game.GetPlayer(1);
    for (const Case& c : cases)
    {
        // All cases share one player, so marker and score are put back first. The clearing comes
        // afterwards because giving up a marker left by the case before sends a call itself.
        player.SetDoubleBonus(0);
        player.SetScore(0);
        MovieControlClearRecords();
        for (const Step& step : c.steps)
            step(player);
        std::vector<double> modes;
        // Score changes send calls too; the marker calls are picked out, and their order is kept.
        for (const Call& call : Invokes())
        {
            if (call.path != "_root.showDoublePoints")
                continue;
            EXPECT_EQ(2.0, call.args.at(0).number) << c.what;
            modes.push_back(call.args.at(1).number);
        }
        EXPECT_EQ(c.modes, modes) << c.what;
        EXPECT_EQ(c.marker, player.GetDoubleBonus()) << c.what;
        EXPECT_EQ(c.score, player.GetScore()) << c.what;
        EXPECT_EQ(0u, player.GetPreliminaryScore()) << c.what;
    }
}

TEST_F(QuizGameTest, TheCombinedActionsSetTheNameTagAndTheAnswerTimer)
{
    using QuizGui = Game::MiniGameBaseGui;
    using Action = std::function<void(QuizPlayer&)>;
    // QuizGui here means MiniGameBaseGui, where the active states are taken from, and hides the
    // alias of the same name at the top.
    struct Case
    {
        const char* what;
        Action action;
        QuizGui::ActiveState before;
        int timerBefore;
        QuizGui::ActiveState after;
        int timerAfter;
    };
    const Action buzz = [](QuizPlayer& p) { p.ActionBuzz(); };
    const Action wrong = [](QuizPlayer& p) { p.ActionResolveWrong(1); };
    const Action correct = [](QuizPlayer& p) { p.ActionResolveCorrect(0); };
    const Action prepare = [](QuizPlayer& p) { p.ActionPrepareToPlay(); };
    const Action begin = [](QuizPlayer& p) { p.ActionBeginAnswerTime(); };
    const Action chill = [](QuizPlayer& p) { p.ActionChillOut(); };
    const Action finish = [](QuizPlayer& p) { p.ActionFinishAnswering(); };
    // A buzz changes the state but leaves the timer as it was. Both resolve actions make the tag
    // active and stop the timer. Preparing raises an inactive tag to activating and leaves active
    // or buzzing ones alone. Beginning the answer time starts the timer and sets activating,
    // except that a buzzing tag stays buzzing. Chilling out and finishing both end inactive with
    // the timer off.
    const Case cases[] = {
        {"buzz", buzz, QuizGui::AS_INACTIVE, 1, QuizGui::AS_BUZZING, 1},
        {"buzz", buzz, QuizGui::AS_ACTIVE, 0, QuizGui::AS_BUZZING, 0},
        {"wrong", wrong, QuizGui::AS_BUZZING, 1, QuizGui::AS_ACTIVE, 0},
        {"correct", correct, QuizGui::AS_INACTIVE, 1, QuizGui::AS_ACTIVE, 0},
        {"prepare", prepare, QuizGui::AS_INACTIVE, 1, QuizGui::AS_ACTIVATING, 0},
        {"prepare", prepare, QuizGui::AS_ACTIVE, 0, QuizGui::AS_ACTIVE, 0},
        {"prepare", prepare, QuizGui::AS_BUZZING, 0, QuizGui::AS_BUZZING, 0},
        {"begin", begin, QuizGui::AS_INACTIVE, 0, QuizGui::AS_ACTIVATING, 1},
        {"begin", begin, QuizGui::AS_ACTIVE, 0, QuizGui::AS_ACTIVATING, 1},
        {"begin", begin, QuizGui::AS_ACTIVATING, 0, QuizGui::AS_ACTIVATING, 1},
        {"begin", begin, QuizGui::AS_BUZZING, 1, QuizGui::AS_BUZZING, 1},
        {"chill", chill, QuizGui::AS_ACTIVE, 1, QuizGui::AS_INACTIVE, 0},
        {"finish", finish, QuizGui::AS_BUZZING, 1, QuizGui::AS_INACTIVE, 0},
    };
    QuizTestGame& game = Loaded();
    QuizPlayer& player = *game.GetPlayer(0);
    for (const Case& c : cases)
    {
        // One game serves every case, so state and timer are both set first, and the calls this
        // causes are cleared before the action.
        game.gui.SetActiveState(0, c.before);
        player.SetTimerEnabled(c.timerBefore);
        MovieControlClearRecords();
        c.action(player);
        EXPECT_EQ(c.after, game.gui.GetActiveState(0)) << c.what << " from " << c.before;
        EXPECT_EQ(c.timerAfter, player.GetTimerEnabled()) << c.what << " from " << c.before;
        // Switching the timer on shows one light in the name tag; switching it off restores
        // the tag and then the score.
        std::vector<Call> timer;
        for (const Call& call : Invokes())
            if (call.path == "_root.setTimer" || call.path == "_root.restorePlayer" || call.path == "_root.setScore")
                timer.push_back(call);
        // Stays empty when the timer does not change, so an action that sets the timer to the
        // state it already has must send none of these calls.
        std::vector<Call> expected;
        if (c.timerAfter && !c.timerBefore)
            expected = {{"_root.setTimer", {d + 1, d + 1}}};
        else if (!c.timerAfter && c.timerBefore)
            expected = {{"_root.restorePlayer", {d + 1}}, {"_root.setScore", {d + 1, "0"}}};
        EXPECT_EQ(expected, timer) << c.what << " from " << c.before;
    }
}

TEST_F(QuizGameTest, PlayersInAndOutOfTheTurnAndTheOperationsOnThem)
{
    QuizTestGame& game = Unloaded(4);
    game.SetPlayingThisTurn(Sys::Bitfield<unsigned long>(0xF));
    game.GetPlayer(2)->SetPlaying(0);
    // Slot 2 is out, so 0xF shrinks to 0xB. It is missing from the second set as well, although
    // its own turn flag is still set.
    EXPECT_EQ(0xBul, static_cast<unsigned long>(game.GetAllPlaying()));
    EXPECT_EQ(0xBul, static_cast<unsigned long>(game.GetAllPlayingThisTurn()));
    game.SetSinglePlayingThisTurn(3);
    EXPECT_EQ(0x8ul, static_cast<unsigned long>(game.GetAllPlayingThisTurn()));
    // The player out of the game keeps what it had.
    EXPECT_EQ(1, game.GetPlayer(2)->IsPlayingThisTurn());
    game.SetPlayingThisTurn(Sys::Bitfield<unsigned long>(0x3));
    // Reaches slots 0 and 1 and gives each a cross. The next call works on a plain bit field and
    // so also reaches slot 2, which is out of the game: slots 1 and 2 get 4, which makes {1, 4, 4,
    // 0}.
    game.ForEachPlayingThisTurn(&QuizPlayer::AddCross);
    game.ForEachPlayerInBitField(Sys::Bitfield<unsigned long>(0x6), &QuizPlayer::SetNumCrosses, 4u);
    // Takes slots 0 and 3 out of the turn, which leaves slot 1 alone: 0x2.
    game.ForEachPlayerInBitField(Sys::Bitfield<unsigned long>(0x9), &QuizPlayer::SetPlayingThisTurn, 0);
    std::vector<unsigned int> crosses;
    for (unsigned int i = 0; i < 4; ++i)
        crosses.push_back(game.GetPlayer(i)->GetNumCrosses());
    EXPECT_EQ((std::vector<unsigned int>{1, 4, 4, 0}), crosses);
    EXPECT_EQ(0x2ul, static_cast<unsigned long>(game.GetAllPlayingThisTurn()));
    EXPECT_EQ(1u, game._GetCurrentPlayer()->GetId() + 1);
    // Quitting undoes the binding made by Init: the id becomes the unbound one and the player
    // pointer null.
    game.GetPlayer(1)->Quit();
    EXPECT_EQ(QuizPlayer::UNBOUND_ID, game.GetPlayer(1)->GetId());
    EXPECT_TRUE(game.GetPlayer(1)->GetPlayer().IsNull());
}
} // namespace

namespace
{
// A duel of two humans on one shared remote (the pregame's one-remote choice): the remote
// presses `button` again and again; every player must get to answer and score.
class QuizDuelTest : public QuizBench
{
protected:
    // Plays a whole game of the given id with scripted presses until it has finished. A fatal
    // failure in here returns from this method only, so the calling test still runs its own
    // checks.
    void Play(Game::Options::MiniGames id, ShowSetup setup, const char* button, unsigned int remotes)
    {
        std::string script;
        // Each press is held for three frames and repeated every 20: remote 1 presses at 70,
        // releases at 73 and presses again at 90. The release is recognised by the first letter of
        // "none", so a button name must not begin with "n".
        for (int frame = 70; frame < 3000; frame += 20)
            for (const char* state : {button, "none"})
                for (unsigned int remote = 1; remote <= remotes; ++remote)
                    script += std::to_string(*state == 'n' ? frame + 3 : frame) + " remote " + std::to_string(remote) +
                              " buttons " + state + "\n";
        Configure(setup, script);
        Create(id);
        ASSERT_TRUE(Load());
        // The configurations made while loading are dropped, then the controllers are configured
        // once more, so that the record shows exactly what this call assigns.
        m_gameServices.configured.clear();
        m_game->UpdateControllerConfig();
        m_driver->confirmEveryFrame = true;
        // Only quiz answer test games may be played here; for another type the reference cast
        // throws std::bad_cast.
        auto& game = dynamic_cast<QuizAnswerTestGame&>(*m_game);
        // A player choosing with the pointer clicks the right answer's button on the remote
        // the options give them.
        ASSERT_TRUE(FramesUntil(
            [this, &game]
            {
                const unsigned long player = game.GetChoosingPlayer();
                // This runs every frame. Waiting for the widget and for an empty queue keeps a
                // second click from being raised while the first is still pending.
                if (player != Game::MiniGame::NO_PLAYER && game.widget.ShouldBeRegistered() &&
                    !MovieControlGetPendingCalls())
                {
                    // Controller ids count from 1, the remotes in the movie call from 0:
                    // controller 1 sends 0.
                    const double remote = static_cast<double>(game.GetPlayer(player)->GetControllerId() - 1);
                    RaiseMovieCall("AnswerSelected", {double(game.widget.GetButtonOfAnswer(game.rightAnswer)), remote});
                }
                return m_game->IsFinished();
            },
            3000))
            << SetupName(setup);
    }
    // The answers in the order they were given, as pairs of player slot and answer.
    std::vector<std::pair<unsigned int, unsigned int>> Answers()
    {
        return dynamic_cast<QuizAnswerTestGame&>(*m_game).answers;
    }
};

// Every setup of the show on the bench: each player answers once on the remote the setup gives
// them (computer players by themselves), all at once or by turns.
class QuizSetupTest : public QuizDuelTest, public ::testing::WithParamInterface<ShowSetup>
{
};

TEST_P(QuizSetupTest, EveryPlayerAnswersOnceOnTheRemoteTheSetupGivesThem)
{
    // What a setup must lead to: how many remotes the script presses, how many players answer, and
    // whether they do so at once.
    struct Expected
    {
        unsigned int remotes;
        unsigned int players;
        bool parallel;
    };
    static const std::map<ShowSetup, Expected> expected = {
        {DUEL_AGAINST_COMPUTER, {1, 2, true}}, {DUEL_TWO_REMOTES, {2, 2, true}}, {DUEL_ONE_REMOTE, {1, 2, false}},
        {PARTY_OWN_REMOTES, {4, 4, true}},     {PARTY_ONE_REMOTE, {1, 4, false}}, {ARENA, {1, 1, false}},
    };
    // A setup without an entry makes at() throw, so one added to the list of parameters needs a
    // row in the table too.
    const Expected& e = expected.at(GetParam());
    Play(QUIZ_HIDDEN_CHOICE_TEST_ID, GetParam(), "A", e.remotes);
    EXPECT_EQ(e.parallel, m_game->IsMultipleControls());
    std::vector<std::pair<unsigned int, unsigned int>> answers = Answers();
    // Sorted, because players who answer together may do so in any order. Repeated answers stay in
    // the list, so a player answering twice fails the comparison.
    std::sort(answers.begin(), answers.end());
    std::vector<std::pair<unsigned int, unsigned int>> everybody;
    for (unsigned int i = 0; i < e.players; ++i)
    {
        everybody.emplace_back(i, 1);
        EXPECT_EQ(1u, m_game->GetPlayer(i)->GetScore()) << i;
    }
    EXPECT_EQ(everybody, answers);
    // All at once is one question; by turns one question each.
    const auto questions = std::count(m_driver->GetStates().begin(), m_driver->GetStates().end(),
                                      static_cast<uint32_t>(Game::MiniGameFlow::S_TRY_RUN));
    EXPECT_EQ(e.parallel ? 1 : static_cast<long>(e.players), static_cast<long>(questions));
}

INSTANTIATE_TEST_SUITE_P(EverySetup, QuizSetupTest,
                         ::testing::Values(DUEL_AGAINST_COMPUTER, DUEL_TWO_REMOTES, DUEL_ONE_REMOTE, PARTY_OWN_REMOTES,
                                           PARTY_ONE_REMOTE, ARENA),
                         [](const ::testing::TestParamInfo<ShowSetup>& info)
                         {
                             // Test names may hold only letters, digits and underscores, so the
                             // spaces of the setup's name are replaced.
                             std::string name = SetupName(info.param);
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

TEST_F(QuizDuelTest, TwoHumansOnOneRemoteBuzzInTurnOnIt)
{
    Play(QUIZ_BUZZER_TEST_ID, DUEL_ONE_REMOTE, "B", 1);
    EXPECT_FALSE(m_game->IsReallyParallel());
    // Both read remote 1, whose file each gets.
    EXPECT_EQ((std::vector<std::string>{"0:1:QuizTest01.vcc", "1:2:QuizTest01.vcc"}), m_gameServices.configured);
    // Each buzzed on the shared remote and chose the right answer with the pointer, which only
    // they held while choosing.
    EXPECT_EQ((std::vector<std::pair<unsigned int, unsigned int>>{{0, 2}, {1, 2}}), Answers());
    // Empty sets mark the times when nobody holds the pointer and are skipped. What remains shows
    // one holder at a time, first slot 0 and then slot 1.
    std::vector<unsigned long> choosing;
    for (unsigned long set : m_gameServices.pointerSets)
        if (set != 0)
            choosing.push_back(set);
    EXPECT_EQ((std::vector<unsigned long>{0x1, 0x2}), choosing);
    EXPECT_EQ(1u, m_game->GetPlayer(0)->GetScore());
    EXPECT_EQ(1u, m_game->GetPlayer(1)->GetScore());
}

TEST_F(QuizDuelTest, TwoHumansOnOneRemoteChooseInTurnOnIt)
{
    Play(QUIZ_HIDDEN_CHOICE_TEST_ID, DUEL_ONE_REMOTE, "A", 1);
    EXPECT_FALSE(m_game->IsMultipleControls());
    // Compared without sorting, since answering by turns also fixes the order: player 0 first,
    // then player 1.
    EXPECT_EQ((std::vector<std::pair<unsigned int, unsigned int>>{{0, 1}, {1, 1}}), Answers());
    EXPECT_EQ(1u, m_game->GetPlayer(0)->GetScore());
    EXPECT_EQ(1u, m_game->GetPlayer(1)->GetScore());
}

// Both remotes press B in the same frames, and each player still has to choose with the pointer
// afterwards, yet this all fits into one try.
TEST_F(QuizDuelTest, TwoHumansOnTwoRemotesBuzzOnTheirOwnAndChooseInOneQuestion)
{
    Play(QUIZ_BUZZER_TEST_ID, DUEL_TWO_REMOTES, "B", 2);
    EXPECT_EQ((std::vector<std::pair<unsigned int, unsigned int>>{{0, 2}, {1, 2}}), Answers());
    EXPECT_EQ(1u, m_game->GetPlayer(1)->GetScore());
    // One question for both: a single try of a single turn.
    EXPECT_EQ(1u, static_cast<unsigned int>(std::count(m_driver->GetStates().begin(), m_driver->GetStates().end(),
                                                        Game::MiniGameFlow::S_TRY_RUN)));
}

TEST_F(QuizDuelTest, TwoHumansOnTwoRemotesAnswerTogether)
{
    Play(QUIZ_HIDDEN_CHOICE_TEST_ID, DUEL_TWO_REMOTES, "A", 2);
    EXPECT_TRUE(m_game->IsReallyParallel());
    // Unlike the duel on one remote, the second player gets the file of the second remote.
    EXPECT_EQ((std::vector<std::string>{"0:1:QuizTest01.vcc", "1:2:QuizTest02.vcc"}), m_gameServices.configured);
    EXPECT_EQ((std::vector<std::pair<unsigned int, unsigned int>>{{0, 1}, {1, 1}}), Answers());
    EXPECT_EQ(1u, m_game->GetPlayer(1)->GetScore());
}
} // namespace

namespace
{
TEST_F(QuizGameTest, TheLoadSeatsThePlayersAtTheDeskOfTheirNumberWithACloseUpEach)
{
    struct Case
    {
        ShowSetup setup;
        bool smallDesk;
        const char* suffix;
        unsigned long playing;
    };
    // Two players sit at the small desk, whose camera nodes carry the suffix "_b"; four sit at the
    // large one, whose nodes have none.
    const Case cases[] = {{DUEL_TWO_REMOTES, true, "_b", 0x3}, {PARTY_OWN_REMOTES, false, "", 0xF}};
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(SetupName(c.setup));
        // The bench is configured for the first case only; the second replaces the game's
        // configuration directly below.
        if (!m_configured)
            Configure(c.setup);
        m_configured = true;
        m_config = c.setup == DUEL_TWO_REMOTES
                       ? GameMiniGameTest::MakeConfig(2, Game::PM_MULTIPLAYER, Game::CM_MULTIPLE_CONTROLS)
                       : GameMiniGameTest::MakeConfig(4, Game::PM_MULTIPLAYER, Game::CM_MULTIPLE_CONTROLS,
                                                      Game::GM_PARTY);
        m_gameServices.candidateAnimations.clear();
        Create(QUIZ_TEST_ID);
        m_gameServices.configured.clear(); // what the load configures
        TestGame()->customAnimations = {Game::CharacterCandidate::ANIMATION_SIT_MILKING};
        ASSERT_TRUE(Load());
        // Exactly one of the two desks may be visible, so the second check expects the opposite.
        EXPECT_EQ(c.smallDesk, scene->getSceneNode("Spielerpult_2")->getAttachedObject(0)->getVisible());
        EXPECT_EQ(!c.smallDesk, scene->getSceneNode("Spielerpult_4")->getAttachedObject(0)->getVisible());
        for (unsigned int i = 0; i < 4; ++i)
        {
            // The cast leaves a null pointer null, so a slot that does not play can be checked
            // through the same variable.
            auto* camera = dynamic_cast<Base::CameraBehaviorNode*>(m_game->GetPlayerCamera(i));
            if (!(c.playing & (1ul << i)))
            {
                EXPECT_EQ(nullptr, camera) << i;
                continue;
            }
            ASSERT_NE(nullptr, camera) << i;
            // The nodes count players from 1: slot 0 of the duel looks through
            // "minigame_cam_03_1_b".
            EXPECT_EQ(scene->getSceneNode("minigame_cam_03_" + std::to_string(i + 1) + c.suffix), camera->GetNode());
        }
        EXPECT_EQ(c.playing, static_cast<unsigned long>(m_game->GetAllPlaying()));
        EXPECT_TRUE(m_game->UseAlternateCharacterPositions() == c.smallDesk);
        EXPECT_EQ(1, m_game->PlayersAreSitting());
        // The seated animations are asked for before the game adds its own.
        ASSERT_FALSE(m_gameServices.candidateAnimations.empty());
        // The front entry is the first request of the load. The game's own animation was set
        // before loading, so the test also fixes that it does not come first.
        EXPECT_EQ((std::vector<unsigned long>{3, 5, 4, 2, 1, 6}), m_gameServices.candidateAnimations.front());
        EXPECT_EQ("0:1:cpu", m_gameServices.configured.at(0));
        // The close-up of a player, then the game camera again.
        m_game->ShowPlayerCamera(1, 0.5f);
        for (int i = 0; i < 40; ++i)
            Frame();
        m_game->ShowGameCamera(0.0f);
        Frame();
        // The load may have recorded cameras too, so only the last two changes are compared: the
        // player's close-up, then the game camera.
        ASSERT_GE(cameras.size(), 2u);
        EXPECT_EQ(m_game->GetPlayerCamera(1), cameras[cameras.size() - 2].second);
        EXPECT_EQ(m_game->GetGameCamera(), cameras.back().second);

        ASSERT_TRUE(Unload());
        for (unsigned int i = 0; i < 4; ++i)
            EXPECT_EQ(nullptr, m_game->GetPlayerCamera(i));
        // After the unload the last request to the candidates holds nothing but 0, and none of the
        // slots has a camera any more.
        EXPECT_EQ((std::vector<unsigned long>{0}), m_gameServices.candidateAnimations.back());
    }
}

TEST_F(QuizGameTest, ATestOfSuddenDeathStartsEveryPlayerAtTheTargetAndPointsShowItsMaximum)
{
    struct Case
    {
        Quiz::ScoreType type;
        unsigned int score;
        unsigned int crosses;
        unsigned int shownMax;
    };
    // The target is 5. With crosses it is the crosses that start there while the score stays 0.
    // Only the points display is given the target as its maximum; the other two keep the value for
    // no target.
    const Case cases[] = {{Quiz::ST_SCORE, 5, 0, Quiz::NO_TARGET}, {Quiz::ST_POINTS, 5, 0, 5}, {Quiz::ST_CROSS, 0, 5, Quiz::NO_TARGET}};
    // Set before the first game is loaded and valid until the test returns, so all three loads see
    // it.
    ScopedTunable<bool> suddenDeath("MiniGame_BeginSuddenDeath", true);
    Configure(DUEL_TWO_REMOTES);
    for (const Case& c : cases)
    {
        Create(QUIZ_TEST_ID);
        TestGame()->scoreType = c.type;
        ASSERT_TRUE(Load());
        for (unsigned int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(c.score, m_game->GetPlayer(i)->GetScore()) << c.type;
            EXPECT_EQ(c.crosses, m_game->GetPlayer(i)->GetNumCrosses()) << c.type;
        }
        EXPECT_EQ(c.shownMax, m_game->GetQuizGameGui()->GetMaxScore()) << c.type;
        // Each case creates a new game, so the loaded one has to be unloaded first.
        ASSERT_TRUE(Unload());
    }
}

TEST_F(QuizGameTest, TheAnswerTimerBeepsAtEachNewLightAndFinallyAtTheFifth)
{
    Configure(ARENA);
    Create(QUIZ_TEST_ID);
    QuizTestGame& game = *TestGame();
    // Keeps the try running until the update below has counted 60 frames.
    game.holdTry = true;
    int frames = 0;
    // The first call switches the timer on; the later ones set the phase in sixtieths. New lights
    // come at counts 12, 24, 36 and 48, since 12/60 is 0.2 and 48/60 is 0.8. The highest phase is
    // 59/60, so a sixth light is never reached.
    game.tryRunUpdate = [&frames](QuizTestGame& g)
    {
        QuizPlayer& player = *g.GetPlayer(0);
        if (frames == 0)
            player.SetTimerEnabled(1);
        else
            player.SetTimerPhase(frames / 60.0f);
        if (++frames == 60)
            g.holdTry = false;
    };
    ASSERT_TRUE(Load());
    m_driver->confirmEveryFrame = true;
    ASSERT_TRUE(FramesUntil([&frames] { return frames == 60; }, 600));
    std::vector<std::string> beeps;
    std::vector<int> beepFrames;
    for (const auto& sound : sounds)
    {
        // Searching backwards from position 0 matches only at the start of the name, which makes
        // this a prefix test.
        if (sound.second.rfind("sfx_countdown", 0) != 0)
            continue;
        beeps.push_back(sound.second);
        beepFrames.push_back(sound.first);
    }
    // Switched on (one light), then 2, 3, 4 and 5 lights; never two in one frame.
    EXPECT_EQ((std::vector<std::string>{"sfx_countdown_00", "sfx_countdown_00", "sfx_countdown_00", "sfx_countdown_00",
                                        "sfx_countdown_01"}),
              beeps);
    // The frames are in the order of the sounds, so two beeps in one frame would stand next to
    // each other.
    EXPECT_TRUE(std::adjacent_find(beepFrames.begin(), beepFrames.end()) == beepFrames.end());
}

TEST_F(QuizGameTest, ADuelIsParallelWhenEveryHumanHasARemoteOfTheirOwn)
{
    struct Case
    {
        Game::GameMode game;
        Game::ControlMode control;
        int onlyOne;
        bool computerSecond;
        bool support;
        bool parallel;
    };
    // A duel on a single control is still parallel when the second player is a computer, as the
    // one human has the remote alone. The one-remote choice or a game without parallel support
    // rules it out even with two remotes. A party depends on the control mode.
    const Case cases[] = {
        {Game::GM_DUELL, Game::CM_MULTIPLE_CONTROLS, 0, false, true, true},
        {Game::GM_DUELL, Game::CM_SINGLE_CONTROL, 0, true, true, true},
        // The one-remote choice with two remotes connected, and one shared remote.
        {Game::GM_DUELL, Game::CM_MULTIPLE_CONTROLS, 1, false, true, false},
        {Game::GM_DUELL, Game::CM_SINGLE_CONTROL, 1, false, true, false},
        {Game::GM_DUELL, Game::CM_MULTIPLE_CONTROLS, 0, false, false, false},
        {Game::GM_PARTY, Game::CM_MULTIPLE_CONTROLS, 0, false, true, true},
        {Game::GM_PARTY, Game::CM_SINGLE_CONTROL, 0, false, true, false},
        {Game::GM_ARENA, Game::CM_SINGLE_CONTROL, 0, false, true, false},
    };
    // One game serves all cases, and the settings change after its creation, so the answer must
    // come from the current settings and not from a value kept since then.
    QuizTestGame& game = Unloaded(2);
    for (const Case& c : cases)
    {
        m_config.gameMode = c.game;
        m_gameServices.controlMode = c.control;
        m_gameServices.onlyOneController = c.onlyOne;
        m_gameServices.players[1].SetCpuPlayer(c.computerSecond);
        game.supportParallel = c.support;
        EXPECT_EQ(c.parallel, game.IsReallyParallel())
            << c.game << " " << c.control << " " << c.onlyOne << " " << c.computerSecond << " " << c.support;
        EXPECT_EQ(c.parallel, game.IsMultipleControls());
    }
}
} // namespace

namespace
{
// The queue a character holds after an animation call: (slot, loops, loop flag).
std::vector<std::tuple<unsigned int, unsigned int, int>> Queue(const Game::Character& character)
{
    // The entries are listed in the order in which they play.
    std::vector<std::tuple<unsigned int, unsigned int, int>> queue;
    for (unsigned int i = 0; i < character.GetNumSequences(); ++i)
    {
        const Game::Character::AnimationSequence& entry = character.GetSequence(i);
        queue.emplace_back(entry.m_animationIndex, entry.m_loops, entry.m_loop);
    }
    return queue;
}

TEST_F(QuizGameTest, SeatedPlayersBuzzCheerAndSulkThenSitIdleAgain)
{
    using Candidate = Game::CharacterCandidate;
    constexpr unsigned int ALWAYS = Game::Character::UNLIMITED_LOOPS;
    using Step = std::function<void(QuizPlayer&)>;
    // A delay is filled with whole loops of the one-second idle: two seconds give two loops, and a
    // delay of 0 gives no leading idle at all. Happy without a delay still waits one loop. Every
    // sequence ends in an idle that repeats without limit.
    struct Case
    {
        const char* what;
        Step step;
        std::vector<std::tuple<unsigned int, unsigned int, int>> queue;
    };
    // The sample disc's idle (slot 3) lasts one second.
    const Case cases[] = {
        {"buzz", [](QuizPlayer& p) { p.AnimateBuzz(); },
         {{Candidate::ANIMATION_SIT_BUZZ, 1, 0}, {Candidate::ANIMATION_SIT_IDLE, ALWAYS, 1}}},
        {"happy", [](QuizPlayer& p) { p.AnimateHappy(1); },
         {{Candidate::ANIMATION_SIT_IDLE, 1, 0}, {Candidate::ANIMATION_SIT_WON_ROUND, 1, 0},
          {Candidate::ANIMATION_SIT_IDLE, ALWAYS, 1}}},
        {"happy after two seconds", [](QuizPlayer& p) { p.AnimateHappy(2.0f, 1); },
         {{Candidate::ANIMATION_SIT_IDLE, 2, 0}, {Candidate::ANIMATION_SIT_WON_ROUND, 1, 0},
          {Candidate::ANIMATION_SIT_IDLE, ALWAYS, 1}}},
        {"sad at once", [](QuizPlayer& p) { p.AnimateSad(0.0f, 1); },
         {{Candidate::ANIMATION_SIT_LOST_ROUND, 1, 0}, {Candidate::ANIMATION_SIT_IDLE, ALWAYS, 1}}},
        {"idle", [](QuizPlayer& p) { p.AnimateIdle(); }, {{Candidate::ANIMATION_SIT_IDLE, 1, 1}}},
    };
    Configure(DUEL_TWO_REMOTES);
    WithCharacters();
    Create(QUIZ_TEST_ID);
    ASSERT_TRUE(Load());
    Candidate& character = *Character(0);
    // The load has already seated the character idling, before any animation is asked for.
    EXPECT_EQ(static_cast<unsigned int>(Candidate::ANIMATION_SIT_IDLE), character.GetCurrentAnimation());
    for (const Case& c : cases)
    {
        c.step(*m_game->GetPlayer(0));
        EXPECT_EQ(c.queue, Queue(character)) << c.what;
        // Idle alone blends over half a second, the sequences over the tunable's time.
        const float blend = c.queue.size() == 1 ? 0.5f : static_cast<float>(QuizPlayer::ms_animationBlendTime);
        EXPECT_FLOAT_EQ(blend, character.GetSequence(0).m_blendTime) << c.what;
    }
    // A buzz in play: the buzz animation, then idle again.
    animations.clear();
    m_game->GetPlayer(1)->ActionBuzz();
    // Enough frames for the buzz to play out and the idle behind it to start; both changes are
    // needed below.
    for (int i = 0; i < 150; ++i)
        Frame();
    std::vector<unsigned int> slots;
    for (const auto& change : animations)
        if (std::get<1>(change) == 1)
            slots.push_back(std::get<2>(change));
    EXPECT_EQ((std::vector<unsigned int>{Candidate::ANIMATION_SIT_BUZZ, Candidate::ANIMATION_SIT_IDLE}), slots);
}
} // namespace

namespace
{
// What a knowledge game names as its content loads with it: the database first, then the stream
// over it; seeded alike, two games draw alike.
TEST_F(QuizGameTest, TheContentLoadsTheDatabaseThenItsStreamAndASeededStreamDrawsAlike)
{
    std::vector<QuestionDb::Record> records(3);
    for (unsigned int i = 0; i < records.size(); ++i)
        records[i].field[QDBF_QUESTION] = "Frage " + std::to_string(i);
    AddDatabase("Bank.qdb", records);
    Configure(ARENA);
    // Builds a game with its own database and stream, loads it, draws three questions and takes it
    // all down again, so that a second call starts from the same state apart from the random seed.
    auto draw = [this]
    {
        Create(QUIZ_TEST_ID);
        Game::QuestionDatabase db;
        Game::QuestionStream stream(1);
        // The content holds plain pointers to the database and the stream, which are locals of
        // this lambda, so the game has to be gone before it returns.
        Quiz::Content content;
        content.display = &TestGame()->gui;
        content.music = QUIZ_TEST_MUSIC;
        content.databaseFile = "Bank.qdb";
        content.database = &db;
        content.stream = &stream;
        content.streamGroup = "Quiz";
        TestGame()->SetContent(content);
        std::vector<std::string> drawn;
        EXPECT_TRUE(Load());
        EXPECT_EQ(3u, db.GetNumQuestions());
        EXPECT_TRUE(stream.IsLoaded());
        for (int i = 0; i < 3; ++i)
        {
            WeakPtr<Game::QuestionLoader> question = stream.AcquireQuestion();
            // A question is acquired before its data is there, so its text may be read only once
            // it has loaded.
            EXPECT_TRUE(GuiFixture::FramesUntil([&question] { return question->IsLoaded(); }));
            drawn.push_back(question->GetQuestionText());
            // Given back before the next one is acquired, so one question is held at a time.
            stream.ReleaseQuestion(question);
        }
        EXPECT_TRUE(Unload());
        EXPECT_TRUE(stream.IsUnloaded());
        // The driver and the services' pointer go before the game, so neither is left referring to
        // a destroyed one.
        m_driver.reset();
        m_gameServices.runningMiniGame = nullptr;
        m_game.reset();
        return drawn;
    };
    OSSrand(7);
    const std::vector<std::string> first = draw();
    // The first draw used up random numbers, so the same seed has to be set again for the second
    // to match.
    OSSrand(7);
    EXPECT_EQ(first, draw());
    // Sorting removes the random order; what is left shows that three draws from three records
    // gave each question once.
    std::vector<std::string> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ((std::vector<std::string>{"Frage 0", "Frage 1", "Frage 2"}), sorted);
}

// A game that never binds its music can never finish loading: the load says which sound it
// waits for, once.
TEST_F(QuizGameTest, ALoadWaitingOnASoundNeverBoundNamesIt)
{
    Configure(DUEL_TWO_REMOTES);
    Create(QUIZ_TEST_ID);
    // Everything but the display stays unset, the music included, and that is what keeps the load
    // waiting.
    Quiz::Content content;
    content.display = &TestGame()->gui;
    TestGame()->SetContent(content);
    testing::internal::CaptureStdout();
    const bool loaded = Load(40);
    // Fetching the output also ends the capture, so it comes before the checks, whose messages
    // would otherwise be swallowed.
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(loaded);
    const size_t report = output.find("m_musTra");
    EXPECT_NE(std::string::npos, report) << output;
    // The second search starts one character behind the first hit, so it finds the name only if it
    // was reported twice.
    EXPECT_EQ(std::string::npos, output.find("m_musTra", report + 1)) << output;
    // Bound late, the music lets the load end.
    TestGame()->m_musTra.Init(&m_audio, Base::AudioManager::ST_MUSIC, QUIZ_TEST_MUSIC, Ogre::RGN_DEFAULT, 0);
    // The load that ran out of its 40 frames was not abandoned; it goes on from where it waited
    // and gets up to 60 more.
    EXPECT_TRUE(GuiFixture::FramesUntil([this] { return m_game->IsLoaded(); }, 60));
}
} // namespace
} // namespace GameQuizBench
