/*
 * Checks the typed values one after another and returns the first failure, with its message and
 * the id of the control to correct. Member pointers let the same code read a value and name its
 * control.
 */
#include "app/core/ConfigValidation.h"

namespace {

using C = ConfigValues;

// Written as "unless inside" so that a NaN, which fails every comparison,
// counts as outside.
bool Within(double value, double low, double high) { return low <= value && value <= high; }

// Pairs an origin with the size that bounds it, so one loop checks x, y and z.
struct Axis {
  double C::*Origin;
  double C::*Size;
};
constexpr Axis kAxes[] = {
    {&C::m_generationOriginX, &C::m_sizeX},
    {&C::m_generationOriginY, &C::m_sizeY},
    {&C::m_generationOriginZ, &C::m_sizeZ},
};

template <typename Member>
ConfigProblem Problem(const char* message, Member member) {
  return {message, ConfigControlId(member)};
}

}  // namespace

std::optional<ConfigProblem> ValidateConfigValues(const ConfigValues& v) {
  if (v.m_numParticles <= 0) return Problem(kCountsMessage, &C::m_numParticles);
  for (auto count : {&C::m_numInitialParticles, &C::m_maxNewParticles, &C::m_minNewParticles,
                     &C::m_maxAge}) {
    if (v.*count < 0) return Problem(kCountsMessage, count);
  }
  // Negated rather than written as <= 0, so that a NaN is refused too.
  if (!(v.m_particleStartSize > 0)) return Problem(kSizesMessage, &C::m_particleStartSize);
  if (!(v.m_particleEndSize > 0)) return Problem(kSizesMessage, &C::m_particleEndSize);
  for (const Axis& axis : kAxes) {
    // The box is centred on 0: size 20 allows origins from -10 to 10. Size -4 gives the empty
    // range 2 to -2, so every origin fails and the size is named.
    const double half = v.*axis.Size * 0.5;
    if (Within(v.*axis.Origin, -half, half)) continue;
    return Problem(kOriginMessage, half >= 0 ? axis.Origin : axis.Size);
  }
  if (!Within(v.m_updateVariation, 0, 180)) return Problem(kAnglesMessage, &C::m_updateVariation);
  if (!Within(v.m_initialVariation, 0, 180)) return Problem(kAnglesMessage, &C::m_initialVariation);
  if (v.m_updateStep <= 0) return Problem(kUpdateStepMessage, &C::m_updateStep);
  return std::nullopt;
}
