#pragma once
// The fast step of large pools, several records at once, for the wide code
// paths (see RecordStepper.h). Only RecordStepperAvx2.cpp and
// RecordStepperAvx512.cpp include it, each compiled for its instruction set.
// Everything here has internal linkage, and those units call no inline
// function of the shared headers (they read plain fields only): a copy
// compiled for a wide instruction set must never stand in for the one the
// rest of the program calls, or the program would stop on processors
// without that set.
//
// Each lane does exactly the floating-point operations of StepParticle and
// FastForceSampler::Sample, in the same order (no fused multiply-adds), and
// writes a lane's record only where StepParticle writes it: the results are
// the same bit for bit. The code is written with operators that act lane by
// lane (a scalar operand stands for every lane), as the compiler's vector
// types have them; a Lanes class gives the types and the operations they lack.
//
// A Lanes class has:
//   kWidth; D (kWidth doubles), M (kWidth int64: a mask of D, -1 or 0),
//   U (kWidth uint32), MU (kWidth int32: a mask of U); D and M may be
//   structures with those operators where the vector types would not do;
//   Select(M, D a, D b): a where the mask is set, else b; Narrow(M) -> MU,
//   Widen(MU or U) -> M: lane by lane; AsBits(D) -> M, AsDouble(M) -> D:
//   the same bits (BuiltinLaneOps has these five for vector types);
//   Splat(double): every lane; Sqrt(D); Bits(M), Bits(MU): bit j set when lane j is;
//   GatherPairs(const double* base, U offsets, D& first, D& second): the
//   two doubles from base + offset in each lane;
//   Lookup8(table, U): table[lane] for indices below 8;
//   Ages(records): lane j holds record j's Age;
//   LoadU(const uint32_t*): kWidth numbers in a row;
//   Lookup16(table, U): table[lane] for indices below 16;
//   GatherJumps(const DrawJump* table, U index, U& mul, U& add): lane j
//   gets table[index j]'s Mul and Add;
//   CountsBelow(bits): lane j holds how many of bits 0..j-1 are set;
//   Load(records) -> RecordLanes<D>, Store(records, RecordLanes<D>): kWidth
//   records, lane j from record j.

// GCC 12 warns inside the intrinsics that start from an undefined register.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <cstddef>
#include <cstdint>

#include "sim/FastForceSampler.h"
#include "sim/Particle.h"
#include "sim/ParticleStep.h"
#include "sim/Random.h"
#include "sim/RecordStepper.h"

namespace {

static_assert(sizeof(Particle) == 80 && offsetof(Particle, Previous) == 0 && offsetof(Particle, Position) == 24 &&
              offsetof(Particle, Direction) == 48 && offsetof(Particle, Age) == 72,
              "the record transposes assume this layout");

// The generator's state advanced by 2k draws is PowMul[k] * state + PowAdd[k].
struct DrawPowers {
  uint32_t Mul[9], Add[9];
  constexpr DrawPowers() : Mul(), Add() {
    const uint32_t a = vornidax_random::kMultiplier, c = vornidax_random::kIncrement;
    const uint32_t twoMul = a * a, twoAdd = c * a + c;
    Mul[0] = 1;
    Add[0] = 0;
    for (int k = 0; k < 8; ++k) {
      Mul[k + 1] = Mul[k] * twoMul;
      Add[k + 1] = Add[k] * twoMul + twoAdd;
    }
  }
};
constexpr DrawPowers kDrawPowers;

// Byte j of entry `bits`: how many of bits 0..j-1 are set.
struct CountsBelowTable {
  uint64_t Of[256];
  constexpr CountsBelowTable() : Of() {
    for (unsigned bits = 0; bits < 256; ++bits) {
      uint64_t counts = 0;
      unsigned below = 0;
      for (unsigned j = 0; j < 8; ++j) {
        counts |= uint64_t{below} << (8 * j);
        below += (bits >> j) & 1u;
      }
      Of[bits] = counts;
    }
  }
};
constexpr CountsBelowTable kCountsBelow;

// The fields of a group of records, lane j from record j.
template <typename D>
struct V3 {
  D x, y, z;
};
template <typename D>
struct RecordLanes {
  V3<D> Previous, Position, Direction;
  D Tail;  // the bits of the eight bytes after Direction: Age, then LookNumber
};

// Four doubles (the intrinsics' __m256d without its aliasing attribute,
// which a template argument cannot carry).
typedef double Double4 __attribute__((vector_size(32)));

// The lane operations that the compiler's vector types have built in, for
// Lanes classes whose D and M are such types.
template <typename D, typename M, typename U, typename MU>
struct BuiltinLaneOps {
  [[gnu::always_inline]] static D Select(M m, D a, D b) { return m ? a : b; }
  [[gnu::always_inline]] static MU Narrow(M m) { return __builtin_convertvector(m, MU); }
  [[gnu::always_inline]] static M Widen(MU m) { return __builtin_convertvector(m, M); }
  [[gnu::always_inline]] static M Widen(U u) { return __builtin_convertvector(u, M); }
  [[gnu::always_inline]] static M AsBits(D d) { return (M)d; }
  [[gnu::always_inline]] static D AsDouble(M m) { return (D)m; }
};

[[gnu::always_inline]] inline void Transpose4(Double4& a, Double4& b, Double4& c, Double4& d) {
  const __m256d t0 = _mm256_unpacklo_pd(a, b), t1 = _mm256_unpackhi_pd(a, b);
  const __m256d t2 = _mm256_unpacklo_pd(c, d), t3 = _mm256_unpackhi_pd(c, d);
  a = _mm256_permute2f128_pd(t0, t2, 0x20);
  b = _mm256_permute2f128_pd(t1, t3, 0x20);
  c = _mm256_permute2f128_pd(t0, t2, 0x31);
  d = _mm256_permute2f128_pd(t1, t3, 0x31);
}

// The ages of four records in a row. Not element by element into a vector:
// the compiler builds that in memory, and loading it stalls.
[[gnu::always_inline]] inline __m128i AgesOfFour(const Particle* r) {
  __m128i v = _mm_cvtsi32_si128(static_cast<int>(r[0].Age));
  v = _mm_insert_epi32(v, static_cast<int>(r[1].Age), 1);
  v = _mm_insert_epi32(v, static_cast<int>(r[2].Age), 2);
  return _mm_insert_epi32(v, static_cast<int>(r[3].Age), 3);
}

// Four records as ten doubles each, transposed in 4x4 blocks; the last two
// (Direction.z and the tail) in pairs.
[[gnu::always_inline]] inline RecordLanes<Double4> LoadFour(const Particle* records) {
  const double* const r = reinterpret_cast<const double*>(records);
  constexpr size_t kStride = sizeof(Particle) / sizeof(double);
  RecordLanes<Double4> v;
  v.Previous.x = _mm256_loadu_pd(r), v.Previous.y = _mm256_loadu_pd(r + kStride);
  v.Previous.z = _mm256_loadu_pd(r + 2 * kStride), v.Position.x = _mm256_loadu_pd(r + 3 * kStride);
  Transpose4(v.Previous.x, v.Previous.y, v.Previous.z, v.Position.x);
  v.Position.y = _mm256_loadu_pd(r + 4), v.Position.z = _mm256_loadu_pd(r + kStride + 4);
  v.Direction.x = _mm256_loadu_pd(r + 2 * kStride + 4), v.Direction.y = _mm256_loadu_pd(r + 3 * kStride + 4);
  Transpose4(v.Position.y, v.Position.z, v.Direction.x, v.Direction.y);
  const __m256d low = _mm256_set_m128d(_mm_loadu_pd(r + kStride + 8), _mm_loadu_pd(r + 8));
  const __m256d high = _mm256_set_m128d(_mm_loadu_pd(r + 3 * kStride + 8), _mm_loadu_pd(r + 2 * kStride + 8));
  const __m256d zTail0 = _mm256_permute2f128_pd(low, high, 0x20), zTail1 = _mm256_permute2f128_pd(low, high, 0x31);
  v.Direction.z = _mm256_unpacklo_pd(zTail0, zTail1);
  v.Tail = _mm256_unpackhi_pd(zTail0, zTail1);
  return v;
}

[[gnu::always_inline]] inline void StoreFour(Particle* records, RecordLanes<Double4> v) {
  double* const r = reinterpret_cast<double*>(records);
  constexpr size_t kStride = sizeof(Particle) / sizeof(double);
  Transpose4(v.Previous.x, v.Previous.y, v.Previous.z, v.Position.x);
  _mm256_storeu_pd(r, v.Previous.x), _mm256_storeu_pd(r + kStride, v.Previous.y);
  _mm256_storeu_pd(r + 2 * kStride, v.Previous.z), _mm256_storeu_pd(r + 3 * kStride, v.Position.x);
  Transpose4(v.Position.y, v.Position.z, v.Direction.x, v.Direction.y);
  _mm256_storeu_pd(r + 4, v.Position.y), _mm256_storeu_pd(r + kStride + 4, v.Position.z);
  _mm256_storeu_pd(r + 2 * kStride + 4, v.Direction.x), _mm256_storeu_pd(r + 3 * kStride + 4, v.Direction.y);
  const __m256d zTail0 = _mm256_unpacklo_pd(v.Direction.z, v.Tail), zTail1 = _mm256_unpackhi_pd(v.Direction.z, v.Tail);
  _mm_storeu_pd(r + 8, _mm256_castpd256_pd128(zTail0));
  _mm_storeu_pd(r + kStride + 8, _mm256_castpd256_pd128(zTail1));
  _mm_storeu_pd(r + 2 * kStride + 8, _mm256_extractf128_pd(zTail0, 1));
  _mm_storeu_pd(r + 3 * kStride + 8, _mm256_extractf128_pd(zTail1, 1));
}

// Vector3D::Normalize (as NormalizeVector does it) in every lane: returns
// the length; lanes of length 0 or not a number become (0, 0, 0).
template <typename L>
[[gnu::always_inline]] inline typename L::D NormalizeLanes(V3<typename L::D>& v) {
  using D = typename L::D;
  const D length = L::Sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  const typename L::M positive = length > 0.0;
  v.x = L::Select(positive, v.x / length, D{});
  v.y = L::Select(positive, v.y / length, D{});
  v.z = L::Select(positive, v.z / length, D{});
  return length;
}

template <typename L>
[[gnu::always_inline]] inline typename L::D Abs(typename L::D v) {
  return L::AsDouble(L::AsBits(v) & INT64_MAX);
}

// What a group of records does in its step before anything moves: which
// lanes age out, and where the lanes that sample the force find their
// angles in the tables.
template <typename L>
struct GroupPlan {
  typename L::U Aged;       // the ages after ageing
  typename L::MU Survives;  // alive and not aged out: these lanes sample and move
  unsigned AliveBits = 0, SurvivorBits = 0;
  // Offsets of the lanes' azimuth and tilt entries (cosine; the sine follows).
  typename L::U Azimuth, Tilt;
};

// The sampled force in the lanes of `plan` (FastForceSampler::Sample).
template <typename L>
[[gnu::always_inline]] inline V3<typename L::D> SampleLanes(const SampleTerms& t, const GroupPlan<L>& plan) {
  using D = typename L::D;
  if (!t.Draws) {
    if (!t.Active) return {D{}, D{}, D{}};
    return {L::Splat(t.PerStep.x), L::Splat(t.PerStep.y), L::Splat(t.PerStep.z)};
  }
  D ca, sa, ct, st;
  L::GatherPairs(&t.Azimuth->Of[0].Cos, plan.Azimuth, ca, sa);
  L::GatherPairs(&t.Tilt->Of[0].Cos, plan.Tilt, ct, st);
  const double px = t.PerStep.x, py = t.PerStep.y, pz = t.PerStep.z;
  const D ax = (t.AxisAlong.x + t.AxisAcross.x * ca) + t.AxisTurn.x * sa;
  const D ay = (t.AxisAlong.y + t.AxisAcross.y * ca) + t.AxisTurn.y * sa;
  const D az = (t.AxisAlong.z + t.AxisAcross.z * ca) + t.AxisTurn.z * sa;
  const D d = ax * px + ay * py + az * pz;
  const D kx = ax * d, ky = ay * d, kz = az * d;
  return {(kx + (px - kx) * ct) + (ay * pz - az * py) * st, (ky + (py - ky) * ct) + (az * px - ax * pz) * st,
          (kz + (pz - kz) * ct) + (ax * py - ay * px) * st};
}

// The states `s` after the jumps table[index], lane by lane.
template <typename L>
[[gnu::always_inline]] inline typename L::U JumpLanes(const DrawJump* table, typename L::U index, typename L::U s) {
  typename L::U mul, add;
  L::GatherJumps(table, index, mul, add);
  return mul * s + add;
}

// Fills `plan` for the W records from `first`; advances the running
// generator `state` past their draws (without seeds) and fetches their
// table entries ahead.
template <typename L>
[[gnu::always_inline]] inline void PlanGroup(const RecordRun& run, size_t first, const StepContext& c,
                                             const SampleTerms& t, uint32_t& state, GroupPlan<L>& plan) {
  using U = typename L::U;
  using MU = typename L::MU;
  constexpr size_t W = L::kWidth;
  const U age = L::Ages(run.Records + first);
  const MU alive = age != 0u;
  plan.AliveBits = L::Bits(alive);
  plan.Aged = age + c.UpdateStep;
  plan.Survives = alive;
  if (c.MaxAge != 0) plan.Survives &= plan.Aged <= c.MaxAge;
  plan.SurvivorBits = L::Bits(plan.Survives);
  if (plan.SurvivorBits == 0 || !t.Draws) return;
  U states;
  if (run.Seeds) {
    // SeededState lane by lane; the upper digits only where some lane has
    // them. The seeds of records that do not sample are stale: their lanes get 0.
    constexpr int kDigit = DrawJumpTable::kDigitBits;
    const U seed = L::LoadU(run.Seeds + first);
    const U index = seed & kDrawIndexMask;
    states =
        JumpLanes<L>(kDrawJumps.Low, index & DrawJumpTable::kDigitMask, L::Lookup16(run.Bases, seed >> kDrawIndexBits));
    if (L::Bits((index >> kDigit) != 0u)) {
      states = JumpLanes<L>(kDrawJumps.Middle, index >> kDigit & DrawJumpTable::kDigitMask, states);
      if (L::Bits((index >> 2 * kDigit) != 0u)) states = JumpLanes<L>(kDrawJumps.High, index >> 2 * kDigit, states);
    }
    states &= (U)plan.Survives;
  } else {
    const U below = L::CountsBelow(plan.SurvivorBits);
    states = L::Lookup8(kDrawPowers.Mul, below) * state + L::Lookup8(kDrawPowers.Add, below);
    const int drawn = __builtin_popcount(plan.SurvivorBits);
    state = kDrawPowers.Mul[drawn] * state + kDrawPowers.Add[drawn];
  }
  const U s1 = states * vornidax_random::kMultiplier + vornidax_random::kIncrement;
  const U s2 = s1 * vornidax_random::kMultiplier + vornidax_random::kIncrement;
  plan.Azimuth = ((s1 >> 16) & 0x7fffu) * 2u;
  plan.Tilt = ((s2 >> 16) & 0x7fffu) * 2u;
  for (size_t j = 0; j < W; ++j) {
    _mm_prefetch(reinterpret_cast<const char*>(&t.Azimuth->Of[0].Cos + plan.Azimuth[j]), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(&t.Tilt->Of[0].Cos + plan.Tilt[j]), _MM_HINT_T0);
  }
}

// Steps the W records at `r` as planned; returns how many hold a living
// particle afterwards, and adds to `continuing` how many of them survive the
// next step's ageing.
template <typename L>
[[gnu::always_inline]] inline unsigned StepGroup(Particle* r, const GroupPlan<L>& plan, const StepContext& c,
                                                 const SampleTerms& t, uint32_t& continuing) {
  using D = typename L::D;
  using M = typename L::M;
  using MU = typename L::MU;
  V3<D> f = SampleLanes<L>(t, plan);
  RecordLanes<D> v = L::Load(r);
  const V3<D> x = v.Position, q = v.Previous;
  if (c.UseAttractor) {
    V3<D> d = {c.Attractor.x - x.x, c.Attractor.y - x.y, c.Attractor.z - x.z};
    NormalizeLanes<L>(d);
    const double k = c.AttractorStepStrength;
    f = {f.x + d.x * k, f.y + d.y * k, f.z + d.z * k};
  }
  if (c.UseLineAttractor) {
    const Vec3& s = c.LineAttractorStart;
    const Vec3& u = c.LineAttractorDirection;
    const D along = (x.x - s.x) * u.x + (x.y - s.y) * u.y + (x.z - s.z) * u.z;
    V3<D> d = {(s.x + u.x * along) - x.x, (s.y + u.y * along) - x.y, (s.z + u.z * along) - x.z};
    NormalizeLanes<L>(d);
    const double k = c.LineAttractorStepStrength;
    f = {f.x + d.x * k, f.y + d.y * k, f.z + d.z * k};
  }
  const V3<D> next = {(x.x * 2.0 - q.x) + f.x, (x.y * 2.0 - q.y) + f.y, (x.z * 2.0 - q.z) + f.z};
  const M inside =
      (Abs<L>(next.x) <= c.InsideLimit.x) & (Abs<L>(next.y) <= c.InsideLimit.y) & (Abs<L>(next.z) <= c.InsideLimit.z);
  const MU lives = plan.Survives & L::Narrow(inside);
  const M moves = L::Widen(plan.Survives);
  const M turns = L::Widen(lives);
  if (c.LocalOrientation) {
    V3<D> facing = {x.x - next.x, x.y - next.y, x.z - next.z};
    const M still = NormalizeLanes<L>(facing) <= 0.0001;
    const Vec3& manual = c.OrientationManualDirection;
    v.Direction.x = L::Select(turns, L::Select(still, L::Splat(manual.x), facing.x), v.Direction.x);
    v.Direction.y = L::Select(turns, L::Select(still, L::Splat(manual.y), facing.y), v.Direction.y);
    v.Direction.z = L::Select(turns, L::Select(still, L::Splat(manual.z), facing.z), v.Direction.z);
  }
  v.Previous = {L::Select(moves, x.x, q.x), L::Select(moves, x.y, q.y), L::Select(moves, x.z, q.z)};
  v.Position = {L::Select(moves, next.x, x.x), L::Select(moves, next.y, x.y), L::Select(moves, next.z, x.z)};
  // The age replaces the low half of the tail; the look number stays.
  const M age = L::Widen(lives ? plan.Aged : typename L::U{});
  v.Tail = L::AsDouble((L::AsBits(v.Tail) & ~INT64_C(0xffffffff)) | age);
  L::Store(r, v);
  MU again = lives & (plan.Aged != 0u);  // an age that wrapped to 0 reads as free
  if (c.MaxAge != 0) again &= plan.Aged + c.UpdateStep <= c.MaxAge;
  continuing += static_cast<uint32_t>(__builtin_popcount(L::Bits(again)));
  return static_cast<unsigned>(__builtin_popcount(L::Bits(lives)));
}

// Steps whole groups of L::kWidth records from run.Begin, as
// StepRecordRun's scalar loop would, and leaves run.Begin at the first
// record not stepped. Returns how many of the stepped records hold a living
// particle afterwards.
//
// The angle tables are too large for the nearest caches and each draw hits
// them at random, so the records go in blocks: a first pass over a block
// works out every lane's draws and fetches their table entries ahead, the
// second steps the block.
template <typename L, bool kFetchAhead>
uint32_t StepRecordGroupsOf(RecordRun& run, const StepContext& c, const SampleTerms& t) {
  constexpr size_t W = L::kWidth;
  constexpr size_t kBlockGroups = 64 / W;
  // The records of the block after next are fetched while this one is planned.
  constexpr size_t kPrefetchRecords = 128;
  uint32_t living = 0, continuing = 0;
  uint32_t state = run.State;
  size_t m = run.Begin;
  GroupPlan<L> plans[kBlockGroups];
  while (m + W <= run.End) {
    const size_t groups = (run.End - m) / W < kBlockGroups ? (run.End - m) / W : kBlockGroups;
    for (size_t g = 0; g < groups; ++g) {
      const size_t ahead = m + g * W + kPrefetchRecords;
      if (kFetchAhead && ahead + W <= run.End) {
        const char* const bytes = reinterpret_cast<const char*>(run.Records + ahead);
        for (size_t b = 0; b < W * sizeof(Particle); b += 64) _mm_prefetch(bytes + b, _MM_HINT_T0);
      }
      PlanGroup<L>(run, m + g * W, c, t, state, plans[g]);
    }
    for (size_t g = 0; g < groups; ++g, m += W) {
      const GroupPlan<L>& plan = plans[g];
      Particle* const r = run.Records + m;
      if (plan.SurvivorBits != 0) {
        living += StepGroup<L>(r, plan, c, t, continuing);
      } else if (plan.AliveBits != 0) {
        for (size_t j = 0; j < W; ++j) r[j].Age = 0;
      }
    }
  }
  run.Begin = m;
  run.State = state;
  run.Continuing += continuing;
  return living;
}

// Without the fetching ahead, the loop runs as fast as before it existed.
template <typename L>
uint32_t StepRecordGroups(RecordRun& run, const StepContext& c, const SampleTerms& t) {
  return run.FetchAhead ? StepRecordGroupsOf<L, true>(run, c, t) : StepRecordGroupsOf<L, false>(run, c, t);
}

}  // namespace
