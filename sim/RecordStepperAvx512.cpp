// The AVX-512 path of the fast step: eight records at once. This unit alone
// is compiled with -mavx512f -mavx512dq -mavx512vl: see LaneStep.h for what
// it may call.

#include "sim/LaneStep.h"

namespace {

typedef double Avx512LanesD __attribute__((vector_size(64)));
// Masks are full vectors of 0 or -1 lanes, as in the AVX2 unit, not the processor's mask
// registers, so the shared step can treat them alike.
typedef int64_t Avx512LanesM __attribute__((vector_size(64)));
// Eight 32-bit lanes fill just 256 bits, which is why many operations on U and MU below are
// 256-bit instructions.
typedef uint32_t Avx512LanesU __attribute__((vector_size(32)));
typedef int32_t Avx512LanesMU __attribute__((vector_size(32)));

// One register holds all eight doubles, so the compiler's own vector operators serve and no pair
// operators are written here. Operations that the step needs and this struct does not define come
// from BuiltinLaneOps.
struct Avx512Lanes : BuiltinLaneOps<Avx512LanesD, Avx512LanesM, Avx512LanesU, Avx512LanesMU> {
  static constexpr size_t kWidth = 8;
  typedef Avx512LanesD D;
  typedef Avx512LanesM M;
  typedef Avx512LanesU U;
  typedef Avx512LanesMU MU;

  [[gnu::always_inline]] static D Splat(double v) { return _mm512_set1_pd(v); }
  [[gnu::always_inline]] static D Sqrt(D v) { return _mm512_sqrt_pd(v); }
  // Takes the top bit of each 64-bit lane straight into an 8-bit mask, lane 0 in bit 0.
  [[gnu::always_inline]] static unsigned Bits(M m) { return _mm512_movepi64_mask((__m512i)m); }
  [[gnu::always_inline]] static unsigned Bits(MU m) { return static_cast<unsigned>(_mm256_movemask_ps((__m256)m)); }
  [[gnu::always_inline]] static void GatherPairs(const double* base, U offsets, D& first, D& second) {
    // Even lanes' pairs go in one register and odd lanes' in the other, since unpacking
    // interleaves within 128-bit parts: the low doubles of pairs 0, 1, 2 and so on to 7 land in
    // first in lane order, the high ones in second.
    const __m512d even = Pairs(base + offsets[0], base + offsets[2], base + offsets[4], base + offsets[6]);
    const __m512d odd = Pairs(base + offsets[1], base + offsets[3], base + offsets[5], base + offsets[7]);
    first = _mm512_unpacklo_pd(even, odd);
    second = _mm512_unpackhi_pd(even, odd);
  }
  [[gnu::always_inline]] static U Ages(const Particle* r) {
    return (U)_mm256_set_m128i(AgesOfFour(r + 4), AgesOfFour(r));
  }
  [[gnu::always_inline]] static U Lookup8(const uint32_t* table, U index) {
    return (U)_mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(table)), (__m256i)index);
  }
  [[gnu::always_inline]] static U LoadU(const uint32_t* p) {
    return (U)_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  [[gnu::always_inline]] static U Lookup16(const uint32_t* table, U index) {
    // Reads all 16 entries (64 bytes) whatever the indices, so the whole table must be readable.
    // The low four bits of an index choose the entry. The cast leaves the upper eight indices
    // undefined, which is harmless because their results are cut off again.
    return (U)_mm512_castsi512_si256(
        _mm512_permutexvar_epi32(_mm512_castsi256_si512((__m256i)index), _mm512_loadu_si512(table)));
  }
  // A jump is 8 bytes: one 64-bit gather, split into its halves.
  [[gnu::always_inline]] static void GatherJumps(const DrawJump* table, U index, U& mul, U& add) {
    static_assert(sizeof(DrawJump) == 8 && offsetof(DrawJump, Add) == 4);
    const __m512i jumps = _mm512_i32gather_epi64((__m256i)index, table, 8);
    // Mul comes first in memory, so it is the low half of each 64-bit lane, and narrowing keeps
    // it. Add must be shifted down by 32 bits before the same narrowing.
    mul = (U)_mm512_cvtepi64_epi32(jumps);
    add = (U)_mm512_cvtepi64_epi32(_mm512_srli_epi64(jumps, 32));
  }
  [[gnu::always_inline]] static U CountsBelow(unsigned bits) {
    return (U)_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(kCountsBelow.Of[bits])));
  }
  [[gnu::always_inline]] static RecordLanes<D> Load(const Particle* r) {
    // Eight consecutive records are read as two fours; r + 4 goes to the upper half, so lane i
    // belongs to r[i].
    const RecordLanes<Double4> a = LoadFour(r), b = LoadFour(r + 4);
    return {Join(a.Previous, b.Previous), Join(a.Position, b.Position), Join(a.Direction, b.Direction),
            Join(a.Tail, b.Tail)};
  }
  [[gnu::always_inline]] static void Store(Particle* r, const RecordLanes<D>& v) {
    StoreFour(r, {Low(v.Previous), Low(v.Position), Low(v.Direction), Low(v.Tail)});
    StoreFour(r + 4, {High(v.Previous), High(v.Position), High(v.Direction), High(v.Tail)});
  }

 private:
  [[gnu::always_inline]] static __m512d Pairs(const double* a, const double* b, const double* c, const double* d) {
    // The cast leaves the upper three 128-bit parts undefined; the inserts at 1, 2 and 3 fill each
    // of them before the value is returned.
    const __m512d ab = _mm512_insertf64x2(_mm512_castpd128_pd512(_mm_loadu_pd(a)), _mm_loadu_pd(b), 1);
    return _mm512_insertf64x2(_mm512_insertf64x2(ab, _mm_loadu_pd(c), 2), _mm_loadu_pd(d), 3);
  }
  [[gnu::always_inline]] static D Join(Double4 low, Double4 high) {
    // The upper half is undefined after the cast until the insert at position 1 writes it.
    return _mm512_insertf64x4(_mm512_castpd256_pd512(low), high, 1);
  }
  [[gnu::always_inline]] static V3<D> Join(const V3<Double4>& low, const V3<Double4>& high) {
    return {Join(low.x, high.x), Join(low.y, high.y), Join(low.z, high.z)};
  }
  // Taking the lower half is a mere cast, while High needs a real extract instruction.
  [[gnu::always_inline]] static Double4 Low(D v) { return _mm512_castpd512_pd256(v); }
  [[gnu::always_inline]] static Double4 High(D v) { return _mm512_extractf64x4_pd(v, 1); }
  [[gnu::always_inline]] static V3<Double4> Low(const V3<D>& v) { return {Low(v.x), Low(v.y), Low(v.z)}; }
  [[gnu::always_inline]] static V3<Double4> High(const V3<D>& v) { return {High(v.x), High(v.y), High(v.z)}; }
};

}  // namespace

// Must not be reached on a processor without AVX-512; the caller's choice of StepPath is the
// guard, as nothing is tested here.
uint32_t StepRecordGroupsAvx512(RecordRun& run, const StepContext& context, const SampleTerms& terms) {
  return StepRecordGroups<Avx512Lanes>(run, context, terms);
}
