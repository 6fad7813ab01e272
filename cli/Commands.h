#pragma once
// The commands of vornidax-cli. CommandLine.cpp reads the arguments into
// these options; each command does its work and returns its exit status
// (Report.h).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/ArgumentValues.h"

// simulate [EFFECT] [--updates N] [--elapsed MS] [--dump FILE] [--hash]
struct SimulateOptions {
  std::optional<std::string> Effect;  // none: the new-document effect
  uint32_t Updates = 200;
  uint32_t Elapsed = 50;              // milliseconds per update
  std::optional<std::string> Dump;    // "-" for standard output
  bool Hash = false;                  // each update line ends with the state's fingerprint
};
int RunSimulate(const SimulateOptions& options);

int RunNew(const std::string& outPath);
int RunNormalize(const std::string& inPath, const std::string& outPath);
int RunInfo(const std::string& path);

// texture IMAGE [--png OUT.png]
struct TextureOptions {
  std::string Image;
  std::optional<std::string> Png;
};
int RunTexture(const TextureOptions& options);

// render EFFECT --out DIR [--frames N] [--size WxH] [--background RRGGBB] [--no-box] [--orbit H,V]
struct RenderOptions {
  std::string EffectPath;
  std::string OutDir;
  uint32_t Frames = 1;
  PixelSize Size{640, 480};  // the viewer's window
  std::array<uint8_t, 3> Background{192, 192, 192};
  bool ShowBox = true;
  OrbitDegrees Orbit;  // as a left-button drag of that many pixels
};
int RunRender(const RenderOptions& options);

// export EFFECT OUT [--frames N] [--size WxH] [--start SECONDS] [--every N]
//        [--background RRGGBB | --transparent] [--box] [--orbit H,V] [--sheet COLSxROWS]
struct ExportCommandOptions {
  std::string EffectPath;
  std::string Out;
  std::optional<uint32_t> Frames;  // none: 40, or every cell of the sheet
  PixelSize Size{640, 480};
  uint32_t StartPeriods = 0;  // floor(--start seconds x 20)
  uint32_t Every = 1;
  std::array<uint8_t, 3> Background{192, 192, 192};
  bool Transparent = false;
  bool ShowBox = false;
  OrbitDegrees Orbit;
  std::optional<PixelSize> Sheet;  // columns x rows
};
int RunExportCommand(const ExportCommandOptions& options);
