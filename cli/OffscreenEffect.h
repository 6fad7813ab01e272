#pragma once
// An effect drawn headless, as render and export draw it: an offscreen GL
// context of the picture's size, the effect loaded with its texture and
// restarted, the camera fitted as the viewer fits it to a newly opened
// effect, then turned as --orbit asks.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/ArgumentValues.h"
#include "render/FrameRenderer.h"
#include "render/OffscreenContext.h"
#include "sim/ParticleSystem.h"

class OffscreenEffect {
 public:
  // kExitSuccess, or the status after reporting why (for `command`): no GL
  // context or no memory for the pool (kExitFailed), an effect that does not
  // load (kExitBadInput).
  int Open(std::string_view command, const std::string& effectPath, PixelSize size,
           const std::array<uint8_t, 3>& background, const OrbitDegrees& orbit);

  // One frame of the current state, cleared to `background`, for reading
  // back.
  void Draw(const SceneOptions& scene, const uint8_t background[3]);
  SceneOptions Scene(bool showBox) const;

  // In this order: the system goes first and deletes its texture object
  // through the frame while the context is still current.
  OffscreenContext Context;
  FrameRenderer Frame;
  ParticleSystem System;
};
