#pragma once
// A copy of the simulation's whole state that can be put back bit for bit:
// every record, the pool order, the step backlog and the random generator's
// state.
//
// It keeps only what cannot be derived. Positions, previous positions and
// ages are copied; the pool order only when it is not the record order; the
// Direction of a record only when it differs from what the record implies
// (its facing under Local orientation while it lives, otherwise zero, which
// is all a pool ever holds unless someone writes it).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/Vector3D.h"

class ParticleSystem;

class StateCheckpoint {
 public:
  // Copies `system`'s state with the generator at `generator`. False when the
  // memory for the copy cannot be had; the checkpoint is then empty.
  bool Capture(const ParticleSystem& system, uint32_t generator);
  // Puts the state back. False (and nothing changed) when `system`'s pool
  // does not have the captured number of slots.
  bool Restore(ParticleSystem& system) const;

  uint32_t Generator() const { return Generator_; }
  // The memory the checkpoint holds.
  size_t Bytes() const;

 private:
  struct Motion {
    Vec3 Previous, Position;
  };
  struct StoredDirection {
    uint32_t Record;
    Vec3 Direction;
  };
  size_t Count_ = 0;
  uint32_t Generator_ = 0;
  uint32_t Pending_ = 0;
  bool Local_ = false;
  Vec3 ManualDirection_;
  std::unique_ptr<Motion[]> Motions_;
  std::unique_ptr<uint32_t[]> Ages_;
  std::unique_ptr<uint32_t[]> Order_;  // null in record order
  std::vector<StoredDirection> Directions_;
};
