// The export command: the effect's frames as PNG frames, a sprite sheet, an
// animated GIF, APNG or WebP, or an MP4 or WebM video, through the export
// library that the viewer uses too.

#include <csignal>

#include "cli/Commands.h"
#include "cli/OpenEffect.h"
#include "cli/ProgressLine.h"
#include "cli/Report.h"
#include "export/OffscreenExport.h"

namespace {

constexpr const char* kCommand = "export";
constexpr uint32_t kDefaultFrames = 40;

volatile std::sig_atomic_t Interrupted = 0;

void OnInterrupt(int) { Interrupted = 1; }

// Ctrl+C, a hang-up or a termination request ends the export between two
// frames, and it removes what it had written; the handlers go again at the
// end of the export.
class InterruptGuard {
 public:
  InterruptGuard() {
    Interrupted = 0;
    for (int i = 0; i < 3; ++i) Previous[i] = std::signal(kSignals[i], OnInterrupt);
  }
  ~InterruptGuard() {
    for (int i = 0; i < 3; ++i) std::signal(kSignals[i], Previous[i]);
  }

 private:
  static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
  void (*Previous[3])(int) = {};
};

// The settings, or an empty Output with the reason refused.
ExportSettings SettingsFor(const ExportCommandOptions& o, std::string* why) {
  ExportSettings s;
  const auto format = ExportFormatForPath(o.Out, o.Sheet.has_value(), why);
  if (!format) return s;
  s.Format = *format;
  if (o.Sheet) {
    s.SheetColumns = static_cast<uint32_t>(o.Sheet->Width);
    s.SheetRows = static_cast<uint32_t>(o.Sheet->Height);
  }
  s.Frames = o.Frames ? *o.Frames : o.Sheet ? s.SheetColumns * s.SheetRows : kDefaultFrames;
  s.Width = o.Size.Width;
  s.Height = o.Size.Height;
  s.StartPeriods = o.StartPeriods;
  s.Every = o.Every;
  s.Transparent = o.Transparent;
  std::copy(o.Background.begin(), o.Background.end(), s.Background);
  s.ShowBox = o.ShowBox;
  *why = CheckExportSettings(s);
  if (why->empty()) s.Output = o.Out;
  return s;
}

}  // namespace

int RunExportCommand(const ExportCommandOptions& options) {
  std::string why;
  const ExportSettings settings = SettingsFor(options, &why);
  if (settings.Output.empty()) return Report(kCommand, kExitBadInput, why);

  OffscreenEffect effect;
  if (const int status =
          OpenEffectOffscreen(effect, kCommand, options.EffectPath, options.Size, options.Background, options.Orbit))
    return status;

  ProgressLine progress(kCommand, settings.Frames);
  ExportHooks hooks;
  hooks.Progress = [&](const ExportProgress& p) { progress.FrameDone(p.FramesDone, p.SecondsLeft); };
  hooks.Cancelled = [] { return Interrupted != 0; };
  InterruptGuard interrupts;
  const ExportResult result = ExportOffscreen(effect, settings, hooks);
  switch (result.Status) {
    case ExportStatus::Done: return kExitSuccess;
    case ExportStatus::Cancelled: return Report(kCommand, kExitFailed, "interrupted; nothing was written");
    case ExportStatus::Failed: break;
  }
  return Report(kCommand, kExitFailed, result.Message);
}
