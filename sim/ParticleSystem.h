#pragma once
// The particle effect: its parameters, the per-step quantities derived from
// them, the pool of particles and the fixed-step simulation.
//
// Sections: enumerations; parameters (fields and setter-kept); derived
// quantities; pool life cycle; simulation (Update, emission, depth sorting);
// billboard basis; texture.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/GLTexture.h"
#include "sim/Appearance.h"
#include "sim/DepthOrder.h"
#include "sim/Particle.h"
#include "sim/RecordStepper.h"
#include "sim/TextureBackend.h"
#include "sim/VariedForce.h"
#include "sim/Vector3D.h"

// Stored values are those of the effect file and the Configure dialog; a
// BlendMode may hold any integer (SetBlend stores what it is given).
enum class BlendMode : int32_t { Additive = 0, Transparent = 1 };
enum class OrientationType : int32_t { Camera = 0, Manual = 1, Local = 2 };

struct StepContext;
class FastForceSampler;
class HelperThread;

inline constexpr uint32_t kGlOne = 1;                 // GL_ONE
inline constexpr uint32_t kGlOneMinusSrcAlpha = 771;  // GL_ONE_MINUS_SRC_ALPHA

class ParticleSystem {
 public:
  ParticleSystem();
  ~ParticleSystem();
  ParticleSystem(const ParticleSystem&) = delete;
  ParticleSystem& operator=(const ParticleSystem&) = delete;

  // ---- Parameters written directly ----------------------------------------
  uint32_t NumParticles = 0;         // pool slots; takes effect at Restart
  uint32_t NumInitialParticles = 0;  // slots emitted by Restart
  uint32_t MinNewParticles = 0;      // respawn only when this many are free
  uint32_t MaxNewParticles = 10;     // most births per Update call
  bool DepthSorted = false;          // sort the pool back to front each Update
  double ParticleStartSize = 1;      // half-width at birth, scene units
  double ParticleEndSize = 1;        // half-width at MaxAge
  uint32_t MaxAge = 0;               // lifetime in ms; 0 = no age limit
  ::OrientationType OrientationType = ::OrientationType::Camera;
  bool UseGenerationVariation = false;
  double InitialVariation = 0.087266462599715;  // radians
  double UpdateVariation = 0.087266462599715;   // radians, drawn anew each step
  bool UseAttractor = false;
  Vec3 Attractor;
  bool UseLineAttractor = false;
  // How particles look over their life; drawing only.
  ::Appearance Appearance;

  // Most fixed steps one Update runs (10; nothing changes it).
  int32_t MaxStepsPerUpdate = 10;

  // ---- Parameters kept by setters ------------------------------------------
  void SetSize(const Vec3& size);  // absolute values; clamps the origin
  void SetBlend(BlendMode mode);
  void SetUpdateStep(uint32_t milliseconds);
  void SetOrientationManualDirection(const Vec3& direction);
  void SetGenerationOrigin(const Vec3& origin);
  void SetGenerationVariation(const Vec3& variation);
  void SetInitialForce(const Vec3& force);
  void SetUpdateForce(const Vec3& force);
  void SetLineAttractor(const Vec3& start, const Vec3& end);
  void SetAttractorStrength(double strength);
  void SetLineAttractorStrength(double strength);
  // For callers that wrote GenerationOrigin or GenerationVariation directly.
  void RecomputeGenerationBounds();
  // Puts back a direction exactly as GetOrientationManualDirection gave it:
  // normalising it once more could move its last bits.
  void RestoreOrientationManualDirection(const Vec3& direction) {
    OrientationManualDirection = direction;
  }

  Vec3 GetSize() const { return Size; }
  Vec3 GetInitialForce() const { return InitialForce.Force; }
  Vec3 GetUpdateForce() const { return UpdateForce.Force; }
  Vec3 GetAttractor() const { return Attractor; }
  Vec3 GetLineAttractorStart() const { return LineAttractorStart; }
  Vec3 GetLineAttractorEnd() const { return LineAttractorEnd; }
  Vec3 GetGenerationOrigin() const { return GenerationOrigin; }
  Vec3 GetGenerationVariation() const { return GenerationVariation; }
  Vec3 GetOrientationManualDirection() const { return OrientationManualDirection; }
  std::string GetTextureFile() const { return TextureFile; }

  BlendMode Blend() const { return Blend_; }
  uint32_t BlendFactor() const { return BlendFactor_; }
  uint32_t UpdateStep() const { return UpdateStep_; }
  double AttractorStrength() const { return AttractorStrength_; }
  double LineAttractorStrength() const { return LineAttractorStrength_; }

  // ---- Derived quantities ----------------------------------------------------
  double StepSeconds() const { return StepSeconds_; }
  double StepSecondsSquared() const { return StepSecondsSquared_; }
  const VariedForce& GetInitialForceGroup() const { return InitialForce; }
  const VariedForce& GetUpdateForceGroup() const { return UpdateForce; }
  double AttractorStepStrength() const { return AttractorStepStrength_; }
  double LineAttractorStepStrength() const { return LineAttractorStepStrength_; }
  Vec3 LineAttractorDirection() const { return LineAttractorDirection_; }
  Vec3 HalfSize() const { return HalfSize_; }
  Vec3 GenerationBoxMin() const { return GenerationBoxMin_; }
  Vec3 GenerationBoxExtent() const { return GenerationBoxExtent_; }
  uint32_t PendingMilliseconds() const { return PendingMilliseconds_; }

  // ---- Pool ------------------------------------------------------------------
  // Deletes the texture object, frees the particles, gives every parameter its
  // default. The billboard basis is kept.
  void ResetToDefaults();
  // Rebuilds the pool with NumParticles slots and emits the first
  // NumInitialParticles. False (and an empty pool) when the pool cannot be
  // allocated: it needs more than AvailableMemoryBytes() (PoolBytesNeeded),
  // or the allocator refused it. The effect then stays empty until the next
  // Restart.
  bool Restart();
  void FreeParticles();
  uint32_t CountLivingParticles() const;
  size_t PoolSize() const { return Pool.size(); }
  // The particle in pool position `slot` (pool order, which sorting changes).
  // Changes through the reference must be made before the next Update.
  Particle& ParticleAt(size_t slot) {
    SurvivorsKnown_ = false;
    return *Pool[slot];
  }
  const Particle& ParticleAt(size_t slot) const { return *Pool[slot]; }

  // ---- The pool's whole state, for checkpoints ---------------------------------
  // The records in memory order, PoolSize() of them (null without a pool);
  // pool positions point into them.
  Particle* RecordBlock() {
    SurvivorsKnown_ = false;
    return Records.get();
  }
  const Particle* RecordBlock() const { return Records.get(); }
  // The record that pool position `slot` holds.
  uint32_t RecordIndexAt(size_t slot) const { return static_cast<uint32_t>(Pool[slot] - Records.get()); }
  // True while every pool position i holds record i.
  bool PoolInRecordOrder() const { return PoolInRecordOrder_; }
  // Pool position i gets record order[i] (a permutation of the records);
  // null puts every record at its own position.
  void SetPoolOrder(const uint32_t* order);
  void SetPendingMilliseconds(uint32_t milliseconds) { PendingMilliseconds_ = milliseconds; }
  // Births since the last Restart, and the seed of their appearance numbers
  // (the generator's state at that Restart): what the next birth's number
  // comes from (AppearanceNumber). Drawing only; never part of a fingerprint.
  uint64_t Births() const { return Births_; }
  uint32_t AppearanceSeed() const { return AppearanceSeed_; }
  void SetBirths(uint32_t appearanceSeed, uint64_t births) {
    AppearanceSeed_ = appearanceSeed;
    Births_ = births;
  }

  // Calls piece(k) once for every k below `count`, on this thread and the
  // pool's helper thread when it has one; returns when all are done. Pieces
  // must not write the same data, nor throw.
  void ForEachPiece(size_t count, const std::function<void(size_t)>& piece) const;

  // ---- Simulation --------------------------------------------------------------
  // Advances by `elapsed` ms in fixed steps; returns the steps run (0 to
  // MaxStepsPerUpdate). Once the cap is reached the backlog is dropped down
  // to at most one step; with an UpdateStep of 0 (nothing moves or ages) the
  // whole backlog is dropped, so every call ends after the capped steps.
  int32_t Update(uint32_t elapsed);
  // One fixed step of one slot; true when it held a particle still alive.
  bool UpdateParticle(uint32_t slot);
  void EmitParticle(uint32_t slot);
  void RespawnParticles(uint32_t living);
  void SortByDepth();

  // Pools of at least this many slots step in record order with precomputed
  // sampling tables and sort by precomputed keys; smaller ones take the plain
  // paths. Both give the same results bit for bit.
  static constexpr size_t kFastPathMinSlots = 2048;
  // From this many slots on, two threads share the step and the sort.
  static constexpr size_t kParallelMinSlots = 32768;
  // What a pool of kFastPathMinSlots or more allocates per slot beside the
  // record and its pool pointer.
  static const size_t kFastPathBytesPerSlot;

  // ---- Billboard basis ---------------------------------------------------------
  // `direction` is camera target minus eye (not normalised), `up` the camera's up.
  void SetViewOrientation(const Vec3& direction, const Vec3& up);
  Vec3 BillboardRight, BillboardUp, BillboardNormal;

  // ---- Texture -------------------------------------------------------------------
  // Loads the image; on success replaces the texture object (through the
  // backend, when one is set) and records the file name after the last '/'
  // or '\' and, in TextureSource, the path. On failure nothing but `Texture`
  // changes.
  bool LoadTexture(const std::string& path);
  // Puts back an image that an earlier LoadTexture read, with its file name:
  // the texture object is replaced as LoadTexture replaces it. An empty
  // image removes the texture object.
  void RestoreTexture(const GLTexture& image, const std::string& fileName);
  void SetTextureBackend(TextureBackend* backend) { Backend = backend; }
  GLTexture Texture;
  uint32_t TextureName = 0;  // GL texture object; 0 when none
  std::string TextureFile;
  // The file the texture shown was read from; empty when there is none.
  std::string TextureSource;

 private:
  Vec3 Size{1, 1, 1};
  Vec3 HalfSize_{0.5, 0.5, 0.5};
  BlendMode Blend_ = BlendMode::Additive;
  uint32_t BlendFactor_ = kGlOne;
  uint32_t UpdateStep_ = 25;
  double StepSeconds_ = 0.025;
  double StepSecondsSquared_ = 0.025 * 0.025;
  Vec3 OrientationManualDirection{0, 0, 1};
  Vec3 GenerationOrigin;
  Vec3 GenerationVariation;
  Vec3 GenerationBoxMin_;
  Vec3 GenerationBoxExtent_;
  VariedForce InitialForce;
  VariedForce UpdateForce;
  double AttractorStrength_ = 0;
  double AttractorStepStrength_ = 0;
  Vec3 LineAttractorStart;
  Vec3 LineAttractorEnd{0, 0, 1};
  Vec3 LineAttractorDirection_{0, 0, 1};
  double LineAttractorStrength_ = 0;
  double LineAttractorStepStrength_ = 0;
  uint32_t PendingMilliseconds_ = 0;
  uint32_t AppearanceSeed_ = 1;
  uint64_t Births_ = 0;

  void SetForce(VariedForce& group, const Vec3& force, double stepFactor);

  // ---- Pool storage and stepping ----------------------------------------------
  // Records live in one block allocated by Restart; Pool holds the pool order
  // as pointers into it. Large pools also get the scratch that the fast step
  // and the key sort use; without it they take the plain paths.
  bool AllocatePool(size_t count);
  StepContext MakeStepContext() const;
  // One fixed step of every slot; returns the living, clears allAlive on a death.
  // `makeSortWords`: the step is the update's last of a depth-sorted pool
  // (see StepMadeSortWords_).
  uint32_t StepPool(bool& allAlive, bool makeSortWords);
  // The same for large pools (false when they cannot take it): plan where
  // each record's draws start, then step the records in memory order.
  bool StepPoolFast(uint32_t& living, bool& allAlive, bool makeSortWords);
  // Pieces that large pools are cut into for the two threads.
  static constexpr size_t kPieces = 16;
  // Pools of 2.6 MB and more: larger than a core's own cache.
  static constexpr size_t kFetchAheadMinSlots = 32768;
  static_assert(kPieces <= kMaxDrawPieces);
  struct DrawPlan {
    size_t Pieces = 1;
    // Records draw from their StepSeeds_, which the plan has filled (the pool
    // is not in record order); otherwise piece k draws in record order from
    // Bases[k].
    bool Seeded = false;
    // One piece in record order: the program-wide state is brought to the
    // step's end by stepping, not by the plan.
    bool DrawsWhileStepping = false;
    uint32_t Bases[kPieces + 1];
  };
  DrawPlan PlanDraws(const StepContext& c, HelperThread* helper);
  // Walks the pool order: which particles sample, per piece (Walk_), and
  // with a seeded plan where each one's draws start.
  void WalkSurvivors(const StepContext& c, const DrawPlan& plan, HelperThread* helper);
  // Steps the records as planned; returns the living. `continuing` gets how
  // many of them survive the next step's ageing.
  uint32_t StepRecords(const DrawPlan& plan, const StepContext& c, HelperThread* helper, bool makeWords,
                       uint32_t& continuing);

  // What the last walk of PlanDraws found, kept while it stays true: a step
  // after which exactly the particles that sampled will sample again (none
  // died, none ages out next) leaves the same particles drawing in the same
  // pool order, so the next step needs no walk. Anything else that may
  // change ages or the pool order forgets it.
  struct SurvivorWalk {
    uint32_t MaxAge = 0, UpdateStep = 0;
    size_t Pieces = 0;
    bool Seeded = false;
    uint32_t Survivors = 0;
    // Piece k's draws advance the generator from s to Mul[k] * s + Add[k].
    uint32_t Mul[kPieces], Add[kPieces];
  };
  SurvivorWalk Walk_;
  // Whether the sort goes by words (SortWithWords) for this pool.
  bool UsesSortWords() const {
    return SortWords_ && Pool.size() >= kFastPathMinSlots && Pool.size() <= kMaxWordRecords;
  }
  void SortWithWords(const Vec3& axis);
  // The last step of an Update of a depth-sorted large pool makes the sort's
  // words of each piece of records right after stepping it, while the piece
  // is still in the core's cache; the births after it add theirs, and the
  // sort then takes them instead of reading every record again. True only
  // between that step and the update's sort.
  bool StepMadeSortWords_ = false;
  // The fixed-point scale of the next sort's keys (DepthOrder.h), from the
  // last sort's depths; only a guess, which the sort checks.
  FixedDepthScale SortScale_;
  bool SurvivorsKnown_ = false;

  std::unique_ptr<Particle[]> Records;
  std::vector<Particle*> Pool;
  // Pool order is the records' memory order (true from Restart until a sort
  // changes it).
  bool PoolInRecordOrder_ = true;
  // Per record: where its draws start in the random sequence (see PlanDraws).
  // The wide step loads the seeds of records that do not sample too (and
  // ignores them): every value names a valid piece and index.
  std::unique_ptr<DrawSeed[]> StepSeeds_;
  std::unique_ptr<uint64_t[]> SortWords_;  // two halves: words, scratch
  std::unique_ptr<FastForceSampler> Sampler_;
  std::unique_ptr<HelperThread> Helper_;  // pools of kParallelMinSlots and more

  TextureBackend* Backend = nullptr;
};

// The bytes a pool of `slots` slots allocates at Restart (records, pool
// order, the fast paths' scratch); UINT64_MAX when that overflows.
uint64_t PoolBytesNeeded(uint64_t slots);
