#pragma once
// High-resolution stopwatch in milliseconds over std::chrono::steady_clock
// (nanosecond ticks). The first timer constructed measures the cost of an
// empty start and stop once; every measurement has that cost taken off and
// never reads below 0.

#include <cstdint>

class CPerfTimer {
 public:
  // A counter reading in ticks; readings are positive.
  using Counter = int64_t (*)();

  CPerfTimer();
  virtual ~CPerfTimer() = default;
  CPerfTimer(const CPerfTimer&) = delete;
  CPerfTimer& operator=(const CPerfTimer&) = delete;

  void Start();
  // Keeps the elapsed ticks minus the calibration cost; a stopped timer is
  // left as it is.
  void Stop();
  // The measured time; on a running timer the time since Start, without
  // stopping it. 0 for a timer never started.
  double ElapsedMilliseconds() const;

  static int64_t Frequency() { return s_frequency; }     // ticks per second
  static int64_t CalibrationAdjust() { return s_adjust; } // ticks, <= 0

  // Tests only: read `counter` at `frequency` ticks per second from now on
  // and forget the calibration, so that the next timer calibrates again.
  static void UseCounterForTesting(Counter counter, int64_t frequency);

 protected:
  // Every read or write of m_start happens between these two calls.
  virtual void BeginAccess() const {}
  virtual void EndAccess() const {}

 private:
  // > 0: running, the counter reading at Start. <= 0: stopped, the measured
  // ticks negated (0: nothing measured).
  int64_t m_start = 0;

  static int64_t s_frequency;  // 0 until the first timer is constructed
  static int64_t s_adjust;
  static Counter s_counter;
  static int64_t s_counterFrequency;
};
