/*
 * Draws question ids without repetition and feeds them to a ring of loaders. BeginLoadImpl marks
 * the unplayable records as used and fills the look-ahead slots from m_index on; AcquireQuestion
 * hands out the slot at m_index, moves on and starts one more load. LoadQuestion unloads whatever
 * its slot still holds, so a game must be done with a question before the ring comes round to it.
 * Database, group, required fields and record check have to be set before loading begins.
 */
#include "Game_QuestionStream.h"

#include "Game_MiniGameFlow.h"

#include "Sys_Debug.h"

#include "os/os.h"

namespace Game
{
namespace
{
// Masking wraps slot numbers only while NUM_LOADERS is a power of two: with 4 the mask is 3, and
// slot 5 becomes 1.
constexpr unsigned int RING_MASK = QuestionStream::NUM_LOADERS - 1;
} // namespace

QuestionStream::QuestionStream(unsigned int numBufferItems)
    : m_numQuestionsUsed(0), m_numQuestionsSkipped(0), m_index(0), m_numBufferItems(numBufferItems),
      m_requiredFields(0), m_solutionNamesAnswer(false)
#ifdef QRO_DEBUG
      ,
      m_id(0)
#endif
{
    // The look-ahead stays below the ring size, which leaves at least one slot for the question
    // being played.
    SYS_ASSERT(numBufferItems >= 1 && numBufferItems < NUM_LOADERS, "%s",
               "Invalid number of buffered questions");
}

QuestionStream::~QuestionStream() {}

void QuestionStream::SetNumBufferItems(unsigned int numBufferItems)
{
    SYS_ASSERT(numBufferItems >= 1 && numBufferItems < NUM_LOADERS, "%s",
               "Invalid number of buffered questions");
    m_numBufferItems = numBufferItems;
}

void QuestionStream::SetQuestionDatabase(WeakPtr<QuestionDatabase> db)
{
    m_questionDatabase = db;
    for (QuestionLoader& loader : m_questions)
        loader.SetQuestionDatabase(db);
}

void QuestionStream::SetResourceGroup(const char* group)
{
    for (QuestionLoader& loader : m_questions)
        loader.SetResourceGroup(group ? group : "");
}

void QuestionStream::SetRequiredFields(unsigned int fieldMask, bool solutionNamesAnswer)
{
    m_requiredFields = fieldMask;
    m_solutionNamesAnswer = solutionNamesAnswer;
}

bool QuestionStream::HasQuestions()
{
    const unsigned int count = m_questionDatabase.IsNull() ? 0 : m_questionDatabase->GetNumQuestions();
    // A tracker of another size belongs to another database or to none, so the skipped count is
    // rebuilt before it is compared.
    if (m_hasQuestionBeenUsed.size() != count)
        ResetQuestionTracker();
    return count > m_numQuestionsSkipped;
}

WeakPtr<QuestionLoader> QuestionStream::AcquireQuestion()
{
    QuestionLoader* ret = &m_questions[m_index];
    m_index = (m_index + 1) & RING_MASK;
    SYS_ASSERT(ret->IsLoaded(), "Question not loaded");
    // With two buffered questions and m_index going from 0 to 1, slots 1 and 2 form the new
    // look-ahead, and 1 + 2 - 1 = 2 is the one to load.
    LoadQuestion((m_index + m_numBufferItems - 1) & RING_MASK);
    return ret;
}

void QuestionStream::ReleaseQuestion(WeakPtr<QuestionLoader> question)
{
    if (!question.IsNull())
        question->BeginUnload();
}

void QuestionStream::BeginLoadImpl()
{
    ResetQuestionTracker();
    // Once a load: each record the game cannot play, by its number in the file.
    if (m_numQuestionsSkipped > 0)
    {
        // A skipped count above 0 implies that a database is set, so the loop uses it without a
        // null test.
        for (unsigned int id = 0; id < m_hasQuestionBeenUsed.size(); ++id)
        {
            if (!m_questionDatabase->HasFields(static_cast<int>(id), m_requiredFields, m_solutionNamesAnswer))
                OSReport("QuestionStream: question %u lacks fields the game needs; passed over\n", id);
            else if (!IsPlayable(id))
                OSReport("QuestionStream: question %u holds a value the game cannot use; passed over\n", id);
        }
    }
    if (!HasQuestions())
        OSReport("QuestionStream: the database has no question with the fields the game needs\n");
    // This runs even when nothing is playable: LoadQuestion then gives each slot no question,
    // which counts as loaded, so the stream can still finish loading.
    for (unsigned int i = 0; i < m_numBufferItems; ++i)
        LoadQuestion((m_index + i) & RING_MASK);
}

bool QuestionStream::IsLoadedImpl()
{
    for (unsigned int i = 0; i < m_numBufferItems; ++i)
    {
        if (!m_questions[(m_index + i) & RING_MASK].IsLoaded())
            return false;
    }
    return true;
}

void QuestionStream::BeginUnloadImpl()
{
    // A loader still loading is told to unload once it has finished (IsUnloadedImpl).
    for (QuestionLoader& loader : m_questions)
    {
        if (!loader.IsLoading())
            loader.BeginUnload();
    }
}

bool QuestionStream::IsUnloadedImpl()
{
    bool unloaded = true;
    for (QuestionLoader& loader : m_questions)
    {
        // The loop goes on past the first loader that is not yet unloaded, so that every loader
        // which has finished loading since the last poll gets its unload.
        if (loader.IsLoaded())
            loader.BeginUnload();
        if (unloaded && !loader.IsUnloaded())
            unloaded = false;
    }
    return unloaded;
}

void QuestionStream::ResetQuestionTracker()
{
    const unsigned int count = m_questionDatabase.IsNull() ? 0 : m_questionDatabase->GetNumQuestions();
    m_hasQuestionBeenUsed.assign(count, false);
    m_numQuestionsUsed = 0;
    m_numQuestionsSkipped = 0;
    // Without any demand every record is playable, so the scan is not needed.
    if (m_requiredFields == 0 && !m_solutionNamesAnswer && !m_recordCheck)
        return;
    // Records the game cannot play count as drawn from the start of every cycle.
    for (unsigned int id = 0; id < count; ++id)
    {
        if (IsPlayable(id))
            continue;
        // With 10 records of which 3 are unplayable, both counts start at 3, and the cycle ends
        // after 7 draws, when m_numQuestionsUsed reaches 10.
        m_hasQuestionBeenUsed[id] = true;
        ++m_numQuestionsUsed;
        ++m_numQuestionsSkipped;
    }
}

bool QuestionStream::IsPlayable(unsigned int id) const
{
    if (!m_questionDatabase->HasFields(static_cast<int>(id), m_requiredFields, m_solutionNamesAnswer))
        return false;
    // The record check runs only after the field test, so it may count on the required fields
    // being there.
    return !m_recordCheck || m_recordCheck(m_questionDatabase->GetQuestion(static_cast<int>(id)));
}

int QuestionStream::GetNextQuestionID()
{
    const unsigned int count = m_questionDatabase.IsNull() ? 0 : m_questionDatabase->GetNumQuestions();
    // A used-up cycle starts over here, so the last question of one cycle can come again as the
    // first of the next.
    if (m_hasQuestionBeenUsed.size() != count || m_numQuestionsUsed >= count)
        ResetQuestionTracker();
    // Nothing to draw: no record at all, or none with the fields the game needs.
    if (m_numQuestionsSkipped >= count)
        return -1;

    unsigned int candidate = static_cast<unsigned int>(OSRand()) % count;
#ifdef QRO_DEBUG
    const bool sequential = MiniGameFlow::ms_debug_QuestionTest.GetValue();
    if (sequential)
        candidate = m_id % count;
#endif
    // Steps upward to the next unused record, wrapping at the end: with 5 records, candidate 3 and
    // both 3 and 4 used, it tries 0 next. It ends because the tests above leave at least one
    // record unused.
    while (m_hasQuestionBeenUsed[candidate])
        candidate = (candidate + 1) % count;
#ifdef QRO_DEBUG
    // The next sequential id follows the one drawn, so passed-over records are not drawn twice.
    if (sequential)
        m_id = (candidate + 1) % count;
#endif
    m_hasQuestionBeenUsed[candidate] = true;
    ++m_numQuestionsUsed;
    return static_cast<int>(candidate);
}

void QuestionStream::LoadQuestion(unsigned int slot)
{
    QuestionLoader& loader = m_questions[slot & RING_MASK];
    // Unloading comes before the new id because SetNoQuestion asserts an unloaded loader, and
    // BeginUnloadImpl needs the old flags and picture that a new load would replace.
    loader.Unload();
    const int id = GetNextQuestionID();
    if (id < 0)
    {
        loader.SetNoQuestion();
        return;
    }
    loader.SetQuestionID(id);
    loader.BeginLoad();
}
} // namespace Game
