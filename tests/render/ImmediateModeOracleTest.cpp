// The particle renderer hands GL its squares as one vertex array. Drawn the
// plain way instead, one glBegin/glEnd with a glTexCoord2f and glVertex3d
// per corner, every pixel must come out the same: the pictures of saved
// effects may not change with the way the corners reach GL.
#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <vector>

#include "OffscreenFixture.h"
#include "render/ParticleRenderer.h"
#include "sim/ParticleSystem.h"

namespace {

// The reference: the squares in immediate mode, with the same state.
void RenderImmediate(const ParticleSystem& system) {
  glPushAttrib(GL_TEXTURE_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT);
  glDepthMask(GL_FALSE);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glBlendFunc(GL_SRC_ALPHA, system.BlendFactor());
  glEnable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, system.TextureName);
  glColor3ub(255, 255, 255);
  glBegin(GL_QUADS);
  const Vec3& normal = system.BillboardNormal;
  glNormal3d(normal.x, normal.y, normal.z);
  for (size_t slot = 0; slot < std::min<size_t>(system.NumParticles, system.PoolSize()); ++slot) {
    const Particle& p = system.ParticleAt(slot);
    if (p.Age == 0) continue;
    Vec3 right = system.BillboardRight, up = system.BillboardUp;
    if (system.OrientationType == OrientationType::Local) {
      right = p.Direction.Cross(normal);
      right.Normalize();
      up = p.Direction;
    }
    double size = system.ParticleStartSize;
    if (system.MaxAge != 0) {
      size += static_cast<double>(p.Age) / static_cast<double>(system.MaxAge) *
              (system.ParticleEndSize - system.ParticleStartSize);
    }
    const Vec3 r = right * size, u = up * size, c = p.Position;
    const Vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
    const float s[4] = {0, 1, 1, 0}, t[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
      glTexCoord2f(s[i], t[i]);
      glVertex3d(corners[i].x, corners[i].y, corners[i].z);
    }
  }
  glEnd();
  glPopAttrib();
}

struct Scene {
  OrientationType Orientation;
  BlendMode Blend;
  uint32_t MaxAge;  // 0: one size for all
};

class ImmediateModeOracle : public OffscreenTest, public ::testing::WithParamInterface<Scene> {};

TEST_P(ImmediateModeOracle, VertexArraysDrawTheSamePixels) {
  const Scene scene = GetParam();
  ParticleSystem system;
  Frame.Attach(system);
  // A soft 16 x 16 RGBA dot, so that texture coordinates and blending show.
  system.Texture.Width = system.Texture.Height = 16;
  system.Texture.BytesPerPixel = 4;
  system.Texture.Pixels = std::make_unique<uint8_t[]>(16 * 16 * 4);
  for (int i = 0; i < 16 * 16; ++i) {
    const int x = i % 16, y = i / 16;
    const uint8_t glow = static_cast<uint8_t>(std::max(0, 255 - 30 * (std::abs(2 * x - 15) + std::abs(y - 8))));
    uint8_t* p = &system.Texture.Pixels[i * 4];
    p[0] = glow, p[1] = static_cast<uint8_t>(x * 16), p[2] = static_cast<uint8_t>(y * 16), p[3] = glow;
  }
  Frame.UploadTexture(system);

  // Hundreds of overlapping particles of every age, moving every way.
  system.SetSize(Vec3(8, 8, 8));
  system.UseGenerationVariation = true;
  system.SetGenerationVariation(Vec3(6, 6, 6));
  system.SetInitialForce(Vec3(0, 0, 1));
  system.InitialVariation = Pi;
  system.OrientationType = scene.Orientation;
  system.SetOrientationManualDirection(Vec3(0, 1, 1));
  system.SetBlend(scene.Blend);
  system.ParticleStartSize = 0.4;
  system.ParticleEndSize = 1.3;
  system.MaxAge = scene.MaxAge;
  system.NumParticles = system.NumInitialParticles = 600;
  ASSERT_TRUE(system.Restart());
  for (int period = 0; period < 8; ++period) system.Update(50);
  Camera.Eye = Vec3(14, -9, 6);
  Camera.Up = Vec3(0, 0, 1);
  Camera.Apply();
  RefreshOrientation(Camera, system);

  Frame.DrawFrame({.ShowBoundingBox = false, .ShowParticleEffect = true}, system);
  const std::vector<Rgb> arrays = AllPixels();
  ClearFrame();
  RenderImmediate(system);
  const std::vector<Rgb> immediate = AllPixels();

  size_t differing = 0, drawn = 0;
  for (size_t i = 0; i < arrays.size(); ++i) {
    differing += arrays[i] != immediate[i];
    drawn += immediate[i] != Rgb{192, 192, 192};
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(drawn, 2000u) << "the scene should cover a good part of the picture";
  system.ResetToDefaults();
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, ImmediateModeOracle,
    ::testing::Values(Scene{OrientationType::Camera, BlendMode::Additive, 0},
                      Scene{OrientationType::Camera, BlendMode::Transparent, 400},
                      Scene{OrientationType::Manual, BlendMode::Transparent, 0},
                      Scene{OrientationType::Manual, BlendMode::Additive, 400},
                      Scene{OrientationType::Local, BlendMode::Additive, 400},
                      Scene{OrientationType::Local, BlendMode::Transparent, 0}));

}  // namespace
