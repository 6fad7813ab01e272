#pragma once
// Effects that between them take every path of the simulation: small and
// large pools, two threads, attractors, Local orientation, depth sorting,
// age limits, births in bursts. Each starts from Common and changes a few
// parameters.

#include <cstdint>
#include <functional>
#include <ostream>

#include "sim/ParticleSystem.h"

struct Effect {
  const char* name;
  uint32_t slots;
  std::function<void(ParticleSystem&)> configure;
};

inline void Common(ParticleSystem& s, uint32_t slots) {
  s.NumParticles = slots;
  s.NumInitialParticles = slots / 2;
  s.SetSize(Vec3(20, 16, 24));
  s.UseGenerationVariation = true;
  s.SetGenerationVariation(Vec3(6, 5, 4));
  s.SetInitialForce(Vec3(1, 2, 8));
  s.InitialVariation = 0.6;
  s.SetUpdateForce(Vec3(0.5, -1, -9.8));
  s.UpdateVariation = 0.3;
  s.MaxNewParticles = slots / 20;
}

inline const Effect kEffects[] = {
    {"AttractorsLocal", 10000,
     [](ParticleSystem& s) {
       s.UseAttractor = true;
       s.Attractor = Vec3(2, -1, 3);
       s.SetAttractorStrength(30);
       s.UseLineAttractor = true;
       s.SetLineAttractor(Vec3(-1, 0, 0), Vec3(1, 2, 3));
       s.SetLineAttractorStrength(-12);
       s.OrientationType = OrientationType::Local;
     }},
    {"DepthSorted", 10000,
     [](ParticleSystem& s) {
       s.DepthSorted = true;
       s.SetUpdateStep(10);
       s.SetViewOrientation(Vec3(-30, 5, -2), Vec3(0, 0, 1));
     }},
    {"DepthSortedLocalAttractorMaxAge", 10000,
     [](ParticleSystem& s) {
       s.DepthSorted = true;
       s.OrientationType = OrientationType::Local;
       s.SetViewOrientation(Vec3(3, 7, -1), Vec3(0, 0, 1));
       s.UseAttractor = true;
       s.SetAttractorStrength(20);
       s.MaxAge = 700;
     }},
    {"MaxAge", 10000, [](ParticleSystem& s) { s.MaxAge = 400; }},
    {"RespawnBursts", 10000,
     [](ParticleSystem& s) {
       s.MinNewParticles = 3000;
       s.MaxNewParticles = 4000;
       s.SetSize(Vec3(6, 6, 6));
       s.DepthSorted = true;
       s.SetViewOrientation(Vec3(0, -1, 0), Vec3(0, 0, 1));
     }},
    {"NoVariationManual", 10000,
     [](ParticleSystem& s) {
       s.UpdateVariation = 0;
       s.OrientationType = OrientationType::Manual;
       s.DepthSorted = true;
       s.SetViewOrientation(Vec3(1, 1, 1), Vec3(0, 0, 1));
     }},
    // Large enough for two threads.
    {"TwoThreadsSortedLocalAttractorsMaxAge", 40001,
     [](ParticleSystem& s) {
       s.DepthSorted = true;
       s.OrientationType = OrientationType::Local;
       s.SetViewOrientation(Vec3(-2, 9, 4), Vec3(0, 0, 1));
       s.UseAttractor = true;
       s.SetAttractorStrength(15);
       s.UseLineAttractor = true;
       s.SetLineAttractorStrength(7);
       s.MaxAge = 600;
     }},
    {"TwoThreadsUnsorted", 40001, [](ParticleSystem& s) { s.MinNewParticles = 100; }},
    // Nobody leaves the box: long runs of steps where the same particles
    // sample again, broken by the ones that age out and by births.
    {"TwoThreadsSortedQuietAgeing", 40001,
     [](ParticleSystem& s) {
       s.SetSize(Vec3(1e6, 1e6, 1e6));
       s.DepthSorted = true;
       s.SetViewOrientation(Vec3(4, -3, 2), Vec3(0, 0, 1));
       s.MaxAge = 1200;
     }},
    {"TwoThreadsUnsortedQuietAgeing", 40001,
     [](ParticleSystem& s) {
       s.SetSize(Vec3(1e6, 1e6, 1e6));
       s.MaxAge = 900;
     }},
    {"SmallPoolSorted", 300,
     [](ParticleSystem& s) {
       s.DepthSorted = true;
       s.MaxAge = 500;
       s.SetViewOrientation(Vec3(-1, 0, 0), Vec3(0, 0, 1));
     }},
};

// Sets `s` up as `effect`.
inline void Configure(ParticleSystem& s, const Effect& effect) {
  Common(s, effect.slots);
  effect.configure(s);
}

inline void PrintTo(const Effect& effect, std::ostream* out) { *out << effect.name; }
