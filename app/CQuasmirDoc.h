#pragma once
// The one document: the effect, the display switches, the bounding box that
// the frame draws, and the timing of the simulation and of the particle
// drawing (the last 50 of each).

#include <functional>
#include <string>

#include "app/CPerfTimer.h"
#include "app/Document.h"
#include "app/TimingRing.h"
#include "app/core/PlaybackTimeline.h"
#include "sim/ParticleSystem.h"
#include "sim/Vector3D.h"

class FrameRenderer;

class CQuasmirDoc : public Document {
 public:
  CQuasmirDoc();
  ~CQuasmirDoc() override = default;

  void DeleteContents() override;
  bool OnNewDocument() override;
  // Reads the effect file; on failure shows "Unable to open <path>" and
  // leaves the reset effect. The modified flag is clear afterwards.
  bool OnOpenDocument(const std::string& path) override;
  // Writes the effect file; clears the modified flag on success. The caller
  // (SingleDocTemplate) reports a failure.
  bool OnSaveDocument(const std::string& path) override;

  // Plays `elapsedMs` of the effect's time, in whole periods of 50 ms
  // (m_effectTime), and records how long it took; true when at least one
  // simulation step ran.
  bool TimedUpdate(uint32_t elapsedMs);
  // Box from the effect's size, then a fresh pool at time 0 of the
  // timeline. False, after a message naming the number of particles, when
  // the pool cannot be allocated (the effect is then empty).
  bool RestartEffect();
  // Loads the particles' texture; when it did, marks the document modified
  // and restarts the effect.
  bool SetTexture(const std::string& path);
  // One frame of the effect in `frame`: its bounding box and particles as
  // shown (the particle drawing timed).
  void DrawFrame(FrameRenderer& frame);

  // Set by the frame: the effect was written to `path`.
  std::function<void(const std::string& path)> OnSaved;

  double AverageUpdateTime() const { return m_updateTimes.Average(); }
  double AverageDrawTime() const { return m_drawTimes.Average(); }

  bool m_showBoundingBox = true;
  bool m_showParticleEffect = true;
  ParticleSystem m_particleSystem;
  CPerfTimer m_timer;
  Vec3 m_boxHalfExtents{10, 10, 10};
  TimingRing m_updateTimes;  // each ring keeps the index of its latest entry
  TimingRing m_drawTimes;
  // The effect's time since its last restart, with its checkpoints: every
  // change of the effect's state goes through it.
  EffectTimeline m_effectTime{m_particleSystem};
  // The viewer's timeline over it: length, Loop, play, seeks in slices.
  PlaybackTimeline m_timeline{m_effectTime, [this](uint32_t elapsedMs) { return TimedUpdate(elapsedMs); }};
};
