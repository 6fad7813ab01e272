/*
 * Measures elapsed ticks in a single signed field, m_start, whose sign tells a running timer from
 * a stopped one. The first constructor times an empty Start and Stop to get s_adjust, which Stop
 * then takes off later measurements. The frequency and the adjustment are shared by all timers.
 */
#include "app/core/CPerfTimer.h"

#include <chrono>

namespace {
int64_t SteadyClockNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

int64_t CPerfTimer::s_frequency = 0;
int64_t CPerfTimer::s_adjust = 0;
CPerfTimer::Counter CPerfTimer::s_counter = &SteadyClockNanoseconds;
int64_t CPerfTimer::s_counterFrequency = 1'000'000'000;

CPerfTimer::CPerfTimer() {
  if (s_frequency != 0) {
    BeginAccess();
    m_start = 0;
    EndAccess();
    return;
  }
  s_frequency = s_counterFrequency != 0 ? s_counterFrequency : 1;
  BeginAccess();
  m_start = 0;
  EndAccess();
  // Must be 0 while calibrating, so that Stop leaves the raw cost, negated, in m_start.
  s_adjust = 0;
  Start();
  Stop();
  BeginAccess();
  s_adjust = m_start;
  m_start = 0;
  EndAccess();
}

void CPerfTimer::Start() {
  const int64_t reading = s_counter();
  BeginAccess();
  m_start = reading;
  EndAccess();
}

void CPerfTimer::Stop() {
  BeginAccess();
  if (m_start > 0) {
    // Started at 1000 and read at 1500 with s_adjust -20: -500 is below -20, so -500 + 20 = -480
    // is kept. A span no longer than the cost becomes 0.
    m_start -= s_counter();
    if (m_start >= s_adjust) {
      m_start = 0;
    } else {
      m_start -= s_adjust;
    }
  }
  EndAccess();
}

double CPerfTimer::ElapsedMilliseconds() const {
  CPerfTimer copy;
  BeginAccess();
  const int64_t start = m_start;
  EndAccess();
  copy.BeginAccess();
  copy.m_start = start;
  copy.EndAccess();
  // Stops a copy, so this timer keeps running; a stopped value passes through unchanged.
  copy.Stop();
  return static_cast<double>(-copy.m_start) * 1000.0 / static_cast<double>(s_frequency);
}

void CPerfTimer::UseCounterForTesting(Counter counter, int64_t frequency) {
  s_counter = counter;
  s_counterFrequency = frequency;
  s_frequency = 0;
  s_adjust = 0;
}
