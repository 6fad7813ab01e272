#pragma once
// Parameters that are finite themselves but give the simulation or the
// drawing a quantity that is not: a force or strength scaled by the update
// step, the change from start to end size, the line attractor's direction.
// Particles then leave the box at once (a position that is not finite counts
// as outside) or are drawn wrongly; a check such as `info` reports them.

#include <string>
#include <vector>

class ParticleSystem;

// The effect-file names of the parameters whose derived quantities are not
// finite, in the file's key order, each at most once (for example
// "UpdateForce" when UpdateForce times the squared step overflows). The
// Use... switches are not consulted: a value that overflows is named even
// while its attractor is off. Parameters that are not finite themselves are
// not named.
std::vector<std::string> NonFiniteDerivedQuantities(const ParticleSystem& system);
