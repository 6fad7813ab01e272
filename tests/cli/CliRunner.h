#pragma once
// Runs the built vornidax-cli with arguments and collects what it printed.

#include <string>
#include <vector>

struct CliResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out, err;
};

CliResult RunCli(const std::vector<std::string>& args);

// Lines of `text`, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);
