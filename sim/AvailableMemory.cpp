/*
 * Reads two independent limits from the system, the memory it can still give and the process's
 * address-space cap, and returns the lower. A limit that cannot be learned becomes the largest
 * uint64_t, so it drops out of the final minimum without a special case. The figures are read
 * afresh on each call.
 */
#include "sim/AvailableMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint64_t kUnknown = UINT64_MAX;

uint64_t PageSize() {
  const long size = sysconf(_SC_PAGESIZE);
  return size > 0 ? static_cast<uint64_t>(size) : 4096;
}

// MemAvailable from /proc/meminfo, else the physical memory.
uint64_t SystemAvailableBytes() {
  if (FILE* file = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    unsigned long long kib = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, file)) {
      found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
    }
    std::fclose(file);
    if (found) return static_cast<uint64_t>(kib) * 1024;
  }
  const long pages = sysconf(_SC_PHYS_PAGES);
  if (pages <= 0) return kUnknown;
  return static_cast<uint64_t>(pages) * PageSize();
}

// The address space the process has mapped, from /proc/self/statm.
uint64_t AddressSpaceUsedBytes() {
  unsigned long long pages = 0;
  if (FILE* file = std::fopen("/proc/self/statm", "r")) {
    // A failed read counts as nothing mapped, so the whole cap is then reported as left.
    if (std::fscanf(file, "%llu", &pages) != 1) pages = 0;
    std::fclose(file);
  }
  return static_cast<uint64_t>(pages) * PageSize();
}

// What RLIMIT_AS leaves, or kUnknown without a limit.
uint64_t AddressSpaceLeftBytes() {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnknown;
  const uint64_t used = AddressSpaceUsedBytes();
  const uint64_t cap = static_cast<uint64_t>(limit.rlim_cur);
  // Usage can exceed the cap, since lowering the limit unmaps nothing; the unsigned difference
  // would then wrap to a huge value.
  return cap > used ? cap - used : 0;
}

}  // namespace

uint64_t AvailableMemoryBytes() { return std::min(SystemAvailableBytes(), AddressSpaceLeftBytes()); }
