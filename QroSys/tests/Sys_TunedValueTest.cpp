/*
 * Checks helpers that bring tunable numbers into a permitted range and print a line naming the
 * tunable when a value lies outside it. TunedToInt converts and saturates, TunedClamp limits a
 * tunable under its own name, and TunedInRange only accepts or refuses. The tests capture standard
 * output around the calls, since the printed line is part of the expected behaviour. A repeated
 * report of the same value is expected to be printed only once, which is why the cases use
 * separate names.
 */
#include "Sys_TunedValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <string>

namespace
{

// NaN compares false with everything, so a range check has to be written to catch it on purpose.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

struct ToIntCase
{
    const char* tunable; // each case its own name, so no case hides another's report
    float value;
    int expected;
    bool reported;
};

class TunedToIntTest : public testing::TestWithParam<ToIntCase>
{
};

TEST_P(TunedToIntTest, SaturatesAndReportsNamingTheTunable)
{
    const ToIntCase& c = GetParam();
    // Each capture must be ended by GetCapturedStdout before another can begin, so the text is
    // fetched before any check.
    testing::internal::CaptureStdout();
    const int result = Sys::TunedToInt(c.value, 0, 100, c.tunable);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.expected);
    if (c.reported)
        EXPECT_NE(output.find(std::string("tuned value ") + c.tunable + ":"), std::string::npos) << output;
    else
        EXPECT_EQ(output, "");
}

// Fractions are cut off, so 42.9 gives 42 without a report. 100.5 would also be cut to 100, yet it
// is reported, because the value is compared with the limits before conversion. NaN gives the
// lower limit.
INSTANTIATE_TEST_SUITE_P(Values, TunedToIntTest,
                         testing::Values(ToIntCase{"T_INSIDE", 42.9f, 42, false},
                                         ToIntCase{"T_LOW_END", 0.0f, 0, false},
                                         ToIntCase{"T_HIGH_END", 100.0f, 100, false},
                                         ToIntCase{"T_HUGE", 1e30f, 100, true},
                                         ToIntCase{"T_HUGE_NEGATIVE", -1e30f, 0, true},
                                         ToIntCase{"T_INF", kInf, 100, true},
                                         ToIntCase{"T_MINUS_INF", -kInf, 0, true},
                                         ToIntCase{"T_NAN", kNaN, 0, true},
                                         ToIntCase{"T_JUST_ABOVE", 100.5f, 100, true}));

TEST(TunedValue, SaturatesAtTheLimitsOfWideIntegerTypes)
{
    testing::internal::CaptureStdout();
    // Converting a floating value that the integer type cannot hold is undefined in C++, so the
    // limits have to be applied before the cast.
    EXPECT_EQ(Sys::TunedToInt(1e30, INT_MIN, INT_MAX, "T_WIDE"), INT_MAX);
    EXPECT_EQ(Sys::TunedToInt(-1e30f, std::numeric_limits<std::int64_t>::min(),
                              std::numeric_limits<std::int64_t>::max(), "T_WIDE64"),
              std::numeric_limits<std::int64_t>::min());
    // A negative value for an unsigned target must give the lower limit and not wrap to a large
    // number.
    EXPECT_EQ(Sys::TunedToInt(-3.0f, 0u, 10u, "T_UNSIGNED"), 0u);
    // 2147483520 is 2^31 - 128, the largest float below 2^31, and must come through unchanged.
    EXPECT_EQ(Sys::TunedToInt(2147483520.0f, INT_MIN, INT_MAX, "T_FITS"), 2147483520);
    // Ends the capture; the text is dropped, as only the results matter here.
    testing::internal::GetCapturedStdout();
}

TEST(TunedValue, ReportsEachTunableOnceForTheSameValue)
{
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i)
        Sys::TunedToInt(5e9f, 0, 10, "T_REPEATED");
    // A different value under the same name is news and gets its own line, so four calls print two
    // lines.
    Sys::TunedToInt(-5e9f, 0, 10, "T_REPEATED");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "tuned value T_REPEATED: 5e+09 is outside 0 to 10; 10 is used\n"
                      "tuned value T_REPEATED: -5e+09 is outside 0 to 10; 0 is used\n");
}

TEST(TunedValue, ClampsATunableUnderItsOwnName)
{
    Sys::TypedExternalVariable<float> speed("T_SPEED", "", 2.0f, Sys::Range<float>(1.0f, 0.0f));
    testing::internal::CaptureStdout();
    // 2 lies between 0.5 and 10, so it is returned as it is.
    EXPECT_EQ(Sys::TunedClamp(speed, 0.5f, 10.0f), 2.0f);
    speed = -4.0f;
    EXPECT_EQ(Sys::TunedClamp(speed, 0.5f, 10.0f), 0.5f);
    speed = kNaN; // assignment from code; files cannot give NaN
    // As in TunedToInt, NaN ends up at the lower limit.
    EXPECT_EQ(Sys::TunedClamp(speed, 0.5f, 10.0f), 0.5f);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("tuned value T_SPEED: -4 is outside 0.5 to 10; 0.5 is used"), std::string::npos)
        << output;
    EXPECT_NE(output.find("tuned value T_SPEED: nan"), std::string::npos) << output;
}

TEST(TunedValue, RefusesValuesOutsideTheirRange)
{
    testing::internal::CaptureStdout();
    // Inside the range, so it adds nothing to the output compared below.
    EXPECT_TRUE(Sys::TunedInRange(17, 1, 31, "T_ID"));
    EXPECT_FALSE(Sys::TunedInRange(99, 1, 31, "T_ID"));
    EXPECT_FALSE(Sys::TunedInRange(-1, 1, 31, "T_ID"));
    // NaN lies in no range and is refused, where the clamping helpers would replace it.
    EXPECT_FALSE(Sys::TunedInRange(kNaN, 0.0f, 1.0f, "T_FRACTION"));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "tuned value T_ID: 99 is outside 1 to 31; refused\n"
                      "tuned value T_ID: -1 is outside 1 to 31; refused\n"
                      "tuned value T_FRACTION: nan is outside 0 to 1; refused\n");
}

} // namespace
