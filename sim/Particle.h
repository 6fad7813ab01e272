#pragma once
#include <cstdint>

#include "sim/Vector3D.h"

// One slot of the pool. The velocity is implicit: Position - Previous is the
// displacement of the last step (position Verlet).
struct Particle {
  Vec3 Previous;
  Vec3 Position;
  // Unit vector from Position back to Previous; kept only under Local orientation.
  Vec3 Direction;
  // Milliseconds since birth, plus one; 0 means the slot is free.
  uint32_t Age = 0;
  // The particle's appearance number (Appearance.h), given at birth; for
  // drawing only. It fills what would be padding after Age, which the wide
  // steps keep as it is.
  uint32_t LookNumber = 0;
};
