// The test programs' start, as GoogleTest's own, except that a run in which
// tests were skipped and none failed ends with status 77: CTest then shows
// the program as skipped instead of passed. A failure still fails it.
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    if (failed == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return 77;
    return failed;
}
