// The start's look at the limit of open files: what is free is counted under
// the limit, and a start short of what it takes is refused with a report that
// names the limit.

#include "engine/platform/system/OpenFilesLimit.h"
#include "unit/platform/FewFreeFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

TEST(OpenFilesLimit, CountsWhatIsFreeUnderTheLimitAndRefusesAShortStart)
{
    {
        const cFewFreeFiles few(5);
        ASSERT_TRUE(few.ready());
        EXPECT_FALSE(Platform::fewerFreeFilesThan(5));
        EXPECT_TRUE(Platform::fewerFreeFilesThan(6));
        EXPECT_FALSE(Platform::fewerFreeFilesThan(5)) << "what was counted was given back";
        try {
            Platform::checkOpenFilesForStart();
            ADD_FAILURE() << "a start with five descriptors free is not refused";
        } catch (const String& _report) {
            EXPECT_NE(_report.find("limit of open files ("), String::npos) << _report;
            EXPECT_NE(_report.find("ulimit -n"), String::npos) << _report;
        }
    }
    EXPECT_NO_THROW(Platform::checkOpenFilesForStart()) << "the limit came back";
}
