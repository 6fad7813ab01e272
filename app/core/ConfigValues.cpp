/*
 * Copies an effect's parameters into a plain ConfigValues and back, and compares two such copies.
 * Reading converts counts, flags, vectors and angles to the members' plain types; applying
 * reverses those conversions through the effect's fields and setters, so both sides must use the
 * same ValueForm. One table links control ids to members and serves the id lookup and the
 * comparison, while reading and applying name the members by hand.
 */
#include "app/core/ConfigValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sim/ParticleSystem.h"

// Built on the first call and shared by reference afterwards. A member added to ConfigValues needs
// its row here, or SameConfigValues misses a change in it and ConfigControlId gives 0; it also
// needs its own lines in ReadConfigValues and ApplyConfigValues.
const std::vector<ConfigField>& ConfigFields() {
  using C = ConfigValues;
  using K = ConfigField::Kind;
  // Kind tells a tick box from a number, which the member's type cannot: Integer and Check rows
  // both point to int32_t members.
  static const std::vector<ConfigField> fields = {
      {IDC_NUM_PARTICLES, K::Integer, &C::m_numParticles},
      {IDC_PARTICLE_START_SIZE, K::Real, &C::m_particleStartSize},
      {IDC_UPDATE_VARIATION, K::Real, &C::m_updateVariation},
      {IDC_UPDATE_FORCE_X, K::Real, &C::m_updateForceX},
      {IDC_UPDATE_FORCE_Y, K::Real, &C::m_updateForceY},
      {IDC_UPDATE_FORCE_Z, K::Real, &C::m_updateForceZ},
      {IDC_SIZE_X, K::Real, &C::m_sizeX},
      {IDC_SIZE_Y, K::Real, &C::m_sizeY},
      {IDC_SIZE_Z, K::Real, &C::m_sizeZ},
      {IDC_INITIAL_FORCE_X, K::Real, &C::m_initialForceX},
      {IDC_INITIAL_FORCE_Y, K::Real, &C::m_initialForceY},
      {IDC_INITIAL_FORCE_Z, K::Real, &C::m_initialForceZ},
      {IDC_INITIAL_VARIATION, K::Real, &C::m_initialVariation},
      {IDC_MAX_NEW_PARTICLES, K::Integer, &C::m_maxNewParticles},
      {IDC_NUM_INITIAL_PARTICLES, K::Integer, &C::m_numInitialParticles},
      {IDC_MAX_AGE, K::Integer, &C::m_maxAge},
      {IDC_PARTICLE_END_SIZE, K::Real, &C::m_particleEndSize},
      {IDC_DEPTH_SORTED, K::Check, &C::m_depthSorted},
      {IDC_UPDATE_STEP, K::Integer, &C::m_updateStep},
      {IDC_ATTRACTOR_X, K::Real, &C::m_attractorX},
      {IDC_ATTRACTOR_Y, K::Real, &C::m_attractorY},
      {IDC_ATTRACTOR_Z, K::Real, &C::m_attractorZ},
      {IDC_ATTRACTOR_STRENGTH, K::Real, &C::m_attractorStrength},
      {IDC_USE_ATTRACTOR, K::Check, &C::m_useAttractor},
      {IDC_USE_GENERATION_VARIATION, K::Check, &C::m_useGenerationVariation},
      {IDC_GENERATION_VARIATION_X, K::Real, &C::m_generationVariationX},
      {IDC_GENERATION_VARIATION_Y, K::Real, &C::m_generationVariationY},
      {IDC_GENERATION_VARIATION_Z, K::Real, &C::m_generationVariationZ},
      {IDC_GENERATION_ORIGIN_X, K::Real, &C::m_generationOriginX},
      {IDC_GENERATION_ORIGIN_Y, K::Real, &C::m_generationOriginY},
      {IDC_GENERATION_ORIGIN_Z, K::Real, &C::m_generationOriginZ},
      {IDC_MANUAL_DIRECTION_X, K::Real, &C::m_manualDirectionX},
      {IDC_MANUAL_DIRECTION_Y, K::Real, &C::m_manualDirectionY},
      {IDC_MANUAL_DIRECTION_Z, K::Real, &C::m_manualDirectionZ},
      {IDC_MIN_NEW_PARTICLES, K::Integer, &C::m_minNewParticles},
      {IDC_LINE_START_X, K::Real, &C::m_lineStartX},
      {IDC_LINE_START_Y, K::Real, &C::m_lineStartY},
      {IDC_LINE_START_Z, K::Real, &C::m_lineStartZ},
      {IDC_LINE_END_X, K::Real, &C::m_lineEndX},
      {IDC_LINE_END_Y, K::Real, &C::m_lineEndY},
      {IDC_LINE_END_Z, K::Real, &C::m_lineEndZ},
      {IDC_LINE_ATTRACTOR_STRENGTH, K::Real, &C::m_lineAttractorStrength},
      {IDC_USE_LINE_ATTRACTOR, K::Check, &C::m_useLineAttractor},
  };
  return fields;
}

namespace {

// Compares only rows whose variant holds the same pointer type, since member pointers of different
// value types cannot be compared. A member without a row, such as m_blendIndex, gives 0.
template <typename Member>
int ControlIdOf(Member member) {
  for (const ConfigField& field : ConfigFields()) {
    if (const auto* candidate = std::get_if<Member>(&field.member); candidate && *candidate == member) {
      return field.controlId;
    }
  }
  return 0;
}

// == would call 0 and -0 equal and a NaN different from itself, so the bytes are compared instead.
// T must have no padding, which holds for the int32_t and double used here.
template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

int ConfigControlId(int32_t ConfigValues::*member) { return ControlIdOf(member); }
int ConfigControlId(double ConfigValues::*member) { return ControlIdOf(member); }

bool SameConfigValues(const ConfigValues& a, const ConfigValues& b) {
  // The two indices have no row in ConfigFields, so the loop below would not notice a difference
  // in them.
  if (a.m_blendIndex != b.m_blendIndex || a.m_orientationIndex != b.m_orientationIndex) {
    return false;
  }
  for (const ConfigField& field : ConfigFields()) {
    const bool same =
        std::visit([&a, &b](auto member) { return SameBits(a.*member, b.*member); }, field.member);
    if (!same) return false;
  }
  return true;
}

namespace {

void Split(const Vec3& v, double& x, double& y, double& z) {
  x = v.x;
  y = v.y;
  z = v.z;
}

int32_t CheckState(bool on) { return on ? 1 : 0; }

// The counts are unsigned in the effect and signed in the dialog: a count
// above 2147483647 (only an effect file can hold one) shows as negative and
// is refused until corrected.
int32_t ShownCount(uint32_t count) { return static_cast<int32_t>(count); }

// Drops the sign before the lower bound applies: -3 gives 3, while 0.2 and -0.2 give 0.5.
double AtLeastHalf(double size) { return std::max(std::fabs(size), 0.5); }

}  // namespace

ConfigValues ReadConfigValues(const ParticleSystem& system, ValueForm form) {
  // Dividing by DegreesToRadians turns the effect's radians into degrees, so pi/2 is shown as
  // about 90. The Exact form divides by 1.0, which changes no value, whereas a trip through
  // degrees could round the last digits.
  const double angleUnit = form == ValueForm::Dialog ? DegreesToRadians : 1.0;
  ConfigValues v;
  // A count of 3000000000 becomes -1294967296 here; ApplyConfigValues casts it back to uint32_t
  // and gets 3000000000 again, so the Exact form loses nothing.
  v.m_numParticles = ShownCount(system.NumParticles);
  v.m_numInitialParticles = ShownCount(system.NumInitialParticles);
  v.m_minNewParticles = ShownCount(system.MinNewParticles);
  v.m_maxNewParticles = ShownCount(system.MaxNewParticles);
  v.m_maxAge = ShownCount(system.MaxAge);
  v.m_updateStep = ShownCount(system.UpdateStep());
  v.m_particleStartSize = system.ParticleStartSize;
  v.m_particleEndSize = system.ParticleEndSize;
  v.m_initialVariation = system.InitialVariation / angleUnit;
  v.m_updateVariation = system.UpdateVariation / angleUnit;
  Split(system.GetInitialForce(), v.m_initialForceX, v.m_initialForceY, v.m_initialForceZ);
  Split(system.GetUpdateForce(), v.m_updateForceX, v.m_updateForceY, v.m_updateForceZ);
  Split(system.GetAttractor(), v.m_attractorX, v.m_attractorY, v.m_attractorZ);
  Split(system.GetLineAttractorStart(), v.m_lineStartX, v.m_lineStartY, v.m_lineStartZ);
  Split(system.GetLineAttractorEnd(), v.m_lineEndX, v.m_lineEndY, v.m_lineEndZ);
  Split(system.GetGenerationVariation(), v.m_generationVariationX, v.m_generationVariationY,
        v.m_generationVariationZ);
  Split(system.GetGenerationOrigin(), v.m_generationOriginX, v.m_generationOriginY,
        v.m_generationOriginZ);
  Split(system.GetOrientationManualDirection(), v.m_manualDirectionX, v.m_manualDirectionY,
        v.m_manualDirectionZ);
  Split(system.GetSize(), v.m_sizeX, v.m_sizeY, v.m_sizeZ);
  v.m_attractorStrength = system.AttractorStrength();
  v.m_lineAttractorStrength = system.LineAttractorStrength();
  v.m_useAttractor = CheckState(system.UseAttractor);
  v.m_useLineAttractor = CheckState(system.UseLineAttractor);
  v.m_useGenerationVariation = CheckState(system.UseGenerationVariation);
  v.m_depthSorted = CheckState(system.DepthSorted);
  // The indices are the enums' numeric values, so reordering BlendMode or OrientationType changes
  // what an index selects.
  v.m_blendIndex = static_cast<int32_t>(system.Blend());
  v.m_orientationIndex = static_cast<int32_t>(system.OrientationType);
  return v;
}

void ApplyConfigValues(const ConfigValues& v, ParticleSystem& system, ValueForm form) {
  const bool exact = form == ValueForm::Exact;
  const double angleUnit = exact ? 1.0 : DegreesToRadians;
  // Only the Dialog form alters the sides: a side of 0.2 comes back as 0.2 from an undo, but as
  // 0.5 from the dialog.
  const auto side = [exact](double size) { return exact ? size : AtLeastHalf(size); };
  // The cast relies on the index already being that of an enumerator, as does the one for
  // m_orientationIndex below.
  system.SetBlend(static_cast<BlendMode>(v.m_blendIndex));
  system.NumParticles = static_cast<uint32_t>(v.m_numParticles);
  system.NumInitialParticles = static_cast<uint32_t>(v.m_numInitialParticles);
  system.MinNewParticles = static_cast<uint32_t>(v.m_minNewParticles);
  system.MaxNewParticles = static_cast<uint32_t>(v.m_maxNewParticles);
  system.MaxAge = static_cast<uint32_t>(v.m_maxAge);
  system.ParticleStartSize = v.m_particleStartSize;
  system.ParticleEndSize = v.m_particleEndSize;
  system.InitialVariation = v.m_initialVariation * angleUnit;
  system.SetUpdateStep(static_cast<uint32_t>(v.m_updateStep));
  system.SetInitialForce({v.m_initialForceX, v.m_initialForceY, v.m_initialForceZ});
  system.UpdateVariation = v.m_updateVariation * angleUnit;
  system.SetUpdateForce({v.m_updateForceX, v.m_updateForceY, v.m_updateForceZ});
  system.Attractor = {v.m_attractorX, v.m_attractorY, v.m_attractorZ};
  system.SetAttractorStrength(v.m_attractorStrength);
  // Only state 1 counts as ticked; any other number switches the feature off. The other check
  // states use the same test.
  system.UseAttractor = v.m_useAttractor == 1;
  system.SetLineAttractor({v.m_lineStartX, v.m_lineStartY, v.m_lineStartZ},
                          {v.m_lineEndX, v.m_lineEndY, v.m_lineEndZ});
  system.SetLineAttractorStrength(v.m_lineAttractorStrength);
  system.UseLineAttractor = v.m_useLineAttractor == 1;
  system.SetGenerationVariation(
      {v.m_generationVariationX, v.m_generationVariationY, v.m_generationVariationZ});
  system.UseGenerationVariation = v.m_useGenerationVariation == 1;
  const Vec3 manualDirection(v.m_manualDirectionX, v.m_manualDirectionY, v.m_manualDirectionZ);
  // The dialog's direction goes through the setter that normalises it. An undo must not, because
  // normalising again could change the last bits, so it puts the vector back as it was read.
  if (exact) {
    system.RestoreOrientationManualDirection(manualDirection);
  } else {
    system.SetOrientationManualDirection(manualDirection);
  }
  system.OrientationType = static_cast<::OrientationType>(v.m_orientationIndex);
  system.DepthSorted = v.m_depthSorted == 1;
  system.SetSize({side(v.m_sizeX), side(v.m_sizeY), side(v.m_sizeZ)});
  system.SetGenerationOrigin({v.m_generationOriginX, v.m_generationOriginY, v.m_generationOriginZ});
}
