#pragma once
// The effect's time, and exact moves through it: play, seek, step back.
//
// Time t counts the 50 ms periods since the last Restart. The state at t is
// the state after Restart followed by t calls of Update(50), starting from
// the generator state recorded at that Restart. Whichever way t is reached
// (played, sought forwards or backwards, after any number of detours) the
// effect holds exactly that state: the same records bit for bit, the same
// pool order, the same step backlog and the same generator state.
//
// How seeking stays fast: every CheckpointInterval() periods (K, default 20,
// one second of effect time) that play or a seek passes, the whole state is
// copied into a checkpoint (StateCheckpoint). Seeking to t restores the
// latest checkpoint at or before t (unless the current time is nearer) and
// simulates the rest, so a seek to any moment already passed simulates at
// most K - 1 periods while the checkpoints fit the memory budget (default
// 256 MB). Beyond the budget the least recently used checkpoint is dropped;
// with no checkpoint left before t the seek replays from Restart. The
// memory of the last dropped checkpoint is kept (beside the budget) for the
// next one taken, which saves the cost of fresh memory.
//
// A seek also keeps the state one period before its target (beside the
// budget, unless a checkpoint holds that time), so that one step back after
// it only puts that state back. Play likewise keeps its last two states at
// multiples of kRecentInterval periods (when both take at most an eighth of
// the budget), so that a step back after play simulates fewer than
// kRecentInterval periods.
//
// Rules for the caller:
// - The effect's state changes only through this object: Restart, Advance,
//   Seek, StepBack. Calling the system's Restart or Update directly, or
//   changing a parameter, requires Restart here before the next move.
// - The program-wide random generator is part of the effect's state: the
//   timeline sets it before each period and records it after, so other users
//   of the generator between periods do not disturb the effect.
// - Depth-sorted effects sort along the billboard normal, which follows the
//   camera, and the order decides which particle draws which numbers. The
//   timeline notes the normal each stretch of periods was played with and
//   replays them with it, so sought moments equal played ones. When the
//   camera has turned since the last move, the periods after the current
//   time are forgotten and later ones are simulated with the new normal.
//   The system's billboard basis is the camera's again after every call.
// - Not thread-safe: one thread at a time. A long seek reports progress and
//   can be cancelled through its Progress callback.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "sim/Period.h"
#include "sim/StateCheckpoint.h"
#include "sim/Vector3D.h"

class ParticleSystem;

class EffectTimeline {
 public:
  static constexpr size_t kDefaultMemoryBudget = size_t(256) << 20;
  static constexpr uint32_t kDefaultCheckpointInterval = 20;
  static constexpr uint32_t kRecentInterval = 5;

  // Called after every simulated period of a seek with the periods done and
  // the periods the seek simulates in all; returning false cancels the seek.
  using Progress = std::function<bool(uint64_t done, uint64_t total)>;

  // The timeline of `system`, which must outlive it. Its time is 0 and it
  // holds no checkpoint until Restart.
  explicit EffectTimeline(ParticleSystem& system);

  // Restarts the effect (ParticleSystem::Restart) from the generator's
  // current state, which is recorded; time 0. Forgets every checkpoint and
  // takes the first. Returns what ParticleSystem::Restart returned.
  bool Restart();

  // Periods since Restart.
  uint64_t Time() const { return Time_; }

  // Plays one period (Update(50)); returns the simulation steps it ran.
  int32_t Advance();

  // Brings the effect to time `period`. True when it got there; false when
  // `progress` cancelled it, or when a replay from Restart could not
  // allocate the pool (Time() is then 0 and the pool empty). A cancelled
  // seek leaves the exact state of whatever time it reached, Time().
  bool Seek(uint64_t period, const Progress& progress = nullptr);
  // One period back; nothing at time 0. As Seek.
  bool StepBack(const Progress& progress = nullptr);

  // The effect's generator state at Time().
  uint32_t GeneratorState() const { return Generator_; }
  // The generator state the last Restart started from: a copy of the effect
  // restarted from it and updated t times in 50 ms periods reaches the state
  // at time t (for a depth-sorted effect, if the camera has not turned).
  uint32_t RestartGeneratorState() const { return RestartGenerator_; }
  // StateFingerprint of the state at Time().
  uint64_t Fingerprint() const;

  // Memory the checkpoints may hold, in bytes; lowering it drops the least
  // recently used at once.
  void SetMemoryBudget(size_t bytes);
  size_t MemoryBudget() const { return Budget_; }
  // Periods between checkpoints (at least 1). Checkpoints already taken stay.
  void SetCheckpointInterval(uint32_t periods);
  uint32_t CheckpointInterval() const { return Interval_; }

  size_t CheckpointCount() const { return Checkpoints_.size(); }
  size_t CheckpointBytes() const { return CheckpointBytes_; }
  // The times that have a checkpoint, in order (for tests and displays).
  std::vector<uint64_t> CheckpointTimes() const;

 private:
  struct Entry {
    StateCheckpoint State;
    uint64_t LastUse = 0;
  };
  // From period From on, until the next entry, periods sort along Normal.
  struct SortAxis {
    uint64_t From;
    Vec3 Normal;
  };

  void NoteCameraTurn();
  void ForgetAfter(uint64_t period);
  void RunPeriod();
  void TakeCheckpointIfDue();
  void Touch(Entry& entry) { entry.LastUse = ++UseClock_; }
  void KeepWithinBudget();
  // A state kept beside the checkpoints and the budget.
  struct KeptState {
    StateCheckpoint State;
    uint64_t Time = 0;
    bool Have = false;
  };
  enum { kBeforeTarget, kRecent, kOlderRecent, kKeptStates };
  // Copies the state at Time() into `kept`, unless a checkpoint holds it.
  void Keep(KeptState& kept);
  // Forgets the checkpoint at `it`, keeping its memory for the next capture.
  std::map<uint64_t, Entry>::iterator Drop(std::map<uint64_t, Entry>::iterator it);
  bool ReplayFromRestart();
  const Vec3& SortNormalAt(uint64_t period) const;

  ParticleSystem& System_;
  uint64_t Time_ = 0;
  uint32_t Generator_ = 0;
  uint32_t RestartGenerator_ = 0;
  int32_t LastSteps_ = 0;
  size_t Budget_ = kDefaultMemoryBudget;
  uint32_t Interval_ = kDefaultCheckpointInterval;
  std::map<uint64_t, Entry> Checkpoints_;
  StateCheckpoint Spare_;
  KeptState Kept_[kKeptStates];
  size_t CheckpointBytes_ = 0;
  uint64_t UseClock_ = 0;
  std::vector<SortAxis> SortAxes_;
  Vec3 CameraNormal_;
};
