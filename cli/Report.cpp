/*
 * Builds messages and hands back the exit status, so a caller can report and return in one
 * statement.
 */
#include "cli/Report.h"

#include <cstdio>
#include <string>

int Report(std::string_view command, ExitStatus status, std::string_view text) {
  std::string line = "vornidax-cli";
  if (!command.empty()) line.append(" ").append(command);
  line.append(": ").append(text).append("\n");
  // Written in one call, after the line is complete.
  std::fputs(line.c_str(), stderr);
  return status;
}

int ReportNotLoaded(std::string_view command, std::string_view path, std::string_view reason) {
  std::string text = "cannot load ";
  text.append(path).append(": ").append(reason);
  return Report(command, kExitBadInput, text);
}
