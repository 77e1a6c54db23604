// The question-database view and its check over byte-built file images, and the database as an
// engine resource over files of a temporary folder and of the sample disc.
#include "Game_QuestionDatabase.h"
#include "Game_QuestionDatabaseResource.h"
#include "Game_QuestionDatabaseResourceManager.h"

#include "QuestionDb.h"
#include "QroTestFiles.h"
#include "OgreWiiTestRoot.h"
#include "Sys_DebugControl.h"

#include "OgreException.h"
#include "OgreResourceGroupManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using DbBytes = std::vector<uint8_t>;
using QuestionDb::Record;

// Fields that are not listed keep their empty string, which the built image treats as absent. If a
// field is listed twice, the later text wins.
Record MakeRecord(std::initializer_list<std::pair<QDatabaseFields, const char*>> fields)
{
    Record record;
    for (const auto& field : fields)
        record.field[field.first] = field.second;
    return record;
}

// A view over its own copy of the image.
struct View
{
    // The bytes are moved into the member first, and the view is then bound to that member's
    // memory. The view hands out pointers into it, so image must not be resized or replaced while
    // db is in use.
    explicit View(DbBytes bytes) : image(std::move(bytes)) { db.Init(image.data()); }
    DbBytes image;
    Game::QuestionDatabase db;
};

// Turns a text pointer from the view back into its place in the file. It needs a pointer that is
// not null and lies in this same image.
size_t OffsetIn(const DbBytes& image, const char* text)
{
    return static_cast<size_t>(reinterpret_cast<const uint8_t*>(text) - image.data());
}

// Numbers in the file have their highest byte first. The casts come before the shifts because a
// byte promoted to int would overflow when its top bit is shifted by 24.
uint32_t ReadDbU32(const DbBytes& image, size_t at)
{
    return (uint32_t(image[at]) << 24) | (uint32_t(image[at + 1]) << 16) | (uint32_t(image[at + 2]) << 8) |
           image[at + 3];
}

// The counterpart of ReadDbU32, used to damage an image in place: 69 is written as 0, 0, 0, 69.
// The four bytes must already exist, as nothing is appended.
void PutDbU32(DbBytes& image, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        image[at + i] = uint8_t(v >> (24 - 8 * i));
}

// The text lengths in the table have this form, two bytes with the high one first.
void PutU16(DbBytes& image, size_t at, uint16_t v)
{
    image[at] = uint8_t(v >> 8);
    image[at + 1] = uint8_t(v);
}

// Offsets and messages below depend on these exact texts. After a 4-byte count and two table
// entries of 20 bytes the texts start at 44. With their zero bytes the first record's texts take 5
// + 2 + 3 + 4 = 14 bytes, so the second record starts at 58. Its texts take 6 and 5 bytes, which
// makes a file of 69.
const std::vector<Record> TWO_RECORDS = {
    MakeRecord({{QDBF_QUESTION, "Wer?"}, {QDBF_SOLUTION, "2"}, {QDBF_ANSWER1, "Er"}, {QDBF_ANSWER2, "Sie"}}),
    MakeRecord({{QDBF_AUDIO, "q.fsb"}, {QDBF_ANSWER4, "Vier"}}),
};

TEST(QuestionDatabase, PresentFieldsFollowEachOtherFromTheRecordsAbsoluteOffset)
{
    // The empty record comes first to show that it takes up a table entry but adds no text bytes.
    const std::vector<Record> records = {Record(), TWO_RECORDS[0], TWO_RECORDS[1]};
    View view(QuestionDb::Build(records));
    ASSERT_EQ(3u, view.db.GetNumQuestions());
    std::string error;
    ASSERT_TRUE(Game::QuestionDatabase::Check(view.image.data(), view.image.size(), error)) << error;

    // An all-absent record gives eight null fields.
    const Game::QuestionDatabase::Question empty = view.db.GetQuestion(0);
    for (const char* field : empty.field)
        EXPECT_EQ(nullptr, field);

    // Offsets count from the first byte of the file: the first texts follow the table directly.
    const size_t tableEnd = 4 + 20 * 3;
    // The entry of record 1 begins at 4 + 20 = 24, and its first four bytes hold the offset of its
    // texts, here 64.
    EXPECT_EQ(tableEnd, ReadDbU32(view.image, 4 + 20 * 1));
    Game::QuestionDatabase::Question q;
    q.field[QDBF_AUDIO] = "stale"; // cleared by the fetch
    view.db.GetQuestion(1, q);
    ASSERT_NE(nullptr, q.field[QDBF_QUESTION]);
    EXPECT_EQ(tableEnd, OffsetIn(view.image, q.field[QDBF_QUESTION]));
    EXPECT_STREQ("Wer?", q.field[QDBF_QUESTION]);
    // The question takes four letters and a zero byte, so the solution follows at 64 + 5 = 69.
    EXPECT_EQ(tableEnd + 5, OffsetIn(view.image, q.field[QDBF_SOLUTION]));
    // Answer 1 starts right after the zero byte that ends the solution.
    EXPECT_EQ(tableEnd + 5 + 2, OffsetIn(view.image, q.field[QDBF_ANSWER1]));
    EXPECT_STREQ("Er", q.field[QDBF_ANSWER1]);
    EXPECT_STREQ("Sie", q.field[QDBF_ANSWER2]);
    // Absent fields take no text bytes, so the place of a present one results from adding up the
    // texts before it.
    for (QDatabaseFields absent : {QDBF_AUDIO, QDBF_IMAGE, QDBF_ANSWER3, QDBF_ANSWER4})
        EXPECT_EQ(nullptr, q.field[absent]) << absent;

    const Game::QuestionDatabase::Question last = view.db.GetQuestion(2);
    // The texts of record 1 take 14 bytes, so this record begins at 64 + 14 = 78.
    EXPECT_EQ(tableEnd + 5 + 2 + 3 + 4, OffsetIn(view.image, last.field[QDBF_AUDIO]));
    EXPECT_STREQ("q.fsb", last.field[QDBF_AUDIO]);
    EXPECT_STREQ("Vier", last.field[QDBF_ANSWER4]);
    EXPECT_EQ(nullptr, last.field[QDBF_ANSWER3]);
}

TEST(QuestionDatabase, ADatabaseWithoutRecordsIsValidAndEmpty)
{
    View view(QuestionDb::Build({}));
    EXPECT_EQ((DbBytes{0, 0, 0, 0}), view.image);
    std::string error;
    EXPECT_TRUE(Game::QuestionDatabase::Check(view.image.data(), view.image.size(), error)) << error;
    EXPECT_EQ(0u, view.db.GetNumQuestions());
    // A view that was never bound counts no questions either, so it can be asked before anything
    // is loaded.
    EXPECT_EQ(0u, Game::QuestionDatabase().GetNumQuestions());
}

TEST(QuestionDatabase, AnIdOutsideTheTableGivesNoQuestion)
{
    View view(QuestionDb::Build(TWO_RECORDS));
    // -1 lies below the table, 2 is the first id past its two records, and 1000000 is far beyond.
    for (int id : {-1, 2, 1000000})
    {
        Sys::DebugControl::ScopedAssertionRecorder reports;
        Game::QuestionDatabase::Question q;
        // The stale texts show that a refused fetch still clears the caller's question.
        for (const char*& field : q.field)
            field = "stale";
        view.db.GetQuestion(id, q);
        for (const char* field : q.field)
            EXPECT_EQ(nullptr, field) << id;
        if (Sys::DebugControl::kReportsEnabled)
        {
            ASSERT_EQ(1u, reports.Count()) << id;
            // The expression is the same for the three ids, so the negative one fails at the upper
            // bound too.
            EXPECT_EQ("_id < GetNumQuestions()", reports.Reports()[0].expression);
            EXPECT_EQ("Invalid Question ID!", reports.Reports()[0].message);
        }
        // A mask of 0 asks for no field, yet an id outside the table is still answered with false.
        EXPECT_FALSE(view.db.HasFields(id, 0, false));
    }
}

TEST(QuestionDatabase, HasFieldsAsksForEveryFieldOfTheMaskAndASolutionThatNamesAnAnswer)
{
    // The mask covers the solution as well as the answers: record 7 lacks nothing but its solution
    // and fails it.
    const unsigned int four = Game::QuestionDatabase::FOUR_ANSWER_FIELDS;
    // Records made here differ in their solution text alone, so a different result can be traced
    // to that text.
    auto full = [](const char* solution)
    {
        return MakeRecord({{QDBF_QUESTION, "Q"},
                           {QDBF_SOLUTION, solution},
                           {QDBF_ANSWER1, "a"},
                           {QDBF_ANSWER2, "b"},
                           {QDBF_ANSWER3, "c"},
                           {QDBF_ANSWER4, "d"}});
    };
    Record noFourth = full("1");
    noFourth.field[QDBF_ANSWER4].clear();
    Record noSolution = full("1");
    noSolution.field[QDBF_SOLUTION].clear();
    // The place in this list is the id used in the cases: 0 and 1 hold the two ends of the valid
    // range, 2 and 3 the numbers just outside it, 4 a text that is no number and 5 a negative one.
    const std::vector<Record> records = {full("1"), full("4"),  full("0"), full("5"),
                                         full("x"), full("-2"), noFourth,  noSolution};
    View view(QuestionDb::Build(records));
    const struct
    {
        int id;
        bool anyNumber;   // the four-answer fields, any solution text
        bool namesAnswer; // the four-answer fields and a solution of 1 to 4
    } cases[] = {{0, true, true},  {1, true, true},  {2, true, false},  {3, true, false},
                 {4, true, false}, {5, true, false}, {6, false, false}, {7, false, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.anyNumber, view.db.HasFields(c.id, four, false)) << c.id;
        EXPECT_EQ(c.namesAnswer, view.db.HasFields(c.id, four, true)) << c.id;
        // With an empty mask and no look at the solution, an id inside the table is enough, even
        // for the records with gaps.
        EXPECT_TRUE(view.db.HasFields(c.id, 0, false)) << c.id;
    }
    // Record 6 lacks answer 4 but has answer 3, so a mask of that one field is met.
    EXPECT_TRUE(view.db.HasFields(6, Game::QuestionDatabase::FieldBit(QDBF_ANSWER3), false));
}

TEST(QuestionDatabaseCheck, EveryTruncationIsRefused)
{
    const std::vector<Record> records = {TWO_RECORDS[0], Record(), TWO_RECORDS[1]};
    const DbBytes image = QuestionDb::Build(records);
    std::string error;
    ASSERT_TRUE(Game::QuestionDatabase::Check(image.data(), image.size(), error)) << error;
    // The image ends with the zero byte of its last text, so even the copy that is one byte short
    // has to be refused.
    for (size_t size = 0; size < image.size(); ++size)
    {
        // A copy of exactly `size` bytes, so the address build sees any read beyond it.
        std::unique_ptr<uint8_t[]> cut(new uint8_t[size ? size : 1]);
        std::memcpy(cut.get(), image.data(), size);
        error.clear();
        // The empty file is passed as a null pointer, so Check has to look at the size before it
        // reads anything.
        EXPECT_FALSE(Game::QuestionDatabase::Check(size ? cut.get() : nullptr, size, error)) << size;
        EXPECT_NE(std::string::npos, error.find("byte offset")) << size << ": " << error;
    }
}

TEST(QuestionDatabaseCheck, BadOffsetsLengthsAndTerminatorsAreRefusedNamingRecordAndOffset)
{
    const DbBytes good = QuestionDb::Build(TWO_RECORDS);
    // An entry is a 4-byte offset followed by eight 2-byte lengths, which is why the cases reach a
    // length at entry + 4 + 2 * field.
    const size_t entry1 = 4 + 20; // the second record's table entry
    // This is 58 in the good image. The audio's zero byte lies at 58 + 5 = 63, the byte that the
    // terminator case overwrites.
    const uint32_t texts1 = ReadDbU32(good, entry1);
    // Each case damages one place, and expected quotes the part of the message that names it. A
    // count of 4 needs a table up to byte 84 in a file of 69. The offset 0xFFFFFFFE is there
    // because adding the audio's 6 bytes in 32 bits would wrap round to 4 and seem to lie inside
    // the file.
    const struct
    {
        const char* what;
        std::function<void(DbBytes&)> damage;
        const char* expected; // a part of the message
    } cases[] = {
        {"count beyond the table", [](DbBytes& b) { PutDbU32(b, 0, 4); }, "table of 4 records"},
        {"count that overflows 32 bits", [](DbBytes& b) { PutDbU32(b, 0, 0xFFFFFFFFu); },
         "table of 4294967295 records"},
        {"offset beyond the file", [&](DbBytes& b) { PutDbU32(b, entry1, static_cast<uint32_t>(b.size())); },
         "record 1 (table entry at byte offset 24): audio of 5 bytes at byte offset 69 runs with its zero "
         "byte "
         "beyond the end of the file"},
        {"offset near 4 GiB", [&](DbBytes& b) { PutDbU32(b, entry1, 0xFFFFFFFEu); },
         "record 1 (table entry at byte offset 24): audio of 5 bytes at byte offset 4294967294 runs"},
        {"offset into the table", [&](DbBytes& b) { PutDbU32(b, entry1, 8); },
         "record 1 (table entry at byte offset 24): audio of 5 bytes at byte offset 8 lies before the texts "
         "(texts from byte offset 44"},
        {"length past the end", [&](DbBytes& b) { PutU16(b, entry1 + 4 + 2 * QDBF_ANSWER4, 0xFFFF); },
         "record 1 (table entry at byte offset 24): answer 4 of 65535 bytes at byte offset 64 runs"},
        {"missing terminator", [&](DbBytes& b) { b[texts1 + 5] = 'X'; },
         "record 1 (table entry at byte offset 24): audio of 5 bytes at byte offset 58 is not ended by a "
         "zero "
         "byte (texts from byte offset 44, zero byte expected at 63"},
        {"length one short", [&](DbBytes& b) { PutU16(b, 4 + 4 + 2 * QDBF_QUESTION, 3); },
         "record 0 (table entry at byte offset 4): question of 3 bytes at byte offset 44 is not ended by a "
         "zero "
         "byte (texts from byte offset 44, zero byte expected at 47, file of 69 bytes)"},
    };
    for (const auto& c : cases)
    {
        // A fresh copy for each case keeps the damages from adding up.
        DbBytes bad = good;
        c.damage(bad);
        std::string error;
        EXPECT_FALSE(Game::QuestionDatabase::Check(bad.data(), bad.size(), error)) << c.what;
        EXPECT_NE(std::string::npos, error.find(c.expected)) << c.what << ": " << error;
    }
}

// The resource type over files of a temporary folder (group "QdbTest") and the sample disc.
class QuestionDatabaseResourceTest : public ::testing::Test
{
protected:
    static constexpr const char* GROUP = "QdbTest";
    // The sample disc's "Data/Quiz" under a group of this test's own.
    static constexpr const char* SAMPLE_GROUP = "QdbTestSample";

    // Runs once for the suite: the tests share the files and groups, while the manager and the
    // view are made anew for each test.
    static void SetUpTestSuite()
    {
        OgreWiiTest::Root();
        s_folder = new QroTest::TempFolder("qdb");
        const struct
        {
            const char* name;
            DbBytes bytes;
        } files[] = {{"good.qdb", QuestionDb::Build(TWO_RECORDS)},
                     {"empty.qdb", QuestionDb::Build({})},
                     {"cut.qdb", []
                      {
                          DbBytes b = QuestionDb::Build(TWO_RECORDS);
                          // Drops the zero byte that ends "Vier", which leaves 68 of the 69 bytes.
                          b.pop_back();
                          return b;
                      }()}};
        for (const auto& file : files)
            ASSERT_TRUE(QroTest::WriteFile(*s_folder / file.name, file.bytes));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        // The files must be written by now, because Ogre lists the files of a location when it is
        // added.
        groups.addResourceLocation(s_folder->Path(), "FileSystem", GROUP);
        groups.addResourceLocation(QroTest::SampleDisc() + "/Data/Quiz", "FileSystem", SAMPLE_GROUP);
        groups.initialiseResourceGroup(GROUP);
        groups.initialiseResourceGroup(SAMPLE_GROUP);
    }
    static void TearDownTestSuite()
    {
        // The groups go before the folder, since a location of the first one lies in it.
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(GROUP);
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(SAMPLE_GROUP);
        delete s_folder;
        s_folder = nullptr;
    }
    // The manager registers its resource type when it is constructed, so it needs the Ogre root
    // made in SetUpTestSuite.
    void SetUp() override { m_manager.reset(new Game::QuestionDatabaseResourceManager()); }
    // m_db is declared after m_manager and would be destroyed before it. Resetting here lets the
    // manager go while the view its resources were given still exists.
    void TearDown() override { m_manager.reset(); }

    // Makes the resource and gives it the view it has to bind, but does not load it. The view must
    // be set before load, which is what binds it to the file's bytes.
    Game::QuestionDatabaseResourcePtr Create(const std::string& name, const std::string& group = GROUP)
    {
        // The result is a pair of the resource and a flag that tells whether it is new. A name
        // already known in the group gives the existing resource, not an error.
        Game::QuestionDatabaseResourcePtr resource =
            m_manager->createOrRetrieve(name, group, false, nullptr, nullptr).first;
        resource->SetQuestionDatabase(&m_db);
        return resource;
    }

    static QroTest::TempFolder* s_folder;
    std::unique_ptr<Game::QuestionDatabaseResourceManager> m_manager;
    Game::QuestionDatabase m_db;
};

QroTest::TempFolder* QuestionDatabaseResourceTest::s_folder = nullptr;

TEST_F(QuestionDatabaseResourceTest, TheManagerRegistersItsTypeAndMakesDatabaseResources)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    EXPECT_EQ(m_manager.get(), groups._getResourceManager("QuestionDatabase"));
    EXPECT_EQ(m_manager.get(), &Game::QuestionDatabaseResourceManager::GetSingleton());
    Game::QuestionDatabaseResourcePtr resource = Create("good.qdb");
    ASSERT_TRUE(resource);
    Ogre::ResourcePtr generic = resource;
    Game::QuestionDatabaseResourcePtr again;
    // Assigning the general Ogre pointer converts it back to the typed one, which must still refer
    // to the same object.
    again = generic;
    EXPECT_EQ(resource.get(), again.get());
    m_manager.reset();
    // The type is taken out of the group manager together with its manager, so the next test can
    // register it again.
    EXPECT_EQ(0u, groups.getResourceManagers().count("QuestionDatabase"));
}

TEST_F(QuestionDatabaseResourceTest, LoadingBindsTheViewAndUnloadingFreesTheImage)
{
    Game::QuestionDatabaseResourcePtr resource = Create("good.qdb");
    resource->load();
    ASSERT_TRUE(resource->isLoaded());
    const DbBytes expected = QuestionDb::Build(TWO_RECORDS);
    EXPECT_EQ(expected.size(), resource->getSize());
    ASSERT_EQ(2u, m_db.GetNumQuestions());
    EXPECT_STREQ("Sie", m_db.GetQuestion(0).field[QDBF_ANSWER2]);
    // The view points straight into the loaded image and copies no text: the first text lies
    // behind the 4-byte count and two entries of 20 bytes, at 44.
    EXPECT_EQ(resource->GetData() + 4 + 40,
              reinterpret_cast<const unsigned char*>(m_db.GetQuestion(0).field[0]));
    // Texts fetched from the view lie in this image, so they must not be used after the unload.
    resource->unload();
    EXPECT_EQ(nullptr, resource->GetData());
    EXPECT_EQ(0u, resource->GetSize());
}

TEST_F(QuestionDatabaseResourceTest, AnEmptyDatabaseLoads)
{
    Game::QuestionDatabaseResourcePtr resource = Create("empty.qdb");
    // A count of 0 makes a valid file, so the load has to succeed although the view then holds no
    // question.
    resource->load();
    EXPECT_TRUE(resource->isLoaded());
    EXPECT_EQ(0u, m_db.GetNumQuestions());
}

TEST_F(QuestionDatabaseResourceTest, ABadFileIsRefusedNamingFileRecordAndOffset)
{
    Game::QuestionDatabaseResourcePtr resource = Create("cut.qdb");
    try
    {
        // Answer 4 of record 1 starts at 64 and needs 4 bytes and its zero byte, so it would end
        // at 69 in a file of 68.
        resource->load();
        FAIL() << "loaded a cut file";
    }
    catch (const Ogre::Exception& e)
    {
        // Catching the base class and testing the type here means that another Ogre exception is
        // still reported with its description.
        EXPECT_NE(nullptr, dynamic_cast<const Ogre::InvalidParametersException*>(&e));
        EXPECT_NE(std::string::npos, e.getDescription().find("Question database 'cut.qdb': record 1"))
            << e.getDescription();
        EXPECT_NE(std::string::npos, e.getDescription().find("byte offset")) << e.getDescription();
    }
    EXPECT_FALSE(resource->isLoaded());
    EXPECT_EQ(nullptr, resource->GetData());
    EXPECT_EQ(0u, m_db.GetNumQuestions()); // the view was never bound

    Game::QuestionDatabaseResourcePtr missing = Create("missing.qdb");
    // The type of the exception tells a file that does not exist from one with bad contents.
    EXPECT_THROW(missing->load(), Ogre::FileNotFoundException);
    EXPECT_FALSE(missing->isLoaded());
}

TEST_F(QuestionDatabaseResourceTest, TheSampleDatabaseHoldsItsSourcesRecords)
{
    Game::QuestionDatabaseResourcePtr resource = Create("Beispielfragen.qdb", SAMPLE_GROUP);
    resource->load();
    // Stops the test on a wrong count, since the checks below use ids up to 4.
    ASSERT_EQ(5u, m_db.GetNumQuestions());
    const Game::QuestionDatabase::Question first = m_db.GetQuestion(0);
    EXPECT_STREQ("beispiel_frage_00.fsb", first.field[QDBF_AUDIO]);
    EXPECT_STREQ("beispiel_bild_00.tpl", first.field[QDBF_IMAGE]);
    EXPECT_STREQ("2", first.field[QDBF_SOLUTION]);
    EXPECT_STREQ("Der Rhein flie\xDFt in die Nordsee.", m_db.GetQuestion(2).field[QDBF_QUESTION]); // Latin-1
    EXPECT_EQ(nullptr, m_db.GetQuestion(3).field[QDBF_ANSWER1]);
    EXPECT_TRUE(m_db.HasFields(1, Game::QuestionDatabase::FOUR_ANSWER_FIELDS, true));
    // A valid database may hold questions that do not work as four-answer ones, so a caller has to
    // ask before using one.
    EXPECT_FALSE(m_db.HasFields(4, Game::QuestionDatabase::FOUR_ANSWER_FIELDS, true));
}

TEST(QuestionDbSource, ReadableSourcesGiveRecordsAndMalformedLinesAreRefused)
{
    // The comment line adds nothing, and two empty lines in a row separate the records without
    // adding an empty one, so two records come out.
    const std::vector<Record> records = QuestionDb::ParseSource("; comment\n"
                                                                "question = Eins?\nsolution = 1\n\n\n"
                                                                "answer4 = Gr\xC3\xBCn\\n!\n",
                                                                "src");
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ("Eins?", records[0].field[QDBF_QUESTION]);
    EXPECT_EQ("1", records[0].field[QDBF_SOLUTION]);
    EXPECT_EQ("", records[0].field[QDBF_ANSWER1]);
    // The source is UTF-8 and the record Latin-1: the bytes C3 BC become the single byte FC. The
    // written backslash and n turn into a line break.
    EXPECT_EQ("Gr\xFCn\n!", records[1].field[QDBF_ANSWER4]);
    // Messages begin with the source's name and the line, counted from 1. For a field given twice
    // it is the line of the second one. The last text fails for want of an equals sign.
    const struct
    {
        const char* text;
        const char* expected;
    } bad[] = {{"question = a\nfrage = b\n", "src:2: unknown field 'frage'"},
               {"question = a\nquestion = b\n", "src:2: question given twice"},
               {"solution =\n", "src:1: solution is empty"},
               {"question a\n", "src:1:"}};
    for (const auto& c : bad)
    {
        try
        {
            QuestionDb::ParseSource(c.text, "src");
            // Reached when nothing was thrown. The failure does not end the test, so the remaining
            // texts are still tried.
            ADD_FAILURE() << c.text;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.expected)) << e.what();
        }
    }
    Record tooLong;
    // Lengths are stored in 16 bits, so 65535 bytes are the most a text can have. One byte more
    // would be stored as 0, so Build has to refuse it.
    tooLong.field[QDBF_QUESTION] = std::string(65536, 'x');
    EXPECT_THROW(QuestionDb::Build({tooLong}), std::runtime_error);
}
} // namespace
