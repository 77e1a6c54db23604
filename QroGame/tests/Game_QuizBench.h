// The bench of the knowledge minigames: a quiz game created by its identifier under one of the
// show's configurations, loaded on the sample disc's quiz set, and played frame by frame with
// scripted remotes and movie calls, while observers note the voice-over signals, the sounds
// that started, the cameras and the pointer sets. A seeded generator and scoped tunables make
// each run the same. Tests of the quiz base and of every knowledge game build on it.
#pragma once

#include "Game_GuiTestSupport.h"
#include "Game_TestMiniGame.h"

#include "Game_QuizGame.h"
#include "Game_QuizGameGui.h"

#include "Base_AudioManager.h"
#include "Base_AudioResourceManager.h"
#include "Base_Camera.h"
#include "Base_MaxSceneFileManager.h"

#include "Sys_ExternalVariable.h"
#include "Sys_PublishSubscribe.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameQuizBench
{
// Quiz games of the tests, registered with identifiers of their own (not minigames of the show).
// Within the identifiers' five-bit range (a value beyond it is undefined for the enumeration).
constexpr Game::Options::MiniGames QUIZ_TEST_ID = static_cast<Game::Options::MiniGames>(30);
constexpr const char* QUIZ_TEST_MUSIC = "mus_jin_01.fsb";

// A quiz with nothing of its own: its counts, score type and parallel support are the test's.
class QuizTestGame : public Game::QuizGame
{
public:
    explicit QuizTestGame(WeakPtr<Game::MiniGameConfig> config, unsigned int maxScore = 5);
    ~QuizTestGame() override;

    static Game::MiniGame* Create(WeakPtr<Game::MiniGameConfig> config);

    bool SupportParallelPlaying() const override { return supportParallel; }
    void UpdateControllerConfig() override {}
    Game::MiniGameBaseGui* GetGui() override { return &gui; }
    Game::Options::MiniGames GetGameID() const override { return QUIZ_TEST_ID; }
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_FIRST; }
    ScoreType GetScoreType() const override { return scoreType; }
    void RegisterCustomAnimations(std::vector<unsigned long>& list) override;
    unsigned int GetNumRounds() const override { return numRounds; }
    unsigned int GetNumTurns() const override { return numTurns; }
    unsigned int GetNumTrys() const override { return numTrys; }

    void SetMaxScoreForTest(unsigned int maxScore) { m_maxScore = maxScore; }
    unsigned long GetWinnerEntry(unsigned int rank) const { return m_winners[rank]; }

    Game::QuizGameGui gui;
    ScoreType scoreType = ST_SCORE;
    bool supportParallel = true;
    unsigned int numRounds = 1;
    unsigned int numTurns = 1;
    unsigned int numTrys = 1;
    std::vector<unsigned long> customAnimations;

    static Descriptor ms_descriptor;

protected:
    // The display and the music load with the game.
    void BeginLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    bool IsUnloadedImpl() override;
};

// The show's settings a game can be played under.
enum ShowSetup
{
    DUEL_AGAINST_COMPUTER, // one human on remote 1, player 2 the computer
    DUEL_TWO_REMOTES,      // two humans, a remote each
    DUEL_ONE_REMOTE,       // two humans sharing remote 1 (the pregame's one-remote choice)
    PARTY_OWN_REMOTES,     // four humans, a remote each
    PARTY_ONE_REMOTE,      // four humans sharing remote 1
    ARENA                  // one human alone
};
const char* SetupName(ShowSetup setup);

// A tunable set for the lifetime of the object (before the game is built, where a game reads it
// in its constructor) and restored afterwards.
template <typename T> class ScopedTunable
{
public:
    ScopedTunable(const char* name, const T& value)
        : m_variable(dynamic_cast<Sys::TypedExternalVariable<T>*>(Sys::ExternalVariableBase::GetByName(name)))
    {
        EXPECT_NE(nullptr, m_variable) << "no tunable " << name << " of that type";
        if (!m_variable)
            return;
        m_old = m_variable->GetValue();
        *m_variable = value;
    }
    ~ScopedTunable()
    {
        if (m_variable)
            *m_variable = m_old;
    }
    ScopedTunable(const ScopedTunable&) = delete;
    ScopedTunable& operator=(const ScopedTunable&) = delete;

private:
    Sys::TypedExternalVariable<T>* m_variable;
    T m_old{};
};

class QuizBench : public GameGuiTest::GuiFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The configuration, the options and the computer players of a setup; the remotes it uses
    // are connected (remote 1 only where the players share it). `script`: further remote lines.
    void Configure(ShowSetup setup, const std::string& script = "");
    // A game of the registry under the configuration.
    void Create(Game::Options::MiniGames id);
    // Loads the created game; false when it is not loaded after `limit` frames.
    bool Load(int limit = 60);
    bool Unload(int limit = 60);

    // One frame of the game: the clock and the remotes move on, the host's game-run steps run,
    // the camera moves, the queue serves; the observers record what the frame raised.
    void Frame();
    // Frames until `condition` holds; false after `limit` frames.
    bool FramesUntil(const std::function<bool()>& condition, int limit = 600);
    // Remote lines ("<frame> remote <n> ...") counted from the current frame on.
    void Remote(int inFrames, unsigned int remote, const std::string& line);
    // A button pressed now on a remote and released `frames` later.
    void Press(unsigned int remote, const std::string& button, int frames = 2);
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

    GameMiniGameTest::TestServices m_gameServices;
    Game::MiniGameConfig m_config;
    std::unique_ptr<Game::QuizGame> m_game;
    std::unique_ptr<GameMiniGameTest::FrameDriver> m_driver;
    std::unique_ptr<Base::Camera> m_camera;
    int m_frame = 0;

private:
    class SceneSubscriber : public Sys::Subscriber
    {
    public:
        u32 Process(void* data) override;
    };

    void ObserveSounds();
    void ObserveCamera();

    Base::AudioManager m_audio;
    std::unique_ptr<Base::AudioResourceManager> m_audioResources;
    std::vector<unsigned char> m_audioBlock = std::vector<unsigned char>(2 * 1024 * 1024);
    std::unique_ptr<Base::MaxSceneFileManager> m_scenes;
    SceneSubscriber m_sceneSubscriber;
    std::vector<int> m_knownChannels;
    const Base::Camera::Behavior* m_lastCamera = nullptr;
    std::string m_script;
};
} // namespace GameQuizBench
