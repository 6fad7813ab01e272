// Draws the program's icon, a particle burst: a hot core, twelve rays and a
// ring of sparks, on a transparent ground. Writes a 32x32 RGBA PNG.
// Usage: vornidax_make_icon OUTPUT.png

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "image/PngWriter.h"

namespace {
constexpr int kSize = 32;
constexpr double kPi = 3.14159265358979323846;

struct Light {
  double r = 0, g = 0, b = 0, a = 0;
  void Add(double intensity, double cr, double cg, double cb) {
    r += intensity * cr;
    g += intensity * cg;
    b += intensity * cb;
    a += intensity;
  }
};

uint8_t Byte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  std::vector<uint8_t> pixels(kSize * kSize * 4);
  const double centre = (kSize - 1) / 2.0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double dx = x - centre, dy = y - centre;
      const double radius = std::sqrt(dx * dx + dy * dy);
      const double angle = std::atan2(dy, dx);
      Light light;
      // Core: white-yellow glow.
      light.Add(std::exp(-radius * radius / 10.0), 1.0, 0.95, 0.7);
      // Rays: every 30 degrees, fading outwards.
      const double sector = 2 * kPi / 12;
      const double offset = std::remainder(angle, sector);
      const double across = std::fabs(offset) * radius;
      if (radius > 2 && radius < 15) {
        light.Add(std::exp(-across * across / 0.8) * (1.0 - radius / 15.0), 1.0, 0.6, 0.15);
      }
      // Sparks: one at the end of every other ray.
      for (int k = 0; k < 12; k += 2) {
        const double sparkAngle = k * sector + sector / 2;
        const double sx = centre + 12.5 * std::cos(sparkAngle);
        const double sy = centre + 12.5 * std::sin(sparkAngle);
        const double d2 = (x - sx) * (x - sx) + (y - sy) * (y - sy);
        light.Add(std::exp(-d2 / 1.2), 1.0, 0.85, 0.3);
      }
      uint8_t* p = &pixels[(y * kSize + x) * 4];
      const double alpha = std::min(light.a, 1.0);
      const double scale = light.a > 0 ? 1.0 / std::max(light.a, 1e-9) : 0;
      p[0] = Byte(light.r * scale);
      p[1] = Byte(light.g * scale);
      p[2] = Byte(light.b * scale);
      p[3] = Byte(alpha);
    }
  }
  std::string error;
  if (!WritePng(argv[1], pixels.data(), kSize, kSize, 4, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
