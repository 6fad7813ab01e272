#pragma once
// A 64-bit fingerprint of the simulation state, for checking by eye or by
// script that two runs reached the same state.
//
// It hashes 64-bit words, each as a number (so the byte order of the machine
// does not matter): for every pool slot in pool order, the bit patterns of
// Position.x, .y, .z, Previous.x, .y, .z, Direction.x, .y, .z and the Age;
// then the random generator's state; then the number of slots. Each word w
// enters as h = (rotl(h, 27) xor w) * 0x9E3779B97F4A7C15 from
// h = 0x56F726E696461780, and the result is h passed through the 64-bit
// finaliser of MurmurHash3. Every step is invertible, so a change to any one
// word (any bit of any record, or the generator) always changes the
// fingerprint.

#include <cstdint>
#include <string>

class ParticleSystem;

// The fingerprint of `system`'s pool with the generator at `generatorState`.
uint64_t StateFingerprint(const ParticleSystem& system, uint32_t generatorState);
// The same with the program-wide generator's current state.
uint64_t StateFingerprint(const ParticleSystem& system);

// 16 lowercase hex digits, for example "0123456789abcdef".
std::string FingerprintText(uint64_t fingerprint);
