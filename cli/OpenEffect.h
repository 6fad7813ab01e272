#pragma once
// The effect of a command, opened headless as render and export draw it:
// the offscreen context of the picture's size, the effect loaded with its
// texture and restarted, the camera fitted as the viewer fits it to a newly
// opened effect, then turned as --orbit asks.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/ArgumentValues.h"
#include "export/OffscreenEffect.h"

// kExitSuccess, or the status after reporting why (for `command`): no GL
// context or no memory for the pool (kExitFailed), an effect that does not
// load (kExitBadInput).
int OpenEffectOffscreen(OffscreenEffect& effect, std::string_view command, const std::string& effectPath,
                        PixelSize size, const std::array<uint8_t, 3>& background, const OrbitDegrees& orbit);
