// The AVX2 path of the fast step: eight records at once, as two groups of
// four. This unit alone is compiled with -mavx2: see LaneStep.h for what it
// may call.

#include "sim/LaneStep.h"

namespace {

// Comparing two vectors of doubles gives signed 64-bit lanes, -1 for true and 0 for false; Int64x4
// holds such a result for one group.
typedef int64_t Int64x4 __attribute__((vector_size(32)));
typedef int32_t Int32x4 __attribute__((vector_size(16)));
typedef uint32_t Uint32x8 __attribute__((vector_size(32)));
typedef int32_t Int32x8 __attribute__((vector_size(32)));

// A group's step is one long chain of dependent operations (square roots,
// divisions), too long for the processor to look past into the next group.
// So each operation is written out for two groups of four side by side, and
// the two chains run together.
struct Double4x2 {
  // Low holds lanes 0 to 3 and High lanes 4 to 7, for the records r[0] to r[7] in memory order.
  Double4 Low, High;
};
// Serves both as a mask, each lane all ones or all zeros, and as plain 64-bit integers after
// AsBits or Widen.
struct Mask4x2 {
  Int64x4 Low, High;
};
// Three forms for each operator: pair with pair, pair with number, number with pair. A plain
// number is spread over all lanes by the compiler's vector rules.
#define VORNIDAX_PAIR_ARITHMETIC(op)                                                                               \
  [[gnu::always_inline]] inline Double4x2 operator op(Double4x2 a, Double4x2 b) {                                  \
    return {a.Low op b.Low, a.High op b.High};                                                                     \
  }                                                                                                                \
  [[gnu::always_inline]] inline Double4x2 operator op(Double4x2 a, double b) { return {a.Low op b, a.High op b}; } \
  [[gnu::always_inline]] inline Double4x2 operator op(double a, Double4x2 b) { return {a op b.Low, a op b.High}; }
VORNIDAX_PAIR_ARITHMETIC(+)
VORNIDAX_PAIR_ARITHMETIC(-)
VORNIDAX_PAIR_ARITHMETIC(*)
VORNIDAX_PAIR_ARITHMETIC(/)
#undef VORNIDAX_PAIR_ARITHMETIC
[[gnu::always_inline]] inline Mask4x2 operator>(Double4x2 a, double b) { return {a.Low > b, a.High > b}; }
// Not the complement of the operator above: a NaN lane gives false in both.
[[gnu::always_inline]] inline Mask4x2 operator<=(Double4x2 a, double b) { return {a.Low <= b, a.High <= b}; }
[[gnu::always_inline]] inline Mask4x2 operator&(Mask4x2 a, Mask4x2 b) { return {a.Low & b.Low, a.High & b.High}; }
[[gnu::always_inline]] inline Mask4x2 operator|(Mask4x2 a, Mask4x2 b) { return {a.Low | b.Low, a.High | b.High}; }
// Applies the same 64-bit pattern to each lane; a true lane (-1) & 1 gives 1, a false lane stays
// 0.
[[gnu::always_inline]] inline Mask4x2 operator&(Mask4x2 a, int64_t b) { return {a.Low & b, a.High & b}; }

// The set of types and operations that StepRecordGroups is instantiated with. Lane i means record
// r[i] in all four types: D holds doubles, M 64-bit masks or integers, U unsigned 32-bit numbers
// and MU 32-bit masks. Whatever reorders lanes inside an operation must restore this order before
// it returns.
struct Avx2Lanes {
  static constexpr size_t kWidth = 8;
  typedef Double4x2 D;
  typedef Mask4x2 M;
  typedef Uint32x8 U;
  typedef Int32x8 MU;

  [[gnu::always_inline]] static D Splat(double v) { return {_mm256_set1_pd(v), _mm256_set1_pd(v)}; }
  [[gnu::always_inline]] static D Sqrt(D v) { return {_mm256_sqrt_pd(v.Low), _mm256_sqrt_pd(v.High)}; }
  // Chooses lane by lane, with no branch: a where the mask is set, b elsewhere. Both values are
  // already computed, so this hides an unwanted result but does not save its cost.
  [[gnu::always_inline]] static D Select(M m, D a, D b) { return {m.Low ? a.Low : b.Low, m.High ? a.High : b.High}; }
  // Reinterprets the bits without converting the value: 1.0 becomes 0x3FF0000000000000, not 1.
  // AsDouble is the exact reverse.
  [[gnu::always_inline]] static M AsBits(D d) { return {(Int64x4)d.Low, (Int64x4)d.High}; }
  [[gnu::always_inline]] static D AsDouble(M m) { return {(Double4)m.Low, (Double4)m.High}; }
  // Keeps the low 32 bits of each lane, so -1 stays -1 and 0 stays 0. _mm256_set_m128i takes its
  // upper half first, hence High before Low.
  [[gnu::always_inline]] static MU Narrow(M m) {
    return (MU)_mm256_set_m128i((__m128i) __builtin_convertvector(m.High, Int32x4),
                                (__m128i) __builtin_convertvector(m.Low, Int32x4));
  }
  // Sign extension keeps a true lane all ones over 64 bits. The U overload zero-extends instead,
  // so 0xFFFFFFFF becomes 4294967295.
  [[gnu::always_inline]] static M Widen(MU m) { return WidenEight(m); }
  [[gnu::always_inline]] static M Widen(U u) { return WidenEight(u); }
  // Lane i's top bit becomes bit i. With lanes 1 and 6 set, Low gives 2 and High gives 4, shifted
  // to 64: the result is 66.
  [[gnu::always_inline]] static unsigned Bits(M m) {
    return static_cast<unsigned>(_mm256_movemask_pd((__m256d)m.Low) | _mm256_movemask_pd((__m256d)m.High) << 4);
  }
  [[gnu::always_inline]] static unsigned Bits(MU m) { return static_cast<unsigned>(_mm256_movemask_ps((__m256)m)); }
  // For each lane reads two neighbouring doubles, base[offset] into first and base[offset + 1]
  // into second. Offsets count doubles, not pairs, and both doubles must be readable for all eight
  // lanes, even those whose result is dropped later.
  [[gnu::always_inline]] static void GatherPairs(const double* base, U offsets, D& first, D& second) {
    // The unpack instructions interleave within each 128-bit half. Loading pairs 0 and 2 in one
    // register and 1 and 3 in the other therefore makes the result come out as 0, 1, 2, 3.
    const __m256d e0 = _mm256_loadu2_m128d(base + offsets[2], base + offsets[0]);
    const __m256d o0 = _mm256_loadu2_m128d(base + offsets[3], base + offsets[1]);
    const __m256d e1 = _mm256_loadu2_m128d(base + offsets[6], base + offsets[4]);
    const __m256d o1 = _mm256_loadu2_m128d(base + offsets[7], base + offsets[5]);
    first = {_mm256_unpacklo_pd(e0, o0), _mm256_unpacklo_pd(e1, o1)};
    second = {_mm256_unpackhi_pd(e0, o0), _mm256_unpackhi_pd(e1, o1)};
  }
  [[gnu::always_inline]] static U Ages(const Particle* r) {
    return (U)_mm256_set_m128i(AgesOfFour(r + 4), AgesOfFour(r));
  }
  // Loads the whole table of eight entries, then permutes it. The instruction uses the low three
  // bits of an index, so 9 would pick entry 1.
  [[gnu::always_inline]] static U Lookup8(const uint32_t* table, U index) {
    return (U)_mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(table)), (__m256i)index);
  }
  [[gnu::always_inline]] static U LoadU(const uint32_t* p) {
    return (U)_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  // A true gather: it reads memory at each index times 4 bytes and does not wrap, so each index
  // must lie within the table.
  [[gnu::always_inline]] static U Lookup16(const uint32_t* table, U index) {
    return (U)_mm256_i32gather_epi32(reinterpret_cast<const int*>(table), (__m256i)index, 4);
  }
  // A jump is 8 bytes: one 64-bit gather for each four, their halves parted by shuffles.
  [[gnu::always_inline]] static void GatherJumps(const DrawJump* table, U index, U& mul, U& add) {
    static_assert(sizeof(DrawJump) == 8 && offsetof(DrawJump, Add) == 4);
    const auto* const jumps = reinterpret_cast<const long long*>(table);
    // The gather's index is scaled by 8 bytes, a whole jump. Each 64-bit lane then holds Mul in
    // its low half and Add in its high half.
    const __m256i low = _mm256_i32gather_epi64(jumps, _mm256_castsi256_si128((__m256i)index), 8);
    const __m256i high = _mm256_i32gather_epi64(jumps, _mm256_extracti128_si256((__m256i)index, 1), 8);
    // Turns m0 a0 m1 a1 m2 a2 m3 a3 into m0 m1 m2 m3 a0 a1 a2 a3. Then 0x20 joins the two lower
    // halves, giving all eight Mul, and 0x31 the two upper halves, giving all eight Add.
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i lowHalves = _mm256_permutevar8x32_epi32(low, order);
    const __m256i highHalves = _mm256_permutevar8x32_epi32(high, order);
    mul = (U)_mm256_permute2x128_si256(lowHalves, highHalves, 0x20);
    add = (U)_mm256_permute2x128_si256(lowHalves, highHalves, 0x31);
  }
  [[gnu::always_inline]] static U CountsBelow(unsigned bits) {
    // One table entry is eight bytes, read as a single 64-bit number; byte i is zero-extended into
    // lane i.
    return (U)_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(kCountsBelow.Of[bits])));
  }
  [[gnu::always_inline]] static RecordLanes<D> Load(const Particle* r) {
    const RecordLanes<Double4> a = LoadFour(r), b = LoadFour(r + 4);
    return {
        Join(a.Previous, b.Previous), Join(a.Position, b.Position), Join(a.Direction, b.Direction), {a.Tail, b.Tail}};
  }
  [[gnu::always_inline]] static void Store(Particle* r, const RecordLanes<D>& v) {
    // Splits the lanes just as Load joined them, so each record's values return to the record they
    // came from.
    StoreFour(r, {Low(v.Previous), Low(v.Position), Low(v.Direction), v.Tail.Low});
    StoreFour(r + 4, {High(v.Previous), High(v.Position), High(v.Direction), v.Tail.High});
  }

 private:
  // Eight 32-bit lanes to 64 bits, each as its type converts (MU sign-extended, U zero-extended).
  template <typename Eight>
  [[gnu::always_inline]] static M WidenEight(Eight v) {
    // The element type of Eight decides between sign and zero extension, so a mask passed as U
    // would lose its upper 32 ones.
    return {__builtin_convertvector(__builtin_shufflevector(v, v, 0, 1, 2, 3), Int64x4),
            __builtin_convertvector(__builtin_shufflevector(v, v, 4, 5, 6, 7), Int64x4)};
  }
  [[gnu::always_inline]] static V3<D> Join(const V3<Double4>& low, const V3<Double4>& high) {
    return {{low.x, high.x}, {low.y, high.y}, {low.z, high.z}};
  }
  [[gnu::always_inline]] static V3<Double4> Low(const V3<D>& v) { return {v.x.Low, v.y.Low, v.z.Low}; }
  [[gnu::always_inline]] static V3<Double4> High(const V3<D>& v) { return {v.x.High, v.y.High, v.z.High}; }
};

}  // namespace

// The lane type has internal linkage, and so has the template instantiated with it. The linker
// therefore cannot merge this AVX2 code with a copy used elsewhere. StepRecordRun comes here just
// for StepPath::Avx2.
uint32_t StepRecordGroupsAvx2(RecordRun& run, const StepContext& context, const SampleTerms& terms) {
  return StepRecordGroups<Avx2Lanes>(run, context, terms);
}
