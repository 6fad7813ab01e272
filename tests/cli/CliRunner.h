#pragma once
// Runs the built vornidax-cli with arguments and collects what it printed.

#include <cstdint>
#include <string>
#include <vector>

struct CliResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out, err;
};

// `addressSpaceLimit` (bytes, 0 for none) caps the command's address space
// (RLIMIT_AS), so that allocations fail as they would on a machine short of
// memory.
CliResult RunCli(const std::vector<std::string>& args, uint64_t addressSpaceLimit = 0);

// True in builds with AddressSanitizer, whose shadow memory does not fit
// under an address-space limit.
constexpr bool kAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

// Lines of `text`, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);
