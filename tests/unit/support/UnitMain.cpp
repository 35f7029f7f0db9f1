// The unit tests' entry: GoogleTest's own, with the check that no test leaves
// state behind for the next one in the same process.

#include "unit/support/LeftoverCheck.h"

#include <gtest/gtest.h>

#ifdef UNIT_KEEP_GL_DRIVER
#include <dlfcn.h>
#endif

int main(int argc, char** argv)
{
#ifdef UNIT_KEEP_GL_DRIVER
    // The checked build keeps the GL driver loaded for the whole run, so the
    // leak check at exit can still reach what the driver holds (see tests/lsan.supp).
    dlopen(UNIT_KEEP_GL_DRIVER, RTLD_NOW | RTLD_NODELETE);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    // Appended after the result printer: the end of a test reaches it first, so
    // its failure is printed with the test.
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestSupport::LeftoverCheck);
    return RUN_ALL_TESTS();
}
