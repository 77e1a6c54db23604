// Question loaders and the question stream: draws without repetition under a seeded generator,
// the look-ahead ring, the sequential test mode, records passed over for missing fields, and a
// question's picture and recording loaded through the threadless background queue.
#include "Game_AudioTestSupport.h"
#include "Game_MiniGameFlow.h"
#include "Game_QuestionDatabaseResource.h"
#include "Game_QuestionDatabaseResourceManager.h"
#include "Game_QuestionLoader.h"
#include "Game_QuestionStream.h"
#include "Game_TestMiniGame.h"

#include "Base_AsyncOgreResource.h"
#include "Base_AudioManager.h"
#include "Base_AudioResourceManager.h"
#include "Base_EngineYield.h"
#include "OgreWiiResourceBackgroundQueue.h"
#include "OgreWiiTestRoot.h"
#include "QroTestFiles.h"
#include "QuestionDb.h"
#include "Sys_DebugControl.h"
#include "Sys_GroupAsyncObject.h"

#include "OgreResourceGroupManager.h"
#include "OgreTextureManager.h"

#include "audio/audio_control.h"
#include "os/os.h"
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using QuestionDb::Record;

Record Full(const std::string& question, const char* solution = "1")
{
    Record r;
    r.field[QDBF_QUESTION] = question;
    r.field[QDBF_SOLUTION] = solution;
    for (int i = 0; i < 4; ++i)
        r.field[QDBF_ANSWER1 + i] = question + " answer " + std::to_string(i + 1);
    return r;
}

std::vector<Record> FullRecords(int count)
{
    std::vector<Record> records;
    for (int i = 0; i < count; ++i)
        records.push_back(Full("Q" + std::to_string(i)));
    return records;
}

// A database over its own image.
struct Database
{
    explicit Database(const std::vector<Record>& records) : image(QuestionDb::Build(records))
    {
        db.Init(image.data());
    }
    std::vector<uint8_t> image;
    Game::QuestionDatabase db;
};

// Acquires and releases `count` questions and returns their ids.
std::vector<int> Draw(Game::QuestionStream& stream, int count)
{
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
    {
        WeakPtr<Game::QuestionLoader> question = stream.AcquireQuestion();
        ids.push_back(question->GetQuestionID());
        stream.ReleaseQuestion(question);
    }
    return ids;
}

bool IsPermutation(std::vector<int> ids, int count)
{
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < count; ++i)
        if (ids.size() != size_t(count) || ids[i] != i)
            return false;
    return true;
}

// A stream over a database of plain texts: its loaders finish in the frame they start.
void LoadStream(Game::QuestionStream& stream, Game::QuestionDatabase& db)
{
    stream.SetQuestionDatabase(&db);
    stream.SetResourceGroup("QuestionStreamTest");
    stream.BeginLoad();
    ASSERT_TRUE(stream.IsLoaded());
}

TEST(QuestionStream, EveryQuestionComesOnceBeforeANewCycleStarts)
{
    Database data(FullRecords(3));
    for (u32 seed = 1; seed <= 20; ++seed)
    {
        OSSrand(seed);
        Game::QuestionStream stream(1);
        LoadStream(stream, data.db);
        const std::vector<int> ids = Draw(stream, 9);
        for (int cycle = 0; cycle < 3; ++cycle)
            EXPECT_TRUE(
                IsPermutation(std::vector<int>(ids.begin() + 3 * cycle, ids.begin() + 3 * cycle + 3), 3))
                << "seed " << seed << " cycle " << cycle;
        stream.Unload();
    }
}

TEST(QuestionStream, ADrawOfAUsedIdTakesTheNextFreeIdUpwardsWrappingToZero)
{
    Database data(FullRecords(3));
    // The first two draws of the generator (modulo 3) and the ids the stream must give.
    const struct
    {
        int first, second;
        std::vector<int> expected;
    } cases[] = {{2, 2, {2, 0, 1}}, {1, 1, {1, 2, 0}}, {0, 0, {0, 1, 2}}, {2, 0, {2, 0, 1}}};
    for (const auto& c : cases)
    {
        u32 seed = 1;
        for (;; ++seed)
        {
            ASSERT_LT(seed, 100000u);
            OSSrand(seed);
            const int a = OSRand() % 3;
            const int b = OSRand() % 3;
            if (a == c.first && b == c.second)
                break;
        }
        OSSrand(seed);
        Game::QuestionStream stream(1);
        LoadStream(stream, data.db);
        EXPECT_EQ(c.expected, Draw(stream, 3)) << c.first << " " << c.second;
        stream.Unload();
    }
}

TEST(QuestionStream, WithALookAheadOfTwoEachAcquireStartsTheSlotAfterTheTwoAhead)
{
    OSSrand(7);
    Database data(FullRecords(8));
    Game::QuestionStream stream(1);
    stream.SetNumBufferItems(2);
    LoadStream(stream, data.db);
    EXPECT_TRUE(stream.GetLoader(0).IsLoaded());
    EXPECT_TRUE(stream.GetLoader(1).IsLoaded());
    EXPECT_TRUE(stream.GetLoader(2).IsUnloaded());
    EXPECT_TRUE(stream.GetLoader(3).IsUnloaded());

    // Held, never released: the third acquire reloads slot 0 with a new question.
    const int firstId = stream.GetLoader(0).GetQuestionID();
    EXPECT_EQ(&stream.GetLoader(0), stream.AcquireQuestion());
    EXPECT_TRUE(stream.GetLoader(2).IsLoaded());
    EXPECT_TRUE(stream.GetLoader(3).IsUnloaded());
    EXPECT_EQ(&stream.GetLoader(1), stream.AcquireQuestion());
    EXPECT_TRUE(stream.GetLoader(3).IsLoaded());
    EXPECT_EQ(&stream.GetLoader(2), stream.AcquireQuestion());
    EXPECT_EQ(3u, stream.GetIndex());
    EXPECT_TRUE(stream.GetLoader(0).IsLoaded());
    EXPECT_NE(firstId, stream.GetLoader(0).GetQuestionID());
    std::set<int> ids;
    for (unsigned int slot = 0; slot < 4; ++slot)
        ids.insert(stream.GetLoader(slot).GetQuestionID());
    EXPECT_EQ(4u, ids.size()); // five drawn in one cycle of eight, four held
    stream.Unload();
    for (unsigned int slot = 0; slot < 4; ++slot)
        EXPECT_TRUE(stream.GetLoader(slot).IsUnloaded()) << slot;
}

// Records 1 and 3 lack a field a four-answer game needs; record 4's solution names no answer.
std::vector<Record> MixedRecords()
{
    std::vector<Record> records = FullRecords(6);
    records[1].field[QDBF_ANSWER4].clear();
    records[3].field[QDBF_QUESTION].clear();
    records[4].field[QDBF_SOLUTION] = "7";
    return records;
}

#ifdef QRO_DEBUG
// The question test mode switched on for one scope.
class QuestionTestMode
{
public:
    QuestionTestMode() { Game::MiniGameFlow::ms_debug_QuestionTest.SetValue("1"); }
    ~QuestionTestMode() { Game::MiniGameFlow::ms_debug_QuestionTest.SetValue("0"); }
};

TEST(QuestionStream, TheQuestionTestModeGivesTheQuestionsInFileOrder)
{
    QuestionTestMode mode;
    OSSrand(3);
    Database data(FullRecords(3));
    Game::QuestionStream stream(1);
    LoadStream(stream, data.db);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 1, 2, 0}), Draw(stream, 7));
    stream.Unload();

    Database mixed(MixedRecords());
    Game::QuestionStream passing(1);
    passing.SetRequiredFields(Game::QuestionDatabase::FOUR_ANSWER_FIELDS, true);
    LoadStream(passing, mixed.db);
    EXPECT_EQ((std::vector<int>{0, 2, 5, 0, 2, 5}), Draw(passing, 6));
    passing.Unload();
}
#endif

TEST(QuestionStream, RecordsWithoutTheRequiredFieldsArePassedOver)
{
    Database data(MixedRecords());
    const struct
    {
        unsigned int fields;
        bool solutionNamesAnswer;
        std::vector<int> drawn;
    } cases[] = {
        {Game::QuestionDatabase::FOUR_ANSWER_FIELDS, true, {0, 2, 5}},
        {Game::QuestionDatabase::FOUR_ANSWER_FIELDS, false, {0, 2, 4, 5}},
        {Game::QuestionDatabase::FieldBit(QDBF_QUESTION), false, {0, 1, 2, 4, 5}},
        {0, false, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases)
    {
        for (u32 seed = 1; seed <= 10; ++seed)
        {
            OSSrand(seed);
            Game::QuestionStream stream(1);
            stream.SetRequiredFields(c.fields, c.solutionNamesAnswer);
            LoadStream(stream, data.db);
            EXPECT_TRUE(stream.HasQuestions());
            const int n = static_cast<int>(c.drawn.size());
            const std::vector<int> ids = Draw(stream, 2 * n);
            for (int cycle = 0; cycle < 2; ++cycle)
            {
                std::vector<int> part(ids.begin() + cycle * n, ids.begin() + (cycle + 1) * n);
                std::sort(part.begin(), part.end());
                EXPECT_EQ(c.drawn, part) << "fields " << c.fields << " seed " << seed << " cycle " << cycle;
            }
            stream.Unload();
        }
    }
}

TEST(QuestionStream, WithoutAQuestionToDrawTheStreamSaysSoAndHandsOutEmptyQuestions)
{
    Database empty(std::vector<Record>{});
    std::vector<Record> unplayable = FullRecords(2);
    for (Record& r : unplayable)
        r.field[QDBF_SOLUTION] = "0";
    Database none(unplayable);
    for (Game::QuestionDatabase* db : {&empty.db, &none.db})
    {
        Sys::DebugControl::ScopedAssertionRecorder reports;
        Game::QuestionStream stream(2);
        stream.SetRequiredFields(Game::QuestionDatabase::FOUR_ANSWER_FIELDS, true);
        LoadStream(stream, *db);
        EXPECT_FALSE(stream.HasQuestions());
        for (int i = 0; i < 5; ++i)
        {
            WeakPtr<Game::QuestionLoader> question = stream.AcquireQuestion();
            ASSERT_FALSE(question.IsNull());
            EXPECT_EQ(-1, question->GetQuestionID());
            for (const char* field : question->GetQuestion().field)
                EXPECT_EQ(nullptr, field);
            EXPECT_EQ(nullptr, question->GetSolution());
            EXPECT_FALSE(question->HasImage());
            EXPECT_FALSE(question->HasAudio());
            stream.ReleaseQuestion(question);
        }
        stream.Unload();
        EXPECT_EQ(0u, reports.Count()) << (reports.Count() ? reports.Reports()[0].text : "");
    }
}

TEST(QuestionLoader, TheTextsAndNumbersOfAQuestion)
{
    Record withThird = Full("Q", "3");
    Record decimal = Full("Q", "2.5");
    decimal.field[QDBF_ANSWER2] = "42";
    Record noSecond = Full("Q", "17");
    noSecond.field[QDBF_ANSWER2].clear();
    Record zero = Full("Q", "0");
    Record noSolution = Full("Q");
    noSolution.field[QDBF_SOLUTION].clear();
    Database data({withThird, decimal, noSecond, zero, noSolution});
    const struct
    {
        int id;
        const char* solution; // GetSolution: the answer text it names, or null
        int solutionInt;
        float solutionFloat;
        int answer2Int;
    } cases[] = {{0, "Q answer 3", 3, 3.0f, 0},
                 {1, "42", 2, 2.5f, 42},
                 {2, nullptr, 17, 17.0f, 0},
                 {3, nullptr, 0, 0.0f, 0},
                 {4, nullptr, 0, 0.0f, 0}};
    for (const auto& c : cases)
    {
        Game::QuestionLoader loader;
        loader.SetQuestionDatabase(&data.db);
        loader.SetQuestionID(c.id);
        loader.Load();
        if (c.solution)
            EXPECT_STREQ(c.solution, loader.GetSolution()) << c.id;
        else
            EXPECT_EQ(nullptr, loader.GetSolution()) << c.id;
        EXPECT_EQ(c.solutionInt, loader.GetSolutionAsInt()) << c.id;
        EXPECT_FLOAT_EQ(c.solutionFloat, loader.GetSolutionAsFloat()) << c.id;
        EXPECT_EQ(c.answer2Int, loader.GetAnswerAsInt(2)) << c.id;
        EXPECT_EQ(nullptr, loader.GetAnswerText(0));
        EXPECT_EQ(nullptr, loader.GetAnswerText(5));
        EXPECT_EQ(loader.GetAnswerText(4), loader.GetAnswers()[3]);
        EXPECT_STREQ("Q", loader.GetQuestionText());
        loader.Unload();
    }
}

// Questions with pictures and recordings over the threadless background queue.
class QuestionMediaTest : public ::testing::Test
{
protected:
    static constexpr const char* GROUP = "QuestionMediaTest";

    void SetUp() override
    {
        OSControlReset();
        m_engine.reset(new GameTest::AudioQueue());
        m_services.audioManager = &m_engine->audio;
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        if (!groups.getResourceManagers().count("Texture"))
        {
            groups._registerResourceManager("Texture", Ogre::TextureManager::getSingletonPtr());
            m_registeredTextures = true;
        }
        m_folder.reset(new QroTest::TempFolder("question-media"));
        const std::vector<u8> bank =
            AudioControlMakeBank({AudioControlMakeTone(32000, 0.2f, 300.0f, 8000, false)});
        ASSERT_TRUE(QroTest::WriteFile(*m_folder / "fragen.qdb", QuestionDb::Build(MixedRecords())));
        std::vector<uint8_t> cut = QuestionDb::Build(MixedRecords());
        cut.resize(cut.size() - 1);
        ASSERT_TRUE(QroTest::WriteFile(*m_folder / "cut.qdb", cut));
        ASSERT_TRUE(QroTest::WriteFile(*m_folder / "frage.fsb",
                                       std::vector<unsigned char>(bank.begin(), bank.end())));
        groups.addResourceLocation(m_folder->Path(), "FileSystem", GROUP);
        groups.initialiseResourceGroup(GROUP);
    }
    void TearDown() override
    {
        m_engine.reset();
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.destroyResourceGroup(GROUP);
        if (m_registeredTextures)
            groups._unregisterResourceManager("Texture");
    }
    bool Frames(const std::function<bool()>& condition) { return m_engine->Frames(condition); }

    std::unique_ptr<GameTest::AudioQueue> m_engine;
    GameMiniGameTest::TestServices m_services;
    std::unique_ptr<QroTest::TempFolder> m_folder;
    bool m_registeredTextures = false;
};

TEST_F(QuestionMediaTest, APictureLoadsByTicketAndARecordingThroughItsSoundAndBothGoOnRelease)
{
    Record withMedia = Full("Was ist das?");
    withMedia.field[QDBF_AUDIO] = "frage.fsb";
    withMedia.field[QDBF_IMAGE] = "bild.tpl";
    Database data({withMedia});
    Game::QuestionStream stream(1);
    stream.SetQuestionDatabase(&data.db);
    stream.SetResourceGroup(GROUP);
    stream.BeginLoad();
    // The picture exists from the start of the load, as a static texture without mipmaps.
    Ogre::TexturePtr picture = Ogre::TextureManager::getSingleton().getByName("bild.tpl", GROUP);
    ASSERT_TRUE(picture);
    EXPECT_EQ(Ogre::TU_STATIC, picture->getUsage());
    EXPECT_EQ(0u, picture->getNumMipmaps());
    EXPECT_FALSE(picture->isLoaded());
    // The headless engine has no render system to read a picture file with: as a render target
    // the texture loads without one.
    picture->setUsage(Ogre::TU_RENDERTARGET);
    // Nothing is served before the frame ends.
    EXPECT_FALSE(stream.IsLoaded());
    ASSERT_TRUE(Frames([&] { return stream.IsLoaded(); }));

    WeakPtr<Game::QuestionLoader> question = stream.AcquireQuestion();
    EXPECT_EQ(0, question->GetQuestionID());
    ASSERT_TRUE(question->HasImage());
    ASSERT_TRUE(question->HasAudio());
    EXPECT_EQ(picture, question->GetImage());
    EXPECT_TRUE(picture->isLoaded());
    EXPECT_TRUE(question->GetAudio()->IsLoaded());
    EXPECT_GE(question->GetAudio()->Play(), 0);

    // The next question (the same one: a database of one) loads into the next slot.
    ASSERT_TRUE(Frames([&] { return stream.GetLoader(1).IsLoaded(); }));
    stream.ReleaseQuestion(question);
    ASSERT_TRUE(Frames([&] { return question->IsUnloaded(); }));
    EXPECT_FALSE(question->GetImage());
    EXPECT_TRUE(question->GetAudio()->IsUnloaded());

    stream.BeginUnload();
    ASSERT_TRUE(Frames([&] { return stream.IsUnloaded(); }));
    EXPECT_FALSE(picture->isLoaded());
    picture.reset();
}

TEST_F(QuestionMediaTest, APictureMadeBeforeTheLoadIsKeptAndLoadsAsStaticWithoutAFile)
{
    // A picture made by hand before the question loads (no file behind it on the headless engine)
    // is the one the question takes; set to static usage by the loader, it still loads without a file,
    // again after each release.
    Ogre::TexturePtr picture = Ogre::static_pointer_cast<Ogre::Texture>(
        Ogre::TextureManager::getSingleton().create("vorher.tpl", GROUP, true));
    picture->setUsage(Ogre::TU_RENDERTARGET);
    Record withPicture = Full("Was ist das?");
    withPicture.field[QDBF_IMAGE] = "vorher.tpl";
    Database data({withPicture});
    Game::QuestionStream stream(1);
    stream.SetQuestionDatabase(&data.db);
    stream.SetResourceGroup(GROUP);
    stream.BeginLoad();
    EXPECT_EQ(Ogre::TU_STATIC, picture->getUsage());
    ASSERT_TRUE(Frames([&] { return stream.IsLoaded(); }));
    WeakPtr<Game::QuestionLoader> question = stream.AcquireQuestion();
    ASSERT_TRUE(question->HasImage());
    EXPECT_EQ(picture, question->GetImage());
    EXPECT_TRUE(picture->isLoaded());
    ASSERT_TRUE(Frames([&] { return stream.GetLoader(1).IsLoaded(); }));
    stream.ReleaseQuestion(question);
    ASSERT_TRUE(Frames([&] { return question->IsUnloaded(); }));
    stream.BeginUnload();
    ASSERT_TRUE(Frames([&] { return stream.IsUnloaded(); }));
    Ogre::TextureManager::getSingleton().remove(picture);
    picture.reset();
}

TEST_F(QuestionMediaTest, AStreamUnloadedWhileAQuestionLoadsWaitsForItAndUnloadsIt)
{
    Record withMedia = Full("Was ist das?");
    withMedia.field[QDBF_AUDIO] = "frage.fsb";
    Database data({withMedia});
    Game::QuestionStream stream(1);
    stream.SetQuestionDatabase(&data.db);
    stream.SetResourceGroup(GROUP);
    stream.BeginLoad();
    EXPECT_TRUE(stream.GetLoader(0).IsLoading());
    stream.BeginUnload();
    ASSERT_TRUE(Frames([&] { return stream.IsUnloaded(); }));
    EXPECT_TRUE(stream.GetLoader(0).IsUnloaded());
    EXPECT_TRUE(stream.GetLoader(0).GetAudio()->IsUnloaded());
}
// As a knowledge minigame binds its database: the file loads on the background queue and the
// stream, which depends on it, only after it.
TEST_F(QuestionMediaTest, TheStreamLoadsAfterTheDatabaseResourceItDependsOn)
{
    Game::QuestionDatabaseResourceManager manager;
    Game::QuestionDatabase db;
    Base::AsyncOgreResource file;
    file.SetResource(Game::QuestionDatabaseResourceManager::RESOURCE_TYPE, "fragen.qdb", GROUP);
    Game::QuestionDatabaseResourcePtr resource = file.GetResource();
    ASSERT_TRUE(resource);
    resource->SetQuestionDatabase(&db);
    resource.reset();
    Game::QuestionStream stream(1);
    stream.SetResourceGroup(GROUP);
    stream.SetQuestionDatabase(&db);
    stream.SetRequiredFields(Game::QuestionDatabase::FOUR_ANSWER_FIELDS, true);
    Sys::GroupAsyncObject group;
    group.AddObject(&file);
    group.AddObject(&stream, &file);
    group.BeginLoad();
    EXPECT_TRUE(stream.IsUnloaded()); // waits for the file
    ASSERT_TRUE(Frames([&] { return group.IsLoaded(); }));
    EXPECT_EQ(6u, db.GetNumQuestions());
    OSSrand(5);
    std::vector<int> ids = Draw(stream, 3);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ((std::vector<int>{0, 2, 5}), ids);

    group.BeginUnload();
    ASSERT_TRUE(Frames([&] { return group.IsUnloaded(); }));
    resource = file.GetResource();
    EXPECT_FALSE(resource->isLoaded());
    EXPECT_EQ(nullptr, resource->GetData());
}
// A damaged file takes the engine's failure path of the loader: the fatal screen, naming the
// file, the record and the byte offset.
TEST_F(QuestionMediaTest, ADamagedFileLoadedOnTheQueueEndsOnTheFatalScreenNamingWhatIsWrong)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Game::QuestionDatabaseResourceManager manager;
            Game::QuestionDatabase db;
            Base::AsyncOgreResource file;
            file.SetResource(Game::QuestionDatabaseResourceManager::RESOURCE_TYPE, "cut.qdb", GROUP);
            Game::QuestionDatabaseResourcePtr(file.GetResource())->SetQuestionDatabase(&db);
            file.BeginLoad();
            for (;;)
                m_engine->queue->_endOfFrame();
        },
        ::testing::ExitedWithCode(OS_EXIT_FATAL),
        "Question database 'cut.qdb': record 5 \\(table entry at byte offset 104\\): answer 4 .* runs with "
        "its "
        "zero byte beyond the end of the file");
}
} // namespace
