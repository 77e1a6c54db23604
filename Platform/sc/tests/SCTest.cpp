#include "sc/sc.h"
#include "sc/sc_control.h"

#include <gtest/gtest.h>

TEST(SCTest, DefaultsAreEnglishAndWideAndControlChangesThem)
{
    SCControlReset();
    SCInit();
    EXPECT_EQ(SC_STATUS_READY, SCCheckStatus());
    EXPECT_EQ(SC_ASPECT_RATIO_16x9, SCGetAspectRatio());
    EXPECT_EQ(SC_LANG_ENGLISH, SCGetLanguage());
    SCControlSetAspectRatio(SC_ASPECT_RATIO_4x3);
    SCControlSetLanguage(SC_LANG_GERMAN);
    EXPECT_EQ(SC_ASPECT_RATIO_4x3, SCGetAspectRatio());
    EXPECT_EQ(SC_LANG_GERMAN, SCGetLanguage());
}

TEST(SCTest, BusyPollsEndInReady)
{
    SCControlReset();
    // Set before SCInit, since the count applies to the next start of reading.
    SCControlSetBusyPolls(2);
    SCInit();
    EXPECT_EQ(SC_STATUS_BUSY, SCCheckStatus());
    EXPECT_EQ(SC_STATUS_BUSY, SCCheckStatus());
    EXPECT_EQ(SC_STATUS_READY, SCCheckStatus());
}
