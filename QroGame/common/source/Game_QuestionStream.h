// The questions of a knowledge minigame: a ring of four question loaders that keeps the next
// one or two questions loading while the current one is played, drawing the questions at
// random without repetition until every question has come once (a cycle). A game names the
// fields its questions need; records without them are passed over.
//
// Threads: main thread only.
#pragma once

#include "Game_QuestionDatabase.h"
#include "Game_QuestionLoader.h"

#include "Sys_AsyncObject.h"
#include "Sys_WeakPtr.h"

#include <vector>

namespace Game
{
class QuestionStream : public Sys::AsyncObject
{
public:
    static constexpr unsigned int NUM_LOADERS = 4;

    // numBufferItems: how many questions stay loaded ahead (1 or 2); that number plus the
    // questions a game holds at once must not exceed NUM_LOADERS.
    explicit QuestionStream(unsigned int numBufferItems);
    // Owners unload first.
    ~QuestionStream() override;

    // Only before loading.
    void SetNumBufferItems(unsigned int numBufferItems);
    void SetQuestionDatabase(WeakPtr<QuestionDatabase> db);
    void SetResourceGroup(const char* group);
    // The fields (bit n = field n, see QuestionDatabase::FieldBit) a question must have to be
    // drawn; with `solutionNamesAnswer` the solution must read as 1 to 4. Set before loading;
    // by default every record is drawn.
    void SetRequiredFields(unsigned int fieldMask, bool solutionNamesAnswer = false);
    // A further test a record with the required fields must pass to be drawn (a field's value
    // the game can use); null: none. Set before loading.
    typedef bool (*RecordCheck)(const QuestionDatabase::Question& record);
    void SetRecordCheck(RecordCheck check) { m_recordCheck = check; }

    // False when the database has no record with the required fields: every loader handed out
    // then holds no question (id -1, every text null).
    bool HasQuestions();

    // The loader of the next question (loaded once the stream reported loaded), and starts the
    // load of the question after the look-ahead.
    WeakPtr<QuestionLoader> AcquireQuestion();
    // Begins unloading the loader; null is ignored.
    void ReleaseQuestion(WeakPtr<QuestionLoader> question);

    // For tests and tools: the loader in a slot, and the next slot handed out.
    QuestionLoader& GetLoader(unsigned int slot) { return m_questions[slot & (NUM_LOADERS - 1)]; }
    unsigned int GetIndex() const { return m_index; }

protected:
    void BeginLoadImpl() override;
    void BeginUnloadImpl() override;
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

private:
    // The record has the required fields and passes the record check.
    bool IsPlayable(unsigned int id) const;
    void ResetQuestionTracker();
    // The next id of the cycle; -1 when there is none.
    int GetNextQuestionID();
    void LoadQuestion(unsigned int slot);

    std::vector<bool> m_hasQuestionBeenUsed;
    unsigned int m_numQuestionsUsed;
    // Records without the required fields, marked used at every reset.
    unsigned int m_numQuestionsSkipped;
    WeakPtr<QuestionDatabase> m_questionDatabase;
    QuestionLoader m_questions[NUM_LOADERS];
    unsigned int m_index;
    unsigned int m_numBufferItems;
    unsigned int m_requiredFields;
    bool m_solutionNamesAnswer;
    RecordCheck m_recordCheck = nullptr;
#ifdef QRO_DEBUG
    // The next id of the sequential question test.
    unsigned int m_id;
#endif
};
} // namespace Game
