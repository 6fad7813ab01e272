#pragma once
// The values that the Configure dialog edits, as plain data: copied from the
// effect before the dialog shows, checked when OK is pressed, written back
// through the effect's setters after OK. No wx, so every rule is tested
// without a display.

#include <cstdint>
#include <variant>
#include <vector>

#include "app/core/ConfigControlIds.h"

class ParticleSystem;

// Members in the dialog's declaration order (the two combo boxes, which hold
// no data, sit between them in DialogPFXConfig). Angles are in degrees,
// check states 0 (clear) or 1 (ticked).
struct ConfigValues {
  int32_t m_blendIndex = 0;        // BlendMode: 0 "Additive", 1 "Layered"
  int32_t m_orientationIndex = 0;  // OrientationType: 0 "Camera Up", 1 "Manual Up", 2 "Particle Up"
  int32_t m_numParticles = 0;
  double m_particleStartSize = 0;
  double m_updateVariation = 0;
  double m_updateForceX = 0, m_updateForceY = 0, m_updateForceZ = 0;
  double m_sizeX = 0, m_sizeY = 0, m_sizeZ = 0;
  double m_initialForceX = 0, m_initialForceY = 0, m_initialForceZ = 0;
  double m_initialVariation = 0;
  int32_t m_maxNewParticles = 0;
  int32_t m_numInitialParticles = 0;
  int32_t m_maxAge = 0;  // ms
  double m_particleEndSize = 0;
  int32_t m_depthSorted = 0;
  int32_t m_updateStep = 0;  // ms
  double m_attractorX = 0, m_attractorY = 0, m_attractorZ = 0;
  double m_attractorStrength = 0;
  int32_t m_useAttractor = 0;
  int32_t m_useGenerationVariation = 0;
  double m_generationVariationX = 0, m_generationVariationY = 0, m_generationVariationZ = 0;
  double m_generationOriginX = 0, m_generationOriginY = 0, m_generationOriginZ = 0;
  double m_manualDirectionX = 0, m_manualDirectionY = 0, m_manualDirectionZ = 0;
  int32_t m_minNewParticles = 0;
  double m_lineStartX = 0, m_lineStartY = 0, m_lineStartZ = 0;
  double m_lineEndX = 0, m_lineEndY = 0, m_lineEndZ = 0;
  double m_lineAttractorStrength = 0;
  int32_t m_useLineAttractor = 0;
};

// One exchanged member and the id of its control.
struct ConfigField {
  enum class Kind { Integer, Real, Check };
  int controlId;
  Kind kind;
  std::variant<int32_t ConfigValues::*, double ConfigValues::*> member;
};

// Every exchanged member in declaration order (the two indices, which the
// combo boxes' selections carry, are not among them): the order in which the
// dialog reads its boxes and so which unreadable box is reported first.
const std::vector<ConfigField>& ConfigFields();

// The id of the control that shows `member` (from ConfigFields).
int ConfigControlId(int32_t ConfigValues::*member);
int ConfigControlId(double ConfigValues::*member);

// Every value the same, bit for bit (two NaNs alike, 0 and -0 not).
bool SameConfigValues(const ConfigValues& a, const ConfigValues& b);

// How the values are meant.
// Dialog: as the Configure dialog shows them, angles in degrees. Applying
//   them raises each box side to at least 0.5 and normalises the manual
//   direction, as the dialog's OK does.
// Exact: as the effect holds them, angles in radians. Applying them puts back
//   every parameter bit for bit as it was read (undo, reload).
enum class ValueForm { Dialog, Exact };

// The effect's parameters.
ConfigValues ReadConfigValues(const ParticleSystem& system, ValueForm form = ValueForm::Dialog);

// Writes values that passed ValidateConfigValues (or were read in the Exact
// form) into the effect, in the order the setters need: the size before the
// origin, so the origin ends exactly as entered.
void ApplyConfigValues(const ConfigValues& values, ParticleSystem& system,
                       ValueForm form = ValueForm::Dialog);
