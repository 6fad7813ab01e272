// The AVX2 path of the fast step: four records at once. This unit alone is
// compiled with -mavx2: see LaneStep.h for what it may call.

#include "sim/LaneStep.h"

namespace {

struct Avx2Lanes {
  static constexpr size_t kWidth = 4;
  typedef Double4 D;
  typedef int64_t M __attribute__((vector_size(32)));
  typedef uint32_t U __attribute__((vector_size(16)));
  typedef int32_t MU __attribute__((vector_size(16)));

  [[gnu::always_inline]] static D Splat(double v) { return _mm256_set1_pd(v); }
  [[gnu::always_inline]] static D Sqrt(D v) { return _mm256_sqrt_pd(v); }
  [[gnu::always_inline]] static unsigned Bits(M m) { return static_cast<unsigned>(_mm256_movemask_pd((__m256d)m)); }
  [[gnu::always_inline]] static unsigned Bits(MU m) { return static_cast<unsigned>(_mm_movemask_ps((__m128)m)); }
  [[gnu::always_inline]] static void GatherPairs(const double* base, U offsets, D& first, D& second) {
    const __m256d even = _mm256_loadu2_m128d(base + offsets[2], base + offsets[0]);
    const __m256d odd = _mm256_loadu2_m128d(base + offsets[3], base + offsets[1]);
    first = _mm256_unpacklo_pd(even, odd);
    second = _mm256_unpackhi_pd(even, odd);
  }
  [[gnu::always_inline]] static U Gather(const uint32_t* base, U index) {
    return (U)_mm_i32gather_epi32(reinterpret_cast<const int*>(base), (__m128i)index, 4);
  }
  [[gnu::always_inline]] static U Ages(const Particle* r) {
    __m128i ages = _mm_cvtsi32_si128(static_cast<int>(r[0].Age));
    ages = _mm_insert_epi32(ages, static_cast<int>(r[1].Age), 1);
    ages = _mm_insert_epi32(ages, static_cast<int>(r[2].Age), 2);
    return (U)_mm_insert_epi32(ages, static_cast<int>(r[3].Age), 3);
  }
  [[gnu::always_inline]] static U Lookup8(const uint32_t* table, U index) {
    const __m256i all = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table));
    return (U)_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(all, _mm256_castsi128_si256((__m128i)index)));
  }
  [[gnu::always_inline]] static U LoadU(const uint32_t* p) { return (U)_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  [[gnu::always_inline]] static U Lookup16(const uint32_t* table, U index) { return Gather(table, index); }
  // A jump is 8 bytes: one 64-bit gather, its halves parted by one shuffle.
  [[gnu::always_inline]] static void GatherJumps(const DrawJump* table, U index, U& mul, U& add) {
    static_assert(sizeof(DrawJump) == 8 && offsetof(DrawJump, Add) == 4);
    const __m256i jumps = _mm256_i32gather_epi64(reinterpret_cast<const long long*>(table), (__m128i)index, 8);
    const __m256i halves = _mm256_permutevar8x32_epi32(jumps, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    mul = (U)_mm256_castsi256_si128(halves);
    add = (U)_mm256_extracti128_si256(halves, 1);
  }
  [[gnu::always_inline]] static U CountsBelow(unsigned bits) {
    return (U)_mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(kCountsBelow.Of[bits])));
  }
  [[gnu::always_inline]] static RecordLanes<D> Load(const Particle* r) { return LoadFour(r); }
  [[gnu::always_inline]] static void Store(Particle* r, const RecordLanes<D>& v) { StoreFour(r, v); }
};

}  // namespace

uint32_t StepRecordGroupsAvx2(RecordRun& run, const StepContext& context, const SampleTerms& terms) {
  return StepRecordGroups<Avx2Lanes>(run, context, terms);
}
