// Question databases: loading a file of 2,000 questions as an engine resource (read and checked
// whole), and drawing 10,000 questions through a stream with one question held at a time.
#include "Game_QuestionDatabase.h"
#include "Game_QuestionDatabaseResource.h"
#include "Game_QuestionDatabaseResourceManager.h"
#include "Game_QuestionStream.h"

#include "OgreWiiTestRoot.h"
#include "QroTestFiles.h"
#include "QuestionDb.h"

#include "os/os.h"
#include "os/os_control.h"

#include "OgreResourceGroupManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const STREAM_GROUP = "QuestionStreamBench";
const char* const FILE_NAME = "bench.qdb";
constexpr int NUM_QUESTIONS = 2000;
constexpr int NUM_DRAWS = 10000;

std::vector<uint8_t> MakeDatabase()
{
    // Records are numbered from 0, so those ending in 9 lose their fourth answer: 200 of the
    // 2,000, which leaves 1,800 complete ones.
    std::vector<QuestionDb::Record> records(NUM_QUESTIONS);
    for (int i = 0; i < NUM_QUESTIONS; ++i)
    {
        const std::string n = std::to_string(i);
        QuestionDb::Record& r = records[i];
        r.field[QDBF_QUESTION] = "Welche der folgenden Antworten passt zu Frage Nummer " + n + "?";
        // Solutions are counted from 1 and cycle through 1 to 4: record 0 gets 1, record 5 gets 2,
        // record 8 gets 1 again.
        r.field[QDBF_SOLUTION] = std::to_string(1 + i % 4);
        for (int a = 0; a < 4; ++a)
            r.field[QDBF_ANSWER1 + a] = "Antwort " + std::to_string(a + 1) + " auf Frage " + n;
        // Every tenth record lacks its fourth answer, so the stream passes over some.
        if (i % 10 == 9)
            r.field[QDBF_ANSWER4].clear();
    }
    return QuestionDb::Build(records);
}

// The database file in a folder of its own, registered once for the program.
void RequireDatabase()
{
    // Both benchmarks call this; the folder is never deleted, so the file outlives the first of
    // them and a second call returns at once.
    static QroTest::TempFolder* folder = nullptr;
    if (folder)
        return;
    // The engine root has to exist before the resource group manager's singleton is fetched below.
    OgreWiiTest::Root();
    folder = new QroTest::TempFolder("question-bench");
    // The file is written before the folder is added as a location, so it is already there when
    // the engine looks through the folder.
    QroTest::WriteFile(*folder / FILE_NAME, MakeDatabase());
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(folder->Path(), "FileSystem", STREAM_GROUP);
    groups.initialiseResourceGroup(STREAM_GROUP);
}

void BM_LoadDatabase(benchmark::State& state)
{
    RequireDatabase();
    Game::QuestionDatabaseResourceManager manager;
    Game::QuestionDatabase db;
    Game::QuestionDatabaseResourcePtr resource = manager.createOrRetrieve(FILE_NAME, STREAM_GROUP).first;
    // The resource fills this database when it loads, so it is attached before the first load.
    resource->SetQuestionDatabase(&db);
    for (auto _ : state)
    {
        // Loading a resource that is already loaded does nothing, so each pass has to unload it
        // again or only the first would read the file.
        resource->load();
        benchmark::DoNotOptimize(db.GetNumQuestions());
        resource->unload();
    }
    resource.reset();
}
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMicrosecond);

void BM_DrawQuestions(benchmark::State& state)
{
    RequireDatabase();
    OSControlReset();
    // A fixed seed repeats the same random sequence in every run, which keeps the timings
    // comparable.
    OSSrand(11);
    Game::QuestionDatabaseResourceManager manager;
    Game::QuestionDatabase db;
    Game::QuestionDatabaseResourcePtr resource = manager.createOrRetrieve(FILE_NAME, STREAM_GROUP).first;
    resource->SetQuestionDatabase(&db);
    resource->load();
    for (auto _ : state)
    {
        // A new stream is made in each pass, so its loading and unloading are timed with the
        // draws; the database was loaded before the timing began.
        Game::QuestionStream stream(1);
        stream.SetQuestionDatabase(&db);
        stream.SetResourceGroup(STREAM_GROUP);
        stream.SetRequiredFields(Game::QuestionDatabase::FOUR_ANSWER_FIELDS, true);
        stream.Load();
        for (int i = 0; i < NUM_DRAWS; ++i)
        {
            // With 10,000 draws from 1,800 complete questions, questions must come up repeatedly.
            // Each is released before the next is acquired, as the stream is made for one at a
            // time.
            WeakPtr<Game::QuestionLoader> question = stream.AcquireQuestion();
            benchmark::DoNotOptimize(question->GetSolution());
            stream.ReleaseQuestion(question);
        }
        stream.Unload();
    }
    state.SetItemsProcessed(state.iterations() * NUM_DRAWS);
    resource->unload();
    resource.reset();
}
BENCHMARK(BM_DrawQuestions)->Unit(benchmark::kMillisecond);
} // namespace
