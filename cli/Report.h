#pragma once
// Exit statuses and messages, the same for every command of vornidax-cli.

#include <string>
#include <string_view>

enum ExitStatus : int {
  kExitSuccess = 0,
  kExitFailed = 1,    // the work failed: I/O, no GL context, out of memory
  kExitBadInput = 2,  // bad arguments, or an input that does not load
};

// Prints "vornidax-cli COMMAND: TEXT" ("vornidax-cli: TEXT" without a
// command) as one line on standard error and returns `status`.
int Report(std::string_view command, ExitStatus status, std::string_view text);

// An input file that did not load, with the reader's reason; returns
// kExitBadInput.
int ReportNotLoaded(std::string_view command, std::string_view path, std::string_view reason);
