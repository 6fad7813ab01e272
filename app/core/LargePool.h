#pragma once
// A pool of particles that needs more than a quarter of the memory
// available is made only once the user agreed to it; one that needs more
// than all of it cannot be made.

#include <cstdint>
#include <optional>
#include <string>

// The question to ask before a pool of `slots` slots is made while
// `available` bytes are available (AvailableMemoryBytes); nothing when no
// question is needed.
std::optional<std::string> LargePoolQuestion(uint64_t slots, uint64_t available);
// Why a pool of `slots` slots cannot be made while `available` bytes are
// available ("Not enough memory for <n> particles: they need ..."); nothing
// when it can.
std::optional<std::string> LargePoolRefusal(uint64_t slots, uint64_t available);

// `bytes` for people: "512 KiB", "300 MiB", "22.4 GiB".
std::string MemoryText(uint64_t bytes);
