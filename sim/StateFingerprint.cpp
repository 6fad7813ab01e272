/*
 * Folds the pool, the generator state and the slot count into one running hash, then mixes it once
 * at the end. Changing the order of the Add calls changes every fingerprint.
 */
#include "sim/StateFingerprint.h"

#include <bit>
#include <cstdio>

#include "sim/ParticleSystem.h"
#include "sim/Random.h"

namespace {

class Hasher {
 public:
  void Add(uint64_t word) { h = (std::rotl(h, 27) ^ word) * 0x9E3779B97F4A7C15ull; }
  // Hashes the bit pattern, so 0.0 and -0.0 count as different.
  void Add(double value) { Add(std::bit_cast<uint64_t>(value)); }
  void Add(const Vec3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  uint64_t Finish() const {
    uint64_t k = h;
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ull;
    k ^= k >> 33;
    return k;
  }

 private:
  uint64_t h = 0x56F726E696461780ull;
};

}  // namespace

uint64_t StateFingerprint(const ParticleSystem& system, uint32_t generatorState) {
  Hasher hasher;
  const size_t slots = system.PoolSize();
  for (size_t i = 0; i < slots; ++i) {
    const Particle& p = system.ParticleAt(i);
    hasher.Add(p.Position);
    hasher.Add(p.Previous);
    hasher.Add(p.Direction);
    // The widening picks the integer overload; a bare uint32_t would be ambiguous between uint64_t
    // and double.
    hasher.Add(uint64_t{p.Age});
  }
  hasher.Add(uint64_t{generatorState});
  hasher.Add(uint64_t{slots});
  return hasher.Finish();
}

uint64_t StateFingerprint(const ParticleSystem& system) { return StateFingerprint(system, GetRandomState()); }

std::string FingerprintText(uint64_t fingerprint) {
  // Sixteen digits and the terminating null; 0x1f prints as fourteen zeros, then "1f".
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fingerprint));
  return text;
}
