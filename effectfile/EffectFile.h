#pragma once
#include <string>

class ParticleSystem;

// Resets `system` and fills it from the effect file at `path`. True when the
// file was opened and began with "PFXA"; the pool is empty on return.
bool LoadEffectFile(ParticleSystem& system, const std::string& path);

// Writes the 28 lines of `system` to `path`. True when the file was written.
bool SaveEffectFile(const ParticleSystem& system, const std::string& path);
