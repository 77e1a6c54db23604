// The console core in this process, initialised on the sample disc as the program does it and
// driven frame by frame: the game loop's order, the forced pause, the time-step scale, the
// tuning-file wiring and the road from the boot screens to the studio. One core exists for the
// whole program (the console never destroys it), so the tests share it in their file order.
#include "Game_QuestionDatabaseResourceManager.h"
#include "Game_QuestionStream.h"
#include "Game_HOMEMenuResource.h"
#include "Game_ShowFinal.h"
#include "Game_StudioState.h"
#include "Game_AudioCommentsManager.h"
#include "Game_CharacterCandidate.h"
#include "Game_MiniGameState.h"
#include "Game_TestMiniGame.h"
#include "Game_Teaser.h"
#include "Game_WhatsThatDisplayPixelate.h"
#include "Game_WiiCore.h"

#include "Base_GFx_Core.h"
#include "Base_RenderSurface.h"

#include "OgreOptimisedUtilPairedSingle.h"
#include "OgreWiiArchiverArchive.h"
#include "OgreWiiHalfFloat.h"
#include "OgreWiiResourceBackgroundQueue.h"
#include "OgreWiiRootFrameStats.h"
#include "Sys_DebugControl.h"
#include "Sys_ExternalVariable.h"
#include "Sys_GroupAsyncObject.h"
#include "Base_AsyncOgreResource.h"
#include "VC_HardwareControllerWii.h"
#include "VC_VirtualController.h"

#include "QroTestFiles.h"

#include "OgreAnimation.h"
#include "OgreAnimationState.h"
#include "OgreAnimationTrack.h"
#include "OgreArchiveManager.h"
#include "OgreCamera.h"
#include "OgreDataStream.h"
#include "OgreEntity.h"
#include "OgreException.h"
#include "OgreKeyFrame.h"
#include "OgreOverlay.h"
#include "OgreOverlayElement.h"
#include "OgreOverlayManager.h"
#include "OgreLight.h"
#include "OgreLogManager.h"
#include "OgreMaterialManager.h"
#include "OgreTexture.h"
#include "OgrePass.h"
#include "OgreResourceGroupManager.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"
#include "OgreSkeleton.h"
#include "OgreSkeletonManager.h"
#include "OgreRenderWindow.h"
#include "Game_Player.h"
#include "OgreTechnique.h"
#include "OgreTextureManager.h"
#include "OgreTextureUnitState.h"
#include "OgreRoot.h"
#include "OgreViewport.h"

#include "audio/audio_control.h"
#include "dvd/dvd_control.h"
#include "hbm/hbm_control.h"
#include "sc/sc_control.h"
#include "kpad/kpad_control.h"
#include "gx/gx_control.h"
#include "movie/movie_control.h"
#include "nand/nand_control.h"
#include "os/os_control.h"
#include "dvd/dvd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{
// The length of one frame in these tests. Frame limits follow from it: 600 frames are ten seconds
// of game time.
constexpr float FIELD_SECONDS = 1.0f / 60.0f;

// Makes the core on the first call and hands out the same one afterwards, so a call for its side
// effect alone is enough to have it ready. The disc and NAND folders are set before OSInit and
// Init, because the core's initialisation already works on them. The object is not deleted, so
// references taken from it stay good in later tests and in the global tear-down.
Game::WiiCore& Core()
{
    static Game::WiiCore* core = []
    {
        OSControlReset();
        EXPECT_TRUE(DVDControlSetDiscRoot(QroTest::SampleDisc()));
        EXPECT_TRUE(NANDControlSetRoot(QroTest::ProgramFolder("core-nand")));
        OSInit();
        Game::WiiCore* made = new Game::WiiCore();
        made->Init();
        return made;
    }();
    return *core;
}

// The console never ends its core; the test program at least stops the loader thread before it
// exits, as the shut-down order asks (the thread's own records are then released).
class StopLoaderThread : public ::testing::Environment
{
public:
    void TearDown() override
    {
        // Runs after the last test. The pointer is null when no core was made, for instance when a
        // filter picked no test that needs one, and then there is no thread to stop.
        if (Ogre::Wii::ResourceBackgroundQueue* queue = Ogre::Wii::ResourceBackgroundQueue::getSingletonPtr())
            queue->shutdown();
    }
};
::testing::Environment* const g_stopLoaderThread = ::testing::AddGlobalTestEnvironment(new StopLoaderThread);

bool Frame()
{
    // False means that the engine's loop was asked to end. Tests that need a running game assert
    // the answer; those that work after the end of the run, or look at the state themselves,
    // ignore it.
    return Ogre::Root::getSingleton().renderOneFrame();
}

// What the loop observer saw during one test. The second list grows by one entry for each game
// loop that reaches the state machine, so its size also tells how many game-loop frames ran.
struct Recording
{
    std::vector<Game::Core::LoopStep> steps;
    std::vector<int> pauseSeenByStatemachine;
};

void Record(Game::Core::LoopStep step, void* context)
{
    // The observer is a plain function, so the recording travels in the context pointer. The
    // forced pause is sampled at the state machine's step itself, because the core may already
    // have lifted it by the time the frame returns.
    Recording* recording = static_cast<Recording*>(context);
    recording->steps.push_back(step);
    if (step == Game::Core::LOOP_STATEMACHINE)
        recording->pauseSeenByStatemachine.push_back(Game::Core::GetSingleton().IsPauseForced());
}

class CoreTest : public ::testing::Test
{
protected:
    void SetUp() override { Core().SetLoopObserver(&Record, &m_recording); }
    // The recording belongs to the test object while the core lives on, so the observer has to
    // come off before the object goes; the next frame would otherwise write into freed memory.
    void TearDown() override { Core().SetLoopObserver(nullptr, nullptr); }
    Recording m_recording;
};

// What the core puts in place of the engine's own pieces once its root exists.
TEST(CoreEngineTest, TheConsolesEnginePiecesAreInPlace)
{
    // This test has no CoreTest fixture whose SetUp would make the core, so it asks for it here;
    // the singletons below exist only after that.
    Core();
    EXPECT_EQ(Ogre::_getOptimisedUtilPairedSingle(), Ogre::OptimisedUtil::getImplementation());
    ASSERT_NE(nullptr, Ogre::Wii::RootFrameStats::getSingletonPtr());
    EXPECT_FALSE(Ogre::Wii::RootFrameStats::getSingletonPtr()->getTrackingFrameStats());

    // Archive files of the disc serve "Zip" locations.
    Ogre::ArchiveManager& archives = Ogre::ArchiveManager::getSingleton();
    Ogre::Archive* archive = archives.load("Data/Samples/samples.arc", "Zip", true);
    // The cast shows which class serves the "Zip" type: a stock archive reader would give null
    // here.
    EXPECT_NE(nullptr, dynamic_cast<Ogre::WiiArchiverArchive*>(archive));
    archives.unload(archive);

    // A skeleton the program loads keeps its keys at half precision and without scale.
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.createResourceGroup("CoreSkeletons", false);
    groups.addResourceLocation("Data/Samples", "FileSystem", "CoreSkeletons");
    Ogre::SkeletonPtr skeleton = Ogre::static_pointer_cast<Ogre::Skeleton>(
        Ogre::SkeletonManager::getSingleton().load("skinned_four.skeleton", "CoreSkeletons"));
    const Ogre::TransformKeyFrame* key =
        skeleton->getAnimation("bend")->getNodeTrack(1)->getNodeKeyFrame(1); // 0.05 along x, 30 degrees
    const Ogre::Vector3 translate = key->getTranslate();
    // 0.05 has no exact half-precision form: the nearest value is about 0.0499878. The key must
    // therefore differ from the plain float and equal what a round trip through HalfFloat gives,
    // which shows that the key really was stored in 16 bits.
    EXPECT_NE(0.05f, translate.x);
    EXPECT_EQ(Ogre::HalfFloat(0.05f).toFloat(), translate.x);
    const Ogre::Quaternion expected(Ogre::Degree(30), Ogre::Vector3::UNIT_Z);
    EXPECT_EQ(Ogre::HalfFloat(expected.z).toFloat(), key->getRotation().z);
    EXPECT_EQ(Ogre::Vector3::UNIT_SCALE, key->getScale());
    // The test's own reference goes first, so that destroying the group can release the skeleton.
    skeleton.reset();
    groups.destroyResourceGroup("CoreSkeletons");
}

TEST_F(CoreTest, TheGameLoopRunsEachServiceOnceInItsOrder)
{
    ASSERT_TRUE(Frame());
    // The whole list is compared, so a step that is missing, doubled or out of place fails alike.
    // The recording starts empty because the fixture is made anew for each test.
    const std::vector<Game::Core::LoopStep> expected = {
        Game::Core::LOOP_MOVIES,       Game::Core::LOOP_CHARACTERS, Game::Core::LOOP_PLAYERS,
        Game::Core::LOOP_STATEMACHINE, Game::Core::LOOP_POPUPS,     Game::Core::LOOP_CAMERA,
        Game::Core::LOOP_VOICEOVER,    Game::Core::LOOP_AUDIO};
    EXPECT_EQ(m_recording.steps, expected);
}

TEST_F(CoreTest, AForcedPauseHoldsForTheWholeFirstGameLoopFrameOnly)
{
    Core().ForcePause(1); // what a HOME-menu or disc-error frame leaves behind
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    // The pause set before the first frame is still 1 when the state machine runs in it, and has
    // been taken back when the second frame gets there.
    EXPECT_EQ(m_recording.pauseSeenByStatemachine, (std::vector<int>{1, 0}));
    EXPECT_EQ(Core().IsPauseForced(), 0);
}

TEST_F(CoreTest, TheTimeStepScaleReachesEveryServiceUnclamped)
{
    Sys::ExternalVariableBase* scale = Sys::ExternalVariableBase::GetByName("GAMECORE_TIMESTEPSCALE");
    ASSERT_NE(scale, nullptr);
    ASSERT_TRUE(Frame());
    EXPECT_NEAR(Core().GetUpdateTime(), FIELD_SECONDS, 1e-4f);
    // The scale multiplies the measured frame time: 0.5 turns 1/60 s into about 0.0083 s, and 40
    // turns it into about 0.667 s. A limit on long time steps would show at the second value.
    scale->SetValue("0.5");
    ASSERT_TRUE(Frame());
    EXPECT_NEAR(Core().GetUpdateTime(), 0.5f * FIELD_SECONDS, 1e-4f);
    EXPECT_EQ(Game::g_timestep, Core().GetUpdateTime());
    scale->SetValue("40");
    ASSERT_TRUE(Frame());
    // The tolerance is wider here because the scale enlarges the error of the measured time too.
    EXPECT_NEAR(Core().GetUpdateTime(), 40.0f * FIELD_SECONDS, 1e-3f);
    // The variable belongs to the whole program, so the value goes back for the tests that follow.
    scale->SetValue("1.0");
}

TEST_F(CoreTest, AVolumeInATuningFileReachesTheAudioManager)
{
    std::string text = "OPTIONS_DefaultVolumeSpeech = 0.3\nOPTIONS_DefaultVolumeMusicJingles = 0.2\n";
    // The stream works directly on the string's buffer and, with the first flag false, does not
    // free it; the string must therefore outlive the stream.
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream("volumes.ini", &text[0], text.size(), false, true));
    EXPECT_TRUE(Core().GetEVManager()->ParseSource(stream));
    EXPECT_FLOAT_EQ(Core().GetAudioManager().GetTypeVolume(Base::AudioManager::ST_SPEECH), 0.3f);
    // One variable sets both music and jingles, so 0.2 has to arrive at two sound types; the
    // speech value is checked in the options' save data as well, to show that manager and options
    // agree.
    EXPECT_FLOAT_EQ(Core().GetAudioManager().GetTypeVolume(Base::AudioManager::ST_MUSIC), 0.2f);
    EXPECT_FLOAT_EQ(Core().GetAudioManager().GetTypeVolume(Base::AudioManager::ST_JINGLE), 0.2f);
    EXPECT_FLOAT_EQ(Core().GetOptions().GetSaveData().volumeGroups[Game::Options::VG_VOICE], 0.3f);
}

TEST_F(CoreTest, TheStudioFollowsTheBootScreens)
{
    // Without a remote the advice runs its full time; the whole boot takes about 37 s.
    int frames = 0;
    // The limit of 3600 frames is one minute, well above the 37 seconds or about 2220 frames that
    // the boot needs, so a boot that hangs ends the loop and fails at the state check below.
    while (Core().GetCurrentState() != Game::Core::S_STUDIO && frames < 60 * 60)
    {
        ASSERT_TRUE(Frame());
        ++frames;
    }
    ASSERT_EQ(Core().GetCurrentState(), static_cast<unsigned int>(Game::Core::S_STUDIO));
    // 1800 frames are 30 seconds. The bound lies below the full boot time because the frames of
    // earlier tests in this file have already used up a little of it.
    EXPECT_GT(frames, 30 * 60); // the boot screens play their time first (timed exactly by the boot tests)
    EXPECT_TRUE(Core().GetStudioState().IsLoaded());
    EXPECT_TRUE(Core().GetPopups().IsLoaded());
    EXPECT_TRUE(Core().GetPopups().GetVisible());
    ASSERT_TRUE(Frame());
}

// A knowledge minigame's questions on the console's own path: the sample database through the
// core's manager and the loader thread, its first question's picture as a console texture and its
// recording as a sound.
TEST_F(CoreTest, TheSampleQuestionsLoadThroughTheCoresManagerOnTheLoaderThread)
{
    // In file order the studio has been reached and this loop does nothing; when the test is run
    // by itself the loop plays the boot screens first.
    for (int frames = 0; Core().GetCurrentState() != Game::Core::S_STUDIO && frames < 60 * 60; ++frames)
        ASSERT_TRUE(Frame());
    ASSERT_NE(nullptr, Game::QuestionDatabaseResourceManager::GetSingletonPtr());
    // Declared before the file and the stream, which are given its address, and therefore
    // destroyed after them.
    Game::QuestionDatabase db;
    Base::AsyncOgreResource file;
    file.SetResource(Game::QuestionDatabaseResourceManager::RESOURCE_TYPE, "Beispielfragen.qdb", "Quiz");
    // The resource needs its target before the group starts to load, since the records it reads
    // are to end up in this database.
    Game::QuestionDatabaseResourcePtr(file.GetResource())->SetQuestionDatabase(&db);
    Game::QuestionStream stream(1);
    stream.SetResourceGroup("Quiz");
    stream.SetQuestionDatabase(&db);
    stream.SetRequiredFields(Game::QuestionDatabase::FOUR_ANSWER_FIELDS, true);
    Sys::GroupAsyncObject group;
    group.AddObject(&file);
    // The stream is added together with the file it depends on: it can pick questions only from a
    // database that has been filled.
    group.AddObject(&stream, &file);
    group.BeginLoad();
    // The loader thread works beside the frames, so the result is polled for up to ten seconds and
    // not expected at a fixed frame.
    for (int frames = 0; !group.IsLoaded() && frames < 600; ++frames)
        ASSERT_TRUE(Frame());
    ASSERT_TRUE(group.IsLoaded());
    EXPECT_EQ(5u, db.GetNumQuestions());

    // Records 0 and 1 are the sample's two four-answer questions; record 0 has picture and sound.
    std::vector<int> ids;
    for (int i = 0; i < 2; ++i)
    {
        // A loaded group does not say that the stream's current question is ready with its picture
        // and sound, so its own loader is waited for before the question is taken.
        for (int frames = 0; !stream.GetLoader(stream.GetIndex()).IsLoaded() && frames < 600; ++frames)
            ASSERT_TRUE(Frame());
        WeakPtr<Game::QuestionLoader> question = stream.AcquireQuestion();
        ids.push_back(question->GetQuestionID());
        if (question->GetQuestionID() == 0)
        {
            ASSERT_TRUE(question->HasImage());
            Ogre::TexturePtr picture = question->GetImage();
            ASSERT_TRUE(picture && picture->isLoaded());
            EXPECT_EQ(64u, picture->getWidth());
            ASSERT_TRUE(question->HasAudio());
            EXPECT_TRUE(question->GetAudio()->IsLoaded());
            EXPECT_STREQ("Ein Fuchs", question->GetSolution());
        }
        // Handing the question back ends its use here; picture and sound are not touched after
        // this point.
        stream.ReleaseQuestion(question);
    }
    // The order in which the stream deals the questions is left open. Sorting makes the comparison
    // independent of it, and {0, 1} still shows that both came and neither came twice.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ((std::vector<int>{0, 1}), ids);

    // The group unloads while database, file and stream are still alive, and frames go on until it
    // reports the end, because they are locals that vanish when the test returns.
    group.BeginUnload();
    for (int frames = 0; !group.IsUnloaded() && frames < 600; ++frames)
        ASSERT_TRUE(Frame());
    EXPECT_TRUE(group.IsUnloaded());
}

// The statistics overlay and the on-screen console of the sample disc, as the tunables ask (the
// disc's tuning file switches the statistics off; the boot has passed them by).
TEST_F(CoreTest, TheDebugOutputFollowsItsTunables)
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    Ogre::Overlay* stats = overlays.getByName("Debug/Overlay");
    Ogre::Overlay* console = overlays.getByName("Debug/Console");
    ASSERT_NE(stats, nullptr);
    ASSERT_NE(console, nullptr);
    EXPECT_FALSE(stats->isVisible());
    EXPECT_FALSE(console->isVisible());
    Sys::ExternalVariableBase* statsOn = Sys::ExternalVariableBase::GetByName("GAMECORE_DEBUG_ENABLESTATISTICS");
    Sys::ExternalVariableBase* consoleOn = Sys::ExternalVariableBase::GetByName("GAMECORE_DEBUG_ENABLECONSOLELOG");
    Ogre::Wii::RootFrameStats* frameStats = Ogre::Wii::RootFrameStats::getSingletonPtr();

    // Off: neither switch nor refresh does anything.
    Core().SetDebugOverlayEnabled(true);
    Core().SetConsoleOverlayEnabled(1);
    EXPECT_FALSE(stats->isVisible());
    EXPECT_FALSE(console->isVisible());

    statsOn->SetValue("1");
    consoleOn->SetValue("1");
    // Set to true on purpose, so that the false expected further down is the work of
    // FinishAsyncInitialization and not just the starting value.
    frameStats->setTrackingFrameStats(true);
    Core().FinishAsyncInitialization();
    EXPECT_TRUE(stats->isVisible());
    EXPECT_TRUE(console->isVisible());
    EXPECT_FALSE(frameStats->getTrackingFrameStats());
    // 61 frames are a little over a second, which gives the statistics text time to be written at
    // least once.
    for (int i = 0; i < 61; ++i)
        ASSERT_TRUE(Frame());
    const std::string text = Core().GetDebugOverlayText();
    for (const char* item : {"FPS: ", "Triangle Count: ", "Mesh: ", "Texture: ", "Animation: ", "Scaleform: ",
                             "FMod: ", "MEM1: ", "MEM2: "})
        EXPECT_NE(text.find(item), std::string::npos) << item << " in " << text;
    // One line end for each of the nine items looked for above, so an extra or missing line is
    // noticed too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);

    // The console shows the traces, at most 18 lines.
    Core().GetLogManager().Log(0xFFFFFFFFul, "console line\n");
    for (int i = 0; i < 20; ++i)
        Core().GetLogManager().Log(0xFFFFFFFFul, "filler\n");
    ASSERT_TRUE(Frame());
    const std::string caption = overlays.getOverlayElement("Debug/Console/Text")->getCaption();
    EXPECT_EQ(caption.find("console line"), std::string::npos);
    EXPECT_LE(std::count(caption.begin(), caption.end(), '\n'), 18);
    EXPECT_NE(caption.find("filler"), std::string::npos);
    Core().SetConsoleOverlayEnabled(0);
    EXPECT_FALSE(console->isVisible());

    // Statistics off again: the text stays as it was.
    statsOn->SetValue("0");
    // The word serves as a probe: any refresh would overwrite it. It has to survive 130 frames,
    // more than two seconds, while the statistics are off.
    overlays.getOverlayElement("Debug/StatPanel/Text")->setCaption("stale");
    for (int i = 0; i < 130; ++i)
        ASSERT_TRUE(Frame());
    EXPECT_EQ(Core().GetDebugOverlayText(), "stale");
    // With the tunable off even hiding is ignored, so the overlay stays visible. It can be hidden
    // only after the tunable is on again, which is why the two tunables are reset last, once both
    // overlays are out of sight.
    Core().SetDebugOverlayEnabled(false);
    EXPECT_TRUE(stats->isVisible());
    statsOn->SetValue("1");
    Core().SetDebugOverlayEnabled(false);
    EXPECT_FALSE(stats->isVisible());
    statsOn->SetValue("0");
    consoleOn->SetValue("0");
}

// The camera controller poses "ViewerCamera" from the studio's default pose, stepped by the game
// loop; the studio's audience sounds drive the applause; the voice-over knows its signals.
TEST_F(CoreTest, TheStudioCameraAndAudienceRunInTheGameLoop)
{
    Base::Camera* camera = Core().GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetOgreCamera()->getName(), Game::Core::CAMERA_NAME);
    const Ogre::SceneNode* node = camera->GetOgreCamera()->getParentSceneNode();
    ASSERT_NE(node, nullptr);
    // The loaded studio cut to its main-menu camera, and the show's start blends to it again.
    for (int i = 0; i < 600 && (camera->IsInTransition() ||
                                Core().GetStudioState().GetCurrentState() == Game::StudioState::S_LOADING);
         ++i)
        ASSERT_TRUE(Frame());
    ASSERT_EQ(Core().GetStudioState().GetCurrentState(), Game::StudioState::S_INIT_SAVE_GAME);
    const Ogre::SceneNode* mainMenu = Core().GetSceneManager()->getSceneNode("mainmenu_cam_01");
    EXPECT_TRUE(node->getPosition().positionEquals(mainMenu->_getDerivedPosition(), 1e-3f));
    EXPECT_FALSE(camera->IsInTransition());

    Base::Camera::BehaviorStatic close;
    // A target that differs from the main-menu pose, so that arriving there can only come from the
    // blend started next.
    close.Set(Ogre::Vector3(0, 100, 0), Ogre::Quaternion::IDENTITY);
    // Half a second is 30 frames; the loop below allows 40 and leaves as soon as the blend is
    // over. The check after the first frame makes sure that the camera blends and does not jump.
    camera->Start(close, 0.5f);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(camera->IsInTransition());
    for (int i = 0; i < 40 && camera->IsInTransition(); ++i)
        ASSERT_TRUE(Frame());
    EXPECT_FALSE(camera->IsInTransition());
    EXPECT_TRUE(node->getPosition().positionEquals(Ogre::Vector3(0, 100, 0), 1e-3f));
    // The behaviour is a local of this test, so the camera must let go of it before the test
    // returns. The pose is checked once more after a frame to show that stopping does not move the
    // camera.
    camera->Stop(close); // frozen where it is; the behaviour may go
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(node->getPosition().positionEquals(Ogre::Vector3(0, 100, 0), 1e-3f));

    Game::StudioState& studio = Core().GetStudioState();
    EXPECT_TRUE(studio.GetAmbApplauseMedium().IsLoaded());
    EXPECT_TRUE(studio.GetAmbApplauseHeavy().IsLoaded());
    EXPECT_TRUE(studio.GetAmbMurmur().IsLoaded());
    Game::CharacterAnimationManager& reactions = Core().GetCharacterAnimationManager();
    reactions.PlayApplause();
    EXPECT_TRUE(reactions.ApplauseIsPlaying());
    const float length = studio.GetAmbApplauseMedium().GetLengthSeconds();
    EXPECT_GT(length, 0.0f);
    // The number of frames until the applause ends serves as its measured length.
    int frames = 0;
    while (reactions.ApplauseIsPlaying() && frames < 600)
    {
        ASSERT_TRUE(Frame());
        ++frames;
    }
    EXPECT_FALSE(reactions.ApplauseIsPlaying());
    // The applause has to last for the sound's length plus 0.2 s, less one frame for the rounding
    // to whole frames. A sound of one second would need at least 1.183 s, about 71 frames.
    EXPECT_GE(frames * FIELD_SECONDS, length + 0.2f - FIELD_SECONDS);

    EXPECT_TRUE(Core().GetAudioCommentsManager().IsInitialized());
    EXPECT_EQ(Core().GetAudioCommentsManager().GetNumEntries(), 11u);
}

// The developer viewers, entered and left twice from the studio: nothing of theirs stays behind.
TEST_F(CoreTest, EachViewerEnteredAndLeftTwiceLeavesNothingBehind)
{
    Ogre::Root& root = Ogre::Root::getSingleton();
    Ogre::RenderWindow* window = root.getAutoCreatedWindow();
    Ogre::SceneManager* game = Core().GetSceneManager();
    Base::GFx::Core* movies = Core().GetGFxCore();
    ASSERT_NE(movies, nullptr);
    // These counts are the baseline for both rounds. Whatever a viewer adds must have gone again
    // when the counts are compared after leaving it.
    const size_t sceneManagers = root.getSceneManagers().size();
    const size_t cameras = game->getCameras().size();
    const unsigned short viewports = window->getNumViewports();
    Ogre::Camera* gameCamera = window->getViewportByZOrder(0)->getCamera();
    // Finds out who answers scene loads by exchanging the subscriber for null, which returns the
    // present one, and putting it back at once. No scene may be loaded between the two calls, as
    // it would find no subscriber.
    const auto sceneAnswer = []
    {
        Sys::Subscriber* answer = Base::MaxScene::SetLoadCB(nullptr);
        Base::MaxScene::SetLoadCB(answer);
        return answer;
    };
    Sys::Subscriber* const gameAnswer = sceneAnswer();
    ASSERT_NE(gameAnswer, nullptr);

    // The second round would trip over what the first left behind, such as a camera, a viewport or
    // a scene manager that was not destroyed.
    for (int round = 0; round < 2; ++round)
    {
        Core().SetState(Game::Core::S_VIEWER);
        Game::ViewerState& viewer = Core().GetViewerState();
        Frame(); // the viewer's first update starts the load
        EXPECT_EQ(viewer.GetCurrentState(), Game::ViewerState::S_LOADING) << round;
        EXPECT_TRUE(viewer.IsLoadScheduled());
        for (int i = 0; i < 300 && viewer.GetCurrentState() == Game::ViewerState::S_LOADING; ++i)
            Frame();
        ASSERT_EQ(viewer.GetCurrentState(), Game::ViewerState::S_FREE) << round;
        ASSERT_TRUE(viewer.GetScene());
        EXPECT_TRUE(viewer.GetScene()->isLoaded());
        // The viewer lays a viewport with its own camera over the game's, which stays at Z order
        // 0.
        EXPECT_EQ(window->getNumViewports(), viewports + 1);
        ASSERT_NE(viewer.GetCamera(), nullptr);
        EXPECT_EQ(window->getViewportByZOrder(1)->getCamera(), viewer.GetCamera());
        Frame();

        // The change goes straight from one viewer to the other, without the studio in between.
        // The first viewer's viewport and camera must be gone at once, although the game is not
        // back yet.
        Core().SetState(Game::Core::S_GFXVIEWER);
        EXPECT_EQ(window->getNumViewports(), viewports);
        EXPECT_EQ(game->getCameras().size(), cameras);
        Game::GFxViewerState& movieViewer = Core().GetGFxViewerState();
        ASSERT_NE(movieViewer.GetMovieView(), nullptr);
        // The movie viewer brings a scene manager of its own and, unlike the first viewer, no
        // second viewport: it puts its camera into the game's viewport and points the movie core
        // at its scene.
        EXPECT_EQ(root.getSceneManagers().size(), sceneManagers + 1);
        EXPECT_EQ(movies->GetSceneManager(), movieViewer.GetSceneManager());
        EXPECT_EQ(window->getViewportByZOrder(0)->getCamera()->getSceneManager(), movieViewer.GetSceneManager());
        Frame();

        // Back in the studio the borrowed things have to be returned as well as the added ones
        // removed: the movie core's scene manager and the camera of the first viewport are the
        // game's again.
        Core().SetState(Game::Core::S_STUDIO);
        EXPECT_EQ(root.getSceneManagers().size(), sceneManagers);
        EXPECT_EQ(movies->GetSceneManager(), game);
        EXPECT_EQ(window->getViewportByZOrder(0)->getCamera(), gameCamera);
        EXPECT_EQ(window->getNumViewports(), viewports);
        EXPECT_EQ(game->getCameras().size(), cameras);
        EXPECT_EQ(movieViewer.GetMovieView(), nullptr);
        // Entered from the studio, the viewer showed the studio's own scene and gave it back whole.
        EXPECT_TRUE(Game::IsSceneLoaded("studio.scene", "Studio"));
        EXPECT_FALSE(viewer.GetScene());
        EXPECT_EQ(sceneAnswer(), gameAnswer); // later scene loads reach the game's scene manager
    }
}

// The picture quiz's pixelated display on the program's render system: its render texture,
// private scene manager and two materials exist while it is loaded and go with its unload; its
// place and size are independent; it reduces nothing before it has a picture.
TEST_F(CoreTest, ThePixelatedDisplayMakesAndReleasesItsEngineObjects)
{
    Ogre::Root& root = Ogre::Root::getSingleton();
    const size_t sceneManagers = root.getSceneManagers().size();
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // The three answers stand for the render texture, the picture's material and the screen's
    // material, in this order. The materials are looked up across the groups, so a leftover in
    // another group would be found too.
    const auto exists = [&]
    {
        return std::vector<bool>{
            textures.resourceExists(Game::WhatsThatDisplayPixelate::TEXTURE_NAME,
                                    Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME),
            materials.getByName(Game::WhatsThatDisplayPixelate::PICTURE_MATERIAL,
                                Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME) != nullptr,
            materials.getByName(Game::WhatsThatDisplayPixelate::SCREEN_MATERIAL,
                                Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME) != nullptr};
    };
    // The names must be free before the display is made; otherwise the true answers after Load
    // would prove nothing.
    EXPECT_EQ(exists(), std::vector<bool>({false, false, false}));
    {
        Game::WhatsThatDisplayPixelate display;
        display.Load();
        EXPECT_EQ(exists(), std::vector<bool>({true, true, true}));
        EXPECT_EQ(root.getSceneManagers().size(), sceneManagers + 1);
        ASSERT_NE(display.GetPictureViewport(), nullptr);
        EXPECT_EQ(display.GetPictureViewport()->getBackgroundColour(), Ogre::ColourValue::Blue);
        EXPECT_FALSE(display.GetPictureViewport()->getOverlaysEnabled());
        EXPECT_EQ(display.GetRenderTexture()->getWidth(), 512u);
        EXPECT_EQ(display.GetRenderTexture()->getHeight(), 256u);
        EXPECT_EQ(display.GetScreenSurface()->getRenderQueueGroup(), 99);
        Ogre::TextureUnitState* screen =
            display.GetScreenSurface()->getMaterial()->getTechnique(0)->getPass(0)->getTextureUnitState(0);
        EXPECT_EQ(screen->getTextureName(), Game::WhatsThatDisplayPixelate::TEXTURE_NAME);
        // Point sampling on magnification keeps the enlarged blocks hard-edged; a linear filter
        // would blur the pixelated look away.
        EXPECT_EQ(screen->getTextureFiltering(Ogre::FT_MAG), Ogre::FO_POINT);
        EXPECT_EQ(screen->getTextureFiltering(Ogre::FT_MIP), Ogre::FO_NONE);

        display.SetPosition(10, 20);
        display.SetSize(640, 320);
        // The position is set again after the size, to show that neither call disturbs the other.
        display.SetPosition(30, 40);
        const Ogre::Matrix4 placed = display.GetScreenSurface()->getTransform();
        // The surface stands half a pixel beyond the given place, so (30, 40) becomes (30.5,
        // 40.5). The size set in between is still on the matrix's diagonal.
        EXPECT_EQ(placed.getTrans(), Ogre::Vector3(30.5f, 40.5f, 0.0f));
        EXPECT_EQ(Ogre::Vector3(placed[0][0], placed[1][1], placed[2][2]), Ogre::Vector3(640.0f, 320.0f, 1.0f));

        // Without a picture an update changes nothing.
        display.SetPhase(0.5f);
        display.Update(0.1f);
        // The phase alone has no effect: the untouched identity and the scale of 1 are what the
        // values after SetTexture are compared with.
        EXPECT_EQ(display.GetPictureSurface()->getTransform(), Ogre::Matrix4::IDENTITY);
        EXPECT_EQ(screen->getTextureUScale(), 1.0f);
        display.SetTexture(Ogre::TextureManager::getSingleton().load("04_WiD_Tucan.png", "WhatsThat"));
        display.Update(0.1f);
        const Ogre::Matrix4 reduced = display.GetPictureSurface()->getTransform();
        // At phase 0.5 the picture is drawn at just 30 by 15 pixels into the texture of 512 by
        // 256.
        EXPECT_EQ(Ogre::Vector3(reduced[0][0], reduced[1][1], reduced[2][2]), Ogre::Vector3(30.0f, 15.0f, 1.0f));
        // A texture scale above 1 enlarges in Ogre. 512 / 30, about 17.07, spreads the 30 used
        // columns over the whole width of the screen surface, so each becomes a broad block.
        EXPECT_FLOAT_EQ(screen->getTextureUScale(), 512.0f / 30.0f);
        display.SetVisible(1);
        EXPECT_TRUE(display.GetVisible());
        Frame();
        display.Unload();
        // Unload is what frees the objects, not the destructor: the display is still in scope when
        // they are checked.
        EXPECT_EQ(exists(), std::vector<bool>({false, false, false}));
        EXPECT_EQ(root.getSceneManagers().size(), sceneManagers);
        EXPECT_EQ(display.GetScreenSurface(), nullptr);
    }
}

// The developer test state: the pixelated test picture on red, its phase swinging; entered and
// left twice it leaves nothing behind.
TEST_F(CoreTest, TheTestStateShowsThePixelatedPictureAndLeavesNothingBehind)
{
    Ogre::Root& root = Ogre::Root::getSingleton();
    const size_t sceneManagers = root.getSceneManagers().size();
    Ogre::Viewport* viewport = root.getAutoCreatedWindow()->getViewportByZOrder(0);
    // A copy of the colour, not a reference, because the state is about to paint the same viewport
    // red.
    const Ogre::ColourValue background = viewport->getBackgroundColour();
    for (int round = 0; round < 2; ++round)
    {
        Core().SetState(Game::Core::S_TEST);
        Game::WhatsThatDisplay* display = Core().GetTestDisplay();
        ASSERT_NE(display, nullptr) << round;
        EXPECT_TRUE(display->GetVisible());
        EXPECT_EQ(viewport->getBackgroundColour(), Ogre::ColourValue::Red);
        EXPECT_EQ(root.getSceneManagers().size(), sceneManagers + 1);
        // The state hands out the general display type, but the phase and the picture surface are
        // members of the pixelated one.
        auto* pixelate = static_cast<Game::WhatsThatDisplayPixelate*>(display);
        std::vector<float> phases;
        for (int frame = 0; frame < 30; ++frame)
        {
            Frame();
            phases.push_back(pixelate->GetPhase());
        }
        // 0.5 + 0.5 sin(0.5 t), rising from the middle.
        EXPECT_GT(phases.back(), phases.front()) << round;
        // 30 frames are half a second, so the value expected is 0.5 + 0.5 sin(0.25), about 0.624.
        // One frame shifts it by roughly 0.004, so the tolerance of 0.02 forgives a frame or two.
        // The second round expects the same value, which shows that the phase starts from the
        // middle on each entry.
        EXPECT_NEAR(phases.back(), 0.5f + 0.5f * std::sin(0.5f * 30 * FIELD_SECONDS), 0.02f) << round;
        EXPECT_NE(pixelate->GetPictureSurface()->getTransform(), Ogre::Matrix4::IDENTITY);
        Core().SetState(Game::Core::S_STUDIO);
        EXPECT_EQ(Core().GetTestDisplay(), nullptr);
        // Checked right after the change of state, without a frame in between: the display is
        // released by leaving the state, not by a later update.
        EXPECT_EQ(root.getSceneManagers().size(), sceneManagers);
        EXPECT_FALSE(Ogre::TextureManager::getSingleton().resourceExists(
            Game::WhatsThatDisplayPixelate::TEXTURE_NAME, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME));
        EXPECT_EQ(viewport->getBackgroundColour(), background);
        Frame();
    }
}

// The studio's lights by mode: spots, minigame lights, light effects and their animations.
TEST_F(CoreTest, TheStudioLightingSwitchesSpotsLightsEffectsAndAnimationsByMode)
{
    Game::StudioState& studio = Core().GetStudioState();
    Ogre::SceneManager* scene = Core().GetSceneManager();
    struct Look
    {
        bool spots, minigameLights, effects;
    };
    // Sums up the scene as three flags. Each flag starts as true and is cleared by the first dark
    // member of its group, so true means that the whole group is lit and false that at least one
    // member is dark.
    auto look = [scene]
    {
        Look l{true, true, true};
        for (int i = 1; i <= 4; ++i)
        {
            l.spots = l.spots && scene->getLight("bg_studio_Fspot_0" + std::to_string(i))->getVisible();
            l.minigameLights =
                l.minigameLights && scene->getLight("minigame_light_0" + std::to_string(i))->getVisible();
        }
        for (const char* node : Game::StudioState::EFFECT_NODES)
            l.effects = l.effects && scene->getSceneNode(node)->getAttachedObject(0)->isVisible();
        return l;
    };
    EXPECT_EQ(Game::StudioState::SL_STUDIO, studio.GetStudioLighting()); // since the load
    struct Case
    {
        Game::StudioState::StudioLighting mode;
        bool spots, minigameLights, effects;
    };
    // The modes are run through in this order, so each one also has to switch off what its
    // predecessor left on. SL_MAX, given as a mode, turns all three groups off.
    const Case cases[] = {
        {Game::StudioState::SL_MINIGAME, false, true, false},
        {Game::StudioState::SL_ATTRACTION, true, false, true},
        {Game::StudioState::SL_STUDIO, true, false, false},
        {Game::StudioState::SL_MAX, false, false, false},
    };
    for (const Case& c : cases)
    {
        studio.SetStudioLighting(c.mode);
        const Look l = look();
        EXPECT_EQ(c.spots, l.spots) << c.mode;
        EXPECT_EQ(c.minigameLights, l.minigameLights) << c.mode;
        EXPECT_EQ(c.effects, l.effects) << c.mode;
        EXPECT_EQ(c.mode, studio.GetStudioLighting());
    }
    // The attraction's animations run with the frames; back in the studio they stand at 0, enabled.
    studio.SetStudioLighting(Game::StudioState::SL_ATTRACTION);
    // Two frames are enough, as the test asks for a time above 0 and not for a certain one.
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    for (const char* name : Game::StudioState::ANIMATIONS)
        EXPECT_GT(scene->getAnimationState(name)->getTimePosition(), 0.0f) << name;
    studio.SetStudioLighting(Game::StudioState::SL_STUDIO);
    ASSERT_TRUE(Frame());
    for (const char* name : Game::StudioState::ANIMATIONS)
    {
        EXPECT_FLOAT_EQ(0.0f, scene->getAnimationState(name)->getTimePosition()) << name;
        EXPECT_TRUE(scene->getAnimationState(name)->getEnabled()) << name;
    }
    // The markers stay hidden.
    EXPECT_FALSE(scene->getEntity("char_sel_pos_12")->getVisible());
    EXPECT_FALSE(scene->getEntity("spectator_08")->getVisible());
    EXPECT_FALSE(scene->getSceneNode("Circle01")->getAttachedObject(0)->isVisible());
}

// Only the minigame lights may be missing from the studio; any other name is the engine's
// item-not-found error naming it.
TEST_F(CoreTest, AStudioWithoutMinigameLightsStaysDarkAndAMissingSpotIsNamed)
{
    Game::StudioState& studio = Core().GetStudioState();
    Ogre::SceneManager* scene = Core().GetSceneManager();
    auto remove = [scene](const std::string& name) { scene->destroyLight(name); };
    // The light is made anew under its old name and hung on the node "<name>_node", which stays in
    // the scene when its light is destroyed.
    auto restore = [scene](const std::string& name)
    {
        scene->getSceneNode(name + "_node")->attachObject(scene->createLight(name));
    };
    for (int i = 1; i <= 4; ++i)
        remove("minigame_light_0" + std::to_string(i));
    // With the four lights gone the change of mode must still go through: the spots are switched
    // off and the new mode is remembered.
    studio.SetStudioLighting(Game::StudioState::SL_MINIGAME);
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(scene->getLight("bg_studio_Fspot_0" + std::to_string(i))->getVisible());
    EXPECT_EQ(Game::StudioState::SL_MINIGAME, studio.GetStudioLighting());

    remove("bg_studio_Fspot_03");
    try
    {
        studio.SetStudioLighting(Game::StudioState::SL_STUDIO);
        // Reached only when the call returned normally, that is, when the missing spot went
        // unnoticed.
        ADD_FAILURE() << "no exception";
    }
    catch (const Ogre::ItemIdentityException& e)
    {
        EXPECT_NE(std::string::npos, e.getDescription().find("bg_studio_Fspot_03")) << e.getDescription();
    }
    restore("bg_studio_Fspot_03");
    for (int i = 1; i <= 4; ++i)
        restore("minigame_light_0" + std::to_string(i));
    // The earlier call to this mode was cut short by the exception, so it is repeated. The lights
    // have to be back before that, as the same exception would otherwise come again.
    studio.SetStudioLighting(Game::StudioState::SL_STUDIO);
    EXPECT_TRUE(scene->getLight("bg_studio_Fspot_03")->getVisible());
}

TEST_F(CoreTest, TheTickerNamesTheMinigameAndKeepsItsScrollingWhenSwapped)
{
    using Names = Game::StudioState;
    // Identifiers 1, 7 and 23 have a lettering of their own. The others in the table get the
    // general one, among them 99 and -1, so the lookup also has to cope with values outside the
    // range of games.
    const std::pair<int, const char*> names[] = {
        {0, "bg_studio_leuchtschrift.psd"},      {1, "bg_studio_leuchtschrift_tml.psd"},
        {5, "bg_studio_leuchtschrift.psd"},      {7, "bg_studio_leuchtschrift_kop.psd"},
        {20, "bg_studio_leuchtschrift.psd"},     {23, "bg_studio_leuchtschrift_cur.psd"},
        {24, "bg_studio_leuchtschrift.psd"},     {99, "bg_studio_leuchtschrift.psd"},
        {-1, "bg_studio_leuchtschrift.psd"}};
    for (const auto& n : names)
        EXPECT_STREQ(n.second, Names::GetTickerTextureName(static_cast<Game::Options::MiniGames>(n.first)))
            << n.first;

    Game::StudioState& studio = Core().GetStudioState();
    studio.GetMinigameState()->SetGame(Game::Options::MINIGAME_CURLING);
    // The texture is loaded in the background and put to use by SetTextTicker only afterwards; up
    // to 20 frames are allowed for the loading.
    studio.PrepareTextTicker(0);
    for (int i = 0; i < 20 && !studio.IsTextTickerLoaded(); ++i)
        ASSERT_TRUE(Frame());
    ASSERT_TRUE(studio.IsTextTickerLoaded());
    studio.SetTextTicker(0);
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName("bg_studio_leuchtschrift", "Studio");
    ASSERT_TRUE(material);
    // The pointer is used for the checks before and after the swap, so the swap has to change the
    // texture inside this unit and not replace the unit.
    const Ogre::TextureUnitState* unit = material->getBestTechnique()->getPass(0)->getTextureUnitState(0);
    EXPECT_EQ("bg_studio_leuchtschrift_cur.psd", unit->getTextureName());
    // Exactly one effect is asked for before and after the swap: none would mean that the
    // scrolling was lost, two that it was added a second time.
    ASSERT_EQ(1u, unit->getEffects().size());
    EXPECT_EQ(Ogre::TextureUnitState::ET_USCROLL, unit->getEffects().begin()->second.type);
    studio.SetTextTicker(1);
    EXPECT_EQ("bg_studio_leuchtschrift.psd", unit->getTextureName());
    EXPECT_EQ(1u, unit->getEffects().size());
}

TEST_F(CoreTest, TheStudioMusicPlaysOnceWhileTheAmbienceStartsAgain)
{
    Game::StudioState& studio = Core().GetStudioState();
    studio.PlayMusic();
    const int music = studio.GetMusicHandle();
    ASSERT_TRUE(studio.GetMusic().IsPlaying(music));
    // Two frames move the music away from position 0. Without them a restarted track could not be
    // told from one that plays on.
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    studio.PlayMusic();
    // The same handle means that the second call started no new voice for the music.
    EXPECT_EQ(music, studio.GetMusicHandle());
    // The music plays on; the ambience starts from its beginning.
    AudioControlChannel channel;
    ASSERT_TRUE(AudioControlGetChannel(music, &channel));
    EXPECT_GT(channel.positionFrames, 0u);
    // Counts the channels that stand at their very beginning. The music has moved on, so the one
    // channel found at 0 is the ambience that was just started again.
    int fresh = 0;
    for (const AudioControlChannel& c : AudioControlGetChannels())
        fresh += c.positionFrames == 0;
    EXPECT_EQ(1, fresh);
}

TEST_F(CoreTest, TheTribunesHangUnderTheStudiosAnchorsAndMoviesPlayTheStudiosInterfaceSounds)
{
    Ogre::SceneManager* scene = Core().GetSceneManager();
    for (int i = 0; i < Game::StudioState::NUM_TRIBUNES; ++i)
    {
        // The anchors count from 1 and the groups from 0: "spectator_01" belongs to
        // "morlock0spectators_group".
        const Ogre::Node* anchor = scene->getSceneNode("spectator_0" + std::to_string(i + 1));
        const Ogre::Node* group = scene->getSceneNode("morlock" + std::to_string(i) + "spectators_group");
        // Climbs from the group towards the root. It stops at the anchor, or with null above the
        // root, so the comparison after the loop fails when the anchor is no ancestor.
        while (group && group != anchor)
            group = group->getParent();
        EXPECT_EQ(anchor, group) << i;
    }

    const size_t channels = AudioControlGetChannels().size();
    MovieControlRaiseCall("GUI_Popups.gfx", "PlaySfxButtonpress00", {});
    ASSERT_TRUE(Frame());
    // Compared with the count taken just before the call, since other sounds may be playing in the
    // studio.
    EXPECT_EQ(channels + 1, AudioControlGetChannels().size());
}

// The show's teaser and finale over the sample disc with the console's textures, sounds, movies
// and characters, drawn frame by frame.
TEST_F(CoreTest, TheTeaserAndTheFinalePlayInTheStudio)
{
    Ogre::SceneManager* scene = Core().GetSceneManager();
    Game::Teaser teaser;
    // The number of the game and its identifier lead to the two plaque textures checked below:
    // text_spiel_03 for game 3 and text_tml for the minigame.
    teaser.Init(Core().GetCamera()->GetOgreCamera(), 3, Game::Options::MINIGAME_TML);
    teaser.BeginLoad();
    for (int i = 0; i < 300 && !teaser.IsLoaded(); ++i)
        ASSERT_TRUE(Frame());
    ASSERT_TRUE(teaser.IsLoaded());
    for (const char* name : {"text_spiel_03.psd", "text_tml.psd"})
    {
        Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().getByName(name, Game::Teaser::GROUP);
        ASSERT_TRUE(texture) << name;
        EXPECT_TRUE(texture->isLoaded()) << name;
    }
    // The plaque starts with the number and ends with the game's name, so the two checks before
    // and after the run also prove that the change in the middle took place.
    EXPECT_EQ("text_spiel_03.psd", teaser.GetPlaqueTextureName());
    teaser.Start();
    int frames = 0;
    while (!teaser.TeaserComplete() && frames < 600)
    {
        // This teaser is a local of the test and unknown to the game loop, so it has to be stepped
        // by hand before each frame.
        teaser.Update();
        ASSERT_TRUE(Frame());
        ++frames;
    }
    EXPECT_TRUE(teaser.TeaserComplete());
    EXPECT_EQ("text_tml.psd", teaser.GetPlaqueTextureName());
    teaser.BeginUnload();
    // The unload needs frames too, and the teaser must not leave scope before it is through.
    for (int i = 0; i < 300 && !teaser.IsUnloaded(); ++i)
        ASSERT_TRUE(Frame());
    ASSERT_TRUE(teaser.IsUnloaded());
    EXPECT_FALSE(scene->hasSceneNode(Game::Teaser::TEXT_NODE));

    Game::Options& options = Core().GetOptions();
    // The options are shared with the tests that follow, so save data and jackpot are kept here
    // and written back at the end.
    const Game::Options::SaveData saved = options.GetSaveData();
    const unsigned int jackpot = options.GetJackpot();
    // Two steps of the jackpot decide what stands on the stage: the node with 02 in its name is
    // visible, the one with 03 is hidden.
    options.SetJackpot(2 * Game::ShowFinal::JACKPOT_STEP);
    Game::ShowFinal finale;
    Game::MiniGameConfig config = {Game::CM_SINGLE_CONTROL, Game::PM_MULTIPLAYER, Game::D_EASY, 0, Game::GM_PARTY};
    finale.Init(0, config, 5);
    finale.BeginLoad();
    for (int i = 0; i < 600 && !finale.IsLoaded(); ++i)
        ASSERT_TRUE(Frame());
    ASSERT_TRUE(finale.IsLoaded());
    Game::CharacterManager* characters = Core().GetCharacterManager();
    // The character comes from the core's manager, so the pointer is still good after the finale
    // has unloaded him and can be asked whether he is gone.
    Game::Character* sidekick = characters->GetCharacter(Game::CharacterManager::CHARACTER_ULVIG);
    ASSERT_TRUE(sidekick->IsInScene());
    EXPECT_EQ(scene->getSceneNode("char_pos_ulvig"), sidekick->GetNode()->getParentSceneNode());
    EXPECT_TRUE(scene->getSceneNode("show_finale_koffer_02")->getAttachedObject(0)->isVisible());
    EXPECT_FALSE(scene->getSceneNode("show_finale_koffer_03")->getAttachedObject(0)->isVisible());
    frames = 0;
    while (!finale.IsCreditsEnabled() && frames < 600)
    {
        // Like the teaser, the finale is stepped by the test; here the frame time is passed in as
        // a fixed 1/60 s.
        finale.Update(FIELD_SECONDS);
        ASSERT_TRUE(Frame());
        ++frames;
    }
    EXPECT_TRUE(finale.GetCreditsGui().GetVisible());
    finale.BeginUnload();
    for (int i = 0; i < 600 && !finale.IsUnloaded(); ++i)
        ASSERT_TRUE(Frame());
    ASSERT_TRUE(finale.IsUnloaded());
    EXPECT_FALSE(sidekick->IsLoaded());
    EXPECT_FALSE(scene->hasSceneNode("show_finale_koffer_01"));
    // GetSaveData returns a reference, so this assignment writes the saved copy back into the
    // options themselves.
    options.GetSaveData() = saved;
    options.SetJackpot(jackpot);
}

TEST_F(CoreTest, TheRemoteLibraryTakesItsWorkMemoryFromTheConsoleCoresAllocator)
{
    Core();
    // The addresses of the functions are compared, not their effect; the work memory checked below
    // shows that an allocation was made.
    EXPECT_EQ(KPADControlGetAllocator(), &Game::WiiCore::WPADAlloc32);
    EXPECT_EQ(KPADControlGetFree(), &Game::WiiCore::WPADFree32);
    EXPECT_NE(KPADControlGetWorkMemory(), nullptr);
    // The console's cache lines are 32 bytes long, and the allocator's block has to start on such
    // a boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(KPADControlGetWorkMemory()) % 32, 0u);
}

TEST_F(CoreTest, ConfigureControllerLoadsTheFileAndBindsTheRemotes)
{
    // The controller outlives the test: the core's configuration manager keeps pointing at it.
    static VirtualController controller;
    Core().ConfigureController(controller, 1, "GFx.vcc");
    // Buttons and axes exist only after the file has been read, so counts above 0 show that
    // "GFx.vcc" was found and parsed.
    EXPECT_GT(controller.GetNumButtons(), 0);
    EXPECT_NE(controller.GetButtonByID(7), nullptr);
    EXPECT_GT(controller.GetNumAxes(), 0);
    // Slot 0 carries the hardware controller of player 1, and the next slot stays empty.
    EXPECT_EQ(controller.GetHardwareController(0), Core().GetHardwareController());
    EXPECT_EQ(controller.GetHardwareController(1), nullptr);
    if (Sys::DebugControl::kReportsEnabled)
    {
        Sys::DebugControl::ScopedAssertionRecorder reports;
        // Also static, for the same reason as the first: a pointer to it may remain with the core
        // after the test.
        static VirtualController second;
        Core().ConfigureController(second, 2, "GFx.vcc");
        ASSERT_EQ(reports.Count(), 1u);
        EXPECT_EQ(reports.Reports()[0].message, "Currently, a controller can only be for player 1");
    }
}

TEST_F(CoreTest, TheEnginesLogReachesTheConsoleOutput)
{
    // Traces (debug) and reports (release) both end on the console output.
    ::testing::internal::CaptureStdout();
    Ogre::LogManager::getSingleton().logWarning("a probe of the engine's log");
    Ogre::LogManager::getSingleton().logError("an error of the engine's log");
    // This call also ends the capture, so the messages of the checks below go to the real output
    // again.
    const std::string all = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(all.find("a probe of the engine's log"), std::string::npos) << all;
    EXPECT_NE(all.find("an error of the engine's log"), std::string::npos) << all;
}

// NaN is refused; a negative or huge scale runs the game with that time, and every conversion of
// it saturates (the sanitizer build checks that), while the console's own frame time stays.
TEST_F(CoreTest, ABadTimeStepScaleNeverBreaksTheFrame)
{
    Sys::ExternalVariableBase* scale = Sys::ExternalVariableBase::GetByName("GAMECORE_TIMESTEPSCALE");
    ASSERT_NE(scale, nullptr);
    {
        // The recorder covers just the assignment of the NaN and takes up a report made when the
        // value is refused.
        Sys::DebugControl::ScopedAssertionRecorder reports;
        scale->SetValue("nan");
    }
    ASSERT_TRUE(Frame());
    // The update time is still that of scale 1.0, so the refused value has not replaced the one
    // before it.
    EXPECT_NEAR(Core().GetUpdateTime(), FIELD_SECONDS, 1e-4f);
    for (const char* value : {"-1", "1e30", "inf"})
    {
        // The update time itself is not checked for these values, as it follows the scale into the
        // absurd. The frame time must stay at 1/60 s, because it is taken before the scale is
        // applied.
        scale->SetValue(value);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(Frame()) << value;
        EXPECT_NEAR(Core().GetFrameTime(), FIELD_SECONDS, 1e-4f) << value;
    }
    // One normal frame follows the reset, so that the next test does not begin with the update
    // time of an infinite scale.
    scale->SetValue("1.0");
    ASSERT_TRUE(Frame());
}

// The character viewer places the first candidate at his position node, holds a tuned camera
// pose, and loads its scene again when the scene-file tunable changes.
TEST_F(CoreTest, TheCharacterViewerPlacesTheCandidateAndReloadsOnANewSceneFile)
{
    Ogre::RenderWindow* window = Ogre::Root::getSingleton().getAutoCreatedWindow();
    Ogre::SceneManager* game = Core().GetSceneManager();
    const size_t cameras = game->getCameras().size();
    const unsigned short viewports = window->getNumViewports();
    const Ogre::SceneNode* cameraNode = Core().GetCamera()->GetOgreCamera()->getParentSceneNode();
    Game::CharacterState& viewer = Core().GetCharacterState();
    // The text is taken by value because the stream needs a writable buffer of its own. Parsing is
    // over before the function returns, so the buffer may go with it.
    auto setVariables = [](std::string text)
    {
        Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream("viewer.ini", &text[0], text.size(), false, true));
        return Core().GetEVManager()->ParseSource(stream);
    };

    for (int round = 0; round < 2; ++round)
    {
        Core().SetState(Game::Core::S_CHARACTER);
        Frame();
        EXPECT_EQ(viewer.GetCurrentState(), Game::CharacterState::S_LOADING);
        EXPECT_TRUE(cameraNode->getPosition().positionEquals(Ogre::Vector3::ZERO, 1e-4f)); // the static pose
        for (int i = 0; i < 600 && viewer.GetCurrentState() != Game::CharacterState::S_FREE; ++i)
            Frame();
        ASSERT_EQ(viewer.GetCurrentState(), Game::CharacterState::S_FREE) << round;
        ASSERT_TRUE(viewer.GetScene());
        EXPECT_FALSE(viewer.IsLoadScheduled());
        ASSERT_NE(viewer.GetPlayer(), nullptr);
        ASSERT_NE(viewer.GetPlayer()->GetCharacter(), nullptr);
        const Ogre::SceneNode* characterNode = viewer.GetPlayer()->GetCharacter()->GetNode();
        ASSERT_NE(characterNode, nullptr);
        ASSERT_TRUE(game->hasSceneNode("char_sel_pos_1")) << round;
        // Compared with the node's derived position, that is, its place in the world, since the
        // marker may hang below other nodes of the scene.
        EXPECT_TRUE(characterNode->getPosition().positionEquals(
            game->getSceneNode("char_sel_pos_1")->_getDerivedPosition(), 1e-4f))
            << characterNode->getPosition() << " " << game->getSceneNode("char_sel_pos_1")->_getDerivedPosition();

        // The tuned pose holds every frame.
        ASSERT_TRUE(setVariables("CHARACTERVIEWER_FIXEDCAM = 1\nCHARACTERVIEWER_FIXEDCAMPOS_X = 5\n"
                                 "CHARACTERVIEWER_FIXEDCAMPOS_Y = 6\nCHARACTERVIEWER_FIXEDCAMPOS_Z = 7\n"));
        Frame();
        Frame();
        EXPECT_TRUE(cameraNode->getPosition().positionEquals(Ogre::Vector3(5.0f, 6.0f, 7.0f), 1e-3f))
            << cameraNode->getPosition();
        // Switching the fixed camera off again matters for the second round, which expects the
        // static pose at the origin on entry.
        ASSERT_TRUE(setVariables("CHARACTERVIEWER_FIXEDCAM = 0\n"));

        // A new scene file loads again and returns to the mode it left.
        ASSERT_TRUE(setVariables("CHARACTERVIEWER_SCENEFILE = other.scene\nCHARACTERVIEWER_SCENEFILE = studio.scene\n"));
        EXPECT_TRUE(viewer.IsLoadScheduled());
        Frame();
        EXPECT_EQ(viewer.GetCurrentState(), Game::CharacterState::S_LOADING);
        for (int i = 0; i < 600 && viewer.GetCurrentState() != Game::CharacterState::S_FREE; ++i)
            Frame();
        EXPECT_EQ(viewer.GetCurrentState(), Game::CharacterState::S_FREE);
        EXPECT_FALSE(viewer.IsLoadScheduled());
        ASSERT_TRUE(viewer.GetScene());
        EXPECT_TRUE(viewer.GetScene()->isLoaded());

        Core().SetState(Game::Core::S_STUDIO);
        EXPECT_EQ(window->getNumViewports(), viewports);
        EXPECT_EQ(game->getCameras().size(), cameras);
        // The viewer keeps its player and character after leaving, but the character's node has to
        // be gone from the scene.
        EXPECT_EQ(viewer.GetPlayer()->GetCharacter()->GetNode(), nullptr);
    }
}

// ---- The HOME menu over the studio (before the tests whose requests end the run). ----

// The remote script: all four remotes connected from the start, plus `lines`.
std::string RemoteScript(const std::string& lines)
{
    // A new script takes the place of the old one, so the connections are written into each of
    // them; without these lines the remotes would drop out whenever a button is scripted.
    return "0 remote 1 connect\n0 remote 2 connect\n0 remote 3 connect\n0 remote 4 connect\n" + lines;
}

// Which handlers the reset and power buttons have now.
std::pair<OSResetCallback, OSPowerCallback> ButtonHandlers()
{
    // The handlers can only be read by exchanging them: null goes in, the old handler comes out
    // and is put back at once. A button must not be pressed in between, as nobody would answer.
    const OSResetCallback reset = OSSetResetCallback(nullptr);
    OSSetResetCallback(reset);
    const OSPowerCallback power = OSSetPowerCallback(nullptr);
    OSSetPowerCallback(power);
    return {reset, power};
}

Game::HOMEMenu& Menu()
{
    return Core().GetHOMEMenu();
}

u32 State()
{
    return Menu().GetCurrentState();
}

// HOME held on the remote for the next two frames.
void PressHome(int remote)
{
    // Script lines carry absolute frame numbers, so they are counted from the present one. At
    // frame 100 the button goes down in 101 and is released in 103, which makes it held in 101 and
    // 102.
    const s64 frame = KPADControlGetFrame();
    const std::string r = std::to_string(remote);
    std::string error;
    ASSERT_TRUE(KPADControlLoadScriptText(RemoteScript(std::to_string(frame + 1) + " remote " + r + " buttons home\n" +
                                                       std::to_string(frame + 3) + " remote " + r + " buttons none\n"),
                                          "home", &error))
        << error;
}

// Frames until the core's menu (or `extra`, stepped after each frame) is in `state`.
bool RunUntil(u32 state, int frames = 20, Game::HOMEMenu* extra = nullptr)
{
    // The state is tested before each frame, so no frame runs when the menu is already there. The
    // extra menu is not known to the core and gets its update here. False after the limit leaves
    // the verdict to the caller.
    for (int i = 0; i < frames && (extra ? extra->GetCurrentState() : State()) != state; ++i)
    {
        Frame();
        if (extra)
            extra->Update(FIELD_SECONDS);
    }
    return (extra ? extra->GetCurrentState() : State()) == state;
}

void CloseMenu()
{
    // The choice is only noted here; the menu picks it up in the frame that follows, and that
    // frame also closes it.
    HBMControlSetChoice(HBM_SELECT_HOMEBTN);
    Frame();
}

// Frames until the save game has waited for a command for two seconds; its question whether to
// create the save file (which holds the HOME menu locked) is answered with yes.
void SettleSaveGame()
{
    // The idle count starts over whenever the save game is busy, so 120 quiet frames in a row are
    // needed. After 1200 frames, 20 seconds, the function returns without a verdict, and the
    // caller's own checks have to notice a save game that is still at work.
    for (int i = 0, idle = 0; i < 1200 && idle < 120; ++i)
    {
        const u32 save = Core().GetWiiSaveGame().GetCurrentState();
        if (save == Game::WiiSaveGame::S_INIT_POPUP_CREATE)
            MovieControlRaiseCall("GUI_Popups.gfx", "button1", {});
        idle = save == 0 ? idle + 1 : 0;
        Frame();
    }
}

// The HOME tests leave no remote and a ready drive behind.
struct HOMETestCleanup
{
    // Done in a destructor so that it also happens when a failed ASSERT leaves the test early; a
    // drive left busy or a button left down would disturb the tests that follow.
    ~HOMETestCleanup()
    {
        std::string error;
        EXPECT_TRUE(KPADControlLoadScriptText("", "no remotes", &error)) << error;
        DVDControlSetDriveStatus(DVD_STATE_END);
    }
};

TEST_F(CoreTest, HOMEOnEachRemoteOpensTheMenuOverTheHeldGameAndClosingGivesEverythingBack)
{
    const HOMETestCleanup cleanup;
    // HOME opens the menu only from S_IDLE, the state after its loading, so the test waits for
    // that first.
    ASSERT_TRUE(RunUntil(Game::HOMEMenu::S_IDLE, 200)) << State();
    SettleSaveGame();
    ASSERT_FALSE(Menu().IsLocked()) << Menu().GetLockCount();
    Game::PlayerManager& players = Core().GetPlayermanager();
    for (int remote = 1; remote <= 4; ++remote)
    {
        SCOPED_TRACE(remote);
        // A different set of pointers for each remote: bit 8 is joined by 1, 2, 4 and 8 in turn,
        // which gives 9, 10, 12 and 8. Closing the menu must bring back that very set, not some
        // default.
        players.SetActivePlayerPointers(Game::PlayerManager::PlayerSet((1ul << (remote - 1)) | 0x8ul));
        const unsigned long pointers = players.GetActivePlayerPointers();
        const int paused = Core().GetAudioManager().GetPauseAllDepth();

        DVDControlSetDriveStatus(DVD_STATE_BUSY); // a read in flight: the menu waits for the drive
        PressHome(remote);
        ASSERT_TRUE(RunUntil(Game::HOMEMenu::S_WAIT)) << State();
        Frame();
        // A second frame with the drive still busy, to show that the menu really waits and was not
        // merely caught on its way to opening.
        EXPECT_EQ(State(), static_cast<u32>(Game::HOMEMenu::S_WAIT));
        DVDControlSetDriveStatus(DVD_STATE_END);
        Frame();
        ASSERT_EQ(State(), static_cast<u32>(Game::HOMEMenu::S_MENU));
        // The menu pauses the drive while it is open, and closing it has to end that pause again.
        EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_PAUSING);

        const size_t steps = m_recording.steps.size();
        Frame();
        Frame();
        EXPECT_EQ(m_recording.steps.size(), steps); // no game loop while open
        EXPECT_EQ(Core().IsPauseForced(), 1);
        // The depth is compared with the one from before and not with a fixed number, since other
        // parts of the game may hold a pause of their own.
        EXPECT_EQ(Core().GetAudioManager().GetPauseAllDepth(), paused + 1);
        EXPECT_EQ(players.GetActivePlayerPointers(), 0ul);
        const HBMControlLog log = HBMControlGetLog();
        EXPECT_TRUE(log.open);
        EXPECT_TRUE(log.soundCreated);
        EXPECT_GT(log.draws, 0);
        ASSERT_FALSE(log.frames.empty());
        // All four channels have to carry data, whichever remote opened the menu, because the
        // script keeps all four connected.
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NE(log.frames.back().wiiCon[channel].kpad, nullptr) << channel;
        EXPECT_EQ(ButtonHandlers().first, &Game::HOMEMenu::ResetCallback);

        // Emptied here so that the two entries checked further down come from the closing frame
        // and the one after it.
        m_recording.pauseSeenByStatemachine.clear();
        CloseMenu();
        EXPECT_EQ(State(), static_cast<u32>(Game::HOMEMenu::S_IDLE));
        EXPECT_EQ(players.GetActivePlayerPointers(), pointers);
        EXPECT_EQ(Core().GetAudioManager().GetPauseAllDepth(), paused);
        EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
        EXPECT_EQ(ButtonHandlers().first, &Game::WiiCore::ResetCallback);
        EXPECT_FALSE(HBMControlGetLog().soundCreated);
        // The game loop runs again in the frame that closes the menu and still sees the pause
        // there; the next frame does not.
        Frame();
        ASSERT_EQ(m_recording.pauseSeenByStatemachine.size(), 2u);
        EXPECT_EQ(m_recording.pauseSeenByStatemachine[0], 1);
        EXPECT_EQ(m_recording.pauseSeenByStatemachine[1], 0);
    }
}

TEST_F(CoreTest, WhileLockedHOMEShowsTheFadingIconForOneAndAHalfSecondsAndLocksNest)
{
    const HOMETestCleanup cleanup;
    // The icon fades in over 0.25 s, stays full until 1.25 s and fades out until 1.5 s. So 0.1 s
    // gives 0.4 * 255 = 102, and 1.3 s gives (1.5 - 1.3) / 0.25 * 255 = 204.
    const std::pair<float, int> alphas[] = {{0.0f, 0}, {0.1f, 102}, {0.25f, 255}, {1.0f, 255},
                                            {1.3f, 204}, {1.5f, 0},  {2.0f, 0}};
    for (const auto& a : alphas)
        EXPECT_EQ(Game::HOMEMenu::IconAlpha(a.first), a.second) << a.first;

    ASSERT_EQ(State(), static_cast<u32>(Game::HOMEMenu::S_IDLE));
    // Two locks are held: the first pass runs with both and the second with the one left, so a
    // single Unlock must not open the way to the menu.
    Menu().Lock();
    Menu().Lock();
    for (int unlocked = 0; unlocked < 2; ++unlocked)
    {
        SCOPED_TRACE(unlocked);
        PressHome(2);
        ASSERT_TRUE(RunUntil(Game::HOMEMenu::S_ICON));
        int frames = 0;
        while (State() == Game::HOMEMenu::S_ICON && frames < 200)
        {
            // The fifth value of the call is the alpha. It is compared before the next frame,
            // while the timer still has the value that this icon was drawn with.
            const GXCallRecord* colour = GXControlLastCall("GXSetTevColor");
            ASSERT_NE(colour, nullptr);
            EXPECT_EQ(static_cast<int>(colour->args[4]), Game::HOMEMenu::IconAlpha(Menu().GetIconTimer()))
                << Menu().GetIconTimer();
            Frame();
            ++frames;
        }
        // 1.5 seconds are 90 frames; up to two more are allowed for where the timer starts and
        // stops.
        EXPECT_GE(frames, 90);
        EXPECT_LE(frames, 92);
        EXPECT_EQ(State(), static_cast<u32>(Game::HOMEMenu::S_IDLE)); // the menu is loaded
        Menu().Unlock();
    }
    EXPECT_FALSE(Menu().IsLocked());
    // With both locks gone the same button leads to the menu, which shows that the icon came from
    // the lock alone.
    PressHome(3);
    ASSERT_TRUE(RunUntil(Game::HOMEMenu::S_MENU));
    CloseMenu();
    EXPECT_EQ(State(), static_cast<u32>(Game::HOMEMenu::S_IDLE));
}

// A disc error that begins while the menu is open, and ends before or after the menu closes,
// leaves the buttons with the core's handlers in the end.
TEST_F(CoreTest, TheButtonHandlersOfTheMenuAndADiscErrorFormOneChain)
{
    const HOMETestCleanup cleanup;
    // The pairs are the three layers of handlers for reset and power: the core's at the bottom,
    // the menu's over them, and the disc error's on top when it begins last.
    const auto core = std::make_pair(&Game::WiiCore::ResetCallback, &Game::WiiCore::ShutdownCallback);
    const auto menu = std::make_pair(&Game::HOMEMenu::ResetCallback, &Game::HOMEMenu::PowerCallback);
    const auto disc = std::make_pair(&Game::WiiDVDErrorHandler::DVDErrorResetCallback,
                                     &Game::WiiDVDErrorHandler::DVDErrorPowerCallback);
    Game::WiiDVDErrorHandler& discError = Core().GetWiiDVDErrorHandler();
    ASSERT_EQ(ButtonHandlers(), core);
    // When the disc error ends first, the layers come off in reverse order. When the menu closes
    // first, the layer in the middle goes: the disc error's handlers must stay active, and on its
    // end it must not bring back those of a menu that has closed.
    for (bool menuClosesFirst : {false, true})
    {
        SCOPED_TRACE(menuClosesFirst);
        PressHome(1);
        ASSERT_TRUE(RunUntil(Game::HOMEMenu::S_MENU));
        EXPECT_EQ(ButtonHandlers(), menu);
        DVDControlSetDriveStatus(DVD_STATE_NO_DISK);
        Frame();
        ASSERT_EQ(discError.GetCurrentState(), static_cast<u32>(Game::WiiDVDErrorHandler::S_ERROR));
        EXPECT_EQ(ButtonHandlers(), disc);
        if (menuClosesFirst)
        {
            CloseMenu();
            EXPECT_EQ(State(), static_cast<u32>(Game::HOMEMenu::S_IDLE));
            EXPECT_EQ(ButtonHandlers(), disc);
            DVDControlSetDriveStatus(DVD_STATE_END);
            Frame();
        }
        else
        {
            // A busy drive counts as recovered here: the error ends and the handlers fall back to
            // those of the menu, which is still open.
            DVDControlSetDriveStatus(DVD_STATE_BUSY); // the drive answers again
            Frame();
            EXPECT_EQ(discError.GetCurrentState(), static_cast<u32>(Game::WiiDVDErrorHandler::S_IDLE));
            EXPECT_EQ(ButtonHandlers(), menu);
            DVDControlSetDriveStatus(DVD_STATE_END);
            CloseMenu();
        }
        EXPECT_EQ(discError.GetCurrentState(), static_cast<u32>(Game::WiiDVDErrorHandler::S_IDLE));
        EXPECT_EQ(State(), static_cast<u32>(Game::HOMEMenu::S_IDLE));
        EXPECT_EQ(ButtonHandlers(), core);
        EXPECT_FALSE(Menu().IsLocked());
    }
}

TEST_F(CoreTest, TheLayoutFileFollowsTheConsoleLanguageAndTheMenuGetsItsSetUp)
{
    const HOMETestCleanup cleanup;
    // The place in the list is the console's language code. Code 0 leads to the file without a
    // language in its name, and codes 7 and 8 share one file.
    const char* const layouts[10] = {"homeBtn.arc",     "homeBtn_ENG.arc", "homeBtn_GER.arc", "homeBtn_FRA.arc",
                                     "homeBtn_SPA.arc", "homeBtn_ITA.arc", "homeBtn_NED.arc", "homeBtn_CHN.arc",
                                     "homeBtn_CHN.arc", "homeBtn_KOR.arc"};
    const u8 language = SCGetLanguage();
    for (u8 code = 0; code < 10; ++code)
    {
        SCControlSetLanguage(code);
        EXPECT_EQ(Game::HOMEMenuResource::LayoutFileName(), layouts[code]) << int(code);
    }
    // Set back before the menu's data is looked at, since the region below is compared with the
    // console's present language.
    SCControlSetLanguage(language);

    const HBMDataInfo& info = Menu().GetDataInfo();
    ASSERT_NE(info.layoutBuf, nullptr);
    // The buffer holds binary data; from its ninth byte on it is read as text up to the first zero
    // byte, and the name of the English layout has to occur in it.
    EXPECT_NE(std::string(static_cast<const char*>(info.layoutBuf) + 8).find("layout_ENG"), std::string::npos);
    EXPECT_EQ(info.region, SCGetLanguage());
    EXPECT_EQ(info.messageFlag, -1);
    EXPECT_EQ(info.memSize, Game::HOMEMenu::WORK_MEMORY_SIZE);
    // The size passed on is that of the file itself, so any padding of the buffer must not be
    // counted.
    EXPECT_EQ(info.configBufSize, QroTest::ReadFile(QroTest::SampleDisc() + "/Data/Startup/config.txt").size());
    EXPECT_FLOAT_EQ(info.frameDelta, 1.0f);
    EXPECT_FLOAT_EQ(info.adjust.y, 1.0f);
    EXPECT_TRUE(HBMControlGetLog().adjustFlag);
}

// A menu whose files are missing or refused never opens: HOME shows the icon, which returns to
// the state the loading is in.
TEST_F(CoreTest, AMissingOrDamagedFileIsNamedAndHOMEThenOnlyShowsTheIcon)
{
    const HOMETestCleanup cleanup;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    const std::string folder = "Data/Samples/HOMEDamaged";
    groups.createResourceGroup("HOMEMenuDamaged");
    groups.addResourceLocation(folder, "FileSystem", "HOMEMenuDamaged");
    groups.createResourceGroup("HOMEMenuMissing");
    // The same HOME press reaches the core's menu too, and without the lock that one would open
    // beside the menu under test.
    Menu().Lock(); // the game's own menu stays shut meanwhile

    struct Case
    {
        const char* group;
        const char* named;
    };
    for (const Case& c : {Case{"HOMEMenuDamaged", "homeBtn_ENG.arc"}, Case{"HOMEMenuMissing", "SpeakerSe.arc"}})
    {
        SCOPED_TRACE(c.group);
        const bool missing = std::string(c.group) == "HOMEMenuMissing";
        if (missing)
            groups.removeResourceLocation("Data/Startup", "Startup");
        // A second menu, made by the test for the group of this case. The core does not step it,
        // so it is updated by hand here and by RunUntil.
        Game::HOMEMenu menu(c.group);
        menu.Init(nullptr, 105);
        menu.Update(FIELD_SECONDS);
        ASSERT_EQ(menu.GetCurrentState(), static_cast<u32>(Game::HOMEMenu::S_IDLE_UNLOADED));
        // Before the loading starts, the icon returns to the first state.
        PressHome(4);
        ASSERT_TRUE(RunUntil(Game::HOMEMenu::S_ICON, 20, &menu));
        EXPECT_TRUE(RunUntil(Game::HOMEMenu::S_IDLE_UNLOADED, 200, &menu));

        // From now on the icon has to return to S_LOAD: the menu remembers the state that HOME
        // interrupted and does not go back to a fixed one.
        menu.BeginLoad();
        ASSERT_TRUE(RunUntil(Game::HOMEMenu::S_LOAD, 5, &menu));
        // The files come in over several frames. The loop ends with the first error text, and if
        // none appears within 100 frames the search for the name below fails.
        for (int i = 0; i < 100 && menu.GetLoadError().empty(); ++i)
        {
            Frame();
            menu.Update(FIELD_SECONDS);
        }
        EXPECT_NE(menu.GetLoadError().find(c.named), std::string::npos) << menu.GetLoadError();
        EXPECT_FALSE(menu.IsMenuCreated());
        if (!missing)
        {
            // Here the files were found and it was the library that refused them, so it has an
            // error text of its own; missing files do not get that far.
            EXPECT_NE(HBMControlGetLog().lastError, "");
        }
        PressHome(4);
        ASSERT_TRUE(RunUntil(Game::HOMEMenu::S_ICON, 20, &menu));
        EXPECT_TRUE(RunUntil(Game::HOMEMenu::S_LOAD, 200, &menu));
        // Put back before the game's own menu is made again and before later tests look for
        // startup files.
        if (missing)
            groups.addResourceLocation("Data/Startup", "FileSystem", "Startup");
    }
    // The library has one menu: the refused one replaced the game's, which is made again.
    ASSERT_TRUE(HBMCreate(&Menu().GetDataInfo()));
    groups.destroyResourceGroup("HOMEMenuDamaged");
    groups.destroyResourceGroup("HOMEMenuMissing");
    // The lock is released only after the library's menu is the game's again, as HOME could
    // otherwise open a menu that had been replaced.
    Menu().Unlock();
    EXPECT_TRUE(RunUntil(Game::HOMEMenu::S_IDLE, 200)); // the game's own icon, shown meanwhile, ends
    EXPECT_TRUE(Core().GetHOMEMenu().IsMenuCreated()); // the game's menu is still there
}

// ---- A whole one-player duel, from the main menu through the show back to it. ----

namespace CoreDuel
{
// The remote script from now on: remote 1 connected, `lines` in frames after now.
void Remote(const std::vector<std::pair<int, std::string>>& lines)
{
    // Turns frames counted from now into the absolute ones of the script: at frame 500 the entry
    // {1, "buttons A"} becomes "501 remote 1 buttons A". The new text replaces the old script, so
    // a press still pending from an earlier call is dropped.
    const s64 now = KPADControlGetFrame();
    std::string text = "0 remote 1 connect\n";
    for (const auto& line : lines)
        text += std::to_string(now + line.first) + " remote 1 " + line.second + "\n";
    std::string error;
    ASSERT_TRUE(KPADControlLoadScriptText(text, "duel", &error)) << error;
}

void PressA()
{
    // A goes down in the next frame and is up again two frames later, so the game sees one press
    // that lasts two frames.
    Remote({{1, "buttons A"}, {3, "buttons none"}});
}

Game::StudioState& Studio()
{
    return Core().GetStudioState();
}

Game::MiniGameState& Host()
{
    return *Studio().GetMinigameState();
}

// The signals the voice-over traced last, read from the debug output.
class SignalTrace
{
public:
    SignalTrace()
    {
        // The handler points at this object, so the destructor has to put the previous one back
        // before the object is gone. While the trace lives, the debug output ends here and is not
        // passed on.
        m_previous = Sys::DebugControl::SetOutputHandler([this](const char* text) { Take(text); });
    }
    ~SignalTrace() { Sys::DebugControl::SetOutputHandler(m_previous); }
    std::set<unsigned int> last;

private:
    void Take(const char* text)
    {
        // One piece of output may hold several lines, and each is looked at by itself.
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line))
        {
            // "        (053) S_STATE_SHOW_RESULT" after the trace's own prefix.
            static const std::regex signal(R"(\s\((\d{3})\) S_)");
            std::smatch match;
            // The heading of a new check empties the set, and the signal lines after it fill it
            // again, so the set describes the latest check that was traced. A line with "(053) S_"
            // adds the number 53.
            if (line.find("--- AudioStateMachine::CheckSignals()") != std::string::npos)
                last.clear();
            else if (std::regex_search(line, match, signal))
                last.insert(static_cast<unsigned int>(std::stoul(match[1])));
        }
    }
    Sys::DebugControl::OutputHandler m_previous;
};

// Game-loop frames until `done` holds, with `each` after every frame; false after `limit`.
bool Until(const std::function<bool()>& done, int limit, const std::function<void()>& each = nullptr)
{
    // The condition is asked before each frame and once more after the last, so success in the
    // very last frame still counts.
    for (int i = 0; i < limit && !done(); ++i)
    {
        Frame();
        if (each)
            each();
    }
    return done();
}
} // namespace CoreDuel

// The tests' minigame under every identifier, one round each: the human (player 0, type 5,
// picked with the pointer) wins every game, and the duel is over after the eleventh.
TEST_F(CoreTest, AOnePlayerDuelPlaysFromTheMainMenuThroughTheFinaleAndBack)
{
    using namespace CoreDuel;
    using Game::MiniGameState;
    using S = Game::StudioState;
    // Declared first and kept to the end of the test, so that the host finds the tests' minigame
    // whenever it looks one up.
    GameMiniGameTest::ShowDescriptors testGames;
    GameMiniGameTest::TestMiniGame::ms_loadScene = true;
    Game::Options& options = Core().GetOptions();
    Game::PlayerManager& players = Core().GetPlayermanager();
    std::vector<unsigned int> road;
    std::vector<unsigned int> hostRoad;
    // Notes a state only when it differs from the last one noted, so the lists show the road taken
    // and not the time spent. The states are sampled after whole frames; one that came and went
    // within a frame would not appear.
    auto observe = [&]
    {
        if (road.empty() || road.back() != Studio().GetCurrentState())
            road.push_back(Studio().GetCurrentState());
        if (hostRoad.empty() || hostRoad.back() != Host().GetCurrentState())
            hostRoad.push_back(Host().GetCurrentState());
    };
    // Makes a condition for Until out of a studio state. The number is captured by value, so the
    // condition outlives the call that made it.
    auto in = [](unsigned int state) { return [state] { return Studio().GetCurrentState() == state; }; };
    Remote({});
    ASSERT_TRUE(Until([] {
        return Studio().GetCurrentState() == S::S_MAINMENU &&
               Studio().GetMainmenuState().GetCurrentState() == Game::MainmenuState::S_MAINMENU;
    }, 1200)) << Studio().GetCurrentState();
    // Clearing the flags removes the mark of a saved duel, so the start takes the road of a new
    // game. It also gives the check of that mark at the end a known beginning.
    options.GetSaveData().flags = 0;
    // Money and jackpot are noted before the show: the sum of the two is what the winner must own
    // afterwards.
    const u32 money = options.GetSaveData().money;
    const u32 jackpot = options.GetJackpot();
    road.clear();
    observe();

    // The duel, the information popup, one player.
    MovieControlRaiseCall("GUI_Hauptmenue.gfx", "StartScreenDuell", {});
    ASSERT_TRUE(Until(in(S::S_SAVE_INFORMATION_POPUP_NEW_GAME), 100, observe));
    PressA();
    ASSERT_TRUE(Until([] {
        return Studio().GetPlayerConfigurationState().GetCurrentState() == Game::PlayerConfigurationState::S_RUN;
    }, 600, observe));
    MovieControlRaiseCall("GUI_Spieleranzahl.gfx", "playerAmountSelected", {1.0, 1.0, 0.0});

    // The pointer on the middle of the row once the camera rests on it, a click, "Weiter".
    Game::CharacterSelectionState& selection = Studio().GetCharacterSelectionState();
    ASSERT_TRUE(Until([&] {
        return selection.GetCurrentState() == Game::CharacterSelectionState::S_SELECT_CHARACTERS &&
               !Core().GetCamera()->IsInTransition();
    }, 3000, observe)) << Studio().GetCurrentState();
    // The pointer moves in frame 1 and the click comes in frame 4, so it has rested on the
    // character for three frames before A goes down.
    Remote({{1, "pointer 0 0"}, {4, "buttons A"}, {6, "buttons none"}});
    ASSERT_TRUE(Until([&] { return selection.GetSelectedCharacter() != Game::CharacterSelectionState::NONE; }, 20,
                      observe));
    MovieControlRaiseCall("GUI_Spielcharacter_waehlen.gfx", "WeiterSelected", {});
    ASSERT_TRUE(Until(in(S::S_MINIGAME), 3000, observe)) << Studio().GetCurrentState();
    ASSERT_NE(players.GetPlayer(0)->GetCharacter(), nullptr);
    ASSERT_NE(players.GetPlayer(1)->GetCharacter(), nullptr);
    EXPECT_EQ(static_cast<unsigned int>(players.GetPlayer(0)->GetCharacter()->GetCandidate()), 5u);
    // The voice-over's signals for single characters are a base value plus this number; the last
    // checks of the test need it.
    const unsigned int number = players.GetPlayer(0)->GetCharacter()->GetNumber();
    EXPECT_EQ(players.GetPlayer(1)->GetCharacter()->GetCandidate(), Game::CharacterManager::CHARACTER_ZARN);
    EXPECT_EQ(players.GetPlayer(1)->GetCpuPlayer(), 1);

    // Each game: the pregame's start, the intro confirmed, the human the winner, A now and then
    // through the game and its end screen; "proceed" on the standings.
    SignalTrace signals;
    long frames = 0;
    // Steps the observation and presses A every 20th frame, long enough for the press before to be
    // released. The standings are left out, as the test answers them itself with
    // "proceedSelected", and so is the presentation.
    auto confirm = [&]
    {
        observe();
        if (++frames % 20 == 0 && Host().GetCurrentState() != MiniGameState::S_RESULT &&
            Host().GetCurrentState() != MiniGameState::S_PRESENTATION)
            PressA();
    };
    const unsigned int kGames = 11;
    for (unsigned int game = 0; game < kGames; ++game)
    {
        SCOPED_TRACE("game " + std::to_string(game));
        // Raised once for each game; the wait that follows covers the way from the pregame through
        // the loading to the intro.
        MovieControlRaiseCall("GUI_Pregame.gfx", "start", {MovieValue(1.0)});
        ASSERT_TRUE(Until([] { return Host().GetCurrentState() == MiniGameState::S_INTRO_LOOP; }, 4000, observe))
            << Host().GetCurrentState();
        // The cast makes sure that the host runs the tests' game; a real minigame could not be
        // told who is to win.
        auto* testGame = dynamic_cast<GameMiniGameTest::TestMiniGame*>(Host().GetCurrentMiniGame());
        ASSERT_NE(testGame, nullptr);
        // Set anew in each round, on the game that the host is running now. Player 0 is the human,
        // and the scores of 2 to 1 agree with his win.
        testGame->SetGameWinner(0);
        testGame->scores = {2.0f, 1.0f};
        ASSERT_TRUE(Until([] { return Host().GetCurrentState() == MiniGameState::S_RESULT; }, 4000, confirm))
            << Host().GetCurrentState();
        EXPECT_EQ(options.GetMiniGameResult(game), 0u);
        // The standings' comments of this frame on.
        for (int i = 0; i < 3; ++i)
        {
            // Three frames give the voice-over time to look at the standings, so that the trace
            // holds their signals before they are closed.
            Frame();
            observe();
        }
        MovieControlRaiseCall("GUI_Gesamtwertung.gfx", "proceedSelected", {});
        // After the last game no further one follows; its way on is the finale, which is waited
        // for after the loop.
        if (game + 1 < kGames)
        {
            ASSERT_TRUE(Until([] { return Host().GetCurrentState() != MiniGameState::S_RESULT; }, 600, observe));
        }
    }
    // Copied now, because the frames up to the finale let the voice-over check again and overwrite
    // the set.
    const std::set<unsigned int> lastStandings = signals.last;
    ASSERT_TRUE(Until([] { return Host().GetCurrentState() == MiniGameState::S_SHOW_COMPLETE; }, 600, observe))
        << Host().GetCurrentState();
    // The show's winner is 1 here, whereas the results of the single games name the same human as
    // 0.
    EXPECT_EQ(Host().GetShowWinner(), 1);
    ASSERT_TRUE(Until([] {
        return Studio().GetCurrentState() == S::S_MAINMENU &&
               Studio().GetMainmenuState().GetCurrentState() == Game::MainmenuState::S_MAINMENU;
    }, 6000, confirm)) << Studio().GetCurrentState() << " " << Host().GetCurrentState();

    // The studio's road and the host's: presentation once, a teaser, game and standings each game,
    // the finale once.
    EXPECT_EQ(road, (std::vector<unsigned int>{S::S_MAINMENU, S::S_SAVE_INFORMATION_POPUP_NEW_GAME,
                                               S::S_PLAYER_CONFIGURATION, S::S_CHARACTER_SELECTION, S::S_MINIGAME,
                                               S::S_MAINMENU}));
    // A state is noted once per visit, so the count is the number of times the host entered it,
    // however long it stayed there.
    auto count = [&](unsigned int state) { return std::count(hostRoad.begin(), hostRoad.end(), state); };
    EXPECT_EQ(count(MiniGameState::S_PRESENTATION), 1);
    EXPECT_EQ(count(MiniGameState::S_TEASER), long(kGames));
    EXPECT_EQ(count(MiniGameState::S_GAME_RUN), long(kGames));
    EXPECT_EQ(count(MiniGameState::S_RESULT), long(kGames));
    EXPECT_EQ(count(MiniGameState::S_SHOW_COMPLETE), 1);
    // The human won: the jackpot is his money, the duel is no longer saved, every position's winner.
    const Game::Options::SaveData& save = options.GetSaveData();
    // The jackpot was read before the first game, so the sum also shows that the games themselves
    // left money and jackpot as they were.
    EXPECT_EQ(save.money, money + jackpot);
    EXPECT_EQ(save.flags & Game::Options::SaveData::FLAG_DUELL_SAVED, 0u);
    for (unsigned int game = 0; game < kGames; ++game)
        EXPECT_EQ(options.GetMiniGameResult(game), 0u) << game;
    // The last standings' comments: the show's result, the human alone ahead, no single round
    // winner (the tests' game names the game's winner only), no change of the lead, the show won.
    if (Sys::DebugControl::kReportsEnabled)
    {
        using A = Game::AudioCommentsManager;
        // The second signal is worked out from the human's character: base plus number. The trace
        // has lines only in builds with reports, hence the condition around these checks.
        for (unsigned int signal : {unsigned(A::S_STATE_SHOW_RESULT), A::S_SHOW_SCORE_BEST_MORVEK + number,
                                    unsigned(A::S_GAME_RANK_TIE_MULTIPLE), unsigned(A::S_SHOW_IS_WON)})
            EXPECT_EQ(lastStandings.count(signal), 1u) << signal;
        for (unsigned int signal : {unsigned(A::S_SHOW_SCORE_BEST_CHANGED), unsigned(A::S_SHOW_SCORE_TIE),
                                    A::S_GAME_RANK_FIRST_MORVEK + number})
            EXPECT_EQ(lastStandings.count(signal), 0u) << signal;
    }
}

// The last alpha of the black quad drawn over the window, or -1.
int LastFadeAlpha()
{
    // The alpha is the fifth value of the call. The result of -1 cannot be mistaken for an alpha
    // and stands for no call, or one with too few values.
    const GXCallRecord* colour = GXControlLastCall("GXSetTevColor");
    return colour && colour->args.size() >= 5 ? static_cast<int>(colour->args[4]) : -1;
}

TEST_F(CoreTest, TheButtonsFadeToBlackForOneSecondWhileTheGameRuns)
{
    // One second of the console's time, whatever the time-step scale says.
    Sys::ExternalVariableBase* scale = Sys::ExternalVariableBase::GetByName("GAMECORE_TIMESTEPSCALE");
    ASSERT_NE(scale, nullptr);
    // With a scale of -1 a fade that used the game's time would run backwards, so a rising alpha
    // shows that the console's time drives it.
    scale->SetValue("-1");
    OSControlPressReset();
    EXPECT_EQ(Core().GetRequest(), Game::WiiCore::REQ_RESET);
    // 30 frames are half of the fade, where the alpha stands near 127; the bound of 100 leaves
    // room for a few frames.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(Frame());
    EXPECT_GT(Core().GetFadeAlpha(), 100);

    // Power within the second: the request becomes a shutdown and the fade starts again.
    OSControlPressPower();
    EXPECT_EQ(Core().GetRequest(), Game::WiiCore::REQ_SHUTDOWN);
    std::vector<int> alphas;
    size_t loopSteps = m_recording.steps.size();
    int frames = 0;
    // The core ends this loop by returning false once the fade is over, and that last frame is not
    // counted. The limit of 120 catches a fade that does not end.
    while (Frame() && frames < 120)
    {
        ++frames;
        alphas.push_back(Core().GetFadeAlpha());
        // The core's own value and the quad drawn last must agree, so the fade is really on the
        // screen and not just counted.
        EXPECT_EQ(LastFadeAlpha(), alphas.back());
        EXPECT_GT(m_recording.steps.size(), loopSteps); // the game loop goes on
        loopSteps = m_recording.steps.size();
    }
    ASSERT_FALSE(alphas.empty());
    // The first fade had passed 100; a start at 0 shows that power began a new one.
    EXPECT_EQ(alphas.front(), 0);
    EXPECT_GE(alphas.back(), 240); // the frame that ends the loop draws the last, nearly black, quad
    EXPECT_TRUE(std::is_sorted(alphas.begin(), alphas.end()));
    // One second is 60 frames, with a small margin for the frame in which the button fell and the
    // one that ends the loop.
    EXPECT_GE(frames, 58);
    EXPECT_LE(frames, 61);
    EXPECT_EQ(Core().GetRequest(), Game::WiiCore::REQ_SHUTDOWN);
    scale->SetValue("1.0");
}

TEST_F(CoreTest, TheShowsOwnEndSchedulesTheQuit)
{
    ASSERT_EQ(Core().GetCurrentState(), static_cast<unsigned int>(Game::Core::S_STUDIO));
    // Still false after the request of the test before, so the change to true below comes from the
    // studio's exit.
    EXPECT_FALSE(Core().IsReadyToQuit());
    Core().GetStudioState().RequestExit();
    // The exit is only asked for above; it takes this frame for the core to notice it and mark
    // itself ready.
    Frame();
    EXPECT_TRUE(Core().GetStudioState().IsFinished() || Core().IsReadyToQuit());
    EXPECT_TRUE(Core().IsReadyToQuit());
}

// ---- The disc-error screen. These run last: their buttons end the program's run. ----

class DiscErrorTest : public CoreTest
{
protected:
    void TearDown() override
    {
        // The drive is ready again before the next test, even when this one stopped in the middle
        // of an error.
        DVDControlSetDriveStatus(DVD_STATE_END);
        CoreTest::TearDown();
    }
    Game::WiiDVDErrorHandler& Handler() { return Core().GetWiiDVDErrorHandler(); }
    // The depth of nested pauses rather than a yes or no, so a second pause for the same error
    // would be noticed.
    int Paused() { return Core().GetAudioManager().GetPauseAllDepth(); }
};

struct DriveCase
{
    s32 status;
    const char* text; // null: the message stays as it was
    bool error;
};

TEST_F(DiscErrorTest, TheDriveStatusDecidesTheScreenItsTextAndTheSound)
{
    // The order matters, because each row starts from what the one before left. COVER_OPEN keeps
    // the text of NO_DISK, and PAUSING that of WRONG_DISK. BUSY ends the error, so the WRONG_DISK
    // after it has to pause the sound and lock the menu afresh.
    const DriveCase cases[] = {
        {DVD_STATE_NO_DISK, "Please insert the Taktorum Disc.", true},
        {DVD_STATE_COVER_OPEN, nullptr, true}, // neither error nor ready: the message stays
        {DVD_STATE_RETRY, "The disc could not be read. Refer to the Wii Operations Manual for details.", true},
        {DVD_STATE_WRONG_DISK, "Please insert the Taktorum Disc.", true},
        {DVD_STATE_PAUSING, nullptr, true},
        {DVD_STATE_BUSY, nullptr, false},
        {DVD_STATE_WRONG_DISK, "Please insert the Taktorum Disc.", true},
        {DVD_STATE_END, nullptr, false},
    };
    SettleSaveGame(); // the end of the show saves: its locks come and go
    ASSERT_EQ(Handler().GetCurrentState(), static_cast<u32>(Game::WiiDVDErrorHandler::S_IDLE));
    // Pause depth and lock count are compared with their values from before the first error, as
    // earlier tests may have left some of their own.
    const int pausedBefore = Paused();
    const unsigned int locksBefore = Core().GetHOMEMenu().GetLockCount();
    const char* previous = nullptr;
    for (const DriveCase& c : cases)
    {
        SCOPED_TRACE(c.status);
        DVDControlSetDriveStatus(c.status);
        // Taken before both frames: in an error neither of them may run the game loop, not even
        // the one in which the error is noticed.
        const size_t steps = m_recording.steps.size();
        Frame();
        Frame(); // the error state's first update sets the message: the frame before is black
        EXPECT_EQ(c.error, Handler().GetCurrentState() == Game::WiiDVDErrorHandler::S_ERROR);
        EXPECT_EQ(Paused(), pausedBefore + (c.error ? 1 : 0)); // paused once, resumed once
        EXPECT_EQ(Core().GetHOMEMenu().GetLockCount(), locksBefore + (c.error ? 1 : 0));
        if (c.error)
        {
            EXPECT_EQ(m_recording.steps.size(), steps); // the game is held
            EXPECT_EQ(Core().IsPauseForced(), 1);
            ASSERT_NE(Handler().GetDisplayString(), nullptr);
            // A row without a text expects the message of the row before. An error therefore has
            // to begin with a row that has a text, as after a recovery there is nothing to compare
            // with.
            EXPECT_STREQ(c.text ? c.text : previous, Handler().GetDisplayString());
            previous = Handler().GetDisplayString();
            for (const Game::WiiDVDErrorHandler::Line& line : Handler().GetDisplayLines())
            {
                s32 width = 0;
                // The width of a line is the sum of its characters' widths in the console's font.
                // The start is an offset into the whole message, so start plus i addresses the
                // character itself.
                for (size_t i = 0; i < line.length; ++i)
                {
                    s32 w = 0;
                    OSGetFontTexture(Handler().GetDisplayString() + line.start + i, nullptr, nullptr, nullptr, &w);
                    width += w;
                }
                EXPECT_LE(width, Game::WiiDVDErrorHandler::TEXT_WIDTH);
            }
        }
        else
        {
            EXPECT_EQ(Handler().GetDisplayString(), nullptr);
            previous = nullptr;
        }
    }
}

TEST_F(DiscErrorTest, ABlockingLoadKeepsTheScreenRunning)
{
    DVDControlSetDriveStatus(DVD_STATE_NO_DISK);
    Game::WiiCore::LoadYield(nullptr); // one wait step of a blocking load, without a frame
    EXPECT_EQ(Handler().GetCurrentState(), static_cast<u32>(Game::WiiDVDErrorHandler::S_ERROR));
    DVDControlSetDriveStatus(DVD_STATE_END);
    // One further step is enough to leave the error again, still without a frame, so a load that
    // waits for the disc can go on by itself.
    Game::WiiCore::LoadYield(nullptr);
    EXPECT_EQ(Handler().GetCurrentState(), static_cast<u32>(Game::WiiDVDErrorHandler::S_IDLE));
}

TEST_F(DiscErrorTest, AFatalDriveShowsItsTextAndStays)
{
    // A handler of its own, because the fatal state has no way out: the core's handler would be
    // stuck in it for the tests that follow.
    Game::WiiDVDErrorHandler fatal;
    fatal.Init(nullptr, 104);
    fatal.Update();
    DVDControlSetDriveStatus(DVD_STATE_FATAL_ERROR);
    // True says that the screen holds the game. It is returned in the very update that notices the
    // status; the text is there after the next one.
    EXPECT_TRUE(fatal.Update());
    fatal.Update();
    ASSERT_NE(fatal.GetDisplayString(), nullptr);
    // A result of 0 means that the message begins with these words; found further on, they would
    // give another number.
    EXPECT_EQ(0, std::string(fatal.GetDisplayString()).find("An error has occurred.\n\nPress the EJECT Button"));
    DVDControlSetDriveStatus(DVD_STATE_END);
    EXPECT_TRUE(fatal.Update());
    EXPECT_TRUE(fatal.Update()); // only a new start helps
    // This handler took over the buttons, paused the sound and locked the HOME menu when its error
    // began. It does not recover, so it gives nothing back, and the test undoes the four things by
    // hand for the core.
    OSSetResetCallback(&Game::WiiCore::ResetCallback);
    OSSetPowerCallback(&Game::WiiCore::ShutdownCallback);
    Core().GetAudioManager().ResumeAll();
    Core().GetHOMEMenu().Unlock();
}

TEST_F(DiscErrorTest, AMessageFromOutsideStaysAndTheButtonsDoNothing)
{
    Game::WiiDVDErrorHandler external;
    external.Init(nullptr, 104);
    external.Update();
    external.SetErrorText("flash memory gone");
    EXPECT_TRUE(external.Update());
    EXPECT_EQ(external.GetCurrentState(), static_cast<u32>(Game::WiiDVDErrorHandler::S_EXTERNALERROR));
    // Earlier tests have left a request in the core, so it is compared with itself and not with
    // the value for none.
    const Game::WiiCore::REQUEST request = Core().GetRequest();
    OSControlPressReset();
    OSControlPressPower();
    EXPECT_EQ(Core().GetRequest(), request);
    DVDControlSetDriveStatus(DVD_STATE_END);
    // A drive that is ready ends a disc error but not this one, since the message did not come
    // from the drive.
    EXPECT_TRUE(external.Update());
    EXPECT_STREQ("flash memory gone", external.GetDisplayString());
    // Undone by hand as in the fatal case, because this error does not end either.
    OSSetResetCallback(&Game::WiiCore::ResetCallback);
    OSSetPowerCallback(&Game::WiiCore::ShutdownCallback);
    Core().GetAudioManager().ResumeAll();
    Core().GetHOMEMenu().Unlock();
}

TEST_F(DiscErrorTest, ResetAndPowerDuringADiscErrorEndTheProgramAtOnce)
{
    DVDControlSetDriveStatus(DVD_STATE_NO_DISK);
    Frame();
    ASSERT_EQ(Handler().GetCurrentState(), static_cast<u32>(Game::WiiDVDErrorHandler::S_ERROR));
    OSControlPressReset();
    // The disc error's handler asks for the return to the menu and makes the core ready to quit
    // within the call. The core's own handler would ask for REQ_RESET and fade first.
    EXPECT_EQ(Core().GetRequest(), Game::WiiCore::REQ_RETURNTOMENU);
    EXPECT_TRUE(Core().IsReadyToQuit());
    OSControlPressPower();
    // A later button replaces the request of an earlier one, so power wins over the reset before
    // it.
    EXPECT_EQ(Core().GetRequest(), Game::WiiCore::REQ_SHUTDOWN);
    DVDControlSetDriveStatus(DVD_STATE_END);
    // This frame ends the error and gives the buttons back, which is why the same button leads to
    // another request below.
    Frame();
    OSControlPressReset(); // the core's own callback again
    EXPECT_EQ(Core().GetRequest(), Game::WiiCore::REQ_RESET);
}

// Last of all: the menu's choices and the buttons while it is open end the run at once.
TEST_F(DiscErrorTest, TheHOMEMenusChoicesAndTheButtonsWhileOpenEndTheProgramAtOnce)
{
    const HOMETestCleanup cleanup;
    // The earlier tests' requests took their locks and stopped the remotes; they are given back
    // so that the menu can open once more.
    while (Menu().IsLocked())
        Menu().Unlock();
    Core().GetHardwareController()->Init();
    PressHome(1);
    // The run has ended: frames start but draw nothing, so the clock is moved by hand.
    for (int i = 0; i < 20 && State() != Game::HOMEMenu::S_MENU; ++i)
    {
        // HOME is scripted by remote frames, so one remote frame's worth of time has to pass in
        // each round for the press to arrive.
        OSControlAdvanceTime(KPAD_FRAME_TICKS);
        Frame();
    }
    ASSERT_EQ(State(), static_cast<u32>(Game::HOMEMenu::S_MENU));
    EXPECT_EQ(Menu().GetRequest(), Game::HOMEMenu::SR_NONE);

    HBMControlSetChoice(HBM_SELECT_BTN1);
    // Menu and core are linked in this frame: the choice becomes the menu's request, and the core
    // takes it over as its own.
    Frame();
    EXPECT_EQ(Menu().GetRequest(), Game::HOMEMenu::SR_MENU);
    EXPECT_EQ(Core().GetRequest(), Game::WiiCore::REQ_RETURNTOMENU);
    EXPECT_TRUE(Core().IsReadyToQuit());

    // Counted from here, so that the one black-out expected below belongs to the reset button and
    // not to the choice made before.
    const int blackOuts = HBMControlGetLog().blackOuts;
    OSControlPressReset();
    // The menu's handler notes the request and blacks the screen out at once, within the button's
    // call; the core follows only with the next frame.
    EXPECT_EQ(Menu().GetRequest(), Game::HOMEMenu::SR_RESET);
    EXPECT_EQ(HBMControlGetLog().blackOuts, blackOuts + 1);
    Frame();
    EXPECT_EQ(Core().GetRequest(), Game::WiiCore::REQ_RESET);
    OSControlPressPower();
    EXPECT_EQ(Menu().GetRequest(), Game::HOMEMenu::SR_SHUTDOWN);
    Frame();
    EXPECT_EQ(Core().GetRequest(), Game::WiiCore::REQ_SHUTDOWN);
}

// The very last: what the core holds of the engine goes before the engine does.
TEST_F(DiscErrorTest, TheCoreReleasesThePointersAndOverlaysBeforeTheEngineEnds)
{
    // Counts the materials whose name begins with the prefix of the pointers' copies. The search
    // may match only at position 0, so a name that contains the prefix further on is not counted.
    const auto pointerCopies = []
    {
        int copies = 0;
        for (const auto& entry : Ogre::MaterialManager::getSingleton().getResourceIterator())
            copies += entry.second->getName().rfind(Game::Pointer::MATERIAL_COPY_PREFIX, 0) == 0;
        return copies;
    };
    // There must be copies to begin with, or the 0 after the release would say nothing.
    EXPECT_GT(pointerCopies(), 0);
    ASSERT_NE(Ogre::OverlayManager::getSingletonPtr(), nullptr);
    Core().ReleaseEngineResources();
    EXPECT_EQ(pointerCopies(), 0);
    // The players and their pointers still exist and can be asked; only the surfaces drawn with
    // the copied materials are gone.
    for (unsigned long i = 0; i < Game::PlayerManager::MAX_PLAYERS; ++i)
        EXPECT_EQ(Core().GetPlayermanager().GetPlayer(i)->GetPointer().GetSurface(), nullptr) << i;
    EXPECT_EQ(Ogre::OverlayManager::getSingletonPtr(), nullptr);
    Frame(); // the debug output no longer reaches for its overlays
}
} // namespace
