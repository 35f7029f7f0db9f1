// The unit tests' entry: GoogleTest's own, with the check that no test leaves
// state behind for the next one in the same process.

#include "unit/support/LeftoverCheck.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Appended after the result printer: the end of a test reaches it first, so
    // its failure is printed with the test.
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestSupport::LeftoverCheck);
    return RUN_ALL_TESTS();
}
