/*
 * Checks the kit's service objects one at a time: the task manager on top of the background queue,
 * the counting allocator, the log and the translator. The task tests use a threadless queue, so
 * tasks run inside _endOfFrame on the test's own thread and their order is repeatable. Tasks write
 * what happens to them into a shared journal, and the tests compare that journal line by line. The
 * log and translator tests feed real handlers and look at the text that comes out.
 */
#include "Base_GFx_Log.h"
#include "Base_GFx_TaskManager.h"
#include "Base_GFx_Translator.h"
#include "Base_GFx_WiiSysAlloc.h"
#include "Base_TextHandler.h"
#include "Base_TextPackTestSupport.h"
#include "Base_TokenReplacer.h"
#include "Base_TokenReplacerAdapterTextHandler.h"
#include "Base_WiiMemory.h"

#include "Sys_DebugControl.h"
#include "Sys_LogManager.h"

#include "os/os_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using Base::GFx::TaskManager;
using Ogre::Wii::ResourceBackgroundQueue;

namespace
{
// Collects the life of the tasks in order. Tasks write to it even from their destructors, so it
// must outlive them.
struct Journal
{
    std::vector<std::string> lines;
};

class JournalTask : public GFxTask
{
public:
    JournalTask(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    // Marks the moment the last reference goes, which lets the tests see who still held the task.
    ~JournalTask() override { m_journal.lines.push_back(m_name + " released"); }
    // The optional hook runs after the journal line, still inside Execute, so it can act on the
    // manager while a task is being run.
    void Execute() override
    {
        m_journal.lines.push_back(m_name + " runs");
        if (then)
            then();
    }
    void OnAbandon(bool started) override
    {
        // The flag tells a task given up in mid-run from one that never began.
        m_journal.lines.push_back(m_name + (started ? " abandoned while running" : " abandoned"));
    }
    std::function<void()> then;

private:
    Journal& m_journal;
    std::string m_name;
};

class TaskManagerTest : public ::testing::Test
{
protected:
    // The queue comes before the manager, which posts its requests there.
    void SetUp() override
    {
        OSControlReset();
        m_queue.reset(new ResourceBackgroundQueue(nullptr, false));
        m_manager = *new TaskManager();
    }
    void TearDown() override
    {
        // The manager goes first, because its destructor still needs the queue to serve its last
        // request.
        m_manager = nullptr;
        m_queue.reset();
    }
    // A task whose only reference after AddTask is the manager's.
    GFxTask* Add(const std::string& name)
    {
        GFxTask* task = new JournalTask(m_journal, name);
        m_manager->AddTask(task);
        // Drops the reference from creation. The returned pointer is therefore good only while the
        // task is queued, unless the caller adds a reference of its own.
        task->Release();
        return task;
    }

    // Declared first and so destroyed last, after the manager and the tasks it may hold.
    Journal m_journal;
    std::unique_ptr<ResourceBackgroundQueue> m_queue;
    GPtr<TaskManager> m_manager;
};

TEST_F(TaskManagerTest, RunsTasksOnePerRequestInOrderAndSkipsAbandonedOnes)
{
    Add("first");
    GFxTask* second = Add("second");
    Add("third");
    EXPECT_FALSE(m_manager->IsEmpty());
    // Abandoning drops the manager's reference at once, so "second released" is written before any
    // task runs, and the pointer must not be used again.
    EXPECT_TRUE(m_manager->AbandonTask(second));
    m_queue->_endOfFrame(); // three requests: first, third, then an empty queue
    EXPECT_EQ((std::vector<std::string>{"second abandoned", "second released", "first runs", "first released",
                                        "third runs", "third released"}),
              m_journal.lines);
    EXPECT_TRUE(m_manager->IsEmpty());
    EXPECT_TRUE(m_queue->isProcessComplete(m_manager->GetLastTicket()));
}

TEST_F(TaskManagerTest, AbandoningATaskThatIsNotQueuedChangesNothing)
{
    JournalTask stranger(m_journal, "stranger");
    // A second reference keeps the count from reaching zero, which would delete an object that was
    // not allocated with new.
    stranger.AddRef(); // lives on the stack
    GFxTask* done = Add("done");
    // Keeps the task alive after it has run, so that AbandonTask gets a valid pointer to a task no
    // longer queued.
    done->AddRef();
    m_queue->_endOfFrame();
    m_journal.lines.clear();
    EXPECT_FALSE(m_manager->AbandonTask(&stranger));
    EXPECT_FALSE(m_manager->AbandonTask(done));
    EXPECT_TRUE(m_journal.lines.empty());
    done->Release();
}

// Tasks are abandoned in the order they were added, and each is released before the next is
// abandoned.
TEST_F(TaskManagerTest, ShutdownAbandonsEveryQueuedTask)
{
    Add("a");
    Add("b");
    m_manager->RequestShutdown();
    EXPECT_TRUE(m_manager->IsEmpty());
    EXPECT_EQ((std::vector<std::string>{"a abandoned", "a released", "b abandoned", "b released"}),
              m_journal.lines);
    m_queue->_endOfFrame(); // the two requests find nothing to run
    EXPECT_EQ(4u, m_journal.lines.size());
}

TEST_F(TaskManagerTest, ATaskMayAddTasks)
{
    auto* parent = new JournalTask(m_journal, "parent");
    // The child is added while its parent is executing. The parent must still be released before
    // the child runs.
    parent->then = [this] { Add("child"); };
    m_manager->AddTask(parent);
    parent->Release();
    m_queue->_endOfFrame(); // the child's request is served behind the parent's
    EXPECT_EQ((std::vector<std::string>{"parent runs", "parent released", "child runs", "child released"}),
              m_journal.lines);
}

TEST_F(TaskManagerTest, DestructorAbandonsAndWaitsForTheLastRequest)
{
    Add("late");
    // The ticket is fetched now because the manager is gone when it is checked.
    const auto ticket = m_manager->GetLastTicket();
    EXPECT_FALSE(m_queue->isProcessComplete(ticket));
    m_manager = nullptr; // a threadless queue is served in place
    EXPECT_TRUE(m_queue->isProcessComplete(ticket));
    EXPECT_EQ((std::vector<std::string>{"late abandoned", "late released"}), m_journal.lines);
}

// The counter must follow the requested sizes exactly, without rounding: a block of 100 bytes
// counts as 100.
TEST(GFxWiiSysAlloc, CountsBytesExactlyAcrossThreads)
{
    Base::GFx::WiiSysAlloc alloc;
    GSysAlloc::Info info;
    alloc.GetInfo(&info);
    EXPECT_EQ(4u, info.MinAlign);
    EXPECT_EQ(32u, info.MaxAlign);
    EXPECT_EQ(65536u, info.Granularity);
    EXPECT_FALSE(info.HasRealloc);

    void* block = alloc.Alloc(100, 8);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 8);
    EXPECT_EQ(100u, alloc.GetUsedSpace());
    EXPECT_EQ(100u, alloc.GetFootprint());
    // Measured just before the free, so the growth seen afterwards comes from this block returning
    // to the heap.
    const unsigned long freeBefore = Base::WiiMemory::GetTotalHeapFree(Base::WiiMemory::HEAP_MEM2);
    EXPECT_TRUE(alloc.Free(block, 100, 8));
    EXPECT_EQ(0u, alloc.GetUsedSpace());
    EXPECT_GT(Base::WiiMemory::GetTotalHeapFree(Base::WiiMemory::HEAP_MEM2), freeBefore) << "back in MEM2";

    // Sizes run from 48 to 54 bytes, and each Free names the size and alignment of its Alloc.
    auto churn = [&alloc]
    {
        for (int i = 0; i < 2000; ++i)
        {
            void* b = alloc.Alloc(48 + i % 7, 16);
            alloc.Free(b, 48 + i % 7, 16);
        }
    };
    // One block stays out while two threads each make 2000 pairs. A lost counter update would
    // leave a total other than 64.
    void* held = alloc.Alloc(64, 32);
    std::thread loader(churn);
    churn();
    loader.join();
    EXPECT_EQ(64u, alloc.GetUsedSpace());
    alloc.Free(held, 64, 32);
}

class GFxLogTest : public ::testing::Test
{
protected:
    struct Listener : Sys::LogListener
    {
        // The mask belongs to the base class, so it is assigned in the body and not in the
        // initialiser list.
        explicit Listener(uint32_t mask) { m_mask = mask; }
        void Log(const char* message) override { lines.push_back(message); }
        std::vector<std::string> lines;
    };
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running.
        if (!Sys::DebugControl::kReportsEnabled)
            GTEST_SKIP() << "the release configuration drops kit messages";
        OSControlReset();
        Sys::DebugControl::Reset();
        m_capture.emplace();
    }
    // Optional, so that capturing starts after the reset above and not at all when the test is
    // skipped.
    std::optional<Sys::DebugControl::ScopedOutputCapture> m_capture;
};

TEST_F(GFxLogTest, KitMessagesBecomeTracesOnTheLogsChannels)
{
    Sys::LogManager manager;
    Listener channel2(2);
    manager.AddListener(channel2);
    GPtr<Base::GFx::Log> log = *new Base::GFx::Log();
    EXPECT_EQ(0xFFFFFFFFul, log->GetMask());
    log->LogError("cannot open %s", "a.gfx");
    // Mask 1 shares no bit with the listener's mask 2, so the next message misses the listener but
    // still reaches the debug output. The first message went out with all bits set and reached
    // both.
    log->SetMask(1);
    log->LogMessageByType(GFxLogConstants::Log_Message, "hidden %d", 1);
    ASSERT_EQ(1u, channel2.lines.size());
    EXPECT_NE(std::string::npos, channel2.lines[0].find("cannot open a.gfx"));
    EXPECT_EQ(2u, m_capture->Texts().size()) << "both reach the debug output";
}

class TranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The byte E4 is the umlaut in the pack's single-byte text; the escape ends there because
        // n is no hexadecimal digit. The first text contains a token itself, so translating it
        // needs a second lookup.
        m_pack = BaseTest::MakeTextPack({{"txt_save_load", "Spielst\xE4nde #text#txt_word#"},
                                         {"txt_word", "laden"},
                                         {"txt_long", std::string(5000, 'x')}});
        ASSERT_TRUE(m_texts.RegisterTextPack(0, m_pack.data(), m_pack.size()));
        // Registers the pack lookup under the code "text", which makes #text#key# the form of a
        // token.
        m_replacer.AddAdapter(Base::TokenReplacer::MakeCode("text"), &m_adapter);
    }
    // Translates one key with a fresh translator, with or without the replacer. Even a text that
    // comes back unchanged must count as translated.
    std::wstring Translate(const std::wstring& key, bool withReplacer = true)
    {
        GPtr<Base::GFx::Translator> translator =
            *new Base::GFx::Translator(withReplacer ? &m_replacer : nullptr);
        GFxTranslator::TranslateInfo info(key.c_str());
        EXPECT_TRUE(translator->Translate(&info));
        EXPECT_TRUE(info.IsTranslated());
        return info.GetResult();
    }

    // Declared before the handler, so the registered bytes are destroyed after it. The adapter
    // likewise follows the handler it points to.
    std::vector<uint8_t> m_pack;
    Base::TextHandler m_texts;
    Base::TokenReplacerAdapterTextHandler m_adapter{&m_texts};
    Base::TokenReplacer m_replacer{'#'};
};

TEST_F(TranslatorTest, TokensBecomePackTextsWithTheirUmlauts)
{
    // The outer token gives the save text, whose own token #text#txt_word# then becomes "laden".
    EXPECT_EQ(L"Spielst\u00E4nde laden", Translate(L"#text#txt_save_load#"));
    EXPECT_EQ(L"\u00C4rger \u20AC 5", Translate(L"\u00C4rger \u20AC 5")); // no separator: itself
    EXPECT_EQ(L"#text#txt_word#", Translate(L"#text#txt_word#", false));
    EXPECT_EQ(L"", Translate(L""));
}

TEST_F(TranslatorTest, LongExpansionsAreCutAt4095Bytes)
{
    // The pack text has 5000 characters of one byte each, so the limit in bytes shows as 4095
    // characters.
    EXPECT_EQ(std::wstring(4095, L'x'), Translate(L"#text#txt_long#"));
}
} // namespace
