#pragma once
// Progress of a long command on standard error: nothing during the first
// second, then "vornidax-cli COMMAND: frame K of N" (with the time left when
// known) rewritten in place at most twice a second and for the last frame,
// and a newline at the end.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class ProgressLine {
 public:
  ProgressLine(std::string command, uint32_t total);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void FrameDone(uint32_t frame, std::optional<double> secondsLeft = std::nullopt);

 private:
  using Clock = std::chrono::steady_clock;
  std::string Command;
  uint32_t Total;
  Clock::time_point Start, LastShown;
  bool Shown = false;
};
