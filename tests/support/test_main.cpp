// The test programs' main. A run in which tests were skipped and none
// failed ends with kSkippedStatus, which CTest shows as skipped
// (SKIP_RETURN_CODE) rather than passed; a failure ends as GoogleTest ends
// it, and a skip never hides it. (Matching GoogleTest's skip line in the
// output instead would show a program that failed as well as skipped as
// skipped.)
#include <gtest/gtest.h>

namespace {

// The status CTest is told means skipped (tests/CMakeLists.txt).
constexpr int kSkippedStatus = 77;

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  if (status != 0) return status;
  return testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? kSkippedStatus : 0;
}
