// The checks made when OK is pressed in the Configure dialog: each message,
// the boundaries, NaN, and which check wins when several fail.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "ConfigMessageTexts.h"
#include "app/core/ConfigValidation.h"

namespace {

// Values that pass every check: an effect box of 20 on each axis.
ConfigValues Valid() {
  // Members not set here keep their ConfigValues defaults. Those must pass too, since the
  // "unchanged" row expects no refusal for this result as it stands.
  ConfigValues v;
  v.m_numParticles = 100;
  v.m_particleStartSize = 1;
  v.m_particleEndSize = 1;
  // A box of 20 reaches 10 either side of the centre. The origin rows depend on this: 10 and -10
  // lie on an edge and pass, 10.01 and -10.01 are refused. Changing the size means changing those
  // rows.
  v.m_sizeX = v.m_sizeY = v.m_sizeZ = 20;
  v.m_updateVariation = 5;
  v.m_initialVariation = 5;
  v.m_updateStep = 25;
  return v;
}

// Each ordered comparison with NaN is false, so a check that only looks for bad values, such as
// size <= 0, would let it through. The NaN rows hold the checks to refusing it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using namespace config_text;

// One row of the table: a single edit to valid values and the outcome it must lead to.
struct Case {
  const char* name;
  // Takes the values by reference, so the edit lands in the copy the loop then validates.
  std::function<void(ConfigValues&)> edit;
  const char* expected;  // null: accepted
  // Rows that expect acceptance leave this at 0; it is compared only when a refusal is expected.
  int box = 0;           // the box the refusal names
};

TEST(ConfigValidation, EachCheckAndItsBoundaries) {
  const Case cases[] = {
      {"unchanged", [](ConfigValues&) {}, nullptr},
      // Counts: the pool needs a slot; the others may be zero.
      {"no particles", [](ConfigValues& v) { v.m_numParticles = 0; }, kCounts, 1000},
      {"negative particles", [](ConfigValues& v) { v.m_numParticles = -1; }, kCounts, 1000},
      {"zero others", [](ConfigValues& v) {
         v.m_numInitialParticles = v.m_minNewParticles = v.m_maxNewParticles = v.m_maxAge = 0;
       }, nullptr},
      {"negative initial", [](ConfigValues& v) { v.m_numInitialParticles = -1; }, kCounts, 1014},
      {"negative min new", [](ConfigValues& v) { v.m_minNewParticles = -1; }, kCounts, 1037},
      {"negative max new", [](ConfigValues& v) { v.m_maxNewParticles = -1; }, kCounts, 1015},
      {"negative max age", [](ConfigValues& v) { v.m_maxAge = -2147483647 - 1; }, kCounts, 1016},
      // Particle sizes.
      {"start size 0", [](ConfigValues& v) { v.m_particleStartSize = 0; }, kSizes, 1002},
      {"end size 0", [](ConfigValues& v) { v.m_particleEndSize = 0; }, kSizes, 1017},
      {"end size negative", [](ConfigValues& v) { v.m_particleEndSize = -1; }, kSizes, 1017},
      {"start size NaN", [](ConfigValues& v) { v.m_particleStartSize = kNaN; }, kSizes, 1002},
      {"tiny sizes", [](ConfigValues& v) { v.m_particleStartSize = v.m_particleEndSize = 1e-300; },
       nullptr},
      // Origin inside the box as typed, edges included.
      {"origin on +x edge", [](ConfigValues& v) { v.m_generationOriginX = 10; }, nullptr},
      {"origin on -y edge", [](ConfigValues& v) { v.m_generationOriginY = -10; }, nullptr},
      {"origin past x edge", [](ConfigValues& v) { v.m_generationOriginX = 10.01; }, kOrigin, 1030},
      {"origin past y edge", [](ConfigValues& v) { v.m_generationOriginY = -10.01; }, kOrigin, 1031},
      {"origin past z edge", [](ConfigValues& v) { v.m_generationOriginZ = 10.01; }, kOrigin, 1032},
      {"negative box, origin 0", [](ConfigValues& v) { v.m_sizeY = -20; }, kOrigin, 1008},
      {"zero box, origin 0", [](ConfigValues& v) { v.m_sizeZ = 0; }, nullptr},
      {"zero box, origin off 0", [](ConfigValues& v) {
         // Half of 0 is 0, so an origin of exactly 0 still counts as inside while 0.001 does not.
         // The refusal names the origin's box, 1032; a negative or NaN size is reported at the
         // size's own box instead, even with the origin at 0.
         v.m_sizeZ = 0;
         v.m_generationOriginZ = 0.001;
       }, kOrigin, 1032},
      {"small box", [](ConfigValues& v) {
         // Half of 0.2 is exactly 0.1, so this origin sits on the edge. The size is judged as
         // typed, although applying it would raise it to 0.5.
         v.m_sizeX = 0.2;
         v.m_generationOriginX = 0.1;
       }, nullptr},
      {"grown box, moved origin", [](ConfigValues& v) {
         // The new half size is 20, so 15 fits. Measured against the former half size of 10 it
         // would be refused, so both numbers must come from the same set of values.
         v.m_sizeX = 40;
         v.m_generationOriginX = 15;
       }, nullptr},
      {"origin NaN", [](ConfigValues& v) { v.m_generationOriginX = kNaN; }, kOrigin, 1030},
      {"box NaN", [](ConfigValues& v) { v.m_sizeZ = kNaN; }, kOrigin, 1009},
      {"infinite box", [](ConfigValues& v) { v.m_sizeX = kInf; }, nullptr},
      // Angles from 0 to 180 degrees, both ends included.
      {"angles 0", [](ConfigValues& v) { v.m_updateVariation = v.m_initialVariation = 0; }, nullptr},
      {"angles 180", [](ConfigValues& v) { v.m_updateVariation = v.m_initialVariation = 180; },
       nullptr},
      {"update angle -0.001", [](ConfigValues& v) { v.m_updateVariation = -0.001; }, kAngles, 1006},
      {"update angle 180.001", [](ConfigValues& v) { v.m_updateVariation = 180.001; },
       kAngles, 1006},
      {"initial angle -0.001", [](ConfigValues& v) { v.m_initialVariation = -0.001; },
       kAngles, 1013},
      {"initial angle 180.001", [](ConfigValues& v) { v.m_initialVariation = 180.001; },
       kAngles, 1013},
      {"update angle NaN", [](ConfigValues& v) { v.m_updateVariation = kNaN; }, kAngles, 1006},
      {"initial angle NaN", [](ConfigValues& v) { v.m_initialVariation = kNaN; }, kAngles, 1013},
      {"initial angle infinite", [](ConfigValues& v) { v.m_initialVariation = kInf; },
       kAngles, 1013},
      // Update step.
      {"step 0", [](ConfigValues& v) { v.m_updateStep = 0; }, kUpdateStep, 1020},
      {"step negative", [](ConfigValues& v) { v.m_updateStep = -25; }, kUpdateStep, 1020},
      {"step 1", [](ConfigValues& v) { v.m_updateStep = 1; }, nullptr},
      // Fields without a check accept anything, NaN included.
      {"unchecked fields", [](ConfigValues& v) {
         // All these odd values go in together, so a check added for any one of them makes this
         // row fail.
         v.m_updateForceX = kNaN;
         v.m_attractorStrength = -kInf;
         v.m_manualDirectionX = v.m_manualDirectionY = v.m_manualDirectionZ = 0;
         v.m_generationVariationX = -5;
         v.m_blendIndex = 7;
       }, nullptr},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row keeps one row's fault from reaching the next.
    ConfigValues values = Valid();
    c.edit(values);
    const auto problem = ValidateConfigValues(values);
    if (c.expected == nullptr) {
      // The streamed text is evaluated only when the expectation fails, which is when a problem
      // exists to read the message from.
      EXPECT_FALSE(problem) << c.name << ": " << problem->Message;
    } else {
      // Must be an ASSERT: the next lines dereference the result. A failure here ends the whole
      // test, so later rows do not run.
      ASSERT_TRUE(problem) << c.name;
      // Compares the characters, not the pointers, because the expected texts are separate
      // constants from the program's.
      EXPECT_STREQ(problem->Message, c.expected) << c.name;
      EXPECT_EQ(problem->ControlId, c.box) << c.name;
    }
  }
}

// With several faults the first check in the fixed order is reported; the
// update step is refused only once everything else passes.
TEST(ConfigValidation, FirstFailingCheckWins) {
  ConfigValues v = Valid();
  // The faults are planted in the reverse of the order in which they are to be reported, one for
  // each of the five messages.
  v.m_updateStep = 0;
  v.m_initialVariation = 200;
  v.m_generationOriginX = 100;
  v.m_particleEndSize = 0;
  v.m_maxAge = -1;
  // Runs parallel to repairs: entry i is the message reported while fault i is still present, and
  // repair i removes that fault alone.
  const char* expected[] = {kCounts, kSizes, kOrigin, kAngles, kUpdateStep};
  const std::function<void(ConfigValues&)> repairs[] = {
      [](ConfigValues& x) { x.m_maxAge = 0; },
      [](ConfigValues& x) { x.m_particleEndSize = 1; },
      [](ConfigValues& x) { x.m_generationOriginX = 0; },
      [](ConfigValues& x) { x.m_initialVariation = 0; },
      [](ConfigValues& x) { x.m_updateStep = 1; },
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    // Round 0 reports the counts because of the maximum age of -1; once that is 0, round 1 reports
    // the end size of 0, and so on to the update step.
    const auto problem = ValidateConfigValues(v);
    ASSERT_TRUE(problem) << "step " << i;
    EXPECT_STREQ(problem->Message, expected[i]) << "step " << i;
    // Repairs add up in the same values, so each round has one fault fewer than the last.
    repairs[i](v);
  }
  // With all five repaired nothing may be left to refuse, which shows that the planted faults were
  // the only ones.
  EXPECT_FALSE(ValidateConfigValues(v));
}

}  // namespace
