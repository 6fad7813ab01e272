#pragma once
// A pool of particles that needs more than a quarter of the memory
// available is made only once the user agreed to it. (One that needs more
// than all of it is refused: "Not enough memory for <n> particles.")

#include <cstdint>
#include <optional>
#include <string>

// The question to ask before a pool of `slots` slots is made while
// `available` bytes are available (AvailableMemoryBytes); nothing when no
// question is needed.
std::optional<std::string> LargePoolQuestion(uint64_t slots, uint64_t available);

// `bytes` for people: "512 KiB", "300 MiB", "22.4 GiB".
std::string MemoryText(uint64_t bytes);
