#pragma once
// The right half-edge directions of squares in Local orientation: each
// particle's Direction crossed with the billboard normal and normalised, with
// the operations of Vec3::Cross and Vec3::Normalize in their order, so the
// bits are the same as theirs. Four particles at a time where the processor
// has AVX2, which spares the drawing loop most of its square roots and
// divisions.

#include <cstddef>

#include "sim/Vector3D.h"

struct Particle;

// At most this many particles per call.
inline constexpr size_t kLocalRightsBatch = 64;

struct LocalRights {
  alignas(32) double X[kLocalRightsBatch];
  alignas(32) double Y[kLocalRightsBatch];
  alignas(32) double Z[kLocalRightsBatch];

  Vec3 At(size_t k) const { return {X[k], Y[k], Z[k]}; }
};

// Fills rights.At(k) for particles[0 .. count), count <= kLocalRightsBatch,
// four at a time where the processor has AVX2 (StepPathAvailable).
void ComputeLocalRights(const Particle* const* particles, size_t count, const Vec3& normal, LocalRights& rights);

// The two ways, for tests: one particle at a time, and four at a time (only
// where StepPathAvailable(StepPath::Avx2)).
void ComputeLocalRightsScalar(const Particle* const* particles, size_t count, const Vec3& normal,
                              LocalRights& rights);
void ComputeLocalRightsAvx2(const Particle* const* particles, size_t count, const Vec3& normal,
                            LocalRights& rights);
