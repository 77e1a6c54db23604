// The show's rules of the minigame host: the show winner after each duel or party game, the
// standings and their comments, and the save after each game.
#include "Game_MiniGameState.h"

#include "Game_AudioCommentsManager.h"
#include "Game_CharacterCandidate.h"
#include "Game_Core.h"
#include "Game_MiniGame.h"
#include "Game_PlayerManager.h"
#include "Game_SaveGame.h"

namespace Game
{
namespace
{
// Victories per player over the first `positions` games, and the first player (index order)
// with the most of them; `single` tells whether nobody else has as many.
void PartyLeader(const Options& options, u32 numPlayers, u32 positions, u32* leader, bool* single)
{
    // Holds one slot for each player a show can have. The loops below stop at numPlayers and at
    // this size, so a larger numPlayers cannot run past the array.
    u32 victories[MiniGameState::MAX_PLAYERS] = {0, 0, 0, 0};
    for (u32 g = 0; g < positions && g < Options::NUM_ORDER_SLOTS; ++g)
    {
        const u32 winner = options.GetMiniGameResult(g);
        // A result outside the configured players, such as NO_PLAYER, counts for nobody.
        if (winner < numPlayers && winner < MiniGameState::MAX_PLAYERS)
            ++victories[winner];
    }
    u32 best = 0;
    for (u32 i = 1; i < numPlayers && i < MiniGameState::MAX_PLAYERS; ++i)
    {
        // Only a strictly greater count moves the lead, so the lowest index wins a draw: victories
        // of 1, 2, 2 give leader 1, and the count below finds two players level, so single is
        // false.
        if (victories[i] > victories[best])
            best = i;
    }
    u32 count = 0;
    for (u32 i = 0; i < numPlayers && i < MiniGameState::MAX_PLAYERS; ++i)
    {
        if (victories[i] == victories[best])
            ++count;
    }
    *leader = best;
    *single = count == 1;
}

// The last entry: the highest score and, among equal highest scores, the last inserted.
unsigned long TopPlayer(const MiniGameState::Ranking& ranking)
{
    // A multimap keeps equal keys in insertion order, so with players 0 and 1 both on 3 points
    // this returns 1.
    return ranking.empty() ? MiniGameState::NO_PLAYER : ranking.rbegin()->second;
}
} // namespace

int MiniGameState::ShowWinnerAfter(const Options& options, GameMode mode, u32 numPlayers, u32 position,
                                   bool showFinale)
{
    // With the finale switch on, player 1 is declared the winner whatever the results say.
    if (showFinale)
        return 1;
    const u32 players = numPlayers < MAX_PLAYERS ? numPlayers : MAX_PLAYERS;
    if (mode == GM_DUELL)
    {
        float points[MAX_PLAYERS] = {0.0f, 0.0f, 0.0f, 0.0f};
        // The position is an index and includes the game just played. Game g is worth g + 1
        // points: winners 0, 1, 0 at position 2 give player 0 four points and player 1 two.
        for (u32 g = 0; g <= position && g < Options::NUM_ORDER_SLOTS; ++g)
        {
            const u32 winner = options.GetMiniGameResult(g);
            if (winner < players)
                points[winner] += static_cast<float>(g + 1);
        }
        for (u32 i = 0; i < players; ++i)
        {
            // Points are whole numbers, so this asks for more than the tie value: with a tie value
            // of 10, a player needs 11. Lower indices are tested first.
            if (points[i] >= static_cast<float>(ms_pointsTie.GetValue()) + 1.0f)
                return static_cast<int>(i) + 1;
        }
        return -1;
    }
    u32 victories[MAX_PLAYERS] = {0, 0, 0, 0};
    for (u32 g = 0; g <= position && g < Options::NUM_ORDER_SLOTS; ++g)
    {
        const u32 winner = options.GetMiniGameResult(g);
        if (winner >= players)
            continue;
        // The test runs only when a player has just won, so the first to reach the target in
        // playing order takes the show. With a target of 3 and winners 1, 0, 1, 1 the fourth game
        // returns 2, which is player 1.
        if (++victories[winner] >= options.GetNumVictoryPoints())
            return static_cast<int>(winner) + 1;
    }
    return -1;
}

void MiniGameState::ShowRankingAfter(const Options& options, GameMode mode, u32 numPlayers, u32 positions,
                                     Ranking* ranking)
{
    // Cleared before the mode is tested, so arena mode hands back an empty ranking and not the
    // entries of an earlier call.
    ranking->clear();
    if (mode == GM_ARENA)
        return;
    const u32 players = numPlayers < MAX_PLAYERS ? numPlayers : MAX_PLAYERS;
    float points[MAX_PLAYERS] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Here positions is a count, so the loop stops before it; ShowWinnerAfter takes an index and
    // includes it. After two games this needs 2 and ShowWinnerAfter needs 1.
    for (u32 g = 0; g < positions && g < Options::NUM_ORDER_SLOTS; ++g)
    {
        const u32 winner = options.GetMiniGameResult(g);
        if (winner < players)
            points[winner] += static_cast<float>(g + 1);
    }
    // Inserting in index order gives equal scores their player order. Players without a point are
    // entered too: points of 3, 0, 3 list players 1, 0, 2.
    for (u32 i = 0; i < players; ++i)
        ranking->insert(Ranking::value_type(points[i], i));
}

std::vector<unsigned int> MiniGameState::StandingsSignals(const Options& options, const StandingsFacts& facts,
                                                          const Ranking& showRanking)
{
    std::vector<unsigned int> signals;
    signals.push_back(AudioCommentsManager::S_STATE_SHOW_RESULT);
    const u32 players = facts.numPlayers < MAX_PLAYERS ? facts.numPlayers : MAX_PLAYERS;
    bool singleLeader = false;
    if (facts.mode == GM_PARTY)
    {
        u32 leader = 0;
        PartyLeader(options, players, facts.currentMinigame, &leader, &singleLeader);
        // The signal is a base plus the candidate's number, so the signals of the candidates must
        // stay consecutive and in the order of those numbers.
        signals.push_back(singleLeader ? unsigned(AudioCommentsManager::S_SHOW_SCORE_BEST_MORVEK) +
                                             facts.candidateNumbers[leader]
                                       : unsigned(AudioCommentsManager::S_SHOW_SCORE_TIE));
    }
    else
    {
        if (showRanking.empty())
            return signals;
        const float top = showRanking.rbegin()->first;
        u32 count = 0;
        unsigned long leader = NO_PLAYER;
        for (const Ranking::value_type& entry : showRanking)
        {
            // Comparing floats exactly works here because the scores are sums of small whole
            // numbers.
            if (entry.first == top)
            {
                ++count;
                leader = entry.second;
            }
        }
        singleLeader = count == 1;
        signals.push_back(singleLeader && leader < MAX_PLAYERS
                              ? unsigned(AudioCommentsManager::S_SHOW_SCORE_BEST_MORVEK) +
                                    facts.candidateNumbers[leader]
                              : unsigned(AudioCommentsManager::S_SHOW_SCORE_TIE));
    }
    if (facts.gameExists)
    {
        if (facts.numRoundWinner == 1 && facts.gameWinner < MAX_PLAYERS)
            signals.push_back(AudioCommentsManager::S_GAME_RANK_FIRST_MORVEK +
                              facts.candidateNumbers[facts.gameWinner]);
        else
            signals.push_back(AudioCommentsManager::S_GAME_RANK_TIE_MULTIPLE);
    }
    // A change of leader needs a standing before the last game to compare with. After the first
    // game there is none, so a single leader counts as the change.
    if (facts.currentMinigame > 1)
    {
        bool changed;
        if (facts.mode == GM_PARTY)
        {
            // The party's leader is the one with the most victories, as in the show's rule.
            u32 before = 0, after = 0;
            bool singleBefore = false, singleAfter = false;
            PartyLeader(options, players, facts.currentMinigame - 1, &before, &singleBefore);
            PartyLeader(options, players, facts.currentMinigame, &after, &singleAfter);
            changed = before != after;
        }
        else
        {
            Ranking previous;
            ShowRankingAfter(options, facts.mode, players, facts.currentMinigame - 1, &previous);
            changed = TopPlayer(previous) != TopPlayer(showRanking);
        }
        if (changed)
            signals.push_back(AudioCommentsManager::S_SHOW_SCORE_BEST_CHANGED);
    }
    else if (singleLeader)
        signals.push_back(AudioCommentsManager::S_SHOW_SCORE_BEST_CHANGED);
    if (facts.showWinner > 0)
        signals.push_back(AudioCommentsManager::S_SHOW_IS_WON);
    return signals;
}

int MiniGameState::CheckEndGameGetWinner(GameMode mode)
{
    // The current position is passed as the index of the game just played, so this has to run
    // before the position advances.
    return ShowWinnerAfter(Core::GetSingleton().GetOptions(), mode, m_miniGameConfig.numPlayers,
                           m_currentMinigame, ms_showFinale);
}

void MiniGameState::GetShowRankingAfter(Ranking* ranking, u32 positions)
{
    ShowRankingAfter(Core::GetSingleton().GetOptions(), m_miniGameConfig.gameMode,
                     m_miniGameConfig.numPlayers, positions, ranking);
}

void MiniGameState::UpdateShowRanking()
{
    // Here the same field is passed as a count of games played, so this has to run after the
    // position has advanced.
    GetShowRankingAfter(&m_showRanking, m_currentMinigame);
}

void MiniGameState::UpdateAudioSignals()
{
    Core& core = Core::GetSingleton();
    StandingsFacts facts{};
    facts.mode = m_miniGameConfig.gameMode;
    facts.numPlayers = m_miniGameConfig.numPlayers;
    facts.currentMinigame = m_currentMinigame;
    facts.showWinner = m_showWinner;
    for (u32 i = 0; i < MAX_PLAYERS; ++i)
    {
        const CharacterCandidate* character = core.GetPlayermanager().GetPlayer(i)->GetCharacter();
        // The loop covers each player slot, configured or not; a slot without a character gets
        // number 0.
        facts.candidateNumbers[i] = character ? character->GetNumber() : 0;
    }
    facts.gameExists = m_miniGame != nullptr;
    if (m_miniGame)
    {
        facts.numRoundWinner = m_miniGame->GetNumRoundWinner();
        facts.gameWinner = m_miniGame->GetGameWinner();
    }
    // Reads the stored ranking, so UpdateShowRanking has to run first or the comments describe the
    // previous standings.
    for (unsigned int signal : StandingsSignals(core.GetOptions(), facts, m_showRanking))
        core.GetAudioCommentsManager().SetSignal(signal);
}

void MiniGameState::SaveState()
{
    Core& core = Core::GetSingleton();
    Options& options = core.GetOptions();
    options.SetCurrentMiniGame(m_currentMinigame);
    options.SaveCurrentGame(m_miniGameConfig.gameMode, &core.GetPlayermanager());
    // A decided show is no longer offered as a saved one. The bit is cleared after SaveCurrentGame
    // and before BeginSave, and only for the mode just played, so a saved show of the other mode
    // keeps its bit.
    if (m_showWinner > 0)
    {
        Options::SaveData& data = options.GetSaveData();
        if (m_miniGameConfig.gameMode == GM_DUELL)
            data.flags &= ~Options::SaveData::FLAG_DUELL_SAVED;
        else if (m_miniGameConfig.gameMode == GM_PARTY)
            data.flags &= ~Options::SaveData::FLAG_PARTY_SAVED;
    }
    core.GetSaveGame().BeginSave();
}
} // namespace Game
