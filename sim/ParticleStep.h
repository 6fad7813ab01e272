#pragma once
// One fixed step of one particle, shared by every way the pool is stepped.
// The force sampler is a parameter so that the step can draw from the
// program-wide generator or from a known place of its sequence.

#include <emmintrin.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "sim/Particle.h"
#include "sim/Vector3D.h"

// The parameters one step reads, copied once per step of the pool.
struct StepContext {
  uint32_t UpdateStep = 0;
  uint32_t MaxAge = 0;
  // Per axis, the largest |coordinate| that stays inside the box (see
  // BoxLimit).
  Vec3 InsideLimit;
  bool UseAttractor = false;
  Vec3 Attractor;
  double AttractorStepStrength = 0;
  bool UseLineAttractor = false;
  Vec3 LineAttractorStart;
  Vec3 LineAttractorDirection;
  double LineAttractorStepStrength = 0;
  bool LocalOrientation = false;
  Vec3 OrientationManualDirection;

  // True when the step keeps the particle past its ageing check, which is
  // exactly when it samples the update force.
  bool SurvivesAgeing(uint32_t age) const {
    if (age == 0) return false;
    const uint32_t aged = age + UpdateStep;
    return MaxAge == 0 || aged <= MaxAge;
  }
};

// The box test "x > h || x < -h, or x not finite" as one comparison
// |x| <= limit. For a half side h of at least 0 the limit is h; a half side
// that is infinite or not a number keeps every finite coordinate inside (no
// comparison with it fails), so its limit is the largest finite double.
inline double BoxLimit(double halfSide) { return halfSide <= DBL_MAX ? halfSide : DBL_MAX; }

// Vector3D::Normalize with x and y divided by one instruction: the quotients
// are correctly rounded either way, so the results are the same bit for bit.
[[gnu::always_inline]] inline double NormalizeVector(Vec3& v) {
  const double length = v.Length();
  if (length > 0) {
    const __m128d xy = _mm_div_pd(_mm_set_pd(v.y, v.x), _mm_set1_pd(length));
    _mm_storel_pd(&v.x, xy);
    _mm_storeh_pd(&v.y, xy);
    v.z = v.z / length;
  } else {
    v = Vec3();
  }
  return length;
}

// The Local orientation's facing of a living particle: the unit vector from
// Position back to Previous, or `manual` when it barely moved. Births and
// steps set it this way, so it is always this function of the record.
[[gnu::always_inline]] inline Vec3 FacingDirection(const Particle& p, const Vec3& manual) {
  Vec3 d = p.Previous - p.Position;
  return NormalizeVector(d) <= 0.0001 ? manual : d;
}

// Ages, moves and possibly kills `p`; true when it held a particle that is
// still alive. `sampleUpdateForce` gives the step's update-force displacement.
template <typename Sampler>
[[gnu::always_inline]] inline bool StepParticle(Particle& p, const StepContext& c, Sampler&& sampleUpdateForce) {
  if (p.Age == 0) return false;
  p.Age += c.UpdateStep;
  if (c.MaxAge != 0 && p.Age > c.MaxAge) {
    p.Age = 0;
    return false;
  }
  Vec3 f = sampleUpdateForce();
  const Vec3 x = p.Position;
  if (c.UseAttractor) {
    Vec3 d = c.Attractor - x;
    NormalizeVector(d);
    f = f + d * c.AttractorStepStrength;
  }
  if (c.UseLineAttractor) {
    const double t = Dot(x - c.LineAttractorStart, c.LineAttractorDirection);
    const Vec3 nearest = c.LineAttractorStart + c.LineAttractorDirection * t;
    Vec3 d = nearest - x;
    NormalizeVector(d);
    f = f + d * c.LineAttractorStepStrength;
  }
  const Vec3 q = p.Previous;
  p.Previous = x;
  p.Position = (x * 2.0 - q) + f;
  // A position that is not finite (an overflowing force) is outside.
  const Vec3& pos = p.Position;
  const Vec3& limit = c.InsideLimit;
  if (!(std::fabs(pos.x) <= limit.x && std::fabs(pos.y) <= limit.y && std::fabs(pos.z) <= limit.z)) {
    p.Age = 0;
    return false;
  }
  if (c.LocalOrientation) {
    p.Direction = FacingDirection(p, c.OrientationManualDirection);
  }
  return true;
}
