// Every sample effect in examples/ loads with its texture, is written in the
// exact form the effect writer produces, and draws particles from the fitted
// camera after a few animation periods.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "OffscreenFixture.h"
#include "effectfile/EffectFile.h"
#include "render/GLTextureBackend.h"
#include "sim/ParticleSystem.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Sample {
  const char* name;
  const char* texture;
};
void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.name; }

class SampleEffectTest : public OffscreenTest, public ::testing::WithParamInterface<Sample> {};

}  // namespace

TEST_P(SampleEffectTest, LoadsAndDrawsParticles) {
  const std::filesystem::path examples = VORNIDAX_EXAMPLES_DIR;
  const std::filesystem::path path = examples / (std::string(GetParam().name) + ".vpe");

  GLTextureBackend textures;
  ParticleSystem system;
  system.SetTextureBackend(&textures);
  ASSERT_TRUE(LoadEffectFile(system, path.string())) << path;
  EXPECT_EQ(system.GetTextureFile(), GetParam().texture);
  EXPECT_NE(system.TextureName, 0u) << "texture did not load";

  const std::filesystem::path copy =
      std::filesystem::path(testing::TempDir()) / (std::string(GetParam().name) + "-saved.vpe");
  ASSERT_TRUE(SaveEffectFile(system, copy.string()));
  EXPECT_EQ(ReadAll(copy), ReadAll(path)) << "not in the writer's form";
  std::filesystem::remove(copy);

  const SceneOptions scene{.ShowBoundingBox = true,
                           .ShowParticleEffect = true,
                           .BoxHalfExtents = system.GetSize() * 0.5};
  ASSERT_TRUE(system.Restart());
  FitCameraToEffect(Camera, system);
  FitClippingPlanes(Camera, system);
  ApplyCamera();
  RefreshOrientation(Camera, system);
  for (int frame = 0; frame < 20; ++frame) system.Update(50);
  EXPECT_GE(system.CountLivingParticles(), 15u);

  ClearFrame();
  DrawScene({.ShowBoundingBox = true, .ShowParticleEffect = false, .BoxHalfExtents = scene.BoxHalfExtents},
            system);
  const std::vector<Rgb> boxOnly = AllPixels();
  ClearFrame();
  DrawScene(scene, system);
  const std::vector<Rgb> withParticles = AllPixels();
  size_t changed = 0;
  for (size_t i = 0; i < boxOnly.size(); ++i) changed += boxOnly[i] != withParticles[i];
  EXPECT_GT(changed, boxOnly.size() / 100) << "particles cover too little of the frame";
  system.ResetToDefaults();
}

INSTANTIATE_TEST_SUITE_P(Examples, SampleEffectTest,
                         ::testing::Values(Sample{"fountain", "spark.bmp"}, Sample{"fire", "flame.ppm"},
                                           Sample{"snow", "snowflake.tga"},
                                           Sample{"smoke", "smoke.tga"}, Sample{"vortex", "wisp.bmp"},
                                           Sample{"burst", "spark.bmp"}),
                         [](const ::testing::TestParamInfo<Sample>& info) { return info.param.name; });
