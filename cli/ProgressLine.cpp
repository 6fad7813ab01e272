/*
 * Rewrites one status line on standard error, limited by a steady clock. FrameDone decides whether
 * to print; the destructor ends the line only if something was shown.
 */
#include "cli/ProgressLine.h"

#include <cmath>
#include <cstdio>

ProgressLine::ProgressLine(std::string command, uint32_t total)
    : Command(std::move(command)), Total(total), Start(Clock::now()), LastShown(Start) {}

ProgressLine::~ProgressLine() {
  if (Shown) std::fprintf(stderr, "\n");
}

void ProgressLine::FrameDone(uint32_t frame, std::optional<double> secondsLeft) {
  const auto now = Clock::now();
  if (now - Start < std::chrono::seconds(1)) return;
  // The last frame skips the half-second limit, but not the first-second silence above.
  if (Shown && frame != Total && now - LastShown < std::chrono::milliseconds(500)) return;
  Shown = true;
  LastShown = now;
  std::fprintf(stderr, "\rvornidax-cli %s: frame %u of %u", Command.c_str(), static_cast<unsigned>(frame),
               static_cast<unsigned>(Total));
  if (secondsLeft) {
    // Rounded before splitting: 59.6 becomes 60, shown as "1 min 00 s".
    const long seconds = std::lround(*secondsLeft);
    if (seconds >= 60) std::fprintf(stderr, ", %ld min %02ld s left  ", seconds / 60, seconds % 60);
    else std::fprintf(stderr, ", %ld s left  ", seconds);
  }
  std::fflush(stderr);
}
