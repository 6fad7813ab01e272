#pragma once
// The last 50 durations of one kind of work, in milliseconds. Recording
// first advances the index, then stores: after a Clear the first duration
// lands in slot 1 and slot 0 is written by the fiftieth.

#include <array>
#include <cstdint>

class TimingRing {
 public:
  static constexpr int32_t kSize = 50;

  void Record(double milliseconds) {
    Index = (Index + 1) % kSize;
    Times[Index] = milliseconds;
  }
  double Latest() const { return Times[Index]; }
  // Sum of all 50 slots in slot order, divided by 50: unfilled slots count as 0.
  double Average() const {
    double sum = 0;
    for (double t : Times) sum += t;
    return sum / 50.0;
  }
  void Clear() {
    Times.fill(0);
    Index = 0;
  }

  std::array<double, kSize> Times{};
  int32_t Index = 0;  // slot of the latest entry
};
