// The bench of the knowledge minigames (the common part is Game_Bench.h): a quiz game created
// by its identifier under one of the show's configurations, loaded on the sample disc's quiz set, and played frame by frame with
// scripted remotes and movie calls, while observers note the voice-over signals, the sounds
// that started, the cameras and the pointer sets. A seeded generator and scoped tunables make
// each run the same. Tests of the quiz base and of every knowledge game build on it.
#pragma once

#include "Game_Bench.h"

#include "Game_CharacterCandidate.h"
#include "Game_CharacterManager.h"
#include "Game_HiddenChoiceController.h"
#include "Game_Options.h"
#include "Game_PlayerManager.h"
#include "Game_QuestionDatabaseResourceManager.h"
#include "Game_QuizGame.h"
#include "Game_QuizGameGui.h"
#include "Game_QuizShowAnswerWidget.h"
#include "Game_WiiPointNClickController.h"

#include "QroTestFiles.h"
#include "QuestionDb.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace GameQuizBench
{
// Quiz games of the tests, registered with identifiers of their own (not minigames of the show).
// Within the identifiers' five-bit range: a value beyond it is undefined for the enumeration
// (the address build stops on it). 31 is the tests' plain minigame.
constexpr Game::Options::MiniGames QUIZ_TEST_ID = static_cast<Game::Options::MiniGames>(30);
constexpr Game::Options::MiniGames QUIZ_BUZZER_TEST_ID = static_cast<Game::Options::MiniGames>(29);
constexpr Game::Options::MiniGames QUIZ_HIDDEN_CHOICE_TEST_ID = static_cast<Game::Options::MiniGames>(28);
constexpr const char* QUIZ_TEST_MUSIC = "mus_jin_01.fsb";

// A quiz with nothing of its own: its counts, score type and parallel support are the test's.
class QuizTestGame : public Game::QuizGame
{
public:
    explicit QuizTestGame(WeakPtr<Game::MiniGameConfig> config, unsigned int maxScore = 5);
    ~QuizTestGame() override;

    static Game::MiniGame* Create(WeakPtr<Game::MiniGameConfig> config);

    bool SupportParallelPlaying() const override { return supportParallel; }
    // The players' controller files "QuizTest0<remote>.vcc".
    void UpdateControllerConfig() override { ConfigurePlayer("QuizTest", {}); }
    Game::MiniGameBaseGui* GetGui() override { return &gui; }
    Game::Options::MiniGames GetGameID() const override { return QUIZ_TEST_ID; }
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_FIRST; }
    ScoreType GetScoreType() const override { return scoreType; }
    void RegisterCustomAnimations(std::vector<unsigned long>& list) override;
    unsigned int GetNumRounds() const override { return numRounds; }
    unsigned int GetNumTurns() const override { return numTurns; }
    unsigned int GetNumTrys() const override { return numTrys; }

    // The try runs while `holdTry` is set; `tryRunUpdate` runs in each of its frames.
    bool IsTryOver() override { return !holdTry; }
    void OnTryRunUpdate() override
    {
        QuizGame::OnTryRunUpdate();
        if (tryRunUpdate)
            tryRunUpdate(*this);
    }

    void SetMaxScoreForTest(unsigned int maxScore) { m_maxScore = maxScore; }

    Game::QuizGameGui gui;
    ScoreType scoreType = ST_SCORE;
    bool supportParallel = true;
    unsigned int numRounds = 1;
    unsigned int numTurns = 1;
    unsigned int numTrys = 1;
    std::vector<unsigned long> customAnimations;
    bool holdTry = false;
    std::function<void(QuizTestGame&)> tryRunUpdate;

    static Descriptor ms_descriptor;
};

// A question per try that the players answer with a controller, the way the play patterns
// read it: with one remote per player (IsMultipleControls) every player still to answer reads
// the controls of their own remote; by turns the current player reads those of remote 1.
// Each answer is recorded and scores a point when it is the right one; computer players give
// the right one at once. A game that chooses
// with the pointer opens the four answers to the player who used the controller, and the
// movie's "AnswerSelected" gives the answer.
class QuizAnswerTestGame : public QuizTestGame
{
public:
    explicit QuizAnswerTestGame(WeakPtr<Game::MiniGameConfig> config) : QuizTestGame(config), widget(this) {}

    // (player, answer) in the order they came.
    std::vector<std::pair<unsigned int, unsigned int>> answers;
    // The answer that scores.
    unsigned int rightAnswer = 1;
    Game::QuizShowAnswerWidget widget;

    void OnTryRunEnter() override;
    void OnTryRunUpdate() override;
    bool IsTryOver() override;
    // The player choosing an answer with the pointer now, or NO_PLAYER.
    unsigned long GetChoosingPlayer() const { return m_choosing; }

protected:
    // The controller: reset when a question opens; the answer of controller slot i, 0 for none.
    virtual void ResetAnswers() = 0;
    virtual unsigned int ReadAnswer(unsigned int slot) = 0;
    virtual bool ChoosesWithPointer() const { return false; }

private:
    void Answer(unsigned int player, unsigned int answer);
    Sys::Bitfield<unsigned long> m_toAnswer = 0;
    unsigned long m_choosing = NO_PLAYER;
};

// An answer game that loads, unloads and updates its controller with itself.
template <typename Controller> class QuizControllerTestGame : public QuizAnswerTestGame
{
public:
    explicit QuizControllerTestGame(WeakPtr<Game::MiniGameConfig> config) : QuizAnswerTestGame(config) {}
    void Update(float seconds) override
    {
        controller.Update(seconds);
        QuizAnswerTestGame::Update(seconds);
    }

    Controller controller;

protected:
    void BeginLoadImpl() override
    {
        QuizAnswerTestGame::BeginLoadImpl();
        controller.BeginLoad();
    }
    bool IsLoadedImpl() override { return controller.IsLoaded() && QuizAnswerTestGame::IsLoadedImpl(); }
    void BeginUnloadImpl() override
    {
        controller.BeginUnload();
        QuizAnswerTestGame::BeginUnloadImpl();
    }
    bool IsUnloadedImpl() override { return controller.IsUnloaded() && QuizAnswerTestGame::IsUnloadedImpl(); }
};

// A buzz opens the four answers to the buzzing player, who chooses with the pointer; answer 2
// is right.
class QuizBuzzerTestGame : public QuizControllerTestGame<Game::WiiPointNClickController>
{
public:
    explicit QuizBuzzerTestGame(WeakPtr<Game::MiniGameConfig> config) : QuizControllerTestGame(config)
    {
        rightAnswer = 2;
    }
    static Game::MiniGame* Create(WeakPtr<Game::MiniGameConfig> config) { return new QuizBuzzerTestGame(config); }
    Game::Options::MiniGames GetGameID() const override { return QUIZ_BUZZER_TEST_ID; }

    static Descriptor ms_descriptor;

protected:
    void ResetAnswers() override { controller.ResetBuzzer(); }
    unsigned int ReadAnswer(unsigned int slot) override { return controller.HasPlayerBuzzed(slot) ? 1 : 0; }
    bool ChoosesWithPointer() const override { return true; }
};

// A secret choice, A (1) or B (2): the hidden-choice controller.
class QuizHiddenChoiceTestGame : public QuizControllerTestGame<Game::HiddenChoiceController>
{
public:
    explicit QuizHiddenChoiceTestGame(WeakPtr<Game::MiniGameConfig> config) : QuizControllerTestGame(config) {}
    static Game::MiniGame* Create(WeakPtr<Game::MiniGameConfig> config)
    {
        return new QuizHiddenChoiceTestGame(config);
    }
    Game::Options::MiniGames GetGameID() const override { return QUIZ_HIDDEN_CHOICE_TEST_ID; }

    static Descriptor ms_descriptor;

protected:
    void ResetAnswers() override { controller.Reset(); }
    unsigned int ReadAnswer(unsigned int slot) override { return controller.GetPlayerInput(slot); }
};

// A show a game is played in: the options and the host's configuration come from it as they
// would in the game.
struct BenchShow
{
    unsigned int players;
    Game::PlayerMode playerMode;
    Game::GameMode gameMode;
    std::vector<bool> cpu;  // per player: played by the computer
    unsigned int remotes;   // connected, 1 to n
    bool oneRemote;         // the pregame's choice of one shared remote
};

// The show's usual settings.
enum ShowSetup
{
    DUEL_AGAINST_COMPUTER, // one human on remote 1, player 2 the computer
    DUEL_TWO_REMOTES,      // two humans, a remote each
    DUEL_ONE_REMOTE,       // two humans, two remotes, sharing remote 1 by the pregame's choice
    PARTY_OWN_REMOTES,     // four humans, a remote each
    PARTY_ONE_REMOTE,      // four humans sharing the one remote there is
    ARENA                  // one human alone
};
const char* SetupName(ShowSetup setup);
BenchShow ShowOf(ShowSetup setup);

using GameBench::BenchServices;
using GameBench::ScopedTunable;

class QuizBench : public GameBench::BenchFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The show: its remotes are connected, its players and computer players set, the options
    // choose the control mode from the remotes and the host's configuration follows them.
    // `script`: further remote lines.
    void Configure(ShowSetup setup, const std::string& script = "");
    void Configure(const BenchShow& show, const std::string& script = "");
    // A game of the registry under the configuration; then the players' choice of one shared
    // remote (or not) takes effect through the options as the host applies it.
    void Create(Game::Options::MiniGames id);
    // Loads the created game; false when it is not loaded after `limit` frames.
    bool Load(int limit = 60);
    bool Unload(int limit = 60);

    // Loads a candidate character for each player of the configuration and seats it in the
    // scene (after Configure, before Create); the animation observer then follows them.
    void WithCharacters();
    Game::CharacterCandidate* Character(unsigned int player);

    // Files in the group "Quiz" from now on (a folder of their own each call): a database built
    // from records, and the pictures and recordings its questions name.
    void AddQuizFiles(const std::map<std::string, std::vector<unsigned char>>& files);
    void AddDatabase(const std::string& file, const std::vector<QuestionDb::Record>& records);

    // One frame of the game: the clock and the remotes move on, the host's game-run steps run,
    // the camera moves, the queue serves; the observers record what the frame raised.
    void Frame();
    // Frames until `condition` holds; false after `limit` frames.
    bool FramesUntil(const std::function<bool()>& condition, int limit = 600);
    // Remote lines ("<frame> remote <n> ...") counted from the current frame on.
    void Remote(int inFrames, unsigned int remote, const std::string& line);
    // A button pressed now on a remote and released `frames` later.
    void Press(unsigned int remote, const std::string& button, int frames = 2);
    // A remote's pointer from the next frame on, in the remote's screen coordinates (-1..1 each
    // way, as KPAD reports them), or off the screen.
    void Point(unsigned int remote, float x, float y);
    void PointOff(unsigned int remote) { Remote(1, remote, "pointer off"); }
    // A movie call raised on the game's display now.
    void RaiseMovieCall(const char* name, const std::vector<double>& args);

    Game::QuizGame& Game() { return *m_game; }
    QuizTestGame* TestGame() { return dynamic_cast<QuizTestGame*>(m_game.get()); }

    // The names of the game's sounds that started in each frame (frame, file).
    std::vector<std::pair<int, std::string>> sounds;
    // Voice-over signals raised (frame, signal).
    std::vector<std::pair<int, unsigned int>> signals;
    // The camera behaviour that became the camera's target or source (frame, behaviour).
    std::vector<std::pair<int, const Base::Camera::Behavior*>> cameras;
    // The animation slot each player's character changed to: (frame, player, slot).
    std::vector<std::tuple<int, unsigned int, unsigned int>> animations;

    Game::MiniGameConfig m_config;
    std::unique_ptr<Game::QuizGame> m_game;
    std::unique_ptr<GameMiniGameTest::FrameDriver> m_driver;
    int m_frame = 0;

private:
    // The services answer what the options decided (tests may change the answers after).
    void FollowOptions();
    void ObserveSounds();
    void ObserveCamera();
    void ObserveAnimations();

    std::vector<int> m_knownChannels;
    std::unique_ptr<Game::Options> m_options;
    Game::PlayerManager m_pointers; // the pointers the options configure
    bool m_oneRemote = false;
    const Base::Camera::Behavior* m_lastCamera = nullptr;
    std::unique_ptr<Game::CharacterManager> m_characters;
    std::unique_ptr<Game::QuestionDatabaseResourceManager> m_databases;
    std::vector<std::unique_ptr<QroTest::TempFolder>> m_quizFolders;
    unsigned int m_lastAnimation[4] = {0, 0, 0, 0};
    std::string m_script;
};
} // namespace GameQuizBench
