/*
 * Splits a particle pool into parallel arrays inside one block and later writes them back into the
 * records. Capture stores a Direction only where ImpliedDirection fails to predict it; Restore
 * makes the same prediction and then lays the stored exceptions over it. Both must therefore
 * predict alike, from the captured orientation settings. Count_ stays 0 until a capture has fully
 * succeeded.
 */
#include "sim/StateCheckpoint.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "sim/HelperThread.h"
#include "sim/ParticleStep.h"
#include "sim/ParticleSystem.h"

namespace {

constexpr size_t kPieces = 16;

// Reads the record's own fields, so Restore calls it only after Previous, Position and Age are
// back in place.
Vec3 ImpliedDirection(const Particle& p, bool local, const Vec3& manual) {
  return local && p.Age != 0 ? FacingDirection(p, manual) : Vec3();
}

}  // namespace

bool StateCheckpoint::Capture(const ParticleSystem& system, uint32_t generator) {
  const size_t count = system.PoolSize();
  const Particle* const records = system.RecordBlock();
  const bool ordered = !system.PoolInRecordOrder();
  // The ages start right behind the last motion, so the size of a Motion has to keep them aligned.
  static_assert(sizeof(Motion) % alignof(uint32_t) == 0);
  // A Motion is six doubles, 48 bytes: 1000 slots need 56000 bytes, or 60000 with the pool order.
  const size_t needed = BytesFor(count, ordered);
  Count_ = 0;
  Directions_.clear();
  try {
    if (Block_.Size() < needed) {
      // Lets go of the old block before asking for the larger one, so the two are not held
      // together.
      Block_ = LargeBlock();
      Block_ = LargeBlock(needed);
    }
  } catch (const std::bad_alloc&) {
    *this = StateCheckpoint();
    return false;
  }
  Generator_ = generator;
  Pending_ = system.PendingMilliseconds();
  Local_ = system.OrientationType == OrientationType::Local;
  ManualDirection_ = system.GetOrientationManualDirection();
  AppearanceSeed_ = system.AppearanceSeed();
  Births_ = system.Births();
  Motions_ = static_cast<Motion*>(Block_.Data());
  Ages_ = reinterpret_cast<uint32_t*>(Motions_ + count);
  Looks_ = Ages_ + count;
  Order_ = ordered ? Looks_ + count : nullptr;
  // In pieces that both threads take: the copy writes fresh memory, and the
  // kernel clears each new page first.
  std::vector<StoredDirection> odd[kPieces];
  // One flag and one vector per piece: pieces running at the same time share no element and need
  // no lock.
  bool failed[kPieces] = {};
  system.ForEachPiece(kPieces, [&](size_t k) {
    const size_t begin = PieceStart(k, kPieces, count), end = PieceStart(k + 1, kPieces, count);
    if (ordered) {
      for (size_t i = begin; i < end; ++i) Order_[i] = system.RecordIndexAt(i);
    }
    try {
      for (size_t m = begin; m < end; ++m) {
        const Particle& p = records[m];
        Motions_[m] = {p.Previous, p.Position};
        Ages_[m] = p.Age;
        Looks_[m] = p.LookNumber;
        const Vec3 implied = ImpliedDirection(p, Local_, ManualDirection_);
        // Compares bits, not values: == would take -0.0 for 0.0 and lose the sign on restoring.
        if (std::memcmp(&implied, &p.Direction, sizeof(Vec3)) != 0) {
          odd[k].push_back({static_cast<uint32_t>(m), p.Direction});
        }
      }
    } catch (const std::bad_alloc&) {
      // The piece may be on the other thread, so the failure is noted here and dealt with after
      // the join.
      failed[k] = true;
    }
  });
  bool copied = std::find(std::begin(failed), std::end(failed), true) == std::end(failed);
  try {
    for (size_t k = 0; copied && k < kPieces; ++k) Directions_.insert(Directions_.end(), odd[k].begin(), odd[k].end());
  } catch (const std::bad_alloc&) {
    copied = false;
  }
  if (!copied) {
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
  system.ForEachPiece(kPieces, [&](size_t k) {
    for (size_t m = PieceStart(k, kPieces, Count_), end = PieceStart(k + 1, kPieces, Count_); m < end; ++m) {
      Particle& p = records[m];
      p.Previous = Motions_[m].Previous;
      p.Position = Motions_[m].Position;
      p.Age = Ages_[m];
      p.LookNumber = Looks_[m];
      p.Direction = ImpliedDirection(p, Local_, ManualDirection_);
    }
  });
  // Has to follow the loop above, which overwrites every Direction with the implied one.
  for (const StoredDirection& d : Directions_) records[d.Record].Direction = d.Direction;
  system.SetPoolOrder(Order_);
  system.SetPendingMilliseconds(Pending_);
  system.SetBirths(AppearanceSeed_, Births_);
  return true;
}

size_t StateCheckpoint::Bytes() const {
  return sizeof(*this) + Directions_.capacity() * sizeof(StoredDirection) + Block_.Size();
}
