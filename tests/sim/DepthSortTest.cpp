#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

#include "sim/DepthOrder.h"
#include "sim/HelperThread.h"
#include "sim/ParticleSystem.h"
#include "tests/sim/SimTestHelpers.h"

namespace {

// Positions of the pool in pool order, for the first `n` slots.
std::vector<Vec3> PoolPositions(const ParticleSystem& s, size_t n) {
  std::vector<Vec3> out;
  for (size_t i = 0; i < n; ++i) out.push_back(s.ParticleAt(i).Position);
  return out;
}

// The pool's records in address order.
std::vector<const Particle*> Addresses(const ParticleSystem& s) {
  std::vector<const Particle*> out;
  for (size_t i = 0; i < s.PoolSize(); ++i) out.push_back(&s.ParticleAt(i));
  return out;
}

// Living records stably sorted by their depth along z.
std::vector<const Particle*> ByDepth(std::vector<const Particle*> living) {
  std::stable_sort(living.begin(), living.end(),
                   [](const Particle* a, const Particle* b) { return a->Position.z < b->Position.z; });
  return living;
}

}  // namespace

class DepthSort : public testing::TestWithParam<size_t> {
 protected:
  ParticleSystem s;
  void SetUp() override {
    s.SetViewOrientation(Vec3(0, 0, -1), Vec3(0, 1, 0));  // normal (0, 0, 1)
  }
};

INSTANTIATE_TEST_SUITE_P(PoolSizes, DepthSort, testing::ValuesIn(kPoolSizes));

TEST_P(DepthSort, LivingBackToFrontThenDead) {
  ASSERT_EQ(s.BillboardNormal, Vec3(0, 0, 1));
  PlaceAtRest(s, {{0, 0, 5}, {0, 0, 0}, {0, 0, -3}}, GetParam());
  s.ParticleAt(GetParam() - 1).Age = 1;  // the last slot lives too
  s.ParticleAt(GetParam() - 1).Position = Vec3(1, 0, 0.5);
  s.ParticleAt(1).Age = 0;
  s.SortByDepth();
  const std::vector<Vec3> expected = {{0, 0, -3}, {1, 0, 0.5}, {0, 0, 5}};
  EXPECT_EQ(PoolPositions(s, 3), expected);
  for (size_t i = 3; i < s.PoolSize(); ++i) EXPECT_EQ(s.ParticleAt(i).Age, 0u) << i;
}

TEST_P(DepthSort, TiesAndDeadSlotsGoByAddress) {
  PlaceAtRest(s, {}, GetParam());
  std::vector<const Particle*> addresses;
  for (size_t i = 0; i < s.PoolSize(); ++i) addresses.push_back(&s.ParticleAt(i));
  // Shuffle the pool with a different axis, then kill all and sort again.
  for (size_t i = 0; i < s.PoolSize(); ++i) {
    s.ParticleAt(i).Age = 1;
    s.ParticleAt(i).Position = Vec3(0, 0, std::fmod(i * 7.0, 5.0));
  }
  s.SortByDepth();
  for (size_t i = 0; i < s.PoolSize(); ++i) s.ParticleAt(i).Age = 0;
  s.SortByDepth();
  for (size_t i = 0; i < s.PoolSize(); ++i) ASSERT_EQ(&s.ParticleAt(i), addresses[i]) << i;

  // Equal keys, -0 and +0 included, go by address as well.
  for (size_t i = 0; i < s.PoolSize(); ++i) {
    s.ParticleAt(i).Age = 1;
    s.ParticleAt(i).Position = Vec3(i % 3, 0, (i % 2) ? -0.0 : 0.0);
  }
  s.SortByDepth();
  for (size_t i = 0; i < s.PoolSize(); ++i) ASSERT_EQ(&s.ParticleAt(i), addresses[i]) << i;
}

// A not-a-number depth (positions from absurd file values) must not break the
// sort: such particles go after every numeric depth, still before the dead.
TEST_P(DepthSort, NotANumberDepthsAfterNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const size_t n = GetParam();
  PlaceAtRest(s, {}, n);
  std::vector<const Particle*> addresses;
  for (size_t i = 0; i < n; ++i) addresses.push_back(&s.ParticleAt(i));
  for (size_t i = 0; i < n; ++i) {
    Particle& p = s.ParticleAt(i);
    p.Age = i % 5 == 4 ? 0 : 1;
    const double values[] = {nan, 2.0 - i * 0.001, -inf, -nan, inf};
    p.Position = Vec3(0, 0, values[i % 5]);
  }
  // Expected: numeric depths ascending (ties by address), then the
  // not-a-number ones, then the dead, each group in address order.
  std::vector<const Particle*> numeric, notANumber, dead;
  for (const Particle* p : addresses) {
    (p->Age == 0 ? dead : std::isnan(p->Position.z) ? notANumber : numeric).push_back(p);
  }
  std::stable_sort(numeric.begin(), numeric.end(),
                   [](const Particle* a, const Particle* b) { return a->Position.z < b->Position.z; });
  std::vector<const Particle*> expected = numeric;
  expected.insert(expected.end(), notANumber.begin(), notANumber.end());
  expected.insert(expected.end(), dead.begin(), dead.end());
  s.SortByDepth();
  for (size_t i = 0; i < n; ++i) ASSERT_EQ(&s.ParticleAt(i), expected[i]) << i;
}

// Depths a few units in the last place apart, many of them equal: they
// order by their every bit, ties by address.
TEST_P(DepthSort, DepthsApartInTheLastBits) {
  const size_t n = GetParam();
  PlaceAtRest(s, {}, n);
  std::vector<const Particle*> addresses;
  for (size_t i = 0; i < n; ++i) addresses.push_back(&s.ParticleAt(i));
  for (size_t i = 0; i < n; ++i) {
    Particle& p = s.ParticleAt(i);
    p.Age = i % 11 == 10 ? 0 : 1;
    const double sign = i % 3 == 0 ? -1.0 : 1.0;
    p.Position = Vec3(0, 0, sign * (1.0 + static_cast<double>((n - i) % 7) * DBL_EPSILON));
  }
  std::vector<const Particle*> expected, dead;
  for (const Particle* p : addresses) (p->Age == 0 ? dead : expected).push_back(p);
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Particle* a, const Particle* b) { return a->Position.z < b->Position.z; });
  expected.insert(expected.end(), dead.begin(), dead.end());
  s.SortByDepth();
  for (size_t i = 0; i < n; ++i) ASSERT_EQ(&s.ParticleAt(i), expected[i]) << i;
}

// Depths that round to the same float, or beyond a float's range, still
// order by their every bit.
TEST_P(DepthSort, DepthsAFloatCannotTellApart) {
  const double values[] = {1e39,   -1e39, 2e39, 1e300, -1e300, 1e-50,       -1e-50,      2e-50,
                           -2e-50, 3e-310, -0.0, 0.0,  1.0,    1.0 + 1e-12, 1.0 - 1e-12};
  PlaceAtRest(s, {}, GetParam());
  const std::vector<const Particle*> addresses = Addresses(s);
  for (size_t i = 0; i < addresses.size(); ++i) {
    s.ParticleAt(i).Age = 1;
    s.ParticleAt(i).Position = Vec3(0, 0, values[(i * 7) % std::size(values)]);
  }
  const std::vector<const Particle*> expected = ByDepth(addresses);
  s.SortByDepth();
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(&s.ParticleAt(i), expected[i]) << i;
}

// A sort of a large pool keys its words on the scale of the depths the
// last sort saw. Each case sorts one layout of depths, then another, which
// must come out in depth order all the same (numbers ascending, ties by
// address, then not-a-number, then the dead): where the last scale still
// fits, where the depths outgrew it or shrank far inside it, where many
// depths share the keys' top bits, and where the last sort left no scale.
TEST_P(DepthSort, SecondSortOnTheLastSortsScale) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Depths spread over [low, low + width] in an order unlike the records'.
  auto spread = [](double low, double width) {
    return [=](size_t i, size_t n) { return low + width * static_cast<double>(i * 7919 % n) / static_cast<double>(n); };
  };
  // Among `base`'s depths: infinite and not-a-number ones; runs of depths
  // near `at`, apart by less than the keys tell, some equal; and pairs
  // `pairStep` apart from each other, each pair's later record `apart` in
  // front of its earlier one.
  auto crowded = [nan, inf](auto base, double at, double apart, double pairStep) {
    return [=](size_t i, size_t n) {
      if (i % 1000 == 0) return i % 2000 == 0 ? inf : -inf;
      if (i % 50 == 1) return nan;
      if (i % 50 == 2 || i % 50 == 3) {
        return at - pairStep * static_cast<double>(i / 50 + 1) - (i % 50 == 3 ? apart : 0.0);
      }
      if (i % 4 == 0) return at + static_cast<double>(i * 13 % 40) * apart;
      return base(i, n);
    };
  };
  struct Case {
    const char* Name;
    std::function<double(size_t, size_t)> Before, After;
  };
  const Case cases[] = {
      {"fits", spread(-10, 20), crowded(spread(-9.9, 19.8), 1.0, 1e-13, 1e-4)},
      {"outgrown", spread(0, 1), crowded(spread(-1000, 2000), 0.5, 1e-9, 1e-2)},
      {"shrunk", spread(-1e6, 2e6), crowded(spread(0, 1e-3), 5e-4, 1e-16, 1e-8)},
      {"long shared runs", spread(0, 1), crowded(spread(0.4, 0.2), 0.5, 1e-12, 1e-6)},
      {"one depth before", [](size_t, size_t) { return 3.0; }, crowded(spread(-1, 2), 0.0, 1e-300, 1e-5)},
      {"beyond any scale before", [](size_t i, size_t) { return i % 2 ? DBL_MAX : -DBL_MAX; },
       crowded(spread(-1e300, 2e300), 1e299, 1e285, 1e297)},
  };
  const size_t n = GetParam();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PlaceAtRest(s, {}, n);
    Particle* const records = s.RecordBlock();
    for (size_t i = 0; i < n; ++i) {
      records[i].Age = 1;
      records[i].Position = Vec3(0, 0, c.Before(i, n));
    }
    s.SortByDepth();
    std::vector<const Particle*> numeric, notANumber, dead;
    for (size_t i = 0; i < n; ++i) {
      Particle& p = records[i];
      p.Age = i % 13 == 12 ? 0 : 1;
      p.Position = Vec3(0, 0, c.After(i, n));
      (p.Age == 0 ? dead : std::isnan(p.Position.z) ? notANumber : numeric).push_back(&p);
    }
    std::vector<const Particle*> expected = ByDepth(numeric);
    expected.insert(expected.end(), notANumber.begin(), notANumber.end());
    expected.insert(expected.end(), dead.begin(), dead.end());
    s.SortByDepth();
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(&s.ParticleAt(i), expected[i]) << i;
  }
}

TEST_P(DepthSort, UpdateSortsEvenWithoutAStepButNotOnZero) {
  s.SetUpdateForce(Vec3());
  PlaceAtRest(s, {{0, 0, 0.4}, {0, 0, -0.4}}, GetParam());
  s.DepthSorted = true;
  s.Update(0);
  EXPECT_EQ(s.ParticleAt(0).Position.z, 0.4);
  EXPECT_EQ(s.Update(1), 0);
  EXPECT_EQ(s.ParticleAt(0).Position.z, -0.4);
}

TEST_P(DepthSort, UnsortedUpdatesKeepTheOrder) {
  PlaceAtRest(s, {{0, 0, 0.4}, {0, 0, -0.4}}, GetParam());
  std::vector<const Particle*> addresses;
  for (size_t i = 0; i < s.PoolSize(); ++i) addresses.push_back(&s.ParticleAt(i));
  s.Update(50);
  s.Update(50);
  for (size_t i = 0; i < s.PoolSize(); ++i) ASSERT_EQ(&s.ParticleAt(i), addresses[i]);
}

// The sort shared by two threads (halves sorted, then merged from both
// ends) gives the one-thread order: by the bits from lowBit up, equal ones
// in their first order. Words whose high bits run up, down, all equal, or
// at random, in even and odd counts: the back merge may use up the first
// half before the second.
TEST(DepthSortOnTwoThreads, SameOrderAsOneThread) {
  HelperThread helper;
  struct Pattern {
    const char* Name;
    uint64_t (*High)(size_t i, size_t n);
  };
  const Pattern patterns[] = {
      {"rising", [](size_t i, size_t) { return uint64_t(i); }},
      {"falling", [](size_t i, size_t n) { return uint64_t(n - i); }},
      {"all equal", [](size_t, size_t) { return uint64_t(7); }},
      {"few values", [](size_t i, size_t) { return uint64_t(i * 7 % 3); }},
      {"scattered", [](size_t i, size_t) { return uint64_t(i) * 2654435761u % 1000003; }},
  };
  for (const int lowBit : {64 - kFixedSortedBits, kPayloadBits}) {
    for (const Pattern& pattern : patterns) {
      for (const size_t n : {size_t(1), size_t(2), size_t(3), size_t(64), size_t(1001), size_t(40000)}) {
        std::vector<uint64_t> words(2 * n);  // the words, then the scratch
        for (size_t i = 0; i < n; ++i) {
          // The low bits (not sorted on) tell the words' first order apart.
          words[i] = (pattern.High(i, n) << lowBit) | i;
        }
        std::vector<uint64_t> expected = words;
        RadixSortHighBits(expected.data(), expected.data() + n, n, lowBit);
        const uint64_t* sorted = SortHighBitsOnTwoThreads(words.data(), words.data() + n, n, lowBit, helper);
        ASSERT_TRUE(std::equal(sorted, sorted + n, expected.begin()))
            << pattern.Name << ", " << n << " words, low bit " << lowBit;
      }
    }
  }
}

// Finishing the order of sorted fixed-point words reads only the words it
// is given: here the word after them shares the last one's top bits and is
// smaller, and must neither move in nor be moved. Counts where passing the
// words four at a time ends on the last word, and others.
TEST(FinishFixedKeyOrder, StaysWithinTheWords) {
  constexpr int kShift = 64 - kFixedSortedBits;
  for (const size_t count : {size_t(1), size_t(2), size_t(5), size_t(8), size_t(9), size_t(13), size_t(14)}) {
    std::vector<uint64_t> words;
    for (size_t i = 0; i < count; ++i) words.push_back((uint64_t(i + 1) << kShift) | (uint64_t(i) << 1));
    const std::vector<uint64_t> expected = words;
    const uint64_t after = (uint64_t(count) << kShift) | 0;  // the last word's top bits, a lower record
    words.push_back(after);
    FinishFixedKeyOrder(words.data(), count, [](size_t) { return uint64_t(0); });
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), words.begin())) << count << " words";
    EXPECT_EQ(words[count], after) << count << " words";
  }
}
