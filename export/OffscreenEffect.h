#pragma once
// An effect drawn headless: an offscreen GL context of the picture's size,
// the frame state of that context, and the effect, whose texture lives in
// it. The command line loads the effect from a file and fits the camera as
// the viewer fits it to a newly opened effect (cli/OpenEffect); the viewer's
// export copies its effect in and takes the view's camera as it is.

#include <cstdint>
#include <string>

#include "render/FrameRenderer.h"
#include "render/OffscreenContext.h"
#include "sim/ParticleSystem.h"

class OffscreenEffect {
 public:
  // Creates the context with a width x height framebuffer and makes it
  // current on this thread, sets up its frame state with `background` as
  // the clear colour and attaches System to it, with the camera's viewport
  // and aspect of that size. False, with the reason in `error`, when no
  // context can be made.
  bool CreateContext(int32_t width, int32_t height, const ColorRGB& background, std::string* error);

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
