/*
 * Sorts the records of a question database by picture and hands out pictures, and questions about
 * each, in random order. Both levels work with two slots in turn: while one is in use, the other
 * already loads its successor. The slots point into m_itemModels and m_questionModels, so these
 * lists are built once the file is loaded and destroyed only after both slots have unloaded.
 * Acquired items and questions still belong to their slots and must be released before the slot
 * comes round again.
 */
#include "Game_ImpressionsDatabase.h"

#include "Game_MiniGameServices.h"
#include "Game_QuestionDatabaseResource.h"
#include "Game_QuestionDatabaseResourceManager.h"

#include "os/os.h"

#include "OgreTextureManager.h"

#include <cstdlib>
#include <map>
#include <string>

namespace Game
{
namespace ImpressionsDatabaseDetail
{
bool IsPresent(const char* text)
{
    return text && text[0] != '\0';
}
} // namespace ImpressionsDatabaseDetail

// Question

ImpressionsDatabase::Question::Question() {}

ImpressionsDatabase::Question::~Question() {}

// A slot without a model has nothing to load, and IsLoadedImpl reports it as loaded so that nobody
// waits for it.
void ImpressionsDatabase::Question::BeginLoadImpl()
{
    if (m_model.IsNull())
        return;
    m_audio.Init(MiniGameServices::Get().GetAudioManager(), Base::AudioManager::ST_SPEECH, m_model->questionAudio,
                 RESOURCE_GROUP, 0);
}

void ImpressionsDatabase::Question::BeginUnloadImpl()
{
    // The name shows whether Init has ever run; a slot that was never filled has no audio to quit
    // and counts as unloaded.
    if (!m_audio.GetName().empty())
        m_audio.Quit(0);
}

bool ImpressionsDatabase::Question::IsLoadedImpl()
{
    return m_model.IsNull() || m_audio.IsLoaded();
}

bool ImpressionsDatabase::Question::IsUnloadedImpl()
{
    return m_audio.GetName().empty() || m_audio.IsUnloaded();
}

// Item

ImpressionsDatabase::Item::Item() : m_questionIndex(0) {}

ImpressionsDatabase::Item::~Item() {}

// Loads the picture and just the first question; slot 1 is filled by the first AcquireQuestion.
// The index returns to 0 so that it matches the slot loaded here.
void ImpressionsDatabase::Item::BeginLoadImpl()
{
    m_questionIndex = 0;
    if (m_model.IsNull() || m_model->numQuestions == 0)
        return;
    m_randomizer.Init(m_model->numQuestions, 1, 1);
    m_imageLoader.SetResource(Ogre::TextureManager::getSingleton().getResourceType(), m_model->imageName,
                              RESOURCE_GROUP);
    m_image = Ogre::static_pointer_cast<Ogre::Texture>(m_imageLoader.GetResource());
    m_imageLoader.BeginLoad();
    BeginLoadQuestion(m_questions[0]);
}

void ImpressionsDatabase::Item::BeginUnloadImpl()
{
    m_randomizer.Quit();
    // The item's own reference to the texture goes before the loader starts to unload it.
    m_image.reset();
    m_imageLoader.BeginUnload();
    for (Question& question : m_questions)
        question.BeginUnload();
}

bool ImpressionsDatabase::Item::IsLoadedImpl()
{
    // The same condition as in BeginLoadImpl: where nothing was started, there is nothing to wait
    // for.
    if (m_model.IsNull() || m_model->numQuestions == 0)
        return true;
    return m_imageLoader.IsLoaded() && m_questions[0].IsLoaded();
}

bool ImpressionsDatabase::Item::IsUnloadedImpl()
{
    return m_imageLoader.IsUnloaded() && m_questions[0].IsUnloaded() && m_questions[1].IsUnloaded();
}

// The first call returns slot 0 and starts loading slot 1; the second returns slot 1 and refills
// slot 0. The question before must therefore be released by then. Load completes the slot handed
// out, while the other one is only started.
WeakPtr<ImpressionsDatabase::Question> ImpressionsDatabase::Item::AcquireQuestion()
{
    if (m_model.IsNull() || m_model->numQuestions == 0)
        return nullptr;
    Question* question = &m_questions[m_questionIndex];
    m_questionIndex = (m_questionIndex + 1) % 2;
    question->Load();
    BeginLoadQuestion(m_questions[m_questionIndex]);
    return question;
}

void ImpressionsDatabase::Item::ReleaseQuestion(WeakPtr<Question> question)
{
    if (!question.IsNull())
        question->BeginUnload();
}

void ImpressionsDatabase::Item::BeginLoadQuestion(Question& question)
{
    // The number is a position in the linked list: 2 follows two links to the third question. The
    // walk stops at the last entry if the list is shorter.
    const unsigned int k = m_randomizer.GetNext();
    const QuestionModel* model = m_model->firstQuestion;
    for (unsigned int i = 0; i < k && model && model->next; ++i)
        model = model->next;
    // A slot still unloading loads again once its unload has finished.
    question.SetModel(model);
    question.BeginLoad();
}

// Database

ImpressionsDatabase::ImpressionsDatabase() : m_itemIndex(0) {}

ImpressionsDatabase::~ImpressionsDatabase() {}

void ImpressionsDatabase::BeginLoadImpl()
{
    m_qdbLoader.SetResource(QuestionDatabaseResourceManager::RESOURCE_TYPE, DATABASE_FILE, DATABASE_GROUP);
    // The resource must know where to put its records before loading begins.
    QuestionDatabaseResourcePtr(m_qdbLoader.GetResource())->SetQuestionDatabase(&m_qdb);
    m_qdbLoader.BeginLoad();
}

bool ImpressionsDatabase::IsLoadedImpl()
{
    return m_qdbLoader.IsLoaded();
}

void ImpressionsDatabase::EndLoadImpl()
{
    // The lists can be built only now that the file is read. The first picture is merely started
    // here; AcquireItem completes it when it is needed.
    CollectData(m_qdb);
    m_itemIndex = 0;
    if (m_itemModels.empty())
    {
        OSReport("ImpressionsDatabase: %s holds no playable picture\n", DATABASE_FILE);
        return;
    }
    m_randomizer.Init(GetNumItemModels(), 1, 1);
    BeginLoadItem(m_items[0]);
}

void ImpressionsDatabase::BeginUnloadImpl()
{
    m_randomizer.Quit();
    for (Item& item : m_items)
        item.BeginUnload();
    m_qdbLoader.BeginUnload();
}

bool ImpressionsDatabase::IsUnloadedImpl()
{
    return m_items[0].IsUnloaded() && m_items[1].IsUnloaded() && m_qdbLoader.IsUnloaded();
}

// Runs after both slots have unloaded, so no slot still uses the models destroyed here.
void ImpressionsDatabase::EndUnloadImpl()
{
    DestroyData();
}

// Takes turns between the slots like AcquireQuestion. Null means that the file held no playable
// picture.
WeakPtr<ImpressionsDatabase::Item> ImpressionsDatabase::AcquireItem()
{
    if (m_itemModels.empty())
        return nullptr;
    Item* item = &m_items[m_itemIndex];
    m_itemIndex = (m_itemIndex + 1) % 2;
    item->Load();
    BeginLoadItem(m_items[m_itemIndex]);
    return item;
}

void ImpressionsDatabase::ReleaseItem(WeakPtr<Item> item)
{
    if (!item.IsNull())
        item->BeginUnload();
}

void ImpressionsDatabase::BeginLoadItem(Item& item)
{
    // The remainder keeps the index inside the list. The list must not be empty, which both
    // callers check beforehand.
    item.SetModel(&m_itemModels[m_randomizer.GetNext() % GetNumItemModels()]);
    item.BeginLoad();
}

// Builds one list of questions per picture name. A new question goes to the front, so records 0, 4
// and 7 of one picture are linked as 7, 4, 0 with a count of 3.
void ImpressionsDatabase::CollectData(const QuestionDatabase& qdb)
{
    using ImpressionsDatabaseDetail::IsPresent;
    DestroyData();
    const unsigned int count = qdb.GetNumQuestions();
    // Reserved whole first: the lists link entries by address.
    m_questionModels.reserve(count);
    // Byte-wise order of the names, whatever the locale.
    std::map<std::string, ItemModel> items;
    for (unsigned int i = 0; i < count; ++i)
    {
        const QuestionDatabase::Question record = qdb.GetQuestion(static_cast<int>(i));
        const char* solution = record.field[QDBF_SOLUTION];
        // Text that does not start with a number gives 0, which the range test below rejects like
        // a missing solution.
        const int correct = IsPresent(solution) ? std::atoi(solution) : 0;
        bool playable = IsPresent(record.field[QDBF_QUESTION]) && IsPresent(record.field[QDBF_AUDIO]) &&
                        IsPresent(record.field[QDBF_IMAGE]) && correct >= 1 && correct <= 4;
        // Relies on the four answer fields following one another from QDBF_ANSWER1.
        for (unsigned int a = 0; a < NUM_ANSWERS; ++a)
            playable = playable && IsPresent(record.field[QDBF_ANSWER1 + a]);
        if (!playable)
        {
            OSReport("ImpressionsDatabase: record %u lacks a question, recording, picture, answer or solution 1 "
                     "to 4; passed over\n",
                     i);
            continue;
        }
        m_questionModels.push_back(QuestionModel());
        QuestionModel& model = m_questionModels.back();
        model.question = record.field[QDBF_QUESTION];
        model.questionAudio = record.field[QDBF_AUDIO];
        for (unsigned int a = 0; a < NUM_ANSWERS; ++a)
            model.answers[a] = record.field[QDBF_ANSWER1 + a];
        model.correctAnswer = static_cast<unsigned int>(correct);
        auto found = items.find(record.field[QDBF_IMAGE]);
        if (found == items.end())
        {
            model.next = nullptr;
            items.emplace(record.field[QDBF_IMAGE], ItemModel{1, &model, record.field[QDBF_IMAGE]});
        }
        else
        {
            ++found->second.numQuestions;
            model.next = found->second.firstQuestion;
            found->second.firstQuestion = &model;
        }
    }
    m_itemModels.reserve(items.size());
    for (const auto& item : items)
        m_itemModels.push_back(item.second);
}

void ImpressionsDatabase::DestroyData()
{
    // Swapping with an empty vector also gives the memory back, which clear would keep.
    std::vector<ItemModel>().swap(m_itemModels);
    std::vector<QuestionModel>().swap(m_questionModels);
}
} // namespace Game
