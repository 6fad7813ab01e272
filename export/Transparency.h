#pragma once
// Colour and alpha of a transparent export frame, from renders of the same
// moment on black and on white. All buffers are packed 8-bit rows; `pixels`
// is width x height.
//
// Transparent-blend effects ("over" blending): a pixel drawn on black is
// B = a x c and on white W = a x c + (1 - a), so alpha = 1 - (W - B) and
// colour = B / alpha. Composed over any background with "over", the result
// is the render on that background (to rounding).
//
// Additive effects add light to what lies behind them, which "over" cannot
// express: for them the frame is the render on black with alpha = its
// brightest channel (and colour = B / alpha), which gives the render on
// black exactly and a lighter, not added, picture on other backgrounds.

#include <cstddef>
#include <cstdint>

// RGBA from the RGB renders on black and on white.
void AlphaFromBlackAndWhite(const uint8_t* onBlack, const uint8_t* onWhite, size_t pixels, uint8_t* rgba);
// RGBA from the RGB render on black, alpha = the brightest channel.
void AlphaFromBrightestChannel(const uint8_t* onBlack, size_t pixels, uint8_t* rgba);
