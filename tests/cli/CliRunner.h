#pragma once
// Runs the built vornidax-cli with arguments and collects what it printed.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct CliResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out, err;
};

// `addressSpaceLimit` (bytes, 0 for none) caps the address space the
// command may use beyond what it maps to start (its shared libraries, see
// StartupAddressSpace), so that allocations fail as they would on a machine
// short of memory. `whileRunning`, when given, is called with the command's process
// id once it has started (to signal it, for example).
CliResult RunCli(const std::vector<std::string>& args, uint64_t addressSpaceLimit = 0,
                 const std::function<void(pid_t)>& whileRunning = {});

// The address space vornidax-cli needs to start and print its version:
// mostly its shared libraries (FFmpeg's bring many). Measured once.
uint64_t StartupAddressSpace();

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
