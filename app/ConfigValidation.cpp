/*
 * Checks the typed configuration values group by group and returns the message of the first group
 * that fails.
 */
#include "app/ConfigValidation.h"

namespace {

// Written as "unless inside" so that a NaN, which fails every comparison,
// counts as outside.
bool Within(double value, double low, double high) { return low <= value && value <= high; }

// A size of 10 admits -5 to 5, a size of 0 admits only 0, and a negative size admits nothing,
// because the lower bound then exceeds the upper.
bool OriginInside(double origin, double size) {
  const double half = size * 0.5;
  return Within(origin, -half, half);
}

}  // namespace

const char* ValidateConfigValues(const ConfigValues& v) {
  if (v.m_numParticles <= 0 || v.m_numInitialParticles < 0 || v.m_maxNewParticles < 0 ||
      v.m_minNewParticles < 0 || v.m_maxAge < 0) {
    return kCountsMessage;
  }
  // Negating the whole test makes a NaN size count as a failure too.
  if (!(v.m_particleStartSize > 0 && v.m_particleEndSize > 0)) return kSizesMessage;
  if (!OriginInside(v.m_generationOriginX, v.m_sizeX) ||
      !OriginInside(v.m_generationOriginY, v.m_sizeY) ||
      !OriginInside(v.m_generationOriginZ, v.m_sizeZ)) {
    return kOriginMessage;
  }
  if (!Within(v.m_updateVariation, 0, 180) || !Within(v.m_initialVariation, 0, 180)) {
    return kAnglesMessage;
  }
  if (v.m_updateStep <= 0) return kUpdateStepMessage;
  return nullptr;
}
