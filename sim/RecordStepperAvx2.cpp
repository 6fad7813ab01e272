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

  static D Splat(double v) { return _mm256_set1_pd(v); }
  static D Sqrt(D v) { return _mm256_sqrt_pd(v); }
  static unsigned Bits(M m) { return static_cast<unsigned>(_mm256_movemask_pd((__m256d)m)); }
  static unsigned Bits(MU m) { return static_cast<unsigned>(_mm_movemask_ps((__m128)m)); }
  static void GatherPairs(const double* base, U offsets, D& first, D& second) {
    const __m256d even = _mm256_loadu2_m128d(base + offsets[2], base + offsets[0]);
    const __m256d odd = _mm256_loadu2_m128d(base + offsets[3], base + offsets[1]);
    first = _mm256_unpacklo_pd(even, odd);
    second = _mm256_unpackhi_pd(even, odd);
  }
  static U Gather(const uint32_t* base, U index) {
    return (U)_mm_i32gather_epi32(reinterpret_cast<const int*>(base), (__m128i)index, 4);
  }
  static U MaskedGather(const uint32_t* base, U index, MU mask) {
    return (U)_mm_mask_i32gather_epi32(_mm_setzero_si128(), reinterpret_cast<const int*>(base), (__m128i)index,
                                       (__m128i)mask, 4);
  }
  static U CountsBelow(unsigned bits) {
    return (U)_mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(kCountsBelow.Of[bits])));
  }
  static RecordLanes<D> Load(const Particle* r) { return LoadFour(r); }
  static void Store(Particle* r, const RecordLanes<D>& v) { StoreFour(r, v); }
};

}  // namespace

uint32_t StepRecordGroupsAvx2(RecordRun& run, const StepContext& context, const SampleTerms& terms) {
  return StepRecordGroups<Avx2Lanes>(run, context, terms);
}
