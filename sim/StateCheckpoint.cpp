#include "sim/StateCheckpoint.h"

#include <cstring>
#include <new>

#include "sim/ParticleStep.h"
#include "sim/ParticleSystem.h"

namespace {

Vec3 ImpliedDirection(const Particle& p, bool local, const Vec3& manual) {
  return local && p.Age != 0 ? FacingDirection(p, manual) : Vec3();
}

}  // namespace

bool StateCheckpoint::Capture(const ParticleSystem& system, uint32_t generator) {
  *this = StateCheckpoint();
  const size_t count = system.PoolSize();
  const Particle* const records = system.RecordBlock();
  Generator_ = generator;
  Pending_ = system.PendingMilliseconds();
  Local_ = system.OrientationType == OrientationType::Local;
  ManualDirection_ = system.GetOrientationManualDirection();
  try {
    Motions_.reset(new Motion[count]);
    Ages_.reset(new uint32_t[count]);
    if (!system.PoolInRecordOrder()) {
      Order_.reset(new uint32_t[count]);
      for (size_t i = 0; i < count; ++i) Order_[i] = system.RecordIndexAt(i);
    }
    for (size_t m = 0; m < count; ++m) {
      const Particle& p = records[m];
      Motions_[m] = {p.Previous, p.Position};
      Ages_[m] = p.Age;
      const Vec3 implied = ImpliedDirection(p, Local_, ManualDirection_);
      if (std::memcmp(&implied, &p.Direction, sizeof(Vec3)) != 0) {
        Directions_.push_back({static_cast<uint32_t>(m), p.Direction});
      }
    }
  } catch (const std::bad_alloc&) {
    *this = StateCheckpoint();
    return false;
  }
  Directions_.shrink_to_fit();
  Count_ = count;
  return true;
}

bool StateCheckpoint::Restore(ParticleSystem& system) const {
  if (system.PoolSize() != Count_) return false;
  Particle* const records = system.RecordBlock();
  for (size_t m = 0; m < Count_; ++m) {
    Particle& p = records[m];
    p.Previous = Motions_[m].Previous;
    p.Position = Motions_[m].Position;
    p.Age = Ages_[m];
    p.Direction = ImpliedDirection(p, Local_, ManualDirection_);
  }
  for (const StoredDirection& d : Directions_) records[d.Record].Direction = d.Direction;
  system.SetPoolOrder(Order_.get());
  system.SetPendingMilliseconds(Pending_);
  return true;
}

size_t StateCheckpoint::Bytes() const {
  size_t bytes = sizeof(*this) + Directions_.capacity() * sizeof(StoredDirection);
  if (Motions_) bytes += Count_ * (sizeof(Motion) + sizeof(uint32_t));
  if (Order_) bytes += Count_ * sizeof(uint32_t);
  return bytes;
}
