#pragma once
// The one document: the effect, the file it came from (path, title, modified
// flag), the display switches, the bounding box that the frame draws, and
// the timing of the simulation and of the particle drawing (the last 50 of
// each). One object lives for the program's whole life; New and Open refill
// it. No wx and no GL: the file commands (FileCommands) and the view work on
// it, and the tests run it without a display.

#include <string>

#include "app/core/CPerfTimer.h"
#include "app/core/TimingRing.h"
#include "app/core/PlaybackTimeline.h"
#include "sim/ParticleSystem.h"
#include "sim/Vector3D.h"

struct EffectFileDiagnostics;
struct TextureForSave;

class CQuasmirDoc {
 public:
  CQuasmirDoc();

  // Empties the timing rings and resets the effect to its defaults (box of
  // the default size); at New, before a loaded effect is taken over, and at
  // exit.
  void DeleteContents();
  // The new-document effect, titled "Untitled", with no path; not modified.
  void OnNewDocument();
  // Reads the effect file at `path` into an effect of its own, then takes
  // it over (TakeOverEffect). When the file does not load, nothing in the
  // document changes and `diagnostics` (when given) says why.
  bool OnOpenDocument(const std::string& path, EffectFileDiagnostics* diagnostics = nullptr);
  // `loaded`, read from `path`, becomes the document's effect: timings
  // cleared, every parameter and the image bit for bit, path and title
  // from `path`, not modified.
  void TakeOverEffect(const ParticleSystem& loaded, const std::string& path);
  // Writes the effect file; on success the document has `path` (and its
  // title) and is not modified. With `texture` (planned for `path`), the
  // TextureFile: line gets the plan's name, which the effect then keeps,
  // and with `copyTexture` the texture is copied as the plan says, with the
  // effect. On failure nothing changes and `why` (when given) says why.
  bool OnSaveDocument(const std::string& path, std::string* why = nullptr,
                      const TextureForSave* texture = nullptr, bool copyTexture = false);

  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified = true) { m_modified = modified; }
  // Full path of the file the document came from or was saved to; empty for
  // a new document.
  const std::string& GetPathName() const { return m_pathName; }
  // The file name after the last '/', or "Untitled".
  const std::string& GetTitle() const { return m_title; }

  // Plays `elapsedMs` of the effect's time, in whole periods of 50 ms
  // (m_effectTime), and records how long it took; true when at least one
  // simulation step ran.
  bool TimedUpdate(uint32_t elapsedMs);
  // Box from the effect's size, then a fresh pool at time 0 of the
  // timeline. False when the pool cannot be allocated (the effect is then
  // empty until the next restart).
  bool RestartEffect();
  // Loads the particles' texture; when it did, marks the document modified.
  // A file that is not a usable image changes nothing.
  bool SetTexture(const std::string& path);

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

 private:
  void SetPathName(const std::string& path);

  bool m_modified = false;
  std::string m_pathName;
  std::string m_title = "Untitled";
};
