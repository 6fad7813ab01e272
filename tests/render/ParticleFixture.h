#pragma once
// One particle at the origin of a large effect, drawn into the offscreen
// framebuffer through the viewer's frame (OffscreenFixture.h).

#include <cstring>
#include <vector>

#include "OffscreenFixture.h"
#include "image/GLTexture.h"
#include "sim/ParticleSystem.h"

inline const Rgb kBackground{192, 192, 192};

// An image built in memory, bottom row first.
inline void FillTexture(GLTexture& texture, int width, int height, int bytesPerPixel,
                        const std::vector<uint8_t>& pixels) {
  texture.Width = width;
  texture.Height = height;
  texture.BytesPerPixel = bytesPerPixel;
  texture.Pixels = std::make_unique<uint8_t[]>(pixels.size());
  std::memcpy(texture.Pixels.get(), pixels.data(), pixels.size());
}

// One particle at the origin seen from (20, 0, 0) with +Z up: in Camera mode
// its corners are (0, -1, -1), (0, 1, -1), (0, 1, 1), (0, -1, 1) times its
// size. At 200 x 200 pixels and a 45 degree field of view one scene unit at
// distance 20 is 100 / (20 tan 22.5) = 12.07 pixels.
class ParticleTest : public OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    if (HasFatalFailure()) return;
    Frame.Attach(System);
    System.SetSize(Vec3(100, 100, 100));
    System.NumParticles = System.NumInitialParticles = 1;
    System.Restart();
    Particle& p = System.ParticleAt(0);
    p.Position = Vec3(0, 0, 0);
    p.Direction = Vec3(0, 0, 1);
    Camera.Eye = Vec3(20, 0, 0);
    Camera.Up = Vec3(0, 0, 1);
    Camera.Apply();
    RefreshOrientation(Camera, System);
  }

  void TearDown() override { System.ResetToDefaults(); }

  void SetTexture(int width, int height, int bytesPerPixel, const std::vector<uint8_t>& pixels) {
    FillTexture(System.Texture, width, height, bytesPerPixel, pixels);
    Frame.UploadTexture(System);
  }

  std::vector<Rgb> DrawFrame() {
    Frame.DrawFrame({.ShowBoundingBox = false, .ShowParticleEffect = true}, System);
    return AllPixels();
  }

  ParticleSystem System;
};
