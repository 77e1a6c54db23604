/*
 * Drives the character animation manager against a fake minigame and a fake environment, then
 * checks the voice-over signal table and the debug check of a selection file. The reaction tests
 * set plain fields on the fakes, call one update method of the manager and read back its requests,
 * its timer and the list of sounds played. Requests and playing sounds outlast a call, so cases
 * sharing a manager reset it first, and the audience cases each build a new one. The debug-only
 * tests write or load a selection file, run the check on it and compare the assertions and log
 * text it leaves.
 */
#include "Game_CharacterTestSupport.h"

#include "Game_AudioCommentsManager.h"
#include "Game_CharacterAnimationManager.h"

#include "OgreResourceGroupManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using Manager = Game::CharacterAnimationManager;

// A running minigame whose answers the test sets.
class FakeMiniGame : public Game::MiniGameQueries
{
public:
    int HandleCharacterAnimations() const override { return handleAnimations; }
    int HandleAudienceOnTurnQuit() const override { return audienceOnTurnQuit; }
    int UseCameraMoveAtTurnQuit() const override { return cameraMove; }
    int PlayersAreSitting() override { return sitting; }
    // The number of winners has to be asked before a winner is read: with an empty list
    // GetRoundWinner() answers 0, which is also the first player's slot, and GetRoundWinner(rank)
    // throws for every rank.
    unsigned long GetNumRoundWinner() const override { return winners.size(); }
    unsigned long GetRoundWinner() const override { return winners.empty() ? 0 : winners[0]; }
    unsigned long GetRoundWinner(unsigned long rank) const override { return winners.at(rank); }
    unsigned long GetNumPlayers() const override { return players; }
    unsigned long GetFlowState() const override { return flowState; }
    unsigned long GetRemainingTurns() const override { return remainingTurns; }
    unsigned long GetRemainingTrys() const override { return remainingTrys; }

    int handleAnimations = 1;
    int audienceOnTurnQuit = 1;
    int cameraMove = 1;
    int sitting = 0;
    // Player slots in order of rank, not sorted by slot: {3, 1} puts slot 3 at rank 0. The list
    // may be empty or name every player.
    std::vector<unsigned long> winners;
    unsigned long players = 4;
    // Starts in a result state with animations wanted, so a test that only sets the winners
    // already gets requests. Tests of the other states must change this first.
    unsigned long flowState = FLOW_ROUND_QUIT;
    unsigned long remainingTurns = 3;
    unsigned long remainingTrys = 2;
};

// Sounds that play for as long as the test says, characters it hands out, and the frame time.
class FakeEnvironment : public Manager::Environment
{
public:
    Game::Character* GetPlayerCharacter(unsigned long slot) override
    {
        // Slots past the end have no character. The list is empty by default, so tests that only
        // look at requests run without any character to animate.
        return slot < characters.size() ? characters[slot] : nullptr;
    }
    u32 PlaySound(Manager::AudienceSound sound) override
    {
        // The length of the list after the push is the handle, so handles count from 1 in playing
        // order: the second sound played gets handle 2.
        played.push_back(sound);
        playing[sound] = true;
        return static_cast<u32>(played.size());
    }
    int IsSoundPlaying(Manager::AudienceSound sound, u32 handle) override
    {
        // Playing is tracked per sound, not per handle, and nothing here ends a sound by itself.
        // It plays on until the test clears its flag, whatever its length and however many frames
        // have run.
        return handle != Manager::NO_HANDLE && playing[sound];
    }
    float GetSoundLength(Manager::AudienceSound sound) override { return lengths[sound]; }
    float GetFrameTime() override { return frameTime; }

    std::vector<Game::Character*> characters;
    std::vector<Manager::AudienceSound> played;
    std::map<Manager::AudienceSound, bool> playing;
    // Lengths differ so that a timer value shows which sound set it: 1.2 comes from the medium
    // applause and 2.2 from the heavy one, each with 0.2 s added.
    std::map<Manager::AudienceSound, float> lengths = {
        {Manager::SOUND_APPLAUSE_MEDIUM, 1.0f}, {Manager::SOUND_APPLAUSE_HEAVY, 2.0f}, {Manager::SOUND_MURMUR, 0.5f}};
    // A quarter of a second is exact in binary, so several frames can be taken off a timer with
    // hardly any rounding error.
    float frameTime = 0.25f;
};

// Connects a new manager to both fakes before each test. The manager is given their addresses, so
// a field changed in the middle of a test counts from the next call on.
class ReactionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_manager.SetEnvironment(&m_environment);
        m_manager.SetRunningMiniGame(&m_miniGame);
    }
    Manager m_manager;
    FakeEnvironment m_environment;
    FakeMiniGame m_miniGame;
};

TEST_F(ReactionsTest, RoundWinnersBecomeWonAndLostRequests)
{
    const int none = -1;
    struct Case
    {
        unsigned long players;
        std::vector<unsigned long> winners;
        int sitting;
        int expected[4]; // the requested animation per slot; `none`: no request
    };
    // The pose picks the pair of animations: a sitting minigame uses the round animations, a
    // standing one the game animations.
    const int sitWon = Game::CharacterCandidate::ANIMATION_SIT_WON_ROUND;
    const int sitLost = Game::CharacterCandidate::ANIMATION_SIT_LOST_ROUND;
    const int standWon = Game::CharacterCandidate::ANIMATION_STAND_WON_GAME;
    const int standLost = Game::CharacterCandidate::ANIMATION_STAND_LOST_GAME;
    // Two winners mean different things depending on the number of players: among 4 they are the
    // exception and win, among 3 they leave slot 1 as the only loser. With 2 players a single
    // winner is also all but one, and there the winner's rule goes first: slot 1 wins and slot 0
    // gets no request.
    const Case cases[] = {
        {4, {3, 1}, 0, {none, standWon, none, standWon}}, // some winners: exactly they win
        {4, {3, 1}, 1, {none, sitWon, none, sitWon}},
        {3, {2, 0}, 0, {none, standLost, none, none}},    // all but one: the one left loses
        {3, {2, 0}, 1, {none, sitLost, none, none}},
        {2, {1}, 1, {none, sitWon, none, none}},          // one winner wins, nobody loses
        {3, {}, 0, {none, none, none, none}},             // no winner: nothing
        {2, {0, 1}, 0, {none, none, none, none}},         // everybody: nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.players << " players, " << c.winners.size() << " winners, sitting "
                                        << c.sitting);
        // Requests stay until a reset, so without this the winners of one case would still be
        // there in the next.
        m_manager.Reset();
        m_miniGame.players = c.players;
        m_miniGame.winners = c.winners;
        m_miniGame.sitting = c.sitting;
        m_manager.Update();
        // All four slots are checked even with 2 or 3 players, which also shows that no request
        // lands on a slot without a player.
        for (unsigned long slot = 0; slot < 4; ++slot)
        {
            EXPECT_EQ(c.expected[slot] != none, m_manager.HasRequest(slot) != 0) << slot;
            if (c.expected[slot] != none)
            {
                EXPECT_EQ(c.expected[slot], static_cast<int>(m_manager.GetRequest(slot))) << slot;
            }
        }
    }
}

TEST_F(ReactionsTest, RequestsComeOnlyFromResultStatesOfMinigamesThatWantThem)
{
    // The cases without a request come first: once one is made it stays, and a later check for
    // none would fail for the wrong reason.
    m_miniGame.winners = {2};
    m_miniGame.flowState = 4;
    m_manager.Update();
    EXPECT_FALSE(m_manager.HasRequest(2));
    m_miniGame.flowState = Game::MiniGameQueries::FLOW_TURN_QUIT;
    // The state alone is not enough. This is a result state, but the minigame declines the
    // animations, so the same winner still gets nothing.
    m_miniGame.handleAnimations = 0;
    m_manager.Update();
    EXPECT_FALSE(m_manager.HasRequest(2));
    m_miniGame.handleAnimations = 1;
    m_manager.Update();
    EXPECT_TRUE(m_manager.HasRequest(2));
    // A winner's request also asks for the won sound; the manager keeps that as a flag of its own
    // beside the requests per slot.
    EXPECT_TRUE(m_manager.IsWonSoundRequested());
    m_manager.Reset();
    EXPECT_FALSE(m_manager.HasRequest(2));

    m_manager.SetRunningMiniGame(nullptr);
    m_manager.SetCharacterWonAnimation(1);
    EXPECT_FALSE(m_manager.HasRequest(1)); // no minigame, no request
}

// The audience reacts when the minigame asks for it at every turn end, or at the end of the
// last try of the last turn.
TEST_F(ReactionsTest, TheAudienceReactsWhenDue)
{
    struct Case
    {
        int onTurnQuit;
        unsigned long turns, trys;
        std::vector<unsigned long> winners; // with 3 players
        Manager::AudienceBehavior behavior;
        std::vector<Manager::AudienceSound> played;
    };
    // A reaction is due if the first field is 1, or if exactly 1 turn and 0 tries remain. So {0,
    // 1, 0} reacts, while {0, 2, 0} and {0, 1, 1} stay silent. When it is due, one winner of three
    // brings applause and two bring a murmur. With no winner the requested behaviour decides, and
    // a requested applause also replaces the murmur that two winners would bring.
    const Case cases[] = {
        {1, 3, 2, {1}, Manager::AUDIENCE_NONE, {Manager::SOUND_APPLAUSE_MEDIUM}},
        {0, 1, 0, {1}, Manager::AUDIENCE_NONE, {Manager::SOUND_APPLAUSE_MEDIUM}},
        {0, 2, 0, {1}, Manager::AUDIENCE_NONE, {}},
        {0, 1, 1, {1}, Manager::AUDIENCE_NONE, {}},
        {0, 1, 0, {0, 2}, Manager::AUDIENCE_NONE, {Manager::SOUND_MURMUR}},
        {0, 1, 0, {}, Manager::AUDIENCE_NONE, {}},
        {0, 1, 0, {}, Manager::AUDIENCE_MURMUR, {Manager::SOUND_MURMUR}},
        {0, 2, 0, {}, Manager::AUDIENCE_MURMUR, {}},
        {1, 2, 0, {}, Manager::AUDIENCE_APPLAUSE, {Manager::SOUND_APPLAUSE_MEDIUM}},
        {1, 2, 0, {0, 2}, Manager::AUDIENCE_APPLAUSE, {Manager::SOUND_APPLAUSE_MEDIUM}}, // applause wins
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "on turn quit " << c.onTurnQuit << ", turns " << c.turns << ", tries "
                                        << c.trys << ", winners " << c.winners.size() << ", behaviour "
                                        << c.behavior);
        // A new manager and environment for each case: a sound still playing from the case before
        // would keep the same sound from starting again, and the list of played sounds would carry
        // over.
        Manager manager;
        FakeEnvironment environment;
        manager.SetEnvironment(&environment);
        manager.SetRunningMiniGame(&m_miniGame);
        m_miniGame.players = 3;
        m_miniGame.audienceOnTurnQuit = c.onTurnQuit;
        m_miniGame.remainingTurns = c.turns;
        m_miniGame.remainingTrys = c.trys;
        m_miniGame.winners = c.winners;
        manager.SetAudienceBehavior(c.behavior);
        manager.UpdateAudience();
        EXPECT_EQ(c.played, environment.played);
        // A requested behaviour is good for one call. It is dropped even where no reaction was
        // due, as in the murmur case with 2 turns left, so it can't surface at a later turn end.
        EXPECT_EQ(Manager::AUDIENCE_NONE, manager.GetAudienceBehavior());
    }
}

TEST_F(ReactionsTest, ApplauseIsNotRestartedWhilePlayingButHeavyApplauseGoesOverIt)
{
    EXPECT_FLOAT_EQ(0.0f, m_manager.GetTimer());
    EXPECT_EQ(Manager::NO_HANDLE, m_manager.GetHeavyApplauseHandle());
    m_manager.PlayApplause();
    EXPECT_TRUE(m_manager.ApplauseIsPlaying());
    // The timer runs for the sound's length of 1.0 s plus 0.2 s.
    EXPECT_FLOAT_EQ(1.2f, m_manager.GetTimer());
    m_manager.PlayApplause();
    m_manager.PlayHeavyApplause(0);
    // One sound in all: neither the second applause nor the heavy one called with 0 starts while
    // the first is playing. Only the argument 1 lets the heavy applause go over it.
    EXPECT_EQ(1u, m_environment.played.size());
    m_manager.PlayHeavyApplause(1);
    ASSERT_EQ(2u, m_environment.played.size());
    EXPECT_EQ(Manager::SOUND_APPLAUSE_HEAVY, m_environment.played[1]);
    EXPECT_EQ(2u, m_manager.GetHeavyApplauseHandle());
    // The heavy applause sets the timer anew to 2.0 + 0.2 s; the 1.2 s of the medium one is not
    // added.
    EXPECT_FLOAT_EQ(2.2f, m_manager.GetTimer());
    m_manager.PlayHeavyApplause(1); // still playing: not again
    EXPECT_EQ(2u, m_environment.played.size());

    // The murmur starts although applause is playing, but its own second call is held back, so the
    // count rises by one.
    m_manager.PlayMurmur();
    m_manager.PlayMurmur();
    EXPECT_EQ(3u, m_environment.played.size());
}

TEST_F(ReactionsTest, TheTimerEndsTheApplauseOnceItsSoundsHaveStopped)
{
    m_manager.Run(); // nothing under way
    EXPECT_FALSE(m_manager.ApplauseIsPlaying());
    m_manager.PlayApplause(); // 1.0 s + 0.2 s
    // Four frames of 0.25 s take the timer from 1.2 to 0.2, still above 0, so nothing is decided
    // yet.
    for (int frame = 0; frame < 4; ++frame)
        m_manager.Run();
    EXPECT_NEAR(0.2f, m_manager.GetTimer(), 1e-5f);
    // 0.2 - 0.25 drops below 0 with the sound still on. The timer is set back to 1.2, not raised
    // by that amount, as the shortfall of 0.05 does not show in the result.
    m_manager.Run(); // expired while the medium applause still plays: one more length
    EXPECT_NEAR(1.2f, m_manager.GetTimer(), 1e-5f);
    EXPECT_TRUE(m_manager.ApplauseIsPlaying());

    m_environment.playing[Manager::SOUND_APPLAUSE_MEDIUM] = false;
    // The medium sound has stopped, but the manager still counts its applause as under way until
    // the timer runs out, so the heavy one is called with 1 here as well.
    m_manager.PlayHeavyApplause(1);
    EXPECT_NEAR(2.2f, m_manager.GetTimer(), 1e-5f);
    // One long frame takes 2.2 past 0 in a single step. With the heavy sound still on, the timer
    // becomes 0.1 * 2.0 = 0.2, a much shorter wait than the medium applause gets.
    m_environment.frameTime = 2.5f;
    m_manager.Run(); // the heavy applause plays on: a tenth of its length
    EXPECT_NEAR(0.2f, m_manager.GetTimer(), 1e-5f);
    m_environment.playing[Manager::SOUND_APPLAUSE_HEAVY] = false;
    // Exactly the time left, to test the boundary: a timer at 0 has to count as expired just like
    // one below it.
    m_environment.frameTime = 0.2f;
    m_manager.Run(); // lands on 0 exactly: over all the same
    EXPECT_FALSE(m_manager.ApplauseIsPlaying());
    EXPECT_FLOAT_EQ(0.0f, m_manager.GetTimer());
    m_manager.PlayApplause(); // a new applause may start
    EXPECT_TRUE(m_manager.ApplauseIsPlaying());
}

// The queue a requested animation leaves on the player's character.
TEST_F(ReactionsTest, RequestsAreAppliedToThePlayersCharacters)
{
    Sys::DebugControl::ScopedAssertionRecorder recorder; // the slots are not loaded here
    Game::Character first("First", "first.mesh");
    Game::Character second("Second", "second.mesh");
    first.InitAnimationList(46);
    second.InitAnimationList(46);
    // The environment only borrows these pointers; the characters belong to the test body.
    m_environment.characters = {&first, &second};
    m_miniGame.players = 2;
    m_miniGame.winners = {1};

    struct Case
    {
        int sitting;
        int cameraMove;
        std::vector<std::uint32_t> queue;
    };
    // With the camera move the won animation is framed by the same animation on both sides, index
    // 0 standing and 3 sitting. Without it the leading entry drops out and the won animation
    // starts the queue.
    const Case cases[] = {
        {0, 1, {0, Game::CharacterCandidate::ANIMATION_STAND_WON_GAME, 0}},
        {1, 1, {3, Game::CharacterCandidate::ANIMATION_SIT_WON_ROUND, 3}},
        {1, 0, {Game::CharacterCandidate::ANIMATION_SIT_WON_ROUND, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "sitting " << c.sitting << ", camera move " << c.cameraMove);
        m_manager.Reset();
        m_miniGame.sitting = c.sitting;
        m_miniGame.cameraMove = c.cameraMove;
        m_manager.UpdatePlayerAnimations();
        // One winner of two leaves the other player without a request, so his queue has to stay
        // empty.
        EXPECT_EQ(0u, first.GetNumSequences());
        // The character is the same in all cases, so the sizes 3, 3 and 2 also show that a new
        // request replaces the old queue instead of adding to it.
        ASSERT_EQ(c.queue.size(), second.GetNumSequences());
        for (std::uint32_t i = 0; i < c.queue.size(); ++i)
        {
            const Game::Character::AnimationSequence& entry = second.GetSequence(i);
            EXPECT_EQ(c.queue[i], entry.m_animationIndex) << i;
            EXPECT_EQ(Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, entry.m_blendMode) << i;
            EXPECT_FLOAT_EQ(0.3f, entry.m_blendTime) << i;
            // Only the last entry loops. A loop further up would keep the entries behind it from
            // being reached, and without one at the end the character would have nothing to go on
            // with.
            EXPECT_EQ(i + 1 == c.queue.size() ? 1 : 0, entry.m_loop) << i;
        }
        // Unlike the request checked next, the flag for the won sound is not left standing after
        // this call.
        EXPECT_FALSE(m_manager.IsWonSoundRequested());
        EXPECT_TRUE(m_manager.HasRequest(1)); // kept until the next reset
    }
}

TEST(AudioCommentsTest, SignalTable)
{
    EXPECT_EQ(171, Game::AudioCommentsManager::NUM_SIGNAL_NAMES);
    EXPECT_STREQ("S_GAME_IS_TML", Game::AudioCommentsManager::ms_signalNames[0]);
    EXPECT_STREQ("S_NUM_PLAYERS_2", Game::AudioCommentsManager::ms_signalNames[Game::AudioCommentsManager::S_NUM_PLAYERS_2]);
    // Signals are stored in the selection file as bit numbers, so these values are part of the
    // file format. An enumerator inserted in the middle would shift every later signal away from
    // its bit and its name.
    EXPECT_EQ(32, Game::AudioCommentsManager::S_NUM_PLAYERS_2);
    EXPECT_EQ(105, Game::AudioCommentsManager::S_SHOW_IS_WON);
    EXPECT_STREQ("S_WLW_20_SEC_NO_OK", Game::AudioCommentsManager::ms_signalNames[170]);
    std::set<std::string> names;
    for (const auto& name : Game::AudioCommentsManager::ms_signalNames)
        names.insert(name);
    // As many distinct names as entries: no name is listed twice.
    EXPECT_EQ(171u, names.size());
    // The two names differ only in their last number, so the exemption has to look at the whole
    // name and not just its beginning.
    EXPECT_TRUE(Game::AudioCommentsManager::IsExemptFromSignalCheck("com_all_200_09.fsb"));
    EXPECT_FALSE(Game::AudioCommentsManager::IsExemptFromSignalCheck("com_all_200_10.fsb"));
}

#ifdef QRO_DEBUG
// A selection-file entry: signals, then the names.
void AppendEntry(std::vector<unsigned char>& file, const std::vector<unsigned>& signals,
                 const std::vector<std::string>& names)
{
    // Signal n is bit n % 8 of byte n / 8: signal 35 sets bit 3 of byte 4 and 47 sets bit 7 of
    // byte 5. Byte 48 holds the number of names, so signals must stay below 384.
    unsigned char header[52] = {};
    for (unsigned n : signals)
        header[n / 8] |= static_cast<unsigned char>(1u << (n % 8));
    header[48] = static_cast<unsigned char>(names.size());
    header[49] = 100;
    file.insert(file.end(), header, header + 52);
    for (const std::string& name : names)
    {
        // Each name takes a field of 16 bytes padded with zeros, so it must not be longer than
        // that. An entry with two names is 52 + 2 * 16 = 84 bytes.
        unsigned char field[16] = {};
        std::memcpy(field, name.data(), name.size());
        file.insert(file.end(), field, field + 16);
    }
}

TEST(AudioCommentsTest, DebugCheckPassesOnTheSampleDisc)
{
    OgreWiiTest::Root();
    GameTest::AddFolderGroup("CommentsDisc", GameTest::Disc::Root() + "/Data/Common");
    GameTest::AddFolderGroup("CommentsModerator", GameTest::Disc::Root() + "/Data/ModeratorAudio");
    {
        // The block ends the manager's life before the resource groups it was initialised with are
        // destroyed below.
        Game::AudioCommentsManager comments;
        comments.Init("VoiceOver.asm", "CommentsDisc", nullptr, Base::AudioManager::ST_SPEECH,
                      "CommentsModerator", Game::AudioCommentsManager::ms_signalNames,
                      Game::AudioCommentsManager::NUM_SIGNAL_NAMES);
        // Set up after Init, so the count covers the check alone.
        Sys::DebugControl::ScopedAssertionRecorder recorder;
        EXPECT_TRUE(comments.RunDebugChecks());
        EXPECT_EQ(0u, recorder.Count());
    }
    // The common folder's materials belong to the group that declared them first: later tests
    // declare them in groups of their own.
    for (const char* group : {"CommentsDisc", "CommentsModerator"})
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(group);
}

TEST(AudioCommentsTest, DebugCheckReportsMissingSoundsAndSingleSignals)
{
    OgreWiiTest::Root();
    const std::string folder = OgreWiiTest::MakeTempFolder("comments_check");
    std::vector<unsigned char> file;
    // Two signals are enough for an entry, so the only complaint here is the sound without a bank.
    // The names carry no extension; the check looks for them with .fsb added.
    AppendEntry(file, {35, 47}, {"present_00", "absent_00"});
    // Both names share one entry with a single signal, but com_all_045_02 is exempt, so only
    // single_00 may be reported.
    AppendEntry(file, {36}, {"single_00", "com_all_045_02"});
    // An entry without signals or names brings no report: the complaint about too few signals is
    // made per sound, and there is none here.
    AppendEntry(file, {}, {});
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the folder is registered and read.
    std::ofstream(folder + "/check.asm", std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                                 static_cast<std::streamsize>(file.size()));
    for (const char* bank : {"present_00.fsb", "single_00.fsb", "com_all_045_02.fsb"})
        std::ofstream(folder + "/" + bank) << "bank";
    GameTest::AddFolderGroup("CommentsCheck", folder);

    Game::AudioCommentsManager comments;
    comments.Init("check.asm", "CommentsCheck", nullptr, Base::AudioManager::ST_SPEECH, "CommentsCheck",
                  Game::AudioCommentsManager::ms_signalNames, Game::AudioCommentsManager::NUM_SIGNAL_NAMES);
    Sys::DebugControl::ScopedOutputCapture output;
    Sys::DebugControl::ScopedAssertionRecorder recorder;
    EXPECT_FALSE(comments.RunDebugChecks());
    // One assertion for each kind of problem, however many sounds it concerns; the sounds
    // themselves are named only in the log.
    ASSERT_EQ(2u, recorder.Count());
    EXPECT_EQ("AUDIO STATE MACHINE: MISSING AUDIO FILES! SEE LOG!", recorder.Reports()[0].message);
    EXPECT_EQ("AUDIO STATE MACHINE: SOME SIGNALS ARE MISSING! SEE LOG!", recorder.Reports()[1].message);
    // The captured pieces are joined first, so a message is found even if it was printed in
    // several parts.
    std::string log;
    for (const std::string& text : output.Texts())
        log += text;
    EXPECT_NE(std::string::npos, log.find("AUDIO STATE MACHINE: MISSING AUDIO FILE absent_00.fsb!"));
    EXPECT_NE(std::string::npos,
              log.find("AUDIO STATE MACHINE: AUDIO FILE single_00.fsb HAS LESS THAN TWO SIGNALS SET - PLEASE CHECK!"));
    EXPECT_EQ(std::string::npos, log.find("present_00.fsb"));
    EXPECT_EQ(std::string::npos, log.find("com_all_045_02.fsb")); // exempt
}
#endif
} // namespace
