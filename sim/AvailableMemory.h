#pragma once
// How much memory this process can still take, for guards that refuse or
// question a large allocation before making it.

#include <cstdint>

// The smaller of the memory the system can give without swapping
// (MemAvailable in /proc/meminfo; the physical memory where that cannot be
// read) and what is left under this process's address-space limit
// (RLIMIT_AS), in bytes. UINT64_MAX when neither is known.
uint64_t AvailableMemoryBytes();
