/*
 * Moves a particle system through time by restoring a saved state and simulating on from it.
 * Simulated periods all pass through RunPeriod, which installs the generator state and the sort
 * normal recorded for that time, so a replay repeats the original draws. Advance and Seek call
 * NoteCameraTurn first, because a new normal makes states saved past the current time wrong. Saved
 * states live in Checkpoints_, held to Budget_, and in the Kept_ slots outside it.
 */
#include "sim/EffectTimeline.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "sim/ParticleSystem.h"
#include "sim/Random.h"
#include "sim/StateFingerprint.h"

EffectTimeline::EffectTimeline(ParticleSystem& system) : System_(system) {}

bool EffectTimeline::Restart() {
  Checkpoints_.clear();
  CheckpointBytes_ = 0;
  Spare_ = StateCheckpoint();
  for (KeptState& kept : Kept_) kept.Have = false;
  // Must precede System_.Restart, which can itself advance the generator; ReplayFromRestart begins
  // from this value.
  RestartGenerator_ = GetRandomState();
  const bool allocated = System_.Restart();
  Generator_ = GetRandomState();
  Time_ = 0;
  LastSteps_ = 0;
  CameraNormal_ = System_.BillboardNormal;
  // An entry from period 0 must always exist, as SortNormalAt steps back one from its search
  // result.
  SortAxes_.assign(1, {0, CameraNormal_});
  TakeCheckpointIfDue();
  return allocated;
}

int32_t EffectTimeline::Advance() {
  NoteCameraTurn();
  RunPeriod();
  TakeCheckpointIfDue();
  // Small states only: those of large pools would add too much beside the budget.
  if (Time_ % kRecentInterval == 0 && 2 * StateCheckpoint::BytesFor(System_.PoolSize()) <= Budget_ / 8) {
    // The older of the two goes; its memory takes the new one.
    if (Kept_[kRecent].Have && Kept_[kRecent].Time < Time_) std::swap(Kept_[kRecent], Kept_[kOlderRecent]);
    Keep(Kept_[kRecent]);
  }
  return LastSteps_;
}

bool EffectTimeline::Seek(uint64_t period, const Progress& progress) {
  NoteCameraTurn();
  if (period == Time_) return true;
  // Start from the latest checkpoint at or before the target, or from a
  // kept state (before the last seek's target, or recently played) when
  // that is later, unless the current time is at least as near.
  const auto after = Checkpoints_.upper_bound(period);
  const bool haveCheckpoint = after != Checkpoints_.begin();
  const uint64_t checkpointTime = haveCheckpoint ? std::prev(after)->first : 0;
  KeptState* nearest = nullptr;
  for (KeptState& kept : Kept_) {
    if (kept.Have && kept.Time <= period && (!haveCheckpoint || kept.Time > checkpointTime) &&
        (!nearest || kept.Time > nearest->Time)) {
      nearest = &kept;
    }
  }
  const uint64_t startTime = nearest ? nearest->Time : checkpointTime;
  // At time 47 with a checkpoint at 40, a seek to 52 plays on from here for 5 periods, while a
  // seek to 43 restores 40 and simulates 3.
  const bool fromHere = Time_ < period && ((!haveCheckpoint && !nearest) || startTime <= Time_);
  // A kept state that fails to restore falls through to the checkpoint, and a failing checkpoint
  // to a full replay.
  if (!fromHere && nearest && nearest->State.Restore(System_)) {
    Time_ = nearest->Time;
    Generator_ = nearest->State.Generator();
  } else if (!fromHere) {
    Entry* entry = haveCheckpoint ? &std::prev(after)->second : nullptr;
    if (entry && entry->State.Restore(System_)) {
      Time_ = checkpointTime;
      Generator_ = entry->State.Generator();
      Touch(*entry);
    } else if (!ReplayFromRestart()) {
      return false;
    }
  }
  const uint64_t total = period - Time_;
  for (uint64_t done = 1; Time_ < period; ++done) {
    if (Time_ + 1 == period) Keep(Kept_[kBeforeTarget]);
    RunPeriod();
    TakeCheckpointIfDue();
    // Cancelling on the last period still counts as arrival.
    if (progress && !progress(done, total)) return Time_ == period;
  }
  return true;
}

bool EffectTimeline::StepBack(const Progress& progress) {
  if (Time_ == 0) return true;
  return Seek(Time_ - 1, progress);
}

uint64_t EffectTimeline::Fingerprint() const { return StateFingerprint(System_, Generator_); }

void EffectTimeline::SetMemoryBudget(size_t bytes) {
  Budget_ = bytes;
  KeepWithinBudget();
}

void EffectTimeline::SetCheckpointInterval(uint32_t periods) { Interval_ = std::max<uint32_t>(periods, 1); }

std::vector<uint64_t> EffectTimeline::CheckpointTimes() const {
  std::vector<uint64_t> times;
  for (const auto& [time, entry] : Checkpoints_) times.push_back(time);
  return times;
}

void EffectTimeline::NoteCameraTurn() {
  const Vec3& normal = System_.BillboardNormal;
  // Compares bits, so a change from +0 to -0 counts as a turn and an unchanged not-a-number does
  // not.
  if (std::memcmp(&normal, &CameraNormal_, sizeof(Vec3)) == 0) return;
  CameraNormal_ = normal;
  if (!System_.DepthSorted) return;
  // The recorded future was sorted along the old normal.
  ForgetAfter(Time_);
  while (!SortAxes_.empty() && SortAxes_.back().From >= Time_) SortAxes_.pop_back();
  // With entries from 0 and 30 and a turn at time 20, the later one goes and one from 20 is added,
  // which keeps From strictly ascending for the binary search.
  SortAxes_.push_back({Time_, CameraNormal_});
}

// A state at `period` itself stays: only earlier periods shaped it, and their normals still hold.
void EffectTimeline::ForgetAfter(uint64_t period) {
  for (KeptState& kept : Kept_) kept.Have = kept.Have && kept.Time <= period;
  for (auto it = Checkpoints_.upper_bound(period); it != Checkpoints_.end();) it = Drop(it);
}

const Vec3& EffectTimeline::SortNormalAt(uint64_t period) const {
  auto it = std::upper_bound(SortAxes_.begin(), SortAxes_.end(), period,
                             [](uint64_t p, const SortAxis& axis) { return p < axis.From; });
  return std::prev(it)->Normal;
}

void EffectTimeline::RunPeriod() {
  const bool sorted = System_.DepthSorted;
  if (sorted) System_.BillboardNormal = SortNormalAt(Time_);
  SetRandomState(Generator_);
  LastSteps_ = System_.Update(kPeriodMilliseconds);
  Generator_ = GetRandomState();
  ++Time_;
  // CameraNormal_ is what the caller had set, since NoteCameraTurn ran before; leaving the
  // replayed normal would look like a turn on the next move.
  if (sorted) System_.BillboardNormal = CameraNormal_;
}

void EffectTimeline::TakeCheckpointIfDue() {
  if (Time_ % Interval_ != 0) return;
  const auto found = Checkpoints_.find(Time_);
  if (found != Checkpoints_.end()) {
    Touch(found->second);
    return;
  }
  Entry entry;
  entry.State = std::move(Spare_);
  Spare_ = StateCheckpoint();
  if (!entry.State.Capture(System_, Generator_)) return;
  const size_t bytes = entry.State.Bytes();
  // A state larger than the whole budget would push out every checkpoint and then itself, so just
  // its memory is kept.
  if (bytes > Budget_) {
    Spare_ = std::move(entry.State);
    return;
  }
  Touch(entry);
  Checkpoints_.emplace(Time_, std::move(entry));
  CheckpointBytes_ += bytes;
  // The new entry has the latest use and fits alone, so older ones are dropped before it.
  KeepWithinBudget();
}

void EffectTimeline::KeepWithinBudget() {
  while (CheckpointBytes_ > Budget_ && !Checkpoints_.empty()) {
    auto oldest = std::min_element(Checkpoints_.begin(), Checkpoints_.end(),
                                   [](const auto& a, const auto& b) { return a.second.LastUse < b.second.LastUse; });
    Drop(oldest);
  }
}

std::map<uint64_t, EffectTimeline::Entry>::iterator EffectTimeline::Drop(std::map<uint64_t, Entry>::iterator it) {
  // Must come before the move below, after which the state need not report its old size.
  CheckpointBytes_ -= it->second.State.Bytes();
  if (it->second.State.Bytes() > Spare_.Bytes()) Spare_ = std::move(it->second.State);
  return Checkpoints_.erase(it);
}

void EffectTimeline::Keep(KeptState& kept) {
  if ((kept.Have && kept.Time == Time_) || Checkpoints_.count(Time_) != 0) return;
  // A failed capture also clears Have, so whatever the slot then holds is not restored.
  kept.Have = kept.State.Capture(System_, Generator_);
  kept.Time = Time_;
}

// Unlike Restart, this leaves SortAxes_ and the other checkpoints alone, so the replayed periods
// sort along their recorded normals.
bool EffectTimeline::ReplayFromRestart() {
  SetRandomState(RestartGenerator_);
  const bool allocated = System_.Restart();
  Generator_ = GetRandomState();
  Time_ = 0;
  TakeCheckpointIfDue();
  return allocated;
}
