// The knowledge games on the quiz bench (Game_QuizBench.h, on the one bench of Game_Bench.h): a
// game of the show created through its registry entry with its own folder, loaded over the
// sample disc, its movie's calls read back and raised, and the one table every knowledge game
// joins (Game_KnowledgeGamesTest.cpp).
#pragma once

#include "Game_QuizBench.h"

#include "Game_QuestionLoader.h"
#include "Game_QuizGameQuestionAndAnswer.h"

#include "movie/movie_control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GameKnowledgeBench
{
class KnowledgeBench : public GameQuizBench::QuizBench
{
public:
    // Creates and loads the game under a setup; false when it does not load.
    bool Start(Game::Options::MiniGames id, GameQuizBench::ShowSetup setup, const std::string& script = "");
    // A button pressed now on a remote and released two frames later.
    using QuizBench::Press;
    // The game's movie file name.
    std::string Movie();
    // A call of the game's movie, raised now (it reaches the game in the display's next advance).
    void Raise(const char* method, const std::vector<MovieValue>& args);
    // The game's calls to its movie since the last ClearCalls, with the path given.
    std::vector<MovieInvokeRecord> Calls(const std::string& path);
    void ClearCalls() { MovieControlClearRecords(); }
    // The frames of `seconds` of game time.
    void Seconds(float seconds);
    // The pattern's gameplay state and whether the current player's question phase runs.
    uint32_t GameplayState();
    bool QuestionOpenFor(unsigned int player);

    // From now on to the test's end the group "Quiz" holds the sample quiz set with `file`
    // replaced by a database of `records` (before Start).
    void ReplaceDatabase(const std::string& file, const std::vector<QuestionDb::Record>& records);

    // Plays the game (each human turn answered once by `answer`) until a round asks a question
    // with a recording (`question` gives the round's question), then on until a second after
    // the round's second turn opened; returns how often the recording started in that round,
    // or -1 when no such round came.
    int RecordingStartsInARound(const std::function<WeakPtr<Game::QuestionLoader>()>& question,
                                const std::function<void()>& answer);

    Game::QuizGame& Quiz() { return *m_game; }
    GameBench::BenchServices& Services() { return m_gameServices; }

protected:
    void TearDown() override;

private:
    std::unique_ptr<QroTest::TempFolder> m_quizSet;
};
} // namespace GameKnowledgeBench
