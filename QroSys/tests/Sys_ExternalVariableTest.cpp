/*
 * Checks named variables that enter a global list when constructed, leave it when destroyed and
 * take new values from text. Lookup finds the newest entry of a name first. Setting a value parses
 * the text, compares the result with the current value and returns 1 for a change or 0 for none; a
 * changed value outside the range is reported but still stored. The list is shared by the whole
 * program, so the tests allow for variables registered elsewhere. Expected report counts drop to 0
 * when reports are disabled.
 */
#include "Sys_DebugControl.h"
#include "Sys_ExternalVariable.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Sys::ExternalVariableBase;
using Sys::Range;
using Sys::TypedExternalVariable;
using Sys::DebugControl::kReportsEnabled;
using Sys::DebugControl::ScopedAssertionRecorder;

// What one failed check adds to the recorder. Tests multiply it, so 2 * kOneReport is 2 with
// reports and 0 without.
const unsigned kOneReport = kReportsEnabled ? 1u : 0u;

// Names in the list from the head (newest) on.
std::vector<std::string> ListedNames()
{
    std::vector<std::string> names;
    // The walk also meets variables registered outside the running test, so callers compare sizes
    // relative to those.
    for (ExternalVariableBase* it = ExternalVariableBase::GetList(); it; it = it->GetNext())
        names.push_back(it->GetName());
    return names;
}

// Ranges whose minimum exceeds the maximum switch the check off.
const Range<int> kAnyInt(1, 0);
const Range<float> kAnyFloat(1.0f, 0.0f);
// true ranks above false, so this range is swapped as well.
const Range<bool> kAnyBool(true, false);

TEST(ExternalVariable, LookupIsByExactNameAndNewestFirst)
{
    // The order of these two lines matters: gain is built last, so it is the head and speed
    // follows it.
    TypedExternalVariable<int> speed("Test_Speed", "a speed", 3, kAnyInt);
    TypedExternalVariable<float> gain("TEST_GAIN", "a gain", 0.5f, kAnyFloat);

    EXPECT_EQ(&speed, ExternalVariableBase::GetByName("Test_Speed"));
    EXPECT_EQ(&gain, ExternalVariableBase::GetByName("TEST_GAIN"));
    // Another letter case, a missing last letter and a trailing space all fail to match, and a
    // null name finds nothing.
    EXPECT_EQ(nullptr, ExternalVariableBase::GetByName("test_speed"));
    EXPECT_EQ(nullptr, ExternalVariableBase::GetByName("Test_Spee"));
    EXPECT_EQ(nullptr, ExternalVariableBase::GetByName("Test_Speed "));
    EXPECT_EQ(nullptr, ExternalVariableBase::GetByName(nullptr));
    EXPECT_STREQ("a speed", speed.GetDescription());

    EXPECT_EQ(&gain, ExternalVariableBase::GetList());
    EXPECT_EQ(&speed, gain.GetNext());
}

TEST(ExternalVariable, DuplicateNameIsReportedAndShadowsTheOlderOne)
{
    ScopedAssertionRecorder reports;
    TypedExternalVariable<int> first("Test_Dup", "", 1, kAnyInt);
    EXPECT_EQ(0u, reports.Count());
    {
        // The constructor reports the clash but registers the variable all the same, ahead of the
        // first.
        TypedExternalVariable<int> second("Test_Dup", "", 2, kAnyInt);
        ASSERT_EQ(kOneReport, reports.Count());
        // Without reports the recorder is empty, so its entry 0 may not be read.
        if (kReportsEnabled)
        {
            EXPECT_EQ("GetByName(name) == NULL", reports.Reports()[0].expression);
            EXPECT_EQ("External Variable \"Test_Dup\" already exists!", reports.Reports()[0].message);
        }
        EXPECT_EQ(&second, ExternalVariableBase::GetByName("Test_Dup"));
    }
    // Leaving the block unlinked only the second variable, so the name leads to the first again.
    EXPECT_EQ(&first, ExternalVariableBase::GetByName("Test_Dup"));
}

TEST(ExternalVariable, DestructionUnlinksHeadMiddleAndTail)
{
    using Var = TypedExternalVariable<int>;
    // The head from before the test, possibly null. It must be the head again at the end.
    ExternalVariableBase* const before = ExternalVariableBase::GetList();
    // Optionals let the test destroy the variables in an order of its choice, not just in reverse.
    std::optional<Var> a, b, c, d;
    // After these four calls the list reads D, C, B, A and then whatever stood there before.
    a.emplace("Test_A", "", 0, kAnyInt);
    b.emplace("Test_B", "", 0, kAnyInt);
    c.emplace("Test_C", "", 0, kAnyInt);
    d.emplace("Test_D", "", 0, kAnyInt);
    const size_t others = ListedNames().size() - 4;

    d.reset(); // the head: the next one becomes the head
    EXPECT_EQ(&*c, ExternalVariableBase::GetList());
    b.reset(); // the middle: its neighbours are joined both ways
    EXPECT_EQ(&*a, c->GetNext());
    EXPECT_EQ(nullptr, ExternalVariableBase::GetByName("Test_B"));
    a.reset(); // next to the variables registered before the test
    EXPECT_EQ(before, c->GetNext());
    std::vector<std::string> names = ListedNames();
    // Only C is left of the four, hence one more than the others.
    ASSERT_EQ(others + 1, names.size());
    EXPECT_EQ("Test_C", names[0]);
    c.reset();
    EXPECT_EQ(before, ExternalVariableBase::GetList());
}

TEST(ExternalVariable, TypeNames)
{
    TypedExternalVariable<bool> b("Test_TB", "", false, kAnyBool);
    TypedExternalVariable<float> f("Test_TF", "", 0.0f, kAnyFloat);
    TypedExternalVariable<int> i("Test_TI", "", 0, kAnyInt);
    EXPECT_STREQ("BOOLEAN", b.GetType());
    EXPECT_STREQ("FLOAT", f.GetType());
    EXPECT_STREQ("INTEGER", i.GetType());
}

// One row: the value before, the text to set, the value afterwards and the result of SetValue.
struct BoolCase
{
    bool start;
    const char* text;
    bool expected;
    // 1 only where expected differs from start, otherwise 0.
    int changed;
};

class ExternalVariableBoolParse : public ::testing::TestWithParam<BoolCase>
{
};

TEST_P(ExternalVariableBoolParse, SetsValueAndReportsChange)
{
    const BoolCase& c = GetParam();
    TypedExternalVariable<bool> var("Test_Bool", "", c.start, kAnyBool);
    // The call goes through the base class, which is the type that a lookup by name returns.
    ExternalVariableBase& base = var;
    EXPECT_EQ(c.changed, base.SetValue(c.text)) << '"' << c.text << '"';
    EXPECT_EQ(c.expected, var.GetValue()) << '"' << c.text << '"';
}

// The words true and false count in upper, lower or mixed case. Otherwise a text beginning with 0
// gives false, so "0.5" is false, while " 0" with its leading space is true, as are "no" and
// "falsey". Empty text keeps the current value.
INSTANTIATE_TEST_SUITE_P(Texts, ExternalVariableBoolParse,
                         ::testing::Values(BoolCase{false, "TRUE", true, 1}, BoolCase{false, "true", true, 1},
                                           BoolCase{true, "False", false, 1}, BoolCase{true, "0", false, 1},
                                           BoolCase{true, "0.5", false, 1}, BoolCase{false, "1", true, 1},
                                           BoolCase{false, "yes", true, 1}, BoolCase{false, "no", true, 1},
                                           BoolCase{false, " 0", true, 1}, BoolCase{true, "", true, 0},
                                           BoolCase{false, "", false, 0}, BoolCase{true, "1", true, 0},
                                           BoolCase{false, "falsey", true, 1}));

struct IntCase
{
    const char* text;
    int expected;
};

class ExternalVariableIntParse : public ::testing::TestWithParam<IntCase>
{
};

TEST_P(ExternalVariableIntParse, ReadsLikeTheCLibrary)
{
    // No row expects -7, so a call that left the variable alone would fail. Empty text gives 0
    // here, unlike for a bool.
    TypedExternalVariable<int> var("Test_Int", "", -7, kAnyInt);
    var.SetValue(GetParam().text);
    EXPECT_EQ(GetParam().expected, var.GetValue()) << '"' << GetParam().text << '"';
}

// Parsing stops at the first character that does not fit: "3.9" gives 3, and "0x10" gives 0
// because base ten ends at the x. Values beyond int end at its limits, even where a long could
// hold 99999999999.
INSTANTIATE_TEST_SUITE_P(Texts, ExternalVariableIntParse,
                         ::testing::Values(IntCase{"12abc", 12}, IntCase{"abc", 0}, IntCase{"  -42", -42},
                                           IntCase{"+5", 5}, IntCase{"3.9", 3}, IntCase{"0x10", 0},
                                           IntCase{"", 0}, IntCase{"99999999999", INT_MAX},
                                           IntCase{"-99999999999", INT_MIN}));

struct FloatCase
{
    const char* text;
    float expected;
};

class ExternalVariableFloatParse : public ::testing::TestWithParam<FloatCase>
{
};

TEST_P(ExternalVariableFloatParse, ReadsLikeTheCLibraryAtSinglePrecision)
{
    // As with the integers, no row expects the start value.
    TypedExternalVariable<float> var("Test_Float", "", -7.0f, kAnyFloat);
    var.SetValue(GetParam().text);
    EXPECT_EQ(GetParam().expected, var.GetValue()) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Texts, ExternalVariableFloatParse,
                         ::testing::Values(FloatCase{"2.5", 2.5f}, FloatCase{" -0.25xyz", -0.25f},
                                           FloatCase{"1e3", 1000.0f}, FloatCase{"abc", 0.0f},
                                           FloatCase{"0.1", 0.1f}, FloatCase{"7", 7.0f}));

TEST(ExternalVariable, SettingTheCurrentValueIsNoChange)
{
    TypedExternalVariable<int> i("Test_SameI", "", 12, kAnyInt);
    TypedExternalVariable<float> f("Test_SameF", "", 0.5f, kAnyFloat);
    EXPECT_EQ(0, i.SetValue("12"));
    // The parsed values are compared and not the texts, so trailing words make no difference.
    EXPECT_EQ(0, i.SetValue("12 apples"));
    EXPECT_EQ(0, f.SetValue("0.50"));
    EXPECT_EQ(1, i.SetValue("13"));
    // Floats just above 0.5 lie about 0.00000006 apart, so 0.5000001 becomes a different float and
    // counts as a change.
    EXPECT_EQ(1, f.SetValue("0.5000001"));
}

TEST(ExternalVariable, NullTextIsReportedAndChangesNothing)
{
    ScopedAssertionRecorder reports;
    TypedExternalVariable<int> i("Test_NullI", "", 4, kAnyInt);
    TypedExternalVariable<bool> b("Test_NullB", "", true, kAnyBool);
    // Null is refused with a report, whereas empty text would have set this integer to 0.
    EXPECT_EQ(0, i.SetValue(nullptr));
    EXPECT_EQ(0, b.SetValue(nullptr));
    EXPECT_EQ(4, i.GetValue());
    EXPECT_TRUE(b.GetValue());
    ASSERT_EQ(2 * kOneReport, reports.Count());
    if (kReportsEnabled)
    {
        EXPECT_EQ("strValue != NULL", reports.Reports()[0].expression);
        EXPECT_EQ("String is invalid", reports.Reports()[0].message);
    }
}

TEST(ExternalVariable, OutOfRangeValuesAreReportedAndKept)
{
    ScopedAssertionRecorder reports;
    TypedExternalVariable<float> f("Test_RangeF", "", 0.5f, Range<float>(0.0f, 1.0f));
    // Returns 1 because the value did change; the range check only reports and does not clamp 2.5
    // to 1.
    EXPECT_EQ(1, f.SetValue("2.5"));
    EXPECT_EQ(2.5f, f.GetValue());
    ASSERT_EQ(kOneReport, reports.Count());
    if (kReportsEnabled)
    {
        EXPECT_EQ("m_range.IsValid(_value)", reports.Reports()[0].expression);
        EXPECT_EQ("ExternalVariable 'Test_RangeF': value out of range", reports.Reports()[0].message);
    }
    EXPECT_EQ(0, f.SetValue("2.5")); // no change, so no second check
    // The bounds belong to the range, so 1 adds no report.
    EXPECT_EQ(1, f.SetValue("1"));
    EXPECT_EQ(kOneReport, reports.Count());

    TypedExternalVariable<int> i("Test_RangeI", "", 50, Range<int>(0, 10)); // default is not checked
    EXPECT_EQ(50, i.GetValue());
    EXPECT_EQ(kOneReport, reports.Count());
    // Assignment runs the same check as SetValue: 11 exceeds 10 and is reported, yet kept.
    i = 11;
    EXPECT_EQ(11, i.GetValue());
    EXPECT_EQ(2 * kOneReport, reports.Count());
    i = 10;
    EXPECT_EQ(2 * kOneReport, reports.Count());
}

TEST(ExternalVariable, SwappedRangeAcceptsEverythingWithoutReport)
{
    ScopedAssertionRecorder reports;
    TypedExternalVariable<int> i("Test_Swapped", "", 0, Range<int>(1, 0));
    // Includes 0 and 1, the swapped bounds themselves, and the largest int.
    for (const char* text : {"-1000000", "0", "1", "2", "2147483647"})
        i.SetValue(text);
    i = -5;
    EXPECT_EQ(-5, i.GetValue());
    EXPECT_EQ(0u, reports.Count());
}

TEST(ExternalVariable, RangeBoundsAndSwappedRange)
{
    const Range<int> r(0, 10);
    // Without an argument IsValid judges the range itself, with one it judges a value.
    EXPECT_TRUE(r.IsValid());
    EXPECT_TRUE(r.IsValid(0));
    EXPECT_TRUE(r.IsValid(10));
    EXPECT_FALSE(r.IsValid(-1));
    EXPECT_FALSE(r.IsValid(11));

    const Range<int> point(5, 5);
    // Equal bounds still form a valid range, which holds exactly one value.
    EXPECT_TRUE(point.IsValid());
    EXPECT_TRUE(point.IsValid(5));
    EXPECT_FALSE(point.IsValid(6));

    const Range<float> swapped(1.0f, 0.0f);
    EXPECT_FALSE(swapped.IsValid());
    // A swapped range is not valid itself but accepts each value, which is how the check is
    // switched off.
    for (float v : {-1e30f, -1.0f, 0.0f, 0.5f, 1.0f, 2.5f, 1e30f})
        EXPECT_TRUE(swapped.IsValid(v)) << v;
}

enum TestMode
{
    TM_FIRST,
    TM_SECOND,
    TM_THIRD
};

TEST(ExternalVariable, AssignmentConversionAndComparison)
{
    TypedExternalVariable<int> mode("Test_Mode", "", 0, Range<int>(0, 2));
    // An enumerator converts to its number, here 2, the upper bound of the range.
    mode = TM_THIRD;
    EXPECT_EQ(2, mode.GetValue());
    mode = 1u;
    // Goes through the conversion to int, without a call of GetValue.
    const int& value = mode;
    EXPECT_EQ(1, value);
    EXPECT_TRUE(mode == 1);
    EXPECT_TRUE(mode != 2);

    TypedExternalVariable<int> other("Test_Other", "", 2, kAnyInt);
    mode = other; // copies the value, never the registration
    EXPECT_EQ(2, mode.GetValue());
    EXPECT_EQ(&mode, ExternalVariableBase::GetByName("Test_Mode"));
    EXPECT_EQ(&other, ExternalVariableBase::GetByName("Test_Other"));
    EXPECT_STREQ("Test_Mode", mode.GetName());
}

} // namespace
