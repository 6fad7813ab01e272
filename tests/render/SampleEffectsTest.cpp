// Every sample effect in examples/ loads with its texture, is written in the
// exact form the effect writer produces, and draws particles from the fitted
// camera after a few animation periods.

#include <filesystem>

#include "OffscreenFixture.h"
#include "effectfile/EffectFile.h"
#include "sim/ParticleSystem.h"
#include "tests/support/TempDir.h"

namespace {

// `name` is both the effect's file name without ".vpe" and the last part of the test's name;
// `texture` must equal the file name stored in the effect.
struct Sample {
  const char* name;
  const char* texture;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Sample. Without it a failure would show the struct's raw bytes.
void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.name; }

// OffscreenTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SampleEffectTest : public OffscreenTest, public ::testing::WithParamInterface<Sample> {};

}  // namespace

TEST_P(SampleEffectTest, LoadsAndDrawsParticles) {
  const std::filesystem::path examples = VORNIDAX_EXAMPLES_DIR;
  const std::filesystem::path path = examples / (std::string(GetParam().name) + ".vpe");

  ParticleSystem system;
  Frame.Attach(system);
  // No UploadTexture call follows, so the load itself must leave a texture object behind for the
  // check on TextureName.
  ASSERT_TRUE(LoadEffectFile(system, path.string())) << path;
  EXPECT_EQ(system.GetTextureFile(), GetParam().texture);
  EXPECT_NE(system.TextureName, 0u) << "texture did not load";

  TempDir dir;
  ASSERT_TRUE(SaveEffectFile(system, dir / "saved.vpe"));
  // A change to the writer's output fails here for the samples it affects until they are saved
  // again.
  EXPECT_EQ(ReadFileBytes(dir / "saved.vpe"), ReadFileBytes(path.string())) << "not in the writer's form";

  const SceneOptions scene{.ShowBoundingBox = true,
                           .ShowParticleEffect = true,
                           .BoxHalfExtents = system.GetSize() * 0.5};
  ASSERT_TRUE(system.Restart());
  Frame.ShowEffect(system);
  for (int frame = 0; frame < 20; ++frame) system.Update(50);
  EXPECT_GE(system.CountLivingParticles(), 15u);

  // No update runs between the two frames, so they differ by the particles alone and the box's own
  // lines are not counted.
  Frame.DrawFrame({.ShowBoundingBox = true, .ShowParticleEffect = false, .BoxHalfExtents = scene.BoxHalfExtents},
                  system);
  const std::vector<Rgb> boxOnly = AllPixels();
  Frame.DrawFrame(scene, system);
  const std::vector<Rgb> withParticles = AllPixels();
  size_t changed = 0;
  for (size_t i = 0; i < boxOnly.size(); ++i) changed += boxOnly[i] != withParticles[i];
  // The frame has 200 x 200 = 40,000 pixels, so more than 400 must change.
  EXPECT_GT(changed, boxOnly.size() / 100) << "particles cover too little of the frame";
  // Deletes the texture object while the fixture's context still exists.
  system.ResetToDefaults();
}

// A new sample needs an entry here to be tested. GoogleTest wants the generated names unique and
// made of letters, digits and underscores, which limits the effects' file names.
INSTANTIATE_TEST_SUITE_P(Examples, SampleEffectTest,
                         ::testing::Values(Sample{"fountain", "spark.bmp"}, Sample{"fire", "flame.ppm"},
                                           Sample{"snow", "snowflake.tga"},
                                           Sample{"smoke", "smoke.tga"}, Sample{"vortex", "wisp.bmp"},
                                           Sample{"burst", "spark.bmp"}, Sample{"campfire", "soft.png"},
                                           Sample{"explosion", "explosion.png"}, Sample{"sparkle", "star.png"},
                                           Sample{"rain", "streak.png"}, Sample{"portal", "ring.png"},
                                           Sample{"fireworks", "streak.png"}),
                         [](const ::testing::TestParamInfo<Sample>& info) { return info.param.name; });
