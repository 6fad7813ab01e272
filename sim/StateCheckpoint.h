#pragma once
// A copy of the simulation's whole state that can be put back bit for bit:
// every record, the pool order, the step backlog and the random generator's
// state; and beside it what drawing needs of the past (each record's
// appearance number, the births so far and their seed).
//
// It keeps only what cannot be derived. Positions, previous positions and
// ages are copied; the pool order only when it is not the record order; the
// Direction of a record only when it differs from what the record implies
// (its facing under Local orientation while it lives, otherwise zero, which
// is all a pool ever holds unless someone writes it).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/LargeBlock.h"
#include "sim/Vector3D.h"

class ParticleSystem;

class StateCheckpoint {
 public:
  // Copies `system`'s state with the generator at `generator`, into the
  // memory the checkpoint already holds when that is large enough. False
  // when the memory for the copy cannot be had; the checkpoint is then empty.
  bool Capture(const ParticleSystem& system, uint32_t generator);
  // Puts the state back. False (and nothing changed) when `system`'s pool
  // does not have the captured number of slots.
  bool Restore(ParticleSystem& system) const;

  uint32_t Generator() const { return Generator_; }
  // The memory a capture of a pool of `slots` takes without stored
  // directions: with the pool order when it is not the record order.
  static size_t BytesFor(size_t slots, bool ordered = true) {
    return slots * (sizeof(Motion) + sizeof(uint32_t) * (ordered ? 3 : 2));
  }
  // The memory the checkpoint holds (possibly more than the state needs, when
  // it reused a larger block).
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
  uint32_t AppearanceSeed_ = 1;
  uint64_t Births_ = 0;
  // Count_ motions, then Count_ ages, Count_ appearance numbers, then
  // (unless in record order) the pool order.
  LargeBlock Block_;
  Motion* Motions_ = nullptr;
  uint32_t* Ages_ = nullptr;
  uint32_t* Looks_ = nullptr;
  uint32_t* Order_ = nullptr;  // null in record order
  std::vector<StoredDirection> Directions_;
};
