// The bench on which the skill games are played in tests (the common part is Game_Bench.h): a
// game created through its registry entry under a configuration (players, computer players,
// control mode, difficulty), loaded over the sample disc's content with its movie, sounds and
// controller files; per-remote input scripts; and observers of what the game does: its
// heads-up display calls, the sounds it plays, the voice-over signals it raises, the camera
// behaviours it starts. Frames run on the virtual clock with the threadless loading queue, the
// sequencer driven as the host drives it.
#pragma once

#include "Game_Bench.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace GameSkillGameBench
{
using GameBench::BenchServices;
using GameBench::ScopedTunable;

// The configuration a game is created under.
struct BenchSetup
{
    std::vector<bool> cpu{false, true}; // one entry per player: played by the computer
    Game::ControlMode control = Game::CM_SINGLE_CONTROL;
    Game::Difficulty difficulty = Game::D_NORMAL;
    unsigned int seed = 1; // of the console's 15-bit generator
};

class SkillGameBench : public GameBench::BenchFixture
{
protected:
    void TearDown() override;

    // Particle systems as the game program has them: emitters, renderer and timing controllers
    // (the test root makes none); for games whose content has particle templates.
    static void RequireParticles();
    // Registers the folder of the game's descriptor as its resource group.
    static void RequireGameGroup(Game::Options::MiniGames id);
    // Remote script lines (Platform/kpad/README.md) for the whole run; the remotes are connected.
    void Script(const std::string& lines);
    // Creates the game through its registry entry and loads it; false when the load does not end.
    bool Create(Game::Options::MiniGames id, const BenchSetup& setup);
    // One frame as the game loop runs it: the clock and the remotes, the players' controllers,
    // the game's frame, the camera, the end of the frame; then the observers read what happened.
    void Frame();
    // Frames until the game's sequencer has finished; false after `limit` frames.
    bool RunToEnd(int limit);
    // Unloads and deletes the game.
    void Destroy();

    // The movie calls of the game's display whose path is `path` ("_root.addDice").
    std::vector<GameGuiTest::Call> HudCalls(const std::string& path) const;

    Game::MiniGameConfig m_config{};
    std::unique_ptr<Game::MiniGame> m_game;
    std::unique_ptr<GameMiniGameTest::FrameDriver> m_driver;

    // What the game did, in order.
    std::vector<GameGuiTest::Call> m_hud;
    std::vector<std::string> m_sounds;                         // file names of the sounds started
    std::map<unsigned int, int> m_signals;                     // voice-over signal: frames raised
    std::vector<const Base::Camera::Behavior*> m_cameraStarts; // each new blend target
    int m_frames = 0;

    // Records the sounds started since the last call (Frame calls it).
    void ObserveSounds();

private:
    std::set<int> m_seenChannels;
    const Base::Camera::Behavior* m_lastTarget = nullptr;
    bool m_remotesStarted = false;
};

// A human's repeating pattern on remote `remote` from frame `from` for `frames` frames, in cycles
// of `cycle` frames: button 1 (B) held while the remote swings sideways, then let go (a throw
// when the cup is being shaken), then button 2 (A) pressed (a bank when a choice is due).
std::string RepeatingThrower(int remote, int from, int frames, int cycle = 360);
// Script lines of several remotes merged into frame order (the script wants its frames rising).
std::string MergeScripts(const std::vector<std::string>& scripts);
} // namespace GameSkillGameBench
