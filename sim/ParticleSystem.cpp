#include "sim/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "sim/AvailableMemory.h"
#include "sim/DepthOrder.h"
#include "sim/FastForceSampler.h"
#include "sim/HelperThread.h"
#include "sim/ParticleStep.h"
#include "sim/Random.h"
#include "sim/RecordStepper.h"
#include "sim/StepPath.h"

namespace {
// How far ahead walks through the pool order fetch records: sorted pools
// point all over the record block.
constexpr size_t kPrefetchAhead = 16;

// The sort words of records [begin, end) (DepthOrder.h): keyed on `scale`
// where it is usable, marked when the particle will sample in the next step.
void MakeSortWords(const Particle* records, uint64_t* words, size_t begin, size_t end, const Vec3& axis,
                   const FixedDepthScale& scale, const StepContext& c) {
  const bool fixed = scale.Usable();
  for (size_t m = begin; m < end; ++m) {
    const Particle& p = records[m];
    uint32_t key = kDeadWordKey;
    if (p.Age != 0) {
      const double depth = Dot(p.Position, axis);
      key = fixed ? scale.Key(depth) : WordKey(depth);
    }
    words[m] = SortWord(key, static_cast<uint32_t>(m), c.SurvivesAgeing(p.Age));
  }
}
}  // namespace

ParticleSystem::ParticleSystem() { ResetToDefaults(); }

ParticleSystem::~ParticleSystem() { ResetToDefaults(); }

void ParticleSystem::ResetToDefaults() {
  if (TextureName != 0) {
    if (Backend) Backend->DeleteTexture(TextureName);
    TextureName = 0;
  }
  TextureFile.clear();
  TextureSource.clear();
  FreeParticles();
  PendingMilliseconds_ = 0;
  MaxStepsPerUpdate = 10;
  DepthSorted = false;
  NumParticles = 0;
  NumInitialParticles = 0;
  MinNewParticles = 0;
  MaxNewParticles = 10;
  OrientationType = ::OrientationType::Camera;
  OrientationManualDirection = Vec3(0, 0, 1);
  GenerationOrigin = Vec3();
  RecomputeGenerationBounds();
  UseGenerationVariation = false;
  GenerationVariation = Vec3();
  RecomputeGenerationBounds();
  ParticleStartSize = 1;
  ParticleEndSize = 1;
  SetUpdateForce(Vec3(0, 0, -9.8));
  SetInitialForce(Vec3());
  UpdateVariation = InitialVariation = 0.087266462599715;
  MaxAge = 0;
  SetUpdateStep(25);
  SetSize(Vec3(1, 1, 1));
  Blend_ = BlendMode::Additive;
  BlendFactor_ = kGlOne;
  UseAttractor = false;
  Attractor = Vec3();
  SetAttractorStrength(0);
  UseLineAttractor = false;
  SetLineAttractor(Vec3(), Vec3(0, 0, 1));
  SetLineAttractorStrength(0);
  Appearance = {};
}

bool ParticleSystem::Restart() {
  FreeParticles();
  PendingMilliseconds_ = 0;
  // The state is read, never drawn from: appearance takes nothing from the
  // simulation's sequence.
  SetBirths(GetRandomState(), 0);
  const size_t count = NumParticles;
  if (!AllocatePool(count)) return false;
  for (size_t i = 0; i < count; ++i) {
    Pool[i] = &Records[i];
    if (i < NumInitialParticles) EmitParticle(static_cast<uint32_t>(i));
  }
  return true;
}

uint64_t PoolBytesNeeded(uint64_t slots) {
  uint64_t perSlot = sizeof(Particle) + sizeof(Particle*);
  if (slots >= ParticleSystem::kFastPathMinSlots) perSlot += ParticleSystem::kFastPathBytesPerSlot;
  return slots > UINT64_MAX / perSlot ? UINT64_MAX : slots * perSlot;
}

const size_t ParticleSystem::kFastPathBytesPerSlot = sizeof(DrawSeed) + 2 * sizeof(uint64_t);

bool ParticleSystem::AllocatePool(size_t count) {
  // A count from a file can ask for far more than the machine can give:
  // refuse it before touching memory, instead of waiting for the allocator
  // or the out-of-memory killer.
  if (PoolBytesNeeded(count) > AvailableMemoryBytes()) return false;
  try {
    Records.reset(new Particle[count]);
    Pool.resize(count);
  } catch (const std::bad_alloc&) {
    FreeParticles();
    return false;
  }
  PoolInRecordOrder_ = true;
  SurvivorsKnown_ = false;
  // The fast paths' scratch is optional: without it the plain paths run.
  if (count >= kFastPathMinSlots) {
    StepSeeds_.reset(count <= kMaxSeededRecords ? new (std::nothrow) DrawSeed[count]() : nullptr);
    SortWords_.reset(new (std::nothrow) uint64_t[2 * count]);
    if (!Sampler_) Sampler_.reset(new (std::nothrow) FastForceSampler);
    if (count >= kParallelMinSlots && !Helper_ && std::thread::hardware_concurrency() >= 2) {
      Helper_.reset(new (std::nothrow) HelperThread);
    }
  }
  return true;
}

void ParticleSystem::FreeParticles() {
  SortScale_ = FixedDepthScale();
  Pool.clear();
  Pool.shrink_to_fit();
  Records.reset();
  StepSeeds_.reset();
  SortWords_.reset();
  PoolInRecordOrder_ = true;
  SurvivorsKnown_ = false;
}

void ParticleSystem::SetPoolOrder(const uint32_t* order) {
  Particle* const records = Records.get();
  bool inRecordOrder = true;
  for (size_t i = 0; i < Pool.size(); ++i) {
    const size_t record = order ? order[i] : i;
    Pool[i] = records + record;
    inRecordOrder &= record == i;
  }
  PoolInRecordOrder_ = inRecordOrder;
  SurvivorsKnown_ = false;
}

void ParticleSystem::ForEachPiece(size_t count, const std::function<void(size_t)>& piece) const {
  if (Helper_ && Helper_->Running()) {
    auto call = [&piece](size_t k) { piece(k); };
    Helper_->ForEach(count, call);
  } else {
    for (size_t k = 0; k < count; ++k) piece(k);
  }
}

uint32_t ParticleSystem::CountLivingParticles() const {
  const size_t n = std::min<size_t>(NumParticles, Pool.size());
  uint32_t living = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i + kPrefetchAhead < n) __builtin_prefetch(&Pool[i + kPrefetchAhead]->Age);
    living += Pool[i]->Age != 0;
  }
  return living;
}

void ParticleSystem::SetSize(const Vec3& size) {
  Size = Vec3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z));
  HalfSize_ = Size * 0.5;
  RecomputeGenerationBounds();
}

void ParticleSystem::SetBlend(BlendMode mode) {
  Blend_ = mode;
  if (mode == BlendMode::Additive) BlendFactor_ = kGlOne;
  else if (mode == BlendMode::Transparent) BlendFactor_ = kGlOneMinusSrcAlpha;
}

void ParticleSystem::SetUpdateStep(uint32_t milliseconds) {
  UpdateStep_ = milliseconds;
  StepSeconds_ = static_cast<double>(milliseconds) / 1000;
  StepSecondsSquared_ = StepSeconds_ * StepSeconds_;
  UpdateForce.PerStep = UpdateForce.Force * StepSecondsSquared_;
  InitialForce.PerStep = InitialForce.Force * StepSeconds_;
  AttractorStepStrength_ = AttractorStrength_ * StepSecondsSquared_;
  LineAttractorStepStrength_ = LineAttractorStrength_ * StepSecondsSquared_;
}

void ParticleSystem::SetOrientationManualDirection(const Vec3& direction) {
  OrientationManualDirection = direction;
  if (OrientationManualDirection.Length() <= 0.0001) {
    OrientationManualDirection = Vec3(0, 0, 1);
  } else {
    OrientationManualDirection.Normalize();
  }
}

void ParticleSystem::SetGenerationOrigin(const Vec3& origin) {
  GenerationOrigin = origin;
  RecomputeGenerationBounds();
}

void ParticleSystem::SetGenerationVariation(const Vec3& variation) {
  GenerationVariation = Vec3(std::fabs(variation.x), std::fabs(variation.y), std::fabs(variation.z));
  RecomputeGenerationBounds();
}

void ParticleSystem::RecomputeGenerationBounds() {
  auto axis = [](double& o, double g, double h, double& min, double& extent) {
    o = std::min(std::max(o, -h), h);
    const double low = std::max(o - g, -h);
    const double high = std::min(o + g, h);
    min = low;
    extent = high - low;
  };
  axis(GenerationOrigin.x, GenerationVariation.x, HalfSize_.x, GenerationBoxMin_.x, GenerationBoxExtent_.x);
  axis(GenerationOrigin.y, GenerationVariation.y, HalfSize_.y, GenerationBoxMin_.y, GenerationBoxExtent_.y);
  axis(GenerationOrigin.z, GenerationVariation.z, HalfSize_.z, GenerationBoxMin_.z, GenerationBoxExtent_.z);
}

void ParticleSystem::SetForce(VariedForce& group, const Vec3& force, double stepFactor) {
  group.Force = force;
  group.Direction = force;
  group.Direction.Normalize();
  if (force.Length() > 0) {
    group.Perpendicular = PerpendicularTo(force);
    group.PerStep = force * stepFactor;
    group.Active = true;
  } else {
    group.Active = false;
  }
}

void ParticleSystem::SetInitialForce(const Vec3& force) { SetForce(InitialForce, force, StepSeconds_); }
void ParticleSystem::SetUpdateForce(const Vec3& force) { SetForce(UpdateForce, force, StepSecondsSquared_); }

void ParticleSystem::SetLineAttractor(const Vec3& start, const Vec3& end) {
  LineAttractorStart = start;
  LineAttractorEnd = end;
  LineAttractorDirection_ = end - start;
  LineAttractorDirection_.Normalize();
}

void ParticleSystem::SetAttractorStrength(double strength) {
  AttractorStrength_ = strength;
  AttractorStepStrength_ = strength * StepSecondsSquared_;
}

void ParticleSystem::SetLineAttractorStrength(double strength) {
  LineAttractorStrength_ = strength;
  LineAttractorStepStrength_ = strength * StepSecondsSquared_;
}

// ---- Simulation -------------------------------------------------------------

int32_t ParticleSystem::Update(uint32_t elapsed) {
  if (elapsed == 0) return 0;
  PendingMilliseconds_ += elapsed;
  int32_t steps = 0;
  uint32_t living = 0;
  bool allAlive = true;
  auto stepsOn = [this](uint32_t pending, int32_t done) { return pending > UpdateStep_ && done < MaxStepsPerUpdate; };
  while (stepsOn(PendingMilliseconds_, steps)) {
    // The sort's words are wanted from the last step only.
    const bool last = !stepsOn(PendingMilliseconds_ - UpdateStep_, steps + 1);
    living = StepPool(allAlive, DepthSorted && last);
    PendingMilliseconds_ -= UpdateStep_;
    ++steps;
  }
  if (steps >= MaxStepsPerUpdate && PendingMilliseconds_ > UpdateStep_) {
    // Drop the backlog: the same as subtracting UpdateStep while more than a
    // step is pending. A step of 0 could never bring it down, so then the
    // whole backlog goes.
    if (UpdateStep_ == 0) PendingMilliseconds_ = 0;
    else PendingMilliseconds_ = (PendingMilliseconds_ - 1) % UpdateStep_ + 1;
  }
  if (steps >= MaxStepsPerUpdate || !allAlive) RespawnParticles(living);
  if (DepthSorted) SortByDepth();
  StepMadeSortWords_ = false;
  return steps;
}

StepContext ParticleSystem::MakeStepContext() const {
  StepContext c;
  c.UpdateStep = UpdateStep_;
  c.MaxAge = MaxAge;
  c.InsideLimit = Vec3(BoxLimit(HalfSize_.x), BoxLimit(HalfSize_.y), BoxLimit(HalfSize_.z));
  c.UseAttractor = UseAttractor;
  c.Attractor = Attractor;
  c.AttractorStepStrength = AttractorStepStrength_;
  c.UseLineAttractor = UseLineAttractor;
  c.LineAttractorStart = LineAttractorStart;
  c.LineAttractorDirection = LineAttractorDirection_;
  c.LineAttractorStepStrength = LineAttractorStepStrength_;
  c.LocalOrientation = OrientationType == ::OrientationType::Local;
  c.OrientationManualDirection = OrientationManualDirection;
  return c;
}

uint32_t ParticleSystem::StepPool(bool& allAlive, bool makeSortWords) {
  uint32_t living = 0;
  if (StepPoolFast(living, allAlive, makeSortWords)) return living;
  SurvivorsKnown_ = false;
  StepMadeSortWords_ = false;
  const StepContext c = MakeStepContext();
  auto sample = [this] { return UpdateForce.SampleStep(UpdateVariation); };
  const size_t slots = std::min<size_t>(NumParticles, Pool.size());
  for (size_t i = 0; i < slots; ++i) {
    if (StepParticle(*Pool[i], c, sample)) ++living;
    else allAlive = false;
  }
  return living;
}

bool ParticleSystem::StepPoolFast(uint32_t& living, bool& allAlive, bool makeSortWords) {
  const size_t count = Pool.size();
  if (count < kFastPathMinSlots || count != NumParticles || !StepSeeds_ || !Sampler_) return false;
  if (!Sampler_->Prepare(UpdateForce, UpdateVariation)) return false;
  const StepContext c = MakeStepContext();
  HelperThread* const helper = Helper_ && Helper_->Running() ? Helper_.get() : nullptr;
  const DrawPlan plan = PlanDraws(c, helper);
  uint32_t continuing = 0;
  living = StepRecords(plan, c, helper, makeSortWords && UsesSortWords(), continuing);
  if (living != count) allAlive = false;
  SurvivorsKnown_ = SurvivorsKnown_ && (continuing == Walk_.Survivors);
  return true;
}

// The records are stepped in memory order, cut into pieces that either
// thread may take. A piece's particles draw after every particle of the
// pieces before it, so each piece first learns which states its draws take
// relative to its own start; the pieces' start states follow one from the
// other once all are walked, and the program-wide state ends after the last.
// One piece in record order needs no walk: it draws as it steps.
ParticleSystem::DrawPlan ParticleSystem::PlanDraws(const StepContext& c, HelperThread* helper) {
  DrawPlan plan;
  plan.Pieces = helper ? kPieces : 1;
  const uint32_t start = vornidax_random::g_state;
  std::fill(std::begin(plan.Bases), std::end(plan.Bases), start);
  if (!Sampler_->Draws()) {
    SurvivorsKnown_ = false;
    return plan;
  }
  plan.Seeded = !PoolInRecordOrder_;
  if (plan.Pieces == 1 && !plan.Seeded) {
    plan.DrawsWhileStepping = true;
    SurvivorsKnown_ = false;
    return plan;
  }
  const bool known = SurvivorsKnown_ && Walk_.MaxAge == c.MaxAge && Walk_.UpdateStep == c.UpdateStep &&
                     Walk_.Pieces == plan.Pieces && Walk_.Seeded == plan.Seeded;
  if (!known) WalkSurvivors(c, plan, helper);
  for (size_t k = 0; k < plan.Pieces; ++k) plan.Bases[k + 1] = Walk_.Mul[k] * plan.Bases[k] + Walk_.Add[k];
  vornidax_random::g_state = plan.Bases[plan.Pieces];
  return plan;
}

void ParticleSystem::WalkSurvivors(const StepContext& c, const DrawPlan& plan, HelperThread* helper) {
  const size_t count = Pool.size();
  Particle* const records = Records.get();
  Particle* const* const pool = Pool.data();
  DrawSeed* const seeds = StepSeeds_.get();
  uint32_t survivors[kPieces] = {};
  // A seed for every particle that will sample (see DrawSeed); the piece's
  // draws move the generator on by two for each.
  auto walkPiece = [&](size_t k) {
    const size_t begin = PieceStart(k, plan.Pieces, count), end = PieceStart(k + 1, plan.Pieces, count);
    uint32_t sampling = 0;
    for (size_t i = begin; i < end; ++i) {
      if (i + kPrefetchAhead < end) __builtin_prefetch(&pool[i + kPrefetchAhead]->Age);
      const Particle* p = pool[i];
      if (c.SurvivesAgeing(p->Age)) {
        if (plan.Seeded) seeds[p - records] = MakeDrawSeed(sampling, static_cast<uint32_t>(k));
        ++sampling;
      }
    }
    const DrawJump jump = DrawJumpOf(sampling);
    Walk_.Mul[k] = jump.Mul;
    Walk_.Add[k] = jump.Add;
    survivors[k] = sampling;
  };
  if (helper) helper->ForEach(plan.Pieces, walkPiece);
  else walkPiece(0);
  Walk_.MaxAge = c.MaxAge;
  Walk_.UpdateStep = c.UpdateStep;
  Walk_.Pieces = plan.Pieces;
  Walk_.Seeded = plan.Seeded;
  Walk_.Survivors = 0;
  for (size_t k = 0; k < plan.Pieces; ++k) Walk_.Survivors += survivors[k];
  SurvivorsKnown_ = true;
}

uint32_t ParticleSystem::StepRecords(const DrawPlan& plan, const StepContext& c, HelperThread* helper,
                                     bool makeWords, uint32_t& continuing) {
  const size_t count = Pool.size();
  const StepPath path = ActiveStepPath();
  uint32_t alive[kPieces] = {}, stillSampling[kPieces] = {};
  const FixedDepthScale scale = SortScale_;
  const Vec3 axis = BillboardNormal;
  auto stepPiece = [&](size_t k) {
    RecordRun run;
    run.Records = Records.get();
    run.Begin = PieceStart(k, plan.Pieces, count);
    run.End = PieceStart(k + 1, plan.Pieces, count);
    const size_t begin = run.Begin;
    run.FetchAhead = count >= kFetchAheadMinSlots;
    if (plan.Seeded) {
      run.Seeds = StepSeeds_.get();
      run.Bases = plan.Bases;
    } else {
      // Record order is pool order here: the piece's draws start at its base.
      run.State = plan.Bases[k];
    }
    alive[k] = StepRecordRun(run, c, *Sampler_, path);
    stillSampling[k] = run.Continuing;
    if (plan.DrawsWhileStepping) vornidax_random::g_state = run.State;
    if (makeWords) MakeSortWords(Records.get(), SortWords_.get(), begin, run.End, axis, scale, c);
  };
  if (helper) helper->ForEach(plan.Pieces, stepPiece);
  else stepPiece(0);
  StepMadeSortWords_ = makeWords;
  uint32_t living = 0;
  continuing = 0;
  for (size_t k = 0; k < plan.Pieces; ++k) {
    living += alive[k];
    continuing += stillSampling[k];
  }
  return living;
}

bool ParticleSystem::UpdateParticle(uint32_t slot) {
  SurvivorsKnown_ = false;
  return StepParticle(*Pool[slot], MakeStepContext(),
                      [this] { return UpdateForce.SampleStep(UpdateVariation); });
}

void ParticleSystem::EmitParticle(uint32_t slot) {
  SurvivorsKnown_ = false;
  Particle& p = *Pool[slot];
  if (UseGenerationVariation) {
    p.Position.x = GenerationBoxMin_.x + GenerationBoxExtent_.x * RandomFraction();
    p.Position.y = GenerationBoxMin_.y + GenerationBoxExtent_.y * RandomFraction();
    p.Position.z = GenerationBoxMin_.z + GenerationBoxExtent_.z * RandomFraction();
  } else {
    p.Position = GenerationOrigin;
  }
  p.Age = 1;
  p.LookNumber = AppearanceNumber(AppearanceSeed_, Births_++);
  const Vec3 v = InitialForce.SampleStep(InitialVariation);
  p.Previous = p.Position;
  p.Position = p.Position + v;
  if (OrientationType == ::OrientationType::Local) {
    p.Direction = FacingDirection(p, OrientationManualDirection);
  }
}

void ParticleSystem::RespawnParticles(uint32_t living) {
  const uint32_t freeSlots = NumParticles - living;
  if (freeSlots < MinNewParticles) return;
  uint32_t born = 0;
  const size_t count = Pool.size();
  const StepContext c = MakeStepContext();
  for (size_t i = 0; i < count && born < MaxNewParticles; ++i) {
    // After a sort the living stand first, scattered in memory.
    if (i + kPrefetchAhead < count) __builtin_prefetch(&Pool[i + kPrefetchAhead]->Age);
    if (Pool[i]->Age == 0) {
      EmitParticle(static_cast<uint32_t>(i));
      ++born;
      if (StepMadeSortWords_) {
        const size_t m = static_cast<size_t>(Pool[i] - Records.get());
        MakeSortWords(Records.get(), SortWords_.get(), m, m + 1, BillboardNormal, SortScale_, c);
      }
    }
  }
}

void ParticleSystem::SortByDepth() {
  SurvivorsKnown_ = false;
  const Vec3 axis = BillboardNormal;
  if (UsesSortWords()) {
    SortWithWords(axis);
    return;
  }
  auto key = [&axis](const Particle* p) {
    return p->Age != 0 ? DepthSortKey(Dot(p->Position, axis)) : kDeadSortKey;
  };
  std::sort(Pool.begin(), Pool.end(), [&key](const Particle* a, const Particle* b) {
    const uint64_t ka = key(a), kb = key(b);
    return ka != kb ? ka < kb : a < b;
  });
  PoolInRecordOrder_ = std::is_sorted(Pool.begin(), Pool.end());
}

// Sorts the words of the records (see DepthOrder.h), each marked when its
// particle will sample in the next step, and rebuilds the pool from them.
// Walking the sorted words in pool order is also the walk the next step
// needs (WalkSurvivors), so it is done here, without reading the records
// in pool order.
void ParticleSystem::SortWithWords(const Vec3& axis) {
  const size_t count = Pool.size();
  Particle* const records = Records.get();
  uint64_t* const words = SortWords_.get();
  HelperThread* const helper = Helper_ && Helper_->Running() ? Helper_.get() : nullptr;
  const size_t pieces = helper ? kPieces : 1;
  const StepContext c = MakeStepContext();
  auto keyOf = [records, &axis](size_t m) {
    const Particle& p = records[m];
    return p.Age != 0 ? DepthSortKey(Dot(p.Position, axis)) : kDeadSortKey;
  };
  auto depthOf = [records, &axis](size_t m) { return Dot(records[m].Position, axis); };
  // Words in record order, so the stable sort keeps ties by address; keyed
  // on `scale` where it is usable.
  FixedDepthScale scale = SortScale_;
  auto makeWords = [&](size_t k) {
    MakeSortWords(records, words, PieceStart(k, pieces, count), PieceStart(k + 1, pieces, count), axis, scale, c);
  };
  // The update's last step may have made them (on this scale, along this axis).
  bool made = StepMadeSortWords_;
  StepMadeSortWords_ = false;
  uint64_t* sorted = words;  // the words in their sorted order
  auto sortWords = [&] {
    if (made) made = false;
    else if (helper) helper->ForEach(pieces, makeWords);
    else makeWords(0);
    const int lowBit = scale.Usable() ? 64 - kFixedSortedBits : kPayloadBits;
    if (helper) {
      sorted = SortHighBitsOnTwoThreads(words, words + count, count, lowBit, *helper);
    } else {
      RadixSortHighBits(words, words + count, count, lowBit);
      sorted = words;
    }
  };
  sortWords();
  // A scale that the depths outgrew, or that is far coarser than they need,
  // makes too many ties: the sort is done again on one that fits them.
  if (scale.Usable() && !FixedScaleFits(sorted, count)) {
    DepthRange seen[kPieces];
    auto findRange = [&](size_t k) {
      DepthRange r;
      for (size_t m = PieceStart(k, pieces, count), end = PieceStart(k + 1, pieces, count); m < end; ++m) {
        const double depth = depthOf(m);
        if (records[m].Age == 0 || !std::isfinite(depth)) continue;
        r.Low = std::min(r.Low, depth);
        r.High = std::max(r.High, depth);
      }
      seen[k] = r;
    };
    ForEachPiece(pieces, findRange);
    DepthRange all;
    for (size_t k = 0; k < pieces; ++k) {
      all.Low = std::min(all.Low, seen[k].Low);
      all.High = std::max(all.High, seen[k].High);
    }
    scale = FixedDepthScale::Around(all);
    sortWords();
  }
  if (scale.Usable()) {
    FinishFixedKeyOrder(sorted, count, keyOf);
  } else {
    // Depths that agree as floats: few, so done here alone.
    OrderTiedRuns(sorted, count, keyOf);
  }
  // The next sort's scale: this one's depths, with margins for their moves.
  SortScale_ = FixedDepthScale::Around(SortedFiniteDepthRange(sorted, count, depthOf));
  // Seeds only for a sampler that draws (as of the last step). One thread:
  // with two, the seeds they write fall into shared cache lines.
  DrawSeed* const seeds = Sampler_ && Sampler_->Draws() ? StepSeeds_.get() : nullptr;
  bool inRecordOrder = true;
  Walk_.Survivors = 0;
  for (size_t k = 0; k < pieces; ++k) {
    uint32_t sampling = 0;
    for (size_t i = PieceStart(k, pieces, count), end = PieceStart(k + 1, pieces, count); i < end; ++i) {
      const uint64_t word = sorted[i];
      const uint32_t record = RecordOfWord(word);
      Pool[i] = records + record;
      inRecordOrder &= record == i;
      // Records that will not sample get a seed too (unused), which spares
      // the loop a branch.
      if (seeds) seeds[record] = MakeDrawSeed(sampling, static_cast<uint32_t>(k));
      sampling += MarkOfWord(word);
    }
    if (seeds) {
      const DrawJump jump = DrawJumpOf(sampling);
      Walk_.Mul[k] = jump.Mul;
      Walk_.Add[k] = jump.Add;
    }
    Walk_.Survivors += sampling;
  }
  PoolInRecordOrder_ = inRecordOrder;
  Walk_.MaxAge = c.MaxAge;
  Walk_.UpdateStep = c.UpdateStep;
  Walk_.Pieces = pieces;
  Walk_.Seeded = !inRecordOrder;
  SurvivorsKnown_ = seeds != nullptr;
}

// ---- Billboard basis ----------------------------------------------------------

void ParticleSystem::SetViewOrientation(const Vec3& direction, const Vec3& up) {
  switch (OrientationType) {
    case ::OrientationType::Camera:
      BillboardNormal = -direction;
      BillboardNormal.Normalize();
      BillboardRight = Cross(up, BillboardNormal);
      BillboardRight.Normalize();
      BillboardUp = Cross(BillboardNormal, BillboardRight);
      BillboardUp.Normalize();
      break;
    case ::OrientationType::Manual:
      BillboardNormal = -direction;
      BillboardRight = Cross(OrientationManualDirection, BillboardNormal);
      BillboardRight.Normalize();
      BillboardUp = OrientationManualDirection;
      BillboardNormal = Cross(BillboardRight, BillboardUp);
      BillboardNormal.Normalize();
      break;
    case ::OrientationType::Local:
      BillboardNormal = -direction;
      BillboardNormal.Normalize();
      break;
    default:
      break;
  }
}

// ---- Texture --------------------------------------------------------------------

bool ParticleSystem::LoadTexture(const std::string& path) {
  if (!Texture.Load(path)) return false;
  const size_t separator = path.find_last_of("/\\");
  TextureFile = separator == std::string::npos ? path : path.substr(separator + 1);
  TextureSource = path;
  if (Backend) Backend->ReplaceTexture(TextureName, Texture);
  return true;
}

void ParticleSystem::RestoreTexture(const GLTexture& image, const std::string& fileName) {
  TextureFile = fileName;
  Texture.Clear();
  if (image.Empty()) {
    if (TextureName != 0) {
      if (Backend) Backend->DeleteTexture(TextureName);
      TextureName = 0;
    }
    return;
  }
  const size_t bytes = static_cast<size_t>(image.Width) * image.Height * image.BytesPerPixel;
  Texture.Pixels = std::make_unique<uint8_t[]>(bytes);
  std::copy_n(image.Pixels.get(), bytes, Texture.Pixels.get());
  Texture.Width = image.Width;
  Texture.Height = image.Height;
  Texture.BytesPerPixel = image.BytesPerPixel;
  if (Backend) Backend->ReplaceTexture(TextureName, Texture);
}
