/*
 * Runs an export as a pipeline of two threads: this one draws frames, and an EncodingThread
 * converts them and feeds the writer. Buffers circulate, from Recycled through the source's Next
 * to Push and back. The encoder must be closed before the writer is finished, because until then
 * the writer belongs to the other thread.
 */
#include "export/Exporter.h"

#include <chrono>

#include "export/EncodingThread.h"
#include "export/FrameWriter.h"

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

  ExportProgress progress{0, settings.Frames, 0, 0};
  {
    // This scope ends the encoding thread before the writer is touched again; on an early return
    // the encoder is likewise destroyed before the writer it refers to.
    EncodingThread encoder(*writer, backdrop, static_cast<size_t>(settings.Width) * settings.Height);
    for (uint32_t frame = 1; frame <= settings.Frames; ++frame) {
      if (cancelled()) return {ExportStatus::Cancelled, {}};
      DrawnFrame drawn = encoder.Recycled();
      if (!source.Next(drawn, &error)) {
        // Next fails for a cancel as well as for an error, so asking again tells the two apart.
        if (cancelled()) return {ExportStatus::Cancelled, {}};
        return failed(error);
      }
      if (!encoder.Push(std::move(drawn))) break;  // Close tells why

      progress.FramesDone = frame;
      progress.SecondsElapsed = std::chrono::duration<double>(Clock::now() - start).count();
      // Average time per frame times the frames left: 10 of 40 frames in 2 s leaves 0.2 x 30 = 6
      // s.
      progress.SecondsLeft = progress.SecondsElapsed / frame * (settings.Frames - frame);
      if (hooks.Progress) hooks.Progress(progress);
    }
    if (!encoder.Close(&error)) return failed(error);
  }
  if (cancelled()) return {ExportStatus::Cancelled, {}};
  if (!writer->Finish(&error, hooks.Cancelled)) {
    if (cancelled()) return {ExportStatus::Cancelled, {}};
    return failed(error);
  }
  return {};
}
