#include <gtest/gtest.h>

#include "sim/StepPath.h"
#include "tests/sim/SimTestHelpers.h"

// Choosing the step's code path. That every path gives the same results is
// the business of the step and baseline-equality tests, which run on each.

TEST(StepPath, NamesAndForcing) {
  for (StepPath path : kStepPaths) EXPECT_EQ(StepPathNamed(StepPathName(path)), path);
  EXPECT_FALSE(StepPathNamed("AVX2"));
  EXPECT_FALSE(StepPathNamed(""));

  EXPECT_TRUE(StepPathAvailable(StepPath::Scalar));
  EXPECT_TRUE(StepPathAvailable(WidestStepPath()));
  // A wider path implies the narrower ones.
  if (StepPathAvailable(StepPath::Avx512)) {
    EXPECT_TRUE(StepPathAvailable(StepPath::Avx2));
  }
  for (StepPath path : kStepPaths) {
    const StepPath before = ActiveStepPath();
    EXPECT_EQ(ForceStepPath(path), StepPathAvailable(path)) << StepPathName(path);
    EXPECT_EQ(ActiveStepPath(), StepPathAvailable(path) ? path : before) << StepPathName(path);
  }
  ForceStepPath(WidestStepPath());
}
