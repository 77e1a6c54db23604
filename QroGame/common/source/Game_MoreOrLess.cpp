/*
 * Plays a quiz in which the players judge which of two picture collections has the larger total
 * quantity. Loading fills one database and one question stream per category. When a round's init
 * state is left, a category is drawn, two items are taken from it, and Compose picks the counts
 * and the right answer. The pre-round presents the pictures, the question follows, and the result
 * shows both pictures with their totals and then gives the items back. Until then
 * m_currentCategory must not change, because items return to that category's stream.
 */
#include "Game_MoreOrLess.h"

#include "Game_MiniGameServices.h"
#include "Game_QuestionDatabaseResource.h"
#include "Game_QuestionDatabaseResourceManager.h"

#include "Sys_Debug.h"
#include "Sys_TunedValue.h"
#include "Sys_Utils.h"

#include "os/os.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Game
{
namespace
{
// The collection with the smaller quantity per item gains the item: the first on a tie.
void MoreOrLessAddToLighter(float w1, float w2, unsigned int& count1, unsigned int& count2)
{
    if (w1 <= w2)
        ++count1;
    else
        ++count2;
}
} // namespace

// The index is the category number, shared with m_categories: the file fills that category's
// database, the unit formats its totals, and the text key is its question. The key numbers skip
// 10, so a key can't be worked out from the index.
const MoreOrLess::CategoryDescriptor MoreOrLess::ms_categoryDescriptors[NUM_CATEGORIES] = {
    {"Gewicht_Baelle.qdb", UT_G, "#text#txt_mow_question00#"},
    {"Gewicht_Tiere.qdb", UT_KG, "#text#txt_mow_question01#"},
    {"Kalorien.qdb", UT_CAL, "#text#txt_mow_question02#"},
    {"Laengen_Fahrzeuge.qdb", UT_M, "#text#txt_mow_question03#"},
    {"Laengen_Felder.qdb", UT_M, "#text#txt_mow_question04#"},
    {"Hoehen_Bauwerke.qdb", UT_M, "#text#txt_mow_question05#"},
    {"Hoehen_Fahrzeuge.qdb", UT_M, "#text#txt_mow_question06#"},
    {"Leistung.qdb", UT_W, "#text#txt_mow_question07#"},
    {"Lautstaerke.qdb", UT_DB, "#text#txt_mow_question08#"},
    {"Flaechen_Felder.qdb", UT_QM, "#text#txt_mow_question09#"},
    {"Fett.qdb", UT_G, "#text#txt_mow_question11#"},
    {"Menschenmenge.qdb", UT_PEOPLE, "#text#txt_mow_question12#"},
    {"Autobahnen.qdb", UT_KM, "#text#txt_mow_question13#"},
};

Sys::TypedExternalVariable<float> MoreOrLess::ms_resultWaitTime("MoreOrLess_ResultWaitTime", "", 5.0f,
                                                                Sys::AnyFloat());
// At 50, the total aimed at for the second collection lies between half and one and a half times
// the first.
Sys::TypedExternalVariable<int> MoreOrLess::ms_weightDifferenceTolerance(
    "MoreOrLess_WeightDifferenceTolerance", "The tolerance, in percent, of the weight difference", 50,
    Sys::AnyInt());
Sys::TypedExternalVariable<int> MoreOrLess::ms_cpuRightAnswerChance(
    "MoreOrLess_AI_RightAnswerChance", "Chance, in percent, of the CPU answering correctly", 50, Sys::AnyInt());
Sys::TypedExternalVariable<float> MoreOrLess::ms_cpuMinAnswerTime(
    "MoreOrLess_AI_MinAnswerTime", "The minimum time, in seconds, the AI takes to answer", 1.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> MoreOrLess::ms_cpuMaxAnswerTime(
    "MoreOrLess_AI_MaxAnswerTime", "The maximum time, in seconds, the AI takes to answer", 6.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<int> MoreOrLess::ms_compareSingleItemsChance("MoreOrLess_CompareSingleItemsChance", "", 20,
                                                                        Sys::AnyInt());

MiniGame::Descriptor MoreOrLess::ms_descriptor(Options::MINIGAME_MOREORLESS, &MoreOrLess::Create,
                                               "Data/MehrOderWeniger", RESOURCE_GROUP);

MoreOrLess::MoreOrLess(WeakPtr<MiniGameConfig> config)
    : QuizQuestionAnswerHiddenChoice(config, TARGET_SCORE), m_gui(this), m_preround(this, &m_gui),
      m_correctAnswer(0.0f), m_answerHelper1(MiniGameServices::Get().GetSceneManager()),
      m_answerHelper2(MiniGameServices::Get().GetSceneManager()), m_answerHelperRestore(0ul), m_currentCategory(0)
{
    m_gui.SetConfig(config);
    for (unsigned int i = 0; i < NUM_CATEGORIES; ++i)
    {
        Category& category = m_categories[i];
        category.stream.SetQuestionDatabase(&category.database);
        category.stream.SetResourceGroup(RESOURCE_GROUP);
        // An item needs its picture and a quantity above 0.
        category.stream.SetRequiredFields((1u << QDBF_SOLUTION) | (1u << QDBF_IMAGE));
        // A field can be present and still be of no use: "abc" as a quantity reads as 0, which
        // this check refuses.
        category.stream.SetRecordCheck(&MoreOrLess::IsUsableRecord);
    }
    m_answerHelper1.setRenderQueueGroup(PICTURE_RENDER_QUEUE_GROUP);
    m_answerHelper2.setRenderQueueGroup(PICTURE_RENDER_QUEUE_GROUP);
    m_categoryRandomizer.Init(NUM_CATEGORIES, 1, 1);
    Content content;
    content.display = &m_gui;
    content.music = "mus_tra_04.fsb";
    SetContent(content);
}

MoreOrLess::~MoreOrLess()
{
    m_preround.Quit();
}

MiniGame* MoreOrLess::Create(WeakPtr<MiniGameConfig> config)
{
    return new MoreOrLess(config);
}

MoreOrLess::Tuning MoreOrLess::Tuned()
{
    // Reads the external variables and bounds each one before use: times lie between 0 and
    // MAX_TUNED_SECONDS, and the chance is held to 0 to 100 percent and then made a fraction, so
    // 50 becomes 0.5.
    Tuning tuning;
    tuning.resultWait = Sys::TunedClamp(static_cast<float>(ms_resultWaitTime), 0.0f, MAX_TUNED_SECONDS,
                                        "MoreOrLess_ResultWaitTime");
    tuning.cpuRightChance =
        static_cast<float>(Sys::TunedClamp(static_cast<int>(ms_cpuRightAnswerChance), 0, 100,
                                           "MoreOrLess_AI_RightAnswerChance")) /
        100.0f;
    tuning.cpuMinAnswerTime = Sys::TunedClamp(static_cast<float>(ms_cpuMinAnswerTime), 0.0f, MAX_TUNED_SECONDS,
                                              "MoreOrLess_AI_MinAnswerTime");
    tuning.cpuMaxAnswerTime = Sys::TunedClamp(static_cast<float>(ms_cpuMaxAnswerTime), 0.0f, MAX_TUNED_SECONDS,
                                              "MoreOrLess_AI_MaxAnswerTime");
    return tuning;
}

// Quantities

float MoreOrLess::ReadQuantity(const char* text)
{
    // The answer 0 stands for whatever can't be used: no text, no number, trailing letters, a
    // value of 0 or less, or one beyond the float range. "12.5 " gives 12.5, but "12 kg" gives 0.
    if (!text)
        return 0.0f;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // The whole text (trailing blanks aside) must be the number.
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // The bounds are written as negations so that NaN, which strtod accepts as "nan" and which
    // fails both comparisons, is refused as well.
    if (end == text || !end || *end != '\0' || !(value > 0.0) || !(value <= FLT_MAX))
        return 0.0f;
    return static_cast<float>(value);
}

bool MoreOrLess::IsUsableRecord(const QuestionDatabase::Question& record)
{
    return record.field[QDBF_IMAGE] && record.field[QDBF_IMAGE][0] != '\0' &&
           ReadQuantity(record.field[QDBF_SOLUTION]) > 0.0f;
}

std::string MoreOrLess::GenerateWeightString(float value, UnitType unit)
{
    // The precision follows the size: two decimals below 10, one below 100, otherwise none. 12500
    // g reads "12.5 kg" and 0.5 g reads "500 mg". Compose compares these texts, so a change of
    // format also changes which totals count as different.
    char text[64];
    if (unit == UT_PEOPLE)
    {
        const float millions = value / 1000000.0f;
        std::snprintf(text, sizeof text, millions < 10.0f ? "%.1f mio" : "%.0f mio", millions);
        return text;
    }
    struct Rule
    {
        const char* unit;
        bool kilo;
        bool milli;
    };
    // The unit is the index into this table, so the rows must keep the order of the UnitType
    // values. The two flags say whether large values may switch to kilo and small ones to milli.
    static const Rule rules[] = {
        {"", false, false},   // UT_PEOPLE, handled above
        {"g", true, true},    // UT_G
        {"kg", false, false}, // UT_KG
        {"m", true, false},   // UT_M
        {"km", false, false}, // UT_KM
        {"qm", false, false}, // UT_QM
        {"qkm", false, false}, // UT_QKM
        {"W", true, false},   // UT_W
        {"cal", true, false}, // UT_CAL
        {"dB", false, false}, // UT_DB
    };
    // The cast turns a negative unit into a huge number, so one comparison covers both ends; a
    // unit outside the table is shown as grams.
    const Rule& rule = rules[static_cast<unsigned int>(unit) < sizeof rules / sizeof rules[0] ? unit : UT_G];
    const char* prefix = "";
    // The switch waits for 10000, not 1000: 1500 m stays "1500 m", while 15000 m reads "15.0 km".
    if (rule.kilo && value >= 10000.0f)
    {
        value /= 1000.0f;
        prefix = "k";
    }
    else if (rule.milli && value < 1.0f)
    {
        value *= 1000.0f;
        prefix = "m";
    }
    const char* format = value >= 100.0f ? "%.0f %s%s" : (value >= 10.0f ? "%.1f %s%s" : "%.2f %s%s");
    std::snprintf(text, sizeof text, format, static_cast<double>(value), prefix, rule.unit);
    return text;
}

MoreOrLess::Composition MoreOrLess::Compose(float w1, float w2, UnitType unit, int singleItemsChance, int tolerance,
                                            const Random& random)
{
    // Chooses the two counts and then derives the right answer from the totals. The random numbers
    // come from the caller's source, so the same arguments and the same draws give the same round.
    Composition c;
    if (random.randF() < static_cast<float>(singleItemsChance) * 0.01f)
    {
        c.count1 = 1;
        c.count2 = 1;
    }
    else
    {
        // The first collection gets 5 to 19 items, and its total sets the aim for the second. 10
        // items of 4 with a tolerance of 50 make a total of 40 and a target between 20 and 60; a
        // target of 45 at 6 per item gives 7.5, cut to 7 items.
        c.count1 = 5 + random.rand() % 15;
        const float total1 = static_cast<float>(c.count1) * w1;
        const float t = total1 * static_cast<float>(tolerance) / 100.0f;
        const float target = Sys::Lerp(total1 - t, total1 + t, random.randF());
        // Bounded before it becomes an integer: a tolerance far beyond 100 % (or a tiny second
        // quantity) must not make the conversion undefined.
        const float items = w2 > 0.0f ? target / w2 : 0.0f;
        // The negated comparison sends NaN to 5 along with the small values.
        c.count2 = !(items >= 5.0f) ? 5u : (items > 20.0f ? 20u : static_cast<unsigned int>(items));
        // Equal totals would leave no larger one, so the collection that is lighter per item gains
        // an item: 6 of 10 against 12 of 5 is 60 each, and the second grows to 65.
        if (static_cast<float>(c.count1) * w1 == static_cast<float>(c.count2) * w2)
            MoreOrLessAddToLighter(w1, w2, c.count1, c.count2);
        // The two totals must read differently; bounded, whatever the quantities.
        unsigned int added = 0;
        // Comparing the displayed texts also catches totals that differ only in digits lost to
        // rounding: 1000.2 g and 1000.4 g both read "1000 g".
        while (GenerateWeightString(static_cast<float>(c.count1) * w1, unit) ==
               GenerateWeightString(static_cast<float>(c.count2) * w2, unit))
        {
            // The counter rises before the test, so MAX_EQUALISING_ITEMS items can be added before
            // the loop gives up and keeps the counts it has reached.
            if (++added > MAX_EQUALISING_ITEMS)
            {
                OSReport("MoreOrLess: the totals of %g and %g per item still read alike after %u more items\n",
                         static_cast<double>(w1), static_cast<double>(w2), MAX_EQUALISING_ITEMS);
                break;
            }
            MoreOrLessAddToLighter(w1, w2, c.count1, c.count2);
        }
    }
    SYS_ASSERT(c.count1 != 0, "cItemsFirst");
    SYS_ASSERT(c.count2 != 0, "cItemsSecond");
    // Decided last, from the final counts, since an added item can change which total is larger.
    // Equal totals count as A.
    c.correctAnswer = static_cast<float>(c.count2) * w2 > static_cast<float>(c.count1) * w1 ? ANSWER_B : ANSWER_A;
    return c;
}

// Loading

void MoreOrLess::BeginLoadImpl()
{
    QuizQuestionAnswerHiddenChoice::BeginLoadImpl();
    m_loader.Reset();
    for (unsigned int i = 0; i < NUM_CATEGORIES; ++i)
    {
        Category& category = m_categories[i];
        category.loader.SetResource(QuestionDatabaseResourceManager::RESOURCE_TYPE,
                                    ms_categoryDescriptors[i].qdbFileName, "Quiz");
        // SetResource must come first, because GetResource then yields the resource of this
        // category's file, which is handed the member database.
        QuestionDatabaseResourcePtr(category.loader.GetResource())->SetQuestionDatabase(&category.database);
        m_loader.AddObject(&category.loader);
    }
    // A second pass, so that the database loaders are all in the list before the first stream, and
    // each stream is added together with the loader of its own database.
    for (Category& category : m_categories)
        m_loader.AddObject(&category.stream, &category.loader);
    m_loader.BeginLoad();
}

bool MoreOrLess::IsLoadedImpl()
{
    return QuizQuestionAnswerHiddenChoice::IsLoadedImpl() && m_loader.IsLoaded();
}

void MoreOrLess::EndLoadImpl()
{
    m_gui.SetQuestionVisible(0);
    QuizQuestionAnswerHiddenChoice::EndLoadImpl();
    for (Category& category : m_categories)
    {
        // Settled once after loading, since the streams have their questions only then;
        // InitCollections relies on it. Clearing the other flag lets each load report an empty
        // category anew.
        category.usable = category.stream.HasQuestions();
        category.reported = false;
    }
    // Read when loading ends, so that the difficulty's tuning file applied before the load counts.
    const Tuning tuning = Tuned();
    SetResultWaitTime(tuning.resultWait);
    SetTimeoutEnabled(0);
    GetAI().SetMinAnswerTime(tuning.cpuMinAnswerTime);
    GetAI().SetMaxAnswerTime(tuning.cpuMaxAnswerTime);
    GetAI().SetCorrectAnswerChance(tuning.cpuRightChance);
}

void MoreOrLess::BeginUnloadImpl()
{
    // An unload can come in the middle of a round. The presentation, the items and the surfaces'
    // textures are therefore let go before the loader starts to unload the databases and streams
    // they came from.
    m_preround.Quit();
    QuitCollections();
    m_answerHelper1.setVisible(false);
    m_answerHelper2.setVisible(false);
    m_answerHelper1.setTexture(Ogre::TexturePtr());
    m_answerHelper2.setTexture(Ogre::TexturePtr());
    QuizQuestionAnswerHiddenChoice::BeginUnloadImpl();
    m_loader.BeginUnload();
}

bool MoreOrLess::IsUnloadedImpl()
{
    return QuizQuestionAnswerHiddenChoice::IsUnloadedImpl() && m_loader.IsUnloaded();
}

void MoreOrLess::Update(float seconds)
{
    // The movie advances before the base, so picture boxes read during the base's step belong to
    // this frame.
    m_gui.Update(seconds);
    QuizQuestionAnswerHiddenChoice::Update(seconds);
}

// The collections

void MoreOrLess::InitCollections()
{
    // A category without a usable item is passed over (said once); with none at all the round
    // has no collections.
    bool found = false;
    // The bound of two draws per category ends the search when no category is usable, where an
    // open loop would run for ever.
    for (unsigned int tries = 0; tries < 2 * NUM_CATEGORIES && !found; ++tries)
    {
        const unsigned int next = m_categoryRandomizer.GetNext();
        m_currentCategory = next < NUM_CATEGORIES ? next : 0;
        Category& category = m_categories[m_currentCategory];
        if (category.usable)
        {
            found = true;
            break;
        }
        if (!category.reported)
        {
            OSReport("MoreOrLess: category %s has no usable item; passed over\n",
                     ms_categoryDescriptors[m_currentCategory].qdbFileName);
            category.reported = true;
        }
    }
    if (!found)
    {
        // Later steps test for these null questions: the presentation is skipped, the result has
        // no pictures to draw, and QuitCollections has nothing to return.
        m_collections[0] = Collection();
        m_collections[1] = Collection();
        m_correctAnswer = 0.0f;
        return;
    }
    Category& category = m_categories[m_currentCategory];
    for (Collection& collection : m_collections)
    {
        collection.question = category.stream.AcquireQuestion();
        collection.weightPerItem =
            collection.question.IsNull() ? 0.0f : ReadQuantity(collection.question->GetSolutionText());
    }
    Random random;
    random.randF = [] { return Sys::RandF(); };
    random.rand = [] { return static_cast<unsigned int>(OSRand()); };
    const Composition c = Compose(m_collections[0].weightPerItem, m_collections[1].weightPerItem,
                                  GetCategoryDescriptor().unitType, ms_compareSingleItemsChance,
                                  ms_weightDifferenceTolerance, random);
    m_collections[0].numItems = c.count1;
    m_collections[1].numItems = c.count2;
    // Stored as a float: 1 stands for B, 0 for A.
    m_correctAnswer = c.correctAnswer == ANSWER_B ? 1.0f : 0.0f;
}

void MoreOrLess::QuitCollections()
{
    // This must run before InitCollections draws another category, or the items would go back to
    // the wrong stream. A second call finds null questions and does nothing, so both the end of
    // the result and the unload may call it.
    for (Collection& collection : m_collections)
    {
        if (!collection.question.IsNull())
            m_categories[m_currentCategory].stream.ReleaseQuestion(collection.question);
        collection.question = nullptr;
    }
}

// A round

void MoreOrLess::OnRoundInitLeave()
{
    QuizQuestionAnswerHiddenChoice::OnRoundInitLeave();
    InitCollections();
}

void MoreOrLess::OnPreRoundEnter()
{
    QuizQuestionAnswerHiddenChoice::OnPreRoundEnter();
    bool complete = true;
    for (unsigned int k = 0; k < NUM_COLLECTIONS; ++k)
    {
        const Collection& collection = m_collections[k];
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "Collection %d: %d items, %d weight per item, %d total weight\n",
                  static_cast<int>(k), static_cast<int>(collection.numItems),
                  static_cast<int>(collection.weightPerItem),
                  static_cast<int>(collection.weightPerItem * static_cast<float>(collection.numItems)));
        Ogre::TexturePtr image = collection.question.IsNull() ? Ogre::TexturePtr() : collection.question->GetImage();
        // One missing picture is enough to skip the presentation for both collections.
        complete = complete && image;
        m_preround.SetCollection(k, image, collection.numItems);
    }
    m_gui.SetQuestion(GetCategoryDescriptor().question);
    m_gui.SetQuestionVisible(1);
    // A round without its pictures (no usable category) goes straight to the question.
    m_presenting = complete;
    if (complete)
        m_preround.Init();
}

void MoreOrLess::OnPreRoundUpdate()
{
    QuizQuestionAnswerHiddenChoice::OnPreRoundUpdate();
    if (m_presenting)
        m_preround.Update();
}

int MoreOrLess::IsPreRoundFinished()
{
    // Without a presentation the state is finished at once. The same flag keeps OnPreRoundUpdate
    // from stepping a pre-round that was not started.
    return !m_presenting || m_preround.IsFinished() ? 1 : 0;
}

void MoreOrLess::OnPreRoundLeave()
{
    m_presenting = false;
    m_preround.Quit();
    QuizQuestionAnswerHiddenChoice::OnPreRoundLeave();
}

void MoreOrLess::OnShowQuestionEnter()
{
    QuizQuestionAnswerHiddenChoice::OnShowQuestionEnter();
    m_gui.SetAnswersVisible(1);
    m_gui.SetQuestion(GetCategoryDescriptor().question);
    m_gui.SetQuestionVisible(1);
    m_sfxQuestion00.Play();
}

void MoreOrLess::OnShowQuestionLeave()
{
    m_gui.SetAnswersVisible(0);
    m_gui.SetQuestionVisible(0);
    QuizQuestionAnswerHiddenChoice::OnShowQuestionLeave();
}

void MoreOrLess::OnShowResultEnter()
{
    QuizQuestionAnswerHiddenChoice::OnShowResultEnter();
    m_gui.SetQuestionVisible(0);
    m_gui.SetAnswersVisible(1);
    const Ogre::TexturePtr image1 =
        m_collections[0].question.IsNull() ? Ogre::TexturePtr() : m_collections[0].question->GetImage();
    const Ogre::TexturePtr image2 =
        m_collections[1].question.IsNull() ? Ogre::TexturePtr() : m_collections[1].question->GetImage();
    m_answerHelper1.setTexture(image1);
    m_answerHelper2.setTexture(image2);
    m_answerHelper1.setVisible(true);
    m_answerHelper2.setVisible(true);
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "Textures are [%s, %s]\n", image1 ? image1->getName().c_str() : "",
              image2 ? image2->getName().c_str() : "");
    const UnitType unit = GetCategoryDescriptor().unitType;
    m_gui.SetAnswerHelper1Text(
        GenerateWeightString(static_cast<float>(m_collections[0].numItems) * m_collections[0].weightPerItem, unit)
            .c_str());
    m_gui.SetAnswerHelper2Text(
        GenerateWeightString(static_cast<float>(m_collections[1].numItems) * m_collections[1].weightPerItem, unit)
            .c_str());
    m_gui.SetAnswerHelpersVisible(1);
    // A step of zero seconds lets the movie take in the new texts and visibility before
    // FitAnswerPictures asks for the boxes.
    m_gui.Update(0.0f);
    FitAnswerPictures();
}

void MoreOrLess::OnShowResultUpdate()
{
    QuizQuestionAnswerHiddenChoice::OnShowResultUpdate();
    // Repeated on each update because the boxes belong to the movie and can move while it plays.
    FitAnswerPictures();
}

void MoreOrLess::OnShowResultLeave()
{
    m_gui.SetAnswersVisible(0);
    m_answerHelper1.setVisible(false);
    m_answerHelper2.setVisible(false);
    m_gui.SetAnswerHelpersVisible(0);
    // The totals and pictures have had their last use here; giving the items back leaves the next
    // round free to draw another category.
    QuitCollections();
    QuizQuestionAnswerHiddenChoice::OnShowResultLeave();
}

// The result's pictures

bool MoreOrLess::FitPicture(float aspect, int x, int y, unsigned width, unsigned height, int& outX, int& outY,
                            unsigned& outWidth, unsigned& outHeight)
{
    // Fits a picture of the given width-to-height ratio into the box undistorted and centred. A
    // box without area, or a ratio that is 0, negative, NaN or infinite, returns false and leaves
    // the outputs untouched.
    if (width == 0 || height == 0 || !(aspect > 0.0f) || !(aspect < FLT_MAX))
        return false;
    const float boxAspect = static_cast<float>(width) / static_cast<float>(height);
    if (aspect < boxAspect)
    {
        // Relatively narrower: the box's height, centred across.
        outHeight = height;
        // A square picture in a box of 200 by 100 at x 10: the box ratio is 2, so the picture
        // becomes 100 by 100 and starts at 10 + 50 = 60.
        outWidth = static_cast<unsigned>(aspect * static_cast<float>(height));
        outX = x + static_cast<int>((width - outWidth) / 2);
        outY = y;
    }
    else
    {
        outWidth = width;
        // A ratio of 4 in a box of 200 by 100 gives 200 by 50, moved down by 25. A picture with
        // the box's own ratio also comes here and fills it.
        outHeight = static_cast<unsigned>(static_cast<float>(width) / aspect);
        outX = x;
        outY = y + static_cast<int>((height - outHeight) / 2);
    }
    return true;
}

void MoreOrLess::FitAnswerPicture(Base::SimpleSurface& surface, MoreOrLessGui::Helper& helper,
                                  const Ogre::TexturePtr& image)
{
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    helper.GetPosAndSize(x, y, width, height);
    // A missing picture, or one without height, gets the ratio 0, which FitPicture refuses; this
    // also avoids a division by zero.
    const float aspect = image && image->getHeight() > 0
                             ? static_cast<float>(image->getWidth()) / static_cast<float>(image->getHeight())
                             : 0.0f;
    int fx = 0;
    int fy = 0;
    unsigned fw = 0;
    unsigned fh = 0;
    if (!FitPicture(aspect, x, y, width, height, fx, fy, fw, fh))
    {
        // A box or picture without a size is not drawn.
        surface.setTransform(x, y, 0, 0);
        return;
    }
    surface.setTransform(fx, fy, fw, fh);
}

void MoreOrLess::FitAnswerPictures()
{
    const Ogre::TexturePtr image1 =
        m_collections[0].question.IsNull() ? Ogre::TexturePtr() : m_collections[0].question->GetImage();
    const Ogre::TexturePtr image2 =
        m_collections[1].question.IsNull() ? Ogre::TexturePtr() : m_collections[1].question->GetImage();
    FitAnswerPicture(m_answerHelper1, m_gui.GetAnswerHelper1(), image1);
    FitAnswerPicture(m_answerHelper2, m_gui.GetAnswerHelper2(), image2);
}

// Pause

void MoreOrLess::OnPauseEnter()
{
    QuizQuestionAnswerHiddenChoice::OnPauseEnter();
    m_preround.OnPauseEnter();
    Base::SimpleSurface* pictures[NUM_COLLECTIONS] = {&m_answerHelper1, &m_answerHelper2};
    for (unsigned int i = 0; i < NUM_COLLECTIONS; ++i)
    {
        // Only a picture visible at this moment is hidden and marked, so leaving the pause does
        // not reveal one that was hidden before it.
        if (!pictures[i]->getVisible())
            continue;
        pictures[i]->setVisible(false);
        m_answerHelperRestore.SetBit(i);
    }
}

void MoreOrLess::OnPauseLeave()
{
    QuizQuestionAnswerHiddenChoice::OnPauseLeave();
    m_preround.OnPauseLeave();
    Base::SimpleSurface* pictures[NUM_COLLECTIONS] = {&m_answerHelper1, &m_answerHelper2};
    for (unsigned int i = 0; i < NUM_COLLECTIONS; ++i)
    {
        if (m_answerHelperRestore.GetBit(i))
            pictures[i]->setVisible(true);
    }
    // Old marks must not last into the next pause, or a picture hidden since then would be shown
    // again when that pause ends.
    m_answerHelperRestore = Sys::Bitfield<unsigned long>(0ul);
}
} // namespace Game
