/*
 * Computes unit right vectors for a batch of particles, on a scalar or an AVX2 path chosen at run
 * time. Both fill the same slots of the caller's arrays, and the AVX2 path leaves any remainder of
 * one to three particles to the scalar helper. The two must agree bit for bit, so regrouping a sum
 * or fusing a multiply with an add on one path would break them apart.
 */
#include "render/LocalRights.h"

#include <immintrin.h>

#include "sim/Particle.h"
#include "sim/StepPath.h"

namespace {

void StoreRight(const Particle& particle, const Vec3& normal, LocalRights& rights, size_t k) {
  Vec3 right = particle.Direction.Cross(normal);
  right.Normalize();
  rights.X[k] = right.x;
  rights.Y[k] = right.y;
  rights.Z[k] = right.z;
}

}  // namespace

void ComputeLocalRightsScalar(const Particle* const* particles, size_t count, const Vec3& normal,
                              LocalRights& rights) {
  for (size_t k = 0; k < count; ++k) StoreRight(*particles[k], normal, rights, k);
}

__attribute__((target("avx2"))) void ComputeLocalRightsAvx2(const Particle* const* particles, size_t count,
                                                             const Vec3& normal, LocalRights& rights) {
  // Rounded down to a multiple of 4: for 10 particles the vector loop takes 0 to 7 and the scalar
  // loop at the end takes 8 and 9.
  const size_t whole = count / 4 * 4;
  const __m256d nx = _mm256_set1_pd(normal.x), ny = _mm256_set1_pd(normal.y), nz = _mm256_set1_pd(normal.z);
  const __m256d zero = _mm256_setzero_pd();
  for (size_t k = 0; k < whole; k += 4) {
    const Vec3 &d0 = particles[k]->Direction, &d1 = particles[k + 1]->Direction,
               &d2 = particles[k + 2]->Direction, &d3 = particles[k + 3]->Direction;
    // _mm256_set_pd lists the highest lane first, so d0 lands in lane 0 and its result in slot k.
    const __m256d x = _mm256_set_pd(d3.x, d2.x, d1.x, d0.x);
    const __m256d y = _mm256_set_pd(d3.y, d2.y, d1.y, d0.y);
    const __m256d z = _mm256_set_pd(d3.z, d2.z, d1.z, d0.z);
    // Vec3::Cross, then Vec3::Length: ((x*x + y*y) + z*z).
    const __m256d cx = _mm256_sub_pd(_mm256_mul_pd(y, nz), _mm256_mul_pd(z, ny));
    const __m256d cy = _mm256_sub_pd(_mm256_mul_pd(z, nx), _mm256_mul_pd(x, nz));
    const __m256d cz = _mm256_sub_pd(_mm256_mul_pd(x, ny), _mm256_mul_pd(y, nx));
    const __m256d length = _mm256_sqrt_pd(
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(cx, cx), _mm256_mul_pd(cy, cy)), _mm256_mul_pd(cz, cz)));
    // Vec3::Normalize: divided where the length is above 0, else (0, 0, 0),
    // which takes in a length that is not a number.
    const __m256d positive = _mm256_cmp_pd(length, zero, _CMP_GT_OQ);
    // The division runs in all four lanes, and the mask then turns the NaN of 0 / 0 into 0. The
    // aligned store needs a 32-byte boundary, which holds because X is alignas(32) and k moves by
    // four doubles.
    _mm256_store_pd(rights.X + k, _mm256_and_pd(positive, _mm256_div_pd(cx, length)));
    _mm256_store_pd(rights.Y + k, _mm256_and_pd(positive, _mm256_div_pd(cy, length)));
    _mm256_store_pd(rights.Z + k, _mm256_and_pd(positive, _mm256_div_pd(cz, length)));
  }
  for (size_t k = whole; k < count; ++k) StoreRight(*particles[k], normal, rights, k);
}

void ComputeLocalRights(const Particle* const* particles, size_t count, const Vec3& normal, LocalRights& rights) {
  if (StepPathAvailable(StepPath::Avx2)) ComputeLocalRightsAvx2(particles, count, normal, rights);
  else ComputeLocalRightsScalar(particles, count, normal, rights);
}
