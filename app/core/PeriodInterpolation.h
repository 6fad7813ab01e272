#pragma once
// Smooth playback: the particles' positions of the period before the current
// one, so that a frame drawn between two periods can show every particle
// part of the way from where it was to where it is. For drawing only: the
// simulation's state is put back exactly as it was after each frame.

#include <cstdint>
#include <vector>

#include "sim/Particle.h"

class ParticleSystem;

class PeriodInterpolation {
 public:
  // Keeps the positions and ages of the pool as it is now, at time `time`
  // of state serial `serial` (PlaybackTimeline::Time and Serial), right before
  // a period of play.
  void Capture(const ParticleSystem& system, uint64_t serial, uint64_t time);
  void Clear();
  // Whether the kept state is the period right before `time` of `serial`.
  bool Follows(uint64_t serial, uint64_t time) const {
    return m_valid && serial == m_serial && time == m_time + 1;
  }

  // While alive, every particle that lived in the kept period and still
  // lives stands `fraction` (0 to 1) of the way from its kept position to
  // its current one; the destructor puts the exact positions back. A pool
  // other than the one captured is left as it is.
  class Frame {
   public:
    Frame(const PeriodInterpolation& kept, ParticleSystem& system, double fraction);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

   private:
    ParticleSystem& m_system;
    std::vector<std::pair<uint32_t, Vec3>> m_moved;  // pool slot, exact position
  };

 private:
  struct Kept {
    Vec3 Position;
    uint32_t Age = 0;
  };
  // Kept by record (the pool's order may change within a period): the
  // index of a particle is its distance from the lowest record address.
  std::vector<Kept> m_records;
  const Particle* m_base = nullptr;
  uint64_t m_serial = 0;
  uint64_t m_time = 0;
  bool m_valid = false;
};
