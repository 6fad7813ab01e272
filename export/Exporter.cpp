#include "export/Exporter.h"

#include <chrono>

#include "export/FrameWriter.h"
#include "export/Transparency.h"

Backdrop BackdropFor(const ExportSettings& settings, bool additiveBlend) {
  if (!settings.Transparent) return Backdrop::Background;
  return additiveBlend ? Backdrop::Black : Backdrop::BlackAndWhite;
}

ExportResult RunExport(const ExportSettings& settings, Backdrop backdrop, FrameSource& source,
                       const ExportHooks& hooks) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto failed = [](const std::string& why) { return ExportResult{ExportStatus::Failed, why}; };
  auto cancelled = [&] { return hooks.Cancelled && hooks.Cancelled(); };

  std::string error;
  std::unique_ptr<FrameWriter> writer = OpenFrameWriter(settings, &error);
  if (!writer) return failed(error);

  const size_t pixels = static_cast<size_t>(settings.Width) * settings.Height;
  std::vector<uint8_t> rgba(backdrop == Backdrop::Background ? 0 : pixels * 4);
  DrawnFrame drawn;
  ExportProgress progress{0, settings.Frames, 0, 0};
  for (uint32_t frame = 1; frame <= settings.Frames; ++frame) {
    if (cancelled()) return {ExportStatus::Cancelled, {}};
    if (!source.Next(drawn, &error)) return failed(error);
    FrameImage image{drawn.First.data(), 3};
    if (backdrop == Backdrop::BlackAndWhite) {
      AlphaFromBlackAndWhite(drawn.First.data(), drawn.Second.data(), pixels, rgba.data());
      image = {rgba.data(), 4};
    } else if (backdrop == Backdrop::Black) {
      AlphaFromBrightestChannel(drawn.First.data(), pixels, rgba.data());
      image = {rgba.data(), 4};
    }
    if (!writer->Add(image, &error)) return failed(error);

    progress.FramesDone = frame;
    progress.SecondsElapsed = std::chrono::duration<double>(Clock::now() - start).count();
    progress.SecondsLeft = progress.SecondsElapsed / frame * (settings.Frames - frame);
    if (hooks.Progress) hooks.Progress(progress);
  }
  if (cancelled()) return {ExportStatus::Cancelled, {}};
  if (!writer->Finish(&error)) return failed(error);
  return {};
}
