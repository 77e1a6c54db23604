// The more-or-less quiz. Each round two collections of one category's items (balls of two
// kinds, animals, buildings ...) are presented one after the other, and every player secretly
// presses A when the first collection's total (weight, length, height, power, loudness, area,
// calories, people) is the greater, B when the second's is. A wrong or missing answer earns a
// cross, four crosses put a player out, and the last player left wins (the hidden-choice
// pattern's rules). The thirteen categories come in a shuffled order, each once before any
// comes again; the result shows both items' pictures with their totals.
//
// Reached only through its registry entry (identifier 11). Main thread only.
#pragma once

#include "Game_MoreOrLessGui.h"
#include "Game_MoreOrLessPreRound.h"
#include "Game_QuestionDatabase.h"
#include "Game_QuestionStream.h"
#include "Game_QuizQuestionAnswerHiddenChoice.h"

#include "Base_AsyncOgreResource.h"
#include "Base_SimpleSurface.h"

#include "Sys_Bitfield.h"
#include "Sys_ExternalVariable.h"
#include "Sys_FisherYatesSequence.h"
#include "Sys_GroupAsyncObject.h"

#include <functional>
#include <string>

namespace Game
{
class MoreOrLess : public QuizQuestionAnswerHiddenChoice
{
public:
    enum UnitType
    {
        UT_PEOPLE = 0,
        UT_G = 1,
        UT_KG = 2,
        UT_M = 3,
        UT_KM = 4,
        UT_QM = 5,
        UT_QKM = 6,
        UT_W = 7,
        UT_CAL = 8,
        UT_DB = 9
    };

    struct CategoryDescriptor
    {
        const char* qdbFileName;
        UnitType unitType;
        const char* question;
    };

    static constexpr unsigned int TARGET_SCORE = 4;
    static constexpr unsigned int NUM_CATEGORIES = 13;
    static constexpr unsigned int NUM_COLLECTIONS = 2;
    static constexpr const char* RESOURCE_GROUP = "MehrOderWeniger";
    static constexpr float MAX_TUNED_SECONDS = 60.0f;
    // Items added to make two totals read differently before giving up (with positive
    // quantities a handful suffices).
    static constexpr unsigned int MAX_EQUALISING_ITEMS = 1000;
    static constexpr unsigned char PICTURE_RENDER_QUEUE_GROUP = 101;
    static const CategoryDescriptor ms_categoryDescriptors[NUM_CATEGORIES];

    explicit MoreOrLess(WeakPtr<MiniGameConfig> config);
    ~MoreOrLess() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float seconds) override;
    unsigned int GetNumRounds() const override { return 0xFFFFFFFFu; }
    bool SupportParallelPlaying() const override { return true; }
    void UpdateControllerConfig() override {}
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_MOREORLESS; }
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_RANDOM; }
    bool HandlePlayerDone() const override { return false; }
    int UseCameraMoveAtTurnQuit() const override { return 0; }

    const CategoryDescriptor& GetCategoryDescriptor() const { return ms_categoryDescriptors[m_currentCategory]; }
    // A quantity as the display writes it, in the unit's text with a "k" or "m" prefix where due.
    static std::string GenerateWeightString(float value, UnitType unit);
    // A record whose quantity is a number above 0 and that names a picture.
    static bool IsUsableRecord(const QuestionDatabase::Question& record);
    // The quantity a solution text stands for; 0 when it is not a finite number above 0.
    static float ReadQuantity(const char* text);

    // How two collections of items weighing w1 and w2 each are composed: the random draws
    // (RandF in [0, 1], Rand a 15-bit number) come from the caller.
    struct Composition
    {
        unsigned int count1 = 0;
        unsigned int count2 = 0;
        unsigned int correctAnswer = ANSWER_A;
    };
    struct Random
    {
        std::function<float()> randF;
        std::function<unsigned int()> rand;
    };
    static Composition Compose(float w1, float w2, UnitType unit, int singleItemsChance, int tolerance,
                               const Random& random);

    void InitCollections();
    void QuitCollections();
    unsigned int GetCorrectAnswer() override { return m_correctAnswer > 0.5f ? ANSWER_B : ANSWER_A; }
    int IsPreRoundFinished() override;

    void OnRoundInitLeave() override;
    void OnPreRoundEnter() override;
    void OnPreRoundUpdate() override;
    void OnPreRoundLeave() override;
    void OnShowQuestionEnter() override;
    void OnShowQuestionLeave() override;
    void OnShowResultEnter() override;
    void OnShowResultUpdate() override;
    void OnShowResultLeave() override;
    void OnPauseEnter() override;
    void OnPauseLeave() override;

    // The tuned times and chance as the game uses them, bounded (reported by name).
    struct Tuning
    {
        float resultWait;
        float cpuRightChance; // 0..1
        float cpuMinAnswerTime;
        float cpuMaxAnswerTime;
    };
    static Tuning Tuned();

    // Where a picture of aspect `aspect` (width / height) lies fitted into a box; false when
    // the box or the picture has no size.
    static bool FitPicture(float aspect, int x, int y, unsigned width, unsigned height, int& outX, int& outY,
                           unsigned& outWidth, unsigned& outHeight);

    // For tests.
    struct Collection
    {
        WeakPtr<QuestionLoader> question;
        float weightPerItem = 0.0f;
        unsigned int numItems = 0;
    };
    const Collection& GetCollection(unsigned int i) const { return m_collections[i < NUM_COLLECTIONS ? i : 0]; }
    unsigned int GetCurrentCategory() const { return m_currentCategory; }
    MoreOrLessGui& GetDisplay() { return m_gui; }
    MoreOrLessPreRound& GetPreRound() { return m_preround; }
    Base::SimpleSurface& GetAnswerPicture(unsigned int i) { return i == 0 ? m_answerHelper1 : m_answerHelper2; }
    bool IsCategoryUsable(unsigned int i) const { return i < NUM_CATEGORIES && m_categories[i].usable; }

    static Sys::TypedExternalVariable<float> ms_resultWaitTime;
    static Sys::TypedExternalVariable<int> ms_weightDifferenceTolerance;
    static Sys::TypedExternalVariable<int> ms_cpuRightAnswerChance;
    static Sys::TypedExternalVariable<float> ms_cpuMinAnswerTime;
    static Sys::TypedExternalVariable<float> ms_cpuMaxAnswerTime;
    static Sys::TypedExternalVariable<int> ms_compareSingleItemsChance;
    static Descriptor ms_descriptor;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    struct Category
    {
        Category() : stream(2) {}
        QuestionDatabase database;
        QuestionStream stream;
        Base::AsyncOgreResource loader;
        bool usable = true;
        bool reported = false;
    };

    // Places a picture surface fitted into its display box.
    void FitAnswerPicture(Base::SimpleSurface& surface, MoreOrLessGui::Helper& helper, const Ogre::TexturePtr& image);
    void FitAnswerPictures();

    // Declared before the presentation, which uses it to the end.
    MoreOrLessGui m_gui;
    MoreOrLessPreRound m_preround;
    Sys::GroupAsyncObject m_loader;
    Category m_categories[NUM_CATEGORIES];
    Collection m_collections[NUM_COLLECTIONS];
    Sys::FisherYatesSequence m_categoryRandomizer;
    float m_correctAnswer;
    Base::SimpleSurface m_answerHelper1;
    Base::SimpleSurface m_answerHelper2;
    Sys::Bitfield<unsigned long> m_answerHelperRestore;
    unsigned int m_currentCategory;
    // The presentation of this round's collections runs.
    bool m_presenting = false;
};
} // namespace Game
