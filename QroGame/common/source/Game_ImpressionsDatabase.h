// The questions of the impressions game: the records of "Eindruecke.qdb" grouped by the picture
// they ask about (one item a picture), and two two-slot buffers that keep the next picture and
// the next question of the current picture loading while the current ones are in use. Pictures
// come in a shuffled order without repeats until every one was shown; so do the questions of
// one picture, round after round.
//
// Threads: main thread only. Pictures and recordings load in the background through their
// asynchronous resources and sounds; the models point into the loaded file image.
#pragma once

#include "Game_QuestionDatabase.h"

#include "Base_AsyncOgreResource.h"
#include "Base_Sound.h"

#include "Sys_AsyncObject.h"
#include "Sys_FisherYatesSequence.h"
#include "Sys_WeakPtr.h"

#include "OgreTexture.h"

#include <vector>

namespace Game
{
class ImpressionsDatabase : public Sys::AsyncObject
{
public:
    static constexpr const char* DATABASE_FILE = "Eindruecke.qdb";
    static constexpr const char* DATABASE_GROUP = "Quiz";
    static constexpr const char* RESOURCE_GROUP = "Impressions";
    static constexpr unsigned int NUM_ANSWERS = 4;

    // One record of the file; the texts point into the file image.
    struct QuestionModel
    {
        QuestionModel* next; // the next question of the same picture, null at the end
        const char* question;
        const char* questionAudio;
        const char* answers[NUM_ANSWERS];
        unsigned int correctAnswer; // 1 to 4
    };

    // One picture and its questions, from the picture's last record in the file to its first.
    struct ItemModel
    {
        unsigned int numQuestions;
        QuestionModel* firstQuestion;
        const char* imageName;
    };

    // One question of the current picture with its recording.
    class Question : public Sys::AsyncObject
    {
    public:
        Question();
        ~Question() override;

        void SetModel(WeakPtr<const QuestionModel> model) { m_model = model; }
        const char* GetQuestion() const { return m_model.IsNull() ? nullptr : m_model->question; }
        WeakPtr<Base::Sound> GetAudio() { return &m_audio; }
        const char* const* GetAnswers() const { return m_model.IsNull() ? nullptr : m_model->answers; }
        unsigned int GetCorrectAnswer() const { return m_model.IsNull() ? 0 : m_model->correctAnswer; }

    protected:
        void BeginLoadImpl() override;
        void BeginUnloadImpl() override;
        bool IsLoadedImpl() override;
        bool IsUnloadedImpl() override;

    private:
        WeakPtr<const QuestionModel> m_model;
        Base::Sound m_audio;
    };

    // One picture with its texture and a two-slot buffer of its questions.
    class Item : public Sys::AsyncObject
    {
    public:
        Item();
        ~Item() override;

        void SetModel(WeakPtr<const ItemModel> model) { m_model = model; }
        WeakPtr<const ItemModel> GetModel() const { return m_model; }
        Ogre::TexturePtr GetImage() const { return m_image; }
        // The next question, loaded to the end (waits while it loads); the other slot starts
        // loading the question drawn after it.
        WeakPtr<Question> AcquireQuestion();
        // The question starts unloading; null is ignored.
        void ReleaseQuestion(WeakPtr<Question> question);

    protected:
        void BeginLoadImpl() override;
        void BeginUnloadImpl() override;
        bool IsLoadedImpl() override;
        bool IsUnloadedImpl() override;

    private:
        void BeginLoadQuestion(Question& question);

        WeakPtr<const ItemModel> m_model;
        Ogre::TexturePtr m_image;
        Base::AsyncOgreResource m_imageLoader;
        Question m_questions[2];
        unsigned int m_questionIndex;
        Sys::FisherYatesSequence m_randomizer;
    };

    ImpressionsDatabase();
    // Owners unload first.
    ~ImpressionsDatabase() override;

    // The next picture, loaded to the end (waits while it loads); the other slot starts loading
    // the picture drawn after it. Null when the file holds no playable record.
    WeakPtr<Item> AcquireItem();
    // The picture starts unloading; null is ignored.
    void ReleaseItem(WeakPtr<Item> item);

    // The grouping of a loaded file: pictures in byte-wise order of their names. Records that
    // lack a question, recording, picture or answer, or whose solution is not 1 to 4, are
    // passed over, each reported by its number.
    void CollectData(const QuestionDatabase& qdb);
    unsigned int GetNumItemModels() const { return static_cast<unsigned int>(m_itemModels.size()); }
    const ItemModel& GetItemModel(unsigned int i) const { return m_itemModels[i]; }
    unsigned int GetNumQuestionModels() const { return static_cast<unsigned int>(m_questionModels.size()); }
    // For tests: a slot of the picture buffer.
    Item& GetItemSlot(unsigned int slot) { return m_items[slot & 1u]; }

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    bool IsUnloadedImpl() override;
    void EndUnloadImpl() override;

private:
    void BeginLoadItem(Item& item);
    void DestroyData();

    QuestionDatabase m_qdb;
    Base::AsyncOgreResource m_qdbLoader;
    std::vector<QuestionModel> m_questionModels;
    std::vector<ItemModel> m_itemModels;
    Item m_items[2];
    unsigned int m_itemIndex;
    Sys::FisherYatesSequence m_randomizer;
};
} // namespace Game
