#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

#include "sim/AvailableMemory.h"
#include "sim/ParticleSystem.h"

TEST(PoolMemory, BytesNeeded) {
  const uint64_t record = sizeof(Particle) + sizeof(Particle*);
  EXPECT_EQ(PoolBytesNeeded(0), 0u);
  EXPECT_EQ(PoolBytesNeeded(300), 300 * record);
  const uint64_t large = ParticleSystem::kFastPathMinSlots;
  EXPECT_EQ(PoolBytesNeeded(large), large * (record + ParticleSystem::kFastPathBytesPerSlot));
  EXPECT_EQ(PoolBytesNeeded(UINT64_MAX / 8), UINT64_MAX);
}

TEST(PoolMemory, AvailableIsBelowThePhysicalMemory) {
  const uint64_t available = AvailableMemoryBytes();
  EXPECT_GT(available, 0u);
  EXPECT_LE(available, static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)));
}

namespace {

uint64_t AddressSpaceUsed() {
  unsigned long long pages = 0;
  FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return 0;
  if (std::fscanf(file, "%llu", &pages) != 1) pages = 0;
  std::fclose(file);
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// Runs in a child whose address space may grow by `headroom` bytes; the
// exit status names the first check that failed.
int UnderAddressSpaceLimit(uint64_t headroom) {
  const struct rlimit limit = {AddressSpaceUsed() + headroom, RLIM_INFINITY};
  if (setrlimit(RLIMIT_AS, &limit) != 0) return 10;
  const uint64_t available = AvailableMemoryBytes();
  if (available > headroom) return 11;
  // About 330 MB with the fast paths' scratch, 220 MB without: the records
  // alone would still be allocated, but the pool as a whole does not fit.
  ParticleSystem s;
  s.NumParticles = 2500000;
  s.NumInitialParticles = 30;
  if (PoolBytesNeeded(s.NumParticles) <= available) return 12;
  if (s.Restart()) return 13;
  if (s.PoolSize() != 0 || s.Update(50) != 1) return 14;
  s.NumParticles = 100000;  // about 13 MB
  if (!s.Restart() || s.CountLivingParticles() != 30) return 15;
  return 0;
}

}  // namespace

// The guard counts what the process may still map, not the machine's memory:
// a pool beyond an address-space limit is refused before it is touched.
TEST(PoolMemory, PoolBeyondTheAddressSpaceLimitIsRefused) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) _exit(UnderAddressSpaceLimit(uint64_t(256) << 20));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
