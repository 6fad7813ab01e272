#pragma once
// Reads an animated file back with FFmpeg's libraries (libwebp's animation
// decoder for WebP, which this FFmpeg cannot demux): every frame as RGBA,
// its display time, and the container's frame rate.

#include <cstdint>
#include <string>
#include <vector>

struct DecodedAnimation {
  bool Ok = false;
  std::string Error;
  std::string Codec;  // the decoder's name
  int Width = 0, Height = 0;
  bool DecoderHasAlpha = false;        // the decoded pixel format carries alpha
  std::vector<std::vector<uint8_t>> Frames;  // RGBA, top row first
  std::vector<double> DurationsMs;     // per frame, where the format stores one
  double FramesPerSecond = 0;          // the stream's average frame rate
  int LoopCount = -1;                  // WebP: 0 = forever
};

DecodedAnimation DecodeWithLibav(const std::string& path, const char* decoderName = nullptr);
DecodedAnimation DecodeWebP(const std::string& path);
