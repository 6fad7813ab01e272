#include "sim/ParticleSystem.h"

#include <algorithm>
#include <new>

#include "sim/Random.h"

ParticleSystem::ParticleSystem() { ResetToDefaults(); }

ParticleSystem::~ParticleSystem() { ResetToDefaults(); }

void ParticleSystem::ResetToDefaults() {
  if (TextureName != 0) {
    if (Backend) Backend->DeleteTexture(TextureName);
    TextureName = 0;
  }
  TextureFile.clear();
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
}

bool ParticleSystem::Restart() {
  FreeParticles();
  PendingMilliseconds_ = 0;
  const size_t count = NumParticles;
  try {
    Records.reset(new Particle[count]);
    Pool.resize(count);
  } catch (const std::bad_alloc&) {
    FreeParticles();
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    Pool[i] = &Records[i];
    if (i < NumInitialParticles) EmitParticle(static_cast<uint32_t>(i));
  }
  return true;
}

void ParticleSystem::FreeParticles() {
  Pool.clear();
  Pool.shrink_to_fit();
  Records.reset();
}

uint32_t ParticleSystem::CountLivingParticles() const {
  const size_t n = std::min<size_t>(NumParticles, Pool.size());
  uint32_t living = 0;
  for (size_t i = 0; i < n; ++i) living += Pool[i]->Age != 0;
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
  const uint32_t slots = static_cast<uint32_t>(std::min<size_t>(NumParticles, Pool.size()));
  while (PendingMilliseconds_ > UpdateStep_) {
    if (steps >= MaxStepsPerUpdate) break;
    living = 0;
    for (uint32_t i = 0; i < slots; ++i) {
      if (UpdateParticle(i)) ++living;
      else allAlive = false;
    }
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
  return steps;
}

bool ParticleSystem::UpdateParticle(uint32_t slot) {
  Particle& p = *Pool[slot];
  if (p.Age == 0) return false;
  p.Age += UpdateStep_;
  if (MaxAge != 0 && p.Age > MaxAge) {
    p.Age = 0;
    return false;
  }
  Vec3 f = UpdateForce.SampleStep(UpdateVariation);
  const Vec3 x = p.Position;
  if (UseAttractor) {
    Vec3 d = Attractor - x;
    d.Normalize();
    f = f + d * AttractorStepStrength_;
  }
  if (UseLineAttractor) {
    const double t = Dot(x - LineAttractorStart, LineAttractorDirection_);
    const Vec3 c = LineAttractorStart + LineAttractorDirection_ * t;
    Vec3 d = c - x;
    d.Normalize();
    f = f + d * LineAttractorStepStrength_;
  }
  const Vec3 q = p.Previous;
  p.Previous = x;
  p.Position = (x * 2.0 - q) + f;
  const Vec3& pos = p.Position;
  if (pos.x > HalfSize_.x || pos.x < -HalfSize_.x || pos.y > HalfSize_.y || pos.y < -HalfSize_.y ||
      pos.z > HalfSize_.z || pos.z < -HalfSize_.z) {
    p.Age = 0;
    return false;
  }
  if (OrientationType == ::OrientationType::Local) {
    p.Direction = p.Previous - p.Position;
    if (p.Direction.Normalize() <= 0.0001) p.Direction = OrientationManualDirection;
  }
  return true;
}

void ParticleSystem::EmitParticle(uint32_t slot) {
  Particle& p = *Pool[slot];
  if (UseGenerationVariation) {
    p.Position.x = GenerationBoxMin_.x + GenerationBoxExtent_.x * RandomFraction();
    p.Position.y = GenerationBoxMin_.y + GenerationBoxExtent_.y * RandomFraction();
    p.Position.z = GenerationBoxMin_.z + GenerationBoxExtent_.z * RandomFraction();
  } else {
    p.Position = GenerationOrigin;
  }
  p.Age = 1;
  const Vec3 v = InitialForce.SampleStep(InitialVariation);
  p.Previous = p.Position;
  p.Position = p.Position + v;
  if (OrientationType == ::OrientationType::Local) {
    p.Direction = p.Previous - p.Position;
    if (p.Direction.Normalize() <= 0.0001) p.Direction = OrientationManualDirection;
  }
}

void ParticleSystem::RespawnParticles(uint32_t living) {
  const uint32_t freeSlots = NumParticles - living;
  if (freeSlots < MinNewParticles) return;
  uint32_t born = 0;
  for (size_t i = 0; i < Pool.size() && born < MaxNewParticles; ++i) {
    if (Pool[i]->Age == 0) {
      EmitParticle(static_cast<uint32_t>(i));
      ++born;
    }
  }
}

void ParticleSystem::SortByDepth() {
  const Vec3 axis = BillboardNormal;
  std::sort(Pool.begin(), Pool.end(), [&axis](const Particle* a, const Particle* b) {
    const bool aliveA = a->Age != 0, aliveB = b->Age != 0;
    if (aliveA != aliveB) return aliveA;
    if (!aliveA) return a < b;
    const double ka = Dot(a->Position, axis), kb = Dot(b->Position, axis);
    if (ka != kb) return ka < kb;
    return a < b;
  });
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
  if (Backend) Backend->ReplaceTexture(TextureName, Texture);
  return true;
}
