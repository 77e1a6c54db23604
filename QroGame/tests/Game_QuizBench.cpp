/*
 * Runs quiz games in tests under a chosen show configuration and records what they do in each
 * frame. A test configures the show, may load characters, creates a game by its identifier, loads
 * it and then steps it; this order matters because creation uses the options and configuration
 * made before it. Input travels as script text through the KPAD control, while the services carry
 * the control mode the options decided. The small answer games read that input through their
 * controllers, record who answered what and end the try once nobody is left to answer. After each
 * played frame the observers compare the sounds, camera and animations with the previous frame and
 * note the differences.
 */
#include "Game_QuizBench.h"

#include "Game_CharacterTestSupport.h"
#include "Game_Options.h"

#include "Base_SoundResource.h"

#include "OgreWiiTestRoot.h"

#include "audio/audio_control.h"
#include "kpad/kpad_control.h"
#include "movie/movie_control.h"
#include "os/os_control.h"

#include "OgreResourceGroupManager.h"
#include "OgreSceneManager.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace GameQuizBench
{
// Create in the bench finds this game through Descriptor::GetByID, so the identifier here must
// stay distinct from those of the other registered games.
Game::MiniGame::Descriptor QuizTestGame::ms_descriptor(QUIZ_TEST_ID, &QuizTestGame::Create, nullptr, "Quiz");

// gui is the first member declared, so it receives a game whose later members, such as scoreType
// and numRounds, are not initialized yet.
QuizTestGame::QuizTestGame(WeakPtr<Game::MiniGameConfig> config, unsigned int maxScore)
    : QuizGame(config, maxScore), gui(this)
{
    gui.SetConfig(config);
    gui.Init(GameMiniGameTest::TEST_MINIGAME_MOVIE, "Scaleform");
    Content content;
    content.display = &gui;
    content.music = QUIZ_TEST_MUSIC;
    SetContent(content);
}

// Unloading happens here because gui is still alive; by the time the QuizGame destructor runs, the
// member is gone while the content still points at it. In a derived game the overrides no longer
// apply at this point and its own members are already destroyed, so such a game should be unloaded
// before it is deleted, as TearDown does.
QuizTestGame::~QuizTestGame()
{
    if (!IsUnloaded())
        Unload();
    if (!gui.IsUnloaded())
        gui.Unload();
}

Game::MiniGame* QuizTestGame::Create(WeakPtr<Game::MiniGameConfig> config)
{
    // The caller owns the new game; the maximum score is the constructor's default of 5.
    return new QuizTestGame(config);
}

void QuizTestGame::RegisterCustomAnimations(std::vector<unsigned long>& list)
{
    // Appended at the end, so entries already in the list stay.
    list.insert(list.end(), customAnimations.begin(), customAnimations.end());
}

// Opens the question: m_toAnswer holds one bit per player who still has to answer, and the try
// lasts until the mask is empty.
void QuizAnswerTestGame::OnTryRunEnter()
{
    QuizTestGame::OnTryRunEnter();
    ResetAnswers();
    // By turns only the current player's bit is set: for player 2 the mask is 1 << 2 = 4, and that
    // single answer ends the try.
    m_toAnswer = IsMultipleControls() ? GetAllPlaying() : Sys::Bitfield<unsigned long>(1ul << GetCurrentPlayer());
    m_choosing = NO_PLAYER;
}

// Works in one of two states. While a player chooses with the pointer, only the widget is served
// and no controller is read; otherwise the waiting players are polled in index order.
void QuizAnswerTestGame::OnTryRunUpdate()
{
    QuizTestGame::OnTryRunUpdate();
    if (m_choosing != NO_PLAYER)
    {
        widget.Update(Game::MiniGameServices::Get().GetUpdateTime());
        const unsigned int player = static_cast<unsigned int>(m_choosing);
        if (!widget.HasPlayerAnswered(player))
            return;
        Answer(player, widget.GetPlayerAnswer(player));
        widget.SetVisible(0);
        // The answer has been read by now, so the widget can close. The remaining players are
        // polled from the next frame on.
        widget.Quit();
        m_choosing = NO_PLAYER;
        return;
    }
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (!m_toAnswer.GetBit(i))
            continue;
        // A computer player knows the answer at once.
        if (GetPlayer(i)->IsCpuPlayer())
        {
            Answer(i, rightAnswer);
            continue;
        }
        // Controller identifiers count from 1 and slots from 0, so a player with controller 3
        // reads slot 2. By turns everybody reads slot 0.
        const unsigned int slot =
            IsMultipleControls() ? static_cast<unsigned int>(GetPlayer(i)->GetControllerId() - 1) : 0u;
        // In a pointer game a value other than 0 only means that the player buzzed; the answer
        // itself comes later from the widget.
        const unsigned int answer = ReadAnswer(slot);
        if (!answer)
            continue;
        if (!ChoosesWithPointer())
        {
            Answer(i, answer);
            continue;
        }
        static const char* const texts[] = {"one", "two", "three", "four"};
        GetPlayer(i)->ActionBuzz();
        widget.Init(Sys::Bitfield<unsigned long>(1ul << i), texts);
        widget.SetVisible(1);
        // The player's bit in m_toAnswer stays set until Answer runs, which keeps the try open
        // during the choice. Returning here lets one player choose at a time: if players 1 and 3
        // buzz in the same frame, player 1 gets the widget.
        m_choosing = i;
        return;
    }
}

// Takes a player's single answer. Right or wrong, it clears the player's bit, so there is no
// second attempt in the same try.
void QuizAnswerTestGame::Answer(unsigned int player, unsigned int answer)
{
    answers.emplace_back(player, answer);
    m_toAnswer.ClearBit(player);
    // In a pointer game the buzz was already played when the widget opened, so it is not repeated
    // with the answer.
    if (!ChoosesWithPointer())
        GetPlayer(player)->ActionBuzz();
    if (answer == rightAnswer)
        GetPlayer(player)->AddScore(1);
}

// Replaces the holdTry rule of QuizTestGame, which therefore has no effect here; tryRunUpdate
// still runs through the base update.
bool QuizAnswerTestGame::IsTryOver()
{
    return m_toAnswer == 0;
}

Game::MiniGame::Descriptor QuizBuzzerTestGame::ms_descriptor(QUIZ_BUZZER_TEST_ID, &QuizBuzzerTestGame::Create,
                                                             nullptr, "Quiz");

Game::MiniGame::Descriptor QuizHiddenChoiceTestGame::ms_descriptor(QUIZ_HIDDEN_CHOICE_TEST_ID,
                                                                   &QuizHiddenChoiceTestGame::Create, nullptr, "Quiz");

const char* SetupName(ShowSetup setup)
{
    // There is no default label, so a compiler that checks enumeration switches can report a setup
    // without a name.
    switch (setup)
    {
    case DUEL_AGAINST_COMPUTER:
        return "duel against the computer";
    case DUEL_TWO_REMOTES:
        return "duel on two remotes";
    case DUEL_ONE_REMOTE:
        return "duel on one remote";
    case PARTY_OWN_REMOTES:
        return "party on own remotes";
    case PARTY_ONE_REMOTE:
        return "party on one remote";
    case ARENA:
        return "arena";
    }
    return "?";
}

namespace
{
// The studio's two desks, which a quiz shows by its player count: in the game the studio's scene
// holds them and the quiz set loads beside it.
const char* const QUIZ_BENCH_DESKS[] = {"Spielerpult_2", "Spielerpult_4"};
} // namespace

// The base fixture comes first because the steps below use the scene; TearDown ends with the base
// for the same reason.
void QuizBench::SetUp()
{
    BenchFixture::SetUp();
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    // Empty objects take the desks' place. Node and object share the desk's name, and TearDown
    // destroys both by it, since Ogre refuses a second one of the same name in the next test.
    for (const char* desk : QUIZ_BENCH_DESKS)
        scene->getRootSceneNode()->createChildSceneNode(desk)->attachObject(scene->createManualObject(desk));
    GameTest::AddFolderGroup("Quiz", GameTest::Disc::Root() + "/Data/Quiz");
    // Created only when no manager exists yet. m_databases then stays empty if another owner has
    // one, and TearDown leaves that one alone.
    if (!Game::QuestionDatabaseResourceManager::GetSingletonPtr())
        m_databases.reset(new Game::QuestionDatabaseResourceManager());
    // The test games read their remotes through the quiz controllers; their controller files
    // are names only.
    m_gameServices.loadControllers = false;
    OSSrand(24);
}

// Takes things down from user to used: the game unloads while its services and characters still
// exist, the driver goes before the game it refers to, and service pointers are cleared before
// their objects are deleted.
void QuizBench::TearDown()
{
    if (m_game && !m_game->IsUnloaded())
    {
        // An expectation rather than an assertion: a failed unload is reported, but the clean-up
        // below still runs.
        EXPECT_TRUE(Unload());
    }
    m_driver.reset();
    m_gameServices.runningMiniGame = nullptr;
    m_game.reset();
    if (m_characters)
    {
        // The players point at characters that came from the manager, so they let go before it
        // quits.
        for (Game::Player& player : m_gameServices.players)
            player.SetCharacter(nullptr);
        m_gameServices.characterManager = nullptr;
        m_characters->Quit();
        m_characters.reset();
    }
    m_gameServices.options = nullptr;
    m_options.reset();
    m_databases.reset();
    // The locations are removed by path, which needs the folder objects, so the list is cleared
    // afterwards.
    for (const auto& folder : m_quizFolders)
        Ogre::ResourceGroupManager::getSingleton().removeResourceLocation(folder->Path(), "Quiz");
    m_quizFolders.clear();
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    for (const char* desk : QUIZ_BENCH_DESKS)
    {
        scene->destroyManualObject(desk);
        scene->destroySceneNode(desk);
    }
    BenchFixture::TearDown();
}

// The fields are players, player mode, game mode, computer players, remotes and the shared-remote
// choice. DUEL_ONE_REMOTE connects two remotes and sets the choice, while PARTY_ONE_REMOTE
// connects one and leaves it unset.
BenchShow ShowOf(ShowSetup setup)
{
    switch (setup)
    {
    case DUEL_AGAINST_COMPUTER:
        return {2, Game::PM_SINGLEPLAYER, Game::GM_DUELL, {false, true}, 1, false};
    case DUEL_TWO_REMOTES:
        return {2, Game::PM_MULTIPLAYER, Game::GM_DUELL, {}, 2, false};
    case DUEL_ONE_REMOTE:
        return {2, Game::PM_MULTIPLAYER, Game::GM_DUELL, {}, 2, true};
    case PARTY_OWN_REMOTES:
        return {4, Game::PM_MULTIPLAYER, Game::GM_PARTY, {}, 4, false};
    case PARTY_ONE_REMOTE:
        return {4, Game::PM_MULTIPLAYER, Game::GM_PARTY, {}, 1, false};
    case ARENA:
        break;
    }
    return {1, Game::PM_SINGLEPLAYER, Game::GM_ARENA, {}, 1, false};
}

void QuizBench::Configure(ShowSetup setup, const std::string& script)
{
    Configure(ShowOf(setup), script);
}

// Must run before WithCharacters and Create, which use the configuration and options made here. It
// starts a new script, so lines added earlier through Remote are dropped.
void QuizBench::Configure(const BenchShow& show, const std::string& script)
{
    // All four players are set, which clears flags left from an earlier call. Players beyond the
    // end of the cpu list count as human: {false, true} makes only the second one a computer
    // player.
    for (unsigned long i = 0; i < 4; ++i)
        m_gameServices.players[i].SetCpuPlayer(i < show.cpu.size() && show.cpu[i]);
    m_script.clear();
    // For two remotes this gives "0 remote 1 connect" and "0 remote 2 connect". They stand before
    // the test's own lines because the script is kept in frame order.
    for (unsigned int remote = 1; remote <= show.remotes; ++remote)
        m_script += "0 remote " + std::to_string(remote) + " connect\n";
    m_script += script;
    std::string error;
    ASSERT_TRUE(KPADControlLoadScriptText(m_script, "quiz bench", &error)) << error;
    // The hardware is updated after the script is loaded and before the options look at it, as
    // they derive the control mode from its remotes.
    m_hardware.Init();
    m_hardware.Update();
    m_core->SetHardwareController(&m_hardware);
    ASSERT_EQ(1, m_core->Init("Input"));

    // The player configuration: the options choose the control mode from the remotes.
    m_gameServices.options = nullptr;
    m_options.reset(new Game::Options());
    m_options->SetNumPlayer(show.players);
    m_options->SetPlayerMode(show.playerMode);
    m_options->SetGameMode(show.gameMode);
    // The shared remote is left off here even when the show asks for it; m_oneRemote keeps the
    // choice until Create applies it.
    m_options->SetUseOnlyOneController(0);
    m_options->UpdateControllerMode(m_hardware, m_pointers, nullptr);
    m_gameServices.options = m_options.get();
    m_oneRemote = show.oneRemote;
    // The host's configuration, taken from the options when the show begins.
    m_config = GameMiniGameTest::MakeConfig(show.players, show.playerMode, m_options->GetControlMode(), show.gameMode);
    FollowOptions();
}

// Copies the options' decisions into the services. Later changes to the options do not get there
// by themselves, so this runs again after each UpdateControllerMode.
void QuizBench::FollowOptions()
{
    m_gameServices.controlMode = m_options->GetControlMode();
    m_gameServices.onlyOneController = m_options->GetUseOnlyOneController();
    m_services.singleControl = m_options->GetControlMode() == Game::CM_SINGLE_CONTROL;
}

void QuizBench::WithCharacters()
{
    m_characters.reset(new Game::CharacterManager());
    m_characters->Init(OgreWiiTest::SceneManager(), &m_audio, GameTest::Disc::Root() + "/");
    m_gameServices.characterManager = m_characters.get();
    for (unsigned int i = 0; i < m_config.numPlayers && i < 4; ++i)
        m_characters->LoadCharacter(Game::CharacterManager::CHARACTER_MALE_CANDIDATE1 + i);
    // Loading is spread over frames: a zero time step updates the characters without advancing
    // their time, and EndFrame lets pending work proceed. After 100 frames the assertion below
    // fails instead of the test hanging.
    for (int frame = 0; frame < 100 && !m_characters->AllCandidateUpdatesComplete(); ++frame)
    {
        m_characters->Update(0.0f);
        EndFrame();
    }
    ASSERT_TRUE(m_characters->AllCandidateUpdatesComplete());
    for (unsigned int i = 0; i < m_config.numPlayers && i < 4; ++i)
    {
        auto* character = dynamic_cast<Game::CharacterCandidate*>(
            m_characters->GetCharacter(Game::CharacterManager::CHARACTER_MALE_CANDIDATE1 + i));
        ASSERT_NE(nullptr, character);
        character->CreateAndAttachToScene(OgreWiiTest::SceneManager()->getRootSceneNode());
        m_gameServices.players[i].SetCharacter(character);
    }
}

// Null for an index of 4 or more, and for a player without a character.
Game::CharacterCandidate* QuizBench::Character(unsigned int player)
{
    return player < 4 ? m_gameServices.players[player].GetCharacter() : nullptr;
}

void QuizBench::AddQuizFiles(const std::map<std::string, std::vector<unsigned char>>& files)
{
    // A folder is indexed when it is added: its files are written first.
    m_quizFolders.emplace_back(new QroTest::TempFolder("quiz-bench"));
    const QroTest::TempFolder& folder = *m_quizFolders.back();
    for (const auto& file : files)
        ASSERT_TRUE(QroTest::WriteFile(folder / file.first, file.second)) << file.first;
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(folder.Path(), "FileSystem", "Quiz");
}

void QuizBench::AddDatabase(const std::string& file, const std::vector<QuestionDb::Record>& records)
{
    const std::vector<uint8_t> image = QuestionDb::Build(records);
    AddQuizFiles({{file, std::vector<unsigned char>(image.begin(), image.end())}});
}

void QuizBench::Create(Game::Options::MiniGames id)
{
    Game::MiniGame::Descriptor* descriptor = Game::MiniGame::Descriptor::GetByID(id);
    ASSERT_NE(nullptr, descriptor) << id;
    Game::MiniGame* game = descriptor->Create(&m_config);
    m_game.reset(dynamic_cast<Game::QuizGame*>(game));
    ASSERT_NE(nullptr, m_game) << "not a quiz: " << id;
    m_driver.reset(new GameMiniGameTest::FrameDriver(m_gameServices, *m_game));
    m_gameServices.runningMiniGame = m_game.get();
    // The pregame's remote choice, taken as the host takes it: the options choose the mode and
    // the game is played under it.
    m_options->SetNumPlayer(m_config.numPlayers);
    // This time the mode is chosen with the game known, so it can differ from the one Configure
    // found; the services are then refreshed to match.
    m_options->SetUseOnlyOneController(m_oneRemote ? 1 : 0);
    m_options->UpdateControllerMode(m_hardware, m_pointers, m_game.get());
    FollowOptions();
}

// Needs a created game. The display and camera are started only after loading succeeded, so a
// false result leaves both untouched.
bool QuizBench::Load(int limit)
{
    m_game->BeginLoad();
    for (int i = 0; i < limit && !m_game->IsLoaded(); ++i)
    {
        if (m_characters)
            m_characters->Update(0.0f);
        EndFrame();
        NextFrame();
    }
    if (!m_game->IsLoaded())
        return false;
    // The host shows the display and the game camera from the start.
    if (Game::MiniGameBaseGui* gui = m_game->GetGui())
        gui->SetVisible(1);
    if (m_game->GetGameCamera())
        m_camera->Start(*m_game->GetGameCamera(), 0.0f);
    return true;
}

bool QuizBench::Unload(int limit)
{
    m_game->BeginUnload();
    for (int i = 0; i < limit && !m_game->IsUnloaded(); ++i)
    {
        if (m_characters)
            m_characters->Update(0.0f);
        EndFrame();
    }
    return m_game->IsUnloaded();
}

// The input moves on before the game runs, and the observers look after EndFrame. The counter
// rises last, so everything noted in one pass carries the same number; frames spent in Load are
// not counted.
void QuizBench::Frame()
{
    NextFrame(m_gameServices.updateTime);
    m_driver->Frame();
    // The display's movie advances after the game, as every screen's does each frame.
    if (Game::MiniGameBaseGui* gui = m_game->GetGui())
        gui->Update(m_gameServices.updateTime);
    for (unsigned int signal : m_gameServices.signals)
        signals.emplace_back(m_frame, signal);
    if (m_characters)
        m_characters->Update(m_gameServices.updateTime);
    EndFrame();
    ObserveSounds();
    ObserveCamera();
    ObserveAnimations();
    ++m_frame;
}

// The condition is tested before each frame, so none is played if it already holds. It is tested
// once more at the end, which counts a success in the last frame but also means it should have no
// side effects.
bool QuizBench::FramesUntil(const std::function<bool()>& condition, int limit)
{
    for (int i = 0; i < limit && !condition(); ++i)
        Frame();
    return condition();
}

// Turns the relative frame into an absolute one and inserts the line in order. At frame 7 with
// inFrames 3 the line gets frame 10; among lines at 0, 10 and 20 it lands after the existing 10,
// so lines for the same frame keep the order of their calls.
void QuizBench::Remote(int inFrames, unsigned int remote, const std::string& line)
{
    // Lines are kept in frame order; the whole script is loaded again.
    const s64 at = KPADControlGetFrame() + inFrames;
    std::istringstream lines(m_script);
    std::string text;
    std::string entry;
    bool placed = false;
    const std::string added = std::to_string(at) + " remote " + std::to_string(remote) + " " + line + "\n";
    while (std::getline(lines, entry))
    {
        if (!placed && std::strtoll(entry.c_str(), nullptr, 10) > at)
        {
            text += added;
            placed = true;
        }
        // Each line gets its line break back, even a last one that had none, so an appended line
        // cannot run into it.
        text += entry + "\n";
    }
    if (!placed)
        text += added;
    m_script = text;
    std::string error;
    ASSERT_TRUE(KPADControlLoadScriptText(m_script, "quiz bench", &error)) << error;
}

// With the default of 2 frames, a press at frame 7 begins at frame 8 and ends at frame 10.
void QuizBench::Press(unsigned int remote, const std::string& button, int frames)
{
    Remote(1, remote, "buttons " + button);
    Remote(1 + frames, remote, "buttons none");
}

void QuizBench::Point(unsigned int remote, float x, float y)
{
    Remote(1, remote, "pointer " + std::to_string(x) + " " + std::to_string(y));
}

void QuizBench::RaiseMovieCall(const char* name, const std::vector<double>& args)
{
    std::vector<MovieValue> values(args.begin(), args.end());
    // The game's display plays the tests' movie; the call reaches it in its next advance.
    MovieControlRaiseCall(GameMiniGameTest::TEST_MINIGAME_MOVIE, name, values);
}

// A channel counts as a new start when its handle was absent at the previous look. With handles 1
// and 2 known and 2 and 3 playing now, only 3 is looked up. A sound missing from the table goes
// unnoted, as does one that starts and ends between two looks.
void QuizBench::ObserveSounds()
{
    struct Named
    {
        Base::Sound Game::QuizGame::*sound;
        const char* name;
    };
    static const Named named[] = {
        {&Game::QuizGame::m_sfxQuestion00, "sfx_question_00"},
        {&Game::QuizGame::m_sfxBuzzer00, "sfx_buzzer_00"},
        {&Game::QuizGame::m_sfxWronganswer00, "sfx_wronganswer_00"},
        {&Game::QuizGame::m_sfxRightanswer00, "sfx_rightanswer_00"},
        {&Game::QuizGame::m_sfxWronganswer01, "sfx_wronganswer_01"},
        {&Game::QuizGame::m_sfxRightanswer01, "sfx_rightanswer_01"},
        {&Game::QuizGame::m_sfxQuizresolve00, "sfx_quizresolve_00"},
        {&Game::QuizGame::m_sfxQuizpoint00, "sfx_quizpoint_00"},
        {&Game::QuizGame::m_sfxQuizpoint01, "sfx_quizpoint_01"},
        {&Game::QuizGame::m_sfxQuizpoint02, "sfx_quizpoint_02"},
        {&Game::QuizGame::m_sfxQuizpoint03, "sfx_quizpoint_03"},
        {&Game::QuizGame::m_sfxCountdown00, "sfx_countdown_00"},
        {&Game::QuizGame::m_sfxCountdown01, "sfx_countdown_01"},
        {&Game::QuizGame::m_musTra, "music"},
    };
    std::vector<int> now;
    for (const AudioControlChannel& channel : AudioControlGetChannels())
    {
        now.push_back(channel.handle);
        if (std::find(m_knownChannels.begin(), m_knownChannels.end(), channel.handle) != m_knownChannels.end())
            continue;
        // The search does not stop at the first match: two members sharing a sample are both
        // noted.
        for (const Named& n : named)
        {
            Base::Sound& sound = (*m_game).*(n.sound);
            if (!sound.IsLoaded())
                continue;
            WeakPtr<Base::SoundResource> resource = sound.GetResource();
            if (!resource.IsNull() && resource->GetSample() == channel.sample)
                sounds.emplace_back(m_frame, n.name);
        }
    }
    // Replaced rather than extended, so a handle that disappears and later returns counts as a new
    // start.
    m_knownChannels = now;
}

void QuizBench::ObserveCamera()
{
    // The target takes precedence, so a camera change is noted as soon as the new behaviour is the
    // target, not when it becomes the source. If there is neither, the change is noted with a null
    // pointer.
    const Base::Camera::Behavior* current = m_camera->GetTarget();
    if (!current)
        current = m_camera->GetSource();
    if (current != m_lastCamera)
        cameras.emplace_back(m_frame, current);
    m_lastCamera = current;
}
} // namespace GameQuizBench

namespace GameQuizBench
{
// A missing character counts as slot 0. A character going through slots 0, 5, 5, 0 yields two
// notes, 5 and 0; staying in a slot, or starting the same one again, adds nothing.
void QuizBench::ObserveAnimations()
{
    for (unsigned int i = 0; i < 4; ++i)
    {
        Game::CharacterCandidate* character = Character(i);
        const unsigned int slot = character ? character->GetCurrentAnimation() : 0;
        if (character && slot != m_lastAnimation[i])
            animations.emplace_back(m_frame, i, slot);
        m_lastAnimation[i] = slot;
    }
}
} // namespace GameQuizBench
