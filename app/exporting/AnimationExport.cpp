#include "app/exporting/AnimationExport.h"

#include <chrono>

#include <wx/progdlg.h>

#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/exporting/DialogExport.h"
#include "app/core/EffectSnapshot.h"
#include "app/exporting/ExportDialogSettings.h"
#include "app/dialogs/MessageBox.h"
#include "export/OffscreenEffect.h"
#include "export/OffscreenExport.h"
#include "sim/Random.h"

namespace {

wxString Text(const std::string& utf8) { return wxString::FromUTF8(utf8); }

// The progress dialog, kept responsive: after every frame, and every tenth
// of a second while the effect runs to a late start.
class ExportProgressDialog {
 public:
  ExportProgressDialog(wxWindow* parent, const ExportSettings& settings)
      : m_frames(settings.Frames),
        // One step more than the frames: the output is completed after them.
        m_dialog("Exporting Animation", Message(0, 0), static_cast<int>(settings.Frames) + 1, parent,
                 wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME) {}

  void FrameDone(const ExportProgress& progress) {
    m_done = progress.FramesDone;
    m_dialog.Update(static_cast<int>(m_done), Message(m_done, progress.SecondsLeft));
    m_lastPump = Clock::now();
  }

  bool Cancelled() {
    if (Clock::now() - m_lastPump >= std::chrono::milliseconds(100)) {
      m_dialog.Update(static_cast<int>(m_done));
      m_lastPump = Clock::now();
    }
    return m_dialog.WasCancelled();
  }

 private:
  using Clock = std::chrono::steady_clock;

  wxString Message(uint32_t done, double secondsLeft) const {
    if (done == 0) return wxString::Format("Drawing frame 1 of %u", m_frames);
    if (done >= m_frames) return "Writing the file";
    return wxString::Format("Frame %u of %u done, about %.0f s left", done, m_frames, secondsLeft);
  }

  uint32_t m_frames;
  uint32_t m_done = 0;
  Clock::time_point m_lastPump = Clock::now();
  wxProgressDialog m_dialog;
};

// The view draws nothing while the export's context is current, and takes
// its own context back at the end.
class OffscreenDrawing {
 public:
  explicit OffscreenDrawing(CQuasmirView& view) : m_view(view) { m_view.BeginOffscreenDrawing(); }
  ~OffscreenDrawing() { m_view.EndOffscreenDrawing(); }

 private:
  CQuasmirView& m_view;
};

// The export of the document's effect as `settings` describe it; the status
// bar's message.
wxString ExportFromView(CQuasmirView& view, wxWindow* parent, const ExportSettings& settings) {
  CQuasmirDoc& document = *view.GetDocument();
  const EffectSnapshot effect = TakeSnapshot(document.m_particleSystem);
  const uint32_t generatorBefore = GetRandomState();
  ExportResult result;
  {
    OffscreenDrawing drawing(view);
    // Destroyed before the view's context is current again: its texture
    // object goes with its own context.
    OffscreenEffect offscreen;
    std::string why;
    const ColorRGB background{settings.Background[0], settings.Background[1], settings.Background[2]};
    if (!offscreen.CreateContext(settings.Width, settings.Height, background, &why)) {
      result = {ExportStatus::Failed, "no offscreen OpenGL context (EGL, Mesa surfaceless platform): " + why};
    } else {
      ApplySnapshot(effect, offscreen.System);
      // The moments the view's timeline shows: the same start of the random
      // sequence as its last restart.
      SetRandomState(document.m_effectTime.RestartGeneratorState());
      if (!offscreen.System.Restart()) {
        result = {ExportStatus::Failed,
                  "not enough memory for " + std::to_string(offscreen.System.NumParticles) + " particles"};
      } else {
        offscreen.Frame.TakeCamera(offscreen.System, view.m_camera);
        ExportProgressDialog progress(parent, settings);
        ExportHooks hooks;
        hooks.Progress = [&](const ExportProgress& done) { progress.FrameDone(done); };
        hooks.Cancelled = [&] { return progress.Cancelled(); };
        result = ExportOffscreen(offscreen, settings, hooks);
      }
    }
  }
  SetRandomState(generatorBefore);

  switch (result.Status) {
    case ExportStatus::Done:
      return wxString::Format("Exported %u frames to %s", settings.Frames, Text(settings.Output));
    case ExportStatus::Cancelled:
      return "Export cancelled; nothing was written";
    case ExportStatus::Failed:
      break;
  }
  AppMessageBox(Text("The export to " + settings.Output + " failed: " + result.Message + ". Nothing was written."),
                parent);
  return "Export failed; nothing was written";
}

}  // namespace

wxString ExportAnimation(CQuasmirView& view, wxWindow* parent) {
  const bool wasAnimating = view.m_animate;
  if (wasAnimating) view.OnToolsAnimate();

  const PlaybackTimeline& timeline = view.Timeline();
  // Until choices are kept, the picture is as the view shows it.
  ExportChoices defaults;
  const ColorRGB& background = view.m_backgroundColor;
  defaults.Background = {background.Red, background.Green, background.Blue};
  defaults.ShowBox = view.GetDocument()->m_showBoundingBox;
  ExportChoices choices = LoadExportChoices(defaults);
  choices.Start = SecondsText(timeline.ShownTime());
  const wxSize viewSize = view.GetClientSize() * view.GetContentScaleFactor();

  wxString message;
  DialogExport dialog(parent, choices, viewSize);
  if (dialog.ShowModal() == wxID_OK) {
    SaveExportChoices(dialog.Choices());
    message = ExportFromView(view, parent, dialog.Settings());
  }
  if (wasAnimating) view.OnToolsAnimate();
  return message;
}
