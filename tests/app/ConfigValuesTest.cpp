// Copying the effect into the Configure dialog's values and writing them
// back through the setters.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/core/ConfigValues.h"
#include "sim/ParticleSystem.h"

namespace {

// Every parameter different from its default and from the others.
ConfigValues Edited() {
  ConfigValues v;
  v.m_blendIndex = 1;
  v.m_orientationIndex = 2;
  v.m_numParticles = 300;
  v.m_particleStartSize = 0.75;
  v.m_updateVariation = 12;
  v.m_updateForceX = 1, v.m_updateForceY = 2, v.m_updateForceZ = -3;
  v.m_sizeX = 40, v.m_sizeY = 30, v.m_sizeZ = 20;
  v.m_initialForceX = 4, v.m_initialForceY = -5, v.m_initialForceZ = 6;
  v.m_initialVariation = 45;
  v.m_maxNewParticles = 17;
  v.m_numInitialParticles = 50;
  v.m_maxAge = 4000;
  v.m_particleEndSize = 2.5;
  v.m_depthSorted = 1;
  v.m_updateStep = 40;
  v.m_attractorX = 7, v.m_attractorY = 8, v.m_attractorZ = 9;
  v.m_attractorStrength = -11;
  v.m_useAttractor = 1;
  v.m_useGenerationVariation = 1;
  v.m_generationVariationX = 1.5, v.m_generationVariationY = 2.5, v.m_generationVariationZ = 3.5;
  v.m_generationOriginX = 15, v.m_generationOriginY = -14, v.m_generationOriginZ = 10;
  v.m_manualDirectionX = 0, v.m_manualDirectionY = 1, v.m_manualDirectionZ = 0;
  v.m_minNewParticles = 3;
  v.m_lineStartX = 1, v.m_lineStartY = 1, v.m_lineStartZ = 0;
  v.m_lineEndX = 1, v.m_lineEndY = 1, v.m_lineEndZ = 5;
  v.m_lineAttractorStrength = 13;
  v.m_useLineAttractor = 1;
  return v;
}

void ExpectSameValues(const ConfigValues& a, const ConfigValues& b) {
  EXPECT_EQ(a.m_blendIndex, b.m_blendIndex);
  EXPECT_EQ(a.m_orientationIndex, b.m_orientationIndex);
  for (const ConfigField& field : ConfigFields()) {
    if (const auto* integer = std::get_if<int32_t ConfigValues::*>(&field.member)) {
      EXPECT_EQ(a.**integer, b.**integer) << "control " << field.controlId;
    } else {
      const auto real = std::get<double ConfigValues::*>(field.member);
      EXPECT_EQ(a.*real, b.*real) << "control " << field.controlId;
    }
  }
}

TEST(ConfigValues, EveryParameterAppliedAndShownAgain) {
  ParticleSystem system;
  const ConfigValues edited = Edited();
  ApplyConfigValues(edited, system);
  EXPECT_EQ(system.NumParticles, 300u);
  EXPECT_EQ(system.UpdateStep(), 40u);
  EXPECT_EQ(system.StepSeconds(), 0.04);
  EXPECT_EQ(system.AttractorStepStrength(), -11 * (0.04 * 0.04));
  EXPECT_EQ(system.InitialVariation, 45 * DegreesToRadians);
  EXPECT_EQ(system.UpdateVariation, 12 * DegreesToRadians);
  EXPECT_EQ(system.Blend(), BlendMode::Transparent);
  EXPECT_EQ(system.BlendFactor(), kGlOneMinusSrcAlpha);
  EXPECT_EQ(system.OrientationType, OrientationType::Local);
  EXPECT_TRUE(system.DepthSorted && system.UseAttractor && system.UseLineAttractor &&
              system.UseGenerationVariation);
  // Shown again exactly as entered (the angles survive the round trip).
  ExpectSameValues(ReadConfigValues(system), edited);
}

TEST(ConfigValues, DefaultsShownInDegrees) {
  ParticleSystem system;
  const ConfigValues v = ReadConfigValues(system);
  EXPECT_EQ(v.m_updateVariation, 0.087266462599715 / DegreesToRadians);
  EXPECT_EQ(v.m_updateStep, 25);
  EXPECT_EQ(v.m_maxNewParticles, 10);
  EXPECT_EQ(v.m_updateForceZ, -9.8);
  EXPECT_EQ(v.m_lineEndZ, 1);
  EXPECT_EQ(v.m_manualDirectionZ, 1);
  EXPECT_EQ(v.m_sizeX, 1);
  EXPECT_EQ(v.m_blendIndex, 0);
  EXPECT_EQ(v.m_depthSorted, 0);
}

// The box is set before the origin: growing it and moving the origin in one
// go keeps the origin as typed, and a box below 0.5 becomes 0.5.
TEST(ConfigValues, SizeAppliedBeforeOrigin) {
  const struct {
    double oldSize, size, origin;
    double storedSize, storedOrigin;
  } cases[] = {
      {20, 40, 15, 40, 15},
      {20, 0.2, 0.1, 0.5, 0.1},
      {20, 0, 0, 0.5, 0},
      {20, 20, -10, 20, -10},
  };
  for (const auto& c : cases) {
    ParticleSystem system;
    system.SetSize({c.oldSize, c.oldSize, c.oldSize});
    ConfigValues v = ReadConfigValues(system);
    v.m_sizeX = c.size;
    v.m_generationOriginX = c.origin;
    ApplyConfigValues(v, system);
    EXPECT_EQ(system.GetSize().x, c.storedSize) << c.size;
    EXPECT_EQ(system.HalfSize().x, c.storedSize * 0.5) << c.size;
    EXPECT_EQ(system.GetGenerationOrigin().x, c.storedOrigin) << c.size;
  }
}

TEST(ConfigValues, CheckStatesAndIndices) {
  ParticleSystem system;
  ConfigValues v = ReadConfigValues(system);
  v.m_blendIndex = 0;
  v.m_orientationIndex = 1;
  v.m_useAttractor = 1;
  v.m_depthSorted = 0;
  ApplyConfigValues(v, system);
  EXPECT_EQ(system.Blend(), BlendMode::Additive);
  EXPECT_EQ(system.BlendFactor(), kGlOne);
  EXPECT_EQ(system.OrientationType, OrientationType::Manual);
  EXPECT_TRUE(system.UseAttractor);
  EXPECT_FALSE(system.DepthSorted);
  // No selection in the list (-1) is stored as it is and keeps the factor.
  v.m_blendIndex = -1;
  ApplyConfigValues(v, system);
  EXPECT_EQ(static_cast<int32_t>(system.Blend()), -1);
  EXPECT_EQ(system.BlendFactor(), kGlOne);
}

// A count above the signed range, which only an effect file can hold, shows
// as negative, so the dialog refuses it until the user corrects it.
TEST(ConfigValues, HugeCountsShowNegative) {
  ParticleSystem system;
  system.NumParticles = 3000000000u;
  EXPECT_LT(ReadConfigValues(system).m_numParticles, 0);
}

// The exchange list names each edit and check box once, in the members'
// declaration order: that order decides which unreadable box is reported.
TEST(ConfigValues, FieldsInDeclarationOrder) {
  const auto& fields = ConfigFields();
  std::set<int> ids;
  ConfigValues values;
  const char* previous = nullptr;
  for (const ConfigField& field : fields) {
    EXPECT_TRUE(ids.insert(field.controlId).second) << field.controlId;
    EXPECT_GE(field.controlId, 1000);
    EXPECT_LE(field.controlId, 1045);
    const char* address = std::visit(
        [&values](auto member) { return reinterpret_cast<const char*>(&(values.*member)); },
        field.member);
    if (previous != nullptr) {
      EXPECT_GT(address, previous) << field.controlId;
    }
    previous = address;
    const bool isInteger = std::holds_alternative<int32_t ConfigValues::*>(field.member);
    EXPECT_EQ(isInteger, field.kind != ConfigField::Kind::Real) << field.controlId;
  }
  // 1000 to 1045 less the unused 1001 and the two combo boxes.
  EXPECT_EQ(ids.size(), 43u);
  EXPECT_EQ(ids.count(1001) + ids.count(1018) + ids.count(1034), 0u);
}

}  // namespace
