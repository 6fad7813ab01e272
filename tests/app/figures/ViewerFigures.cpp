// Measures the viewer's figures under the current X server (run it with
// xvfb-run): time from process start to the first drawn frame, CPU use over
// 10 s with animation off and on, frames per second while animating the
// new-document effect and a sample effect, the time from an edit committed
// in the properties panel to the next frame on screen at 10,000 particles,
// and peak memory.
// Usage: viewer_figures [EFFECT.vpe]   (default: examples/fountain.vpe)
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/propgrid/propgrid.h>
#include <wx/timer.h>

#include "../GuiHarness.h"
#include "app/CQuasmirApp.h"
#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/CMainFrame.h"
#include "app/panels/PropertiesPanel.h"
#include "app/resources/ResourceIds.h"
#include "app/core/FileCommands.h"

namespace {
double SecondsSinceBoot() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

// When this process started, in seconds since boot (clock-tick resolution).
double ProcessStartSeconds() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t afterName = text.rfind(')');
  std::string rest = text.substr(afterName + 2);
  // Fields after the name start at field 3; starttime is field 22.
  char* cursor = rest.data();
  for (int field = 3; field < 22; ++field) {
    cursor = std::strchr(cursor, ' ');
    ++cursor;
  }
  return std::strtoull(cursor, nullptr, 10) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
         usage.ru_stime.tv_usec / 1e6;
}

// Runs the program's event loop for `ms` with nothing polling it.
void RunFor(int ms) {
  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  wxTimer stop;
  stop.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
  stop.StartOnce(ms);
  loop.Run();
}

struct Window {
  double cpuPercent;
  double framesPerSecond;
};

Window Measure(int ms) {
  const double cpuBefore = CpuSeconds();
  const double wallBefore = SecondsSinceBoot();
  const uint64_t framesBefore = gui::View().FramesDrawn();
  RunFor(ms);
  const double wall = SecondsSinceBoot() - wallBefore;
  return {100.0 * (CpuSeconds() - cpuBefore) / wall,
          (gui::View().FramesDrawn() - framesBefore) / wall};
}
// An effect of 10,000 particles, all alive from the start: the sample's
// text with its counts raised.
std::string TenThousandParticles(const std::string& sample) {
  std::ifstream in(sample, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* key : {"NumParticles:", "NumInitialParticles:"}) {
    const size_t start = text.find(key);
    const size_t end = text.find("\r\n", start);
    text.replace(start, end - start, std::string(key) + " 10000");
  }
  const std::string path = gui::TempDir() + "/ten-thousand.vpe";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Commits a new Birth size in the panel, as Enter in its field does, and
// waits for the next frame on screen; milliseconds from commit to frame.
double EditToFrameMs(double birthSize) {
  wxPropertyGrid& grid = gui::Frame().Panel()->Grid();
  wxPGProperty* row = gui::Frame().Panel()->RowProperty(1002);
  const uint64_t framesBefore = gui::View().FramesDrawn();
  const auto start = std::chrono::steady_clock::now();
  grid.ChangePropertyValue(row, wxString::Format("%g", birthSize));
  gui::PumpUntil([framesBefore] { return gui::View().FramesDrawn() > framesBefore; }, 5000);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int main(int argc, char** argv) {
  const std::string sample = argc > 1 ? argv[1] : std::string(VORNIDAX_EXAMPLES) + "/fountain.vpe";
  setenv("XDG_CONFIG_HOME", (gui::TempDir() + "/config").c_str(), 1);
  wxApp::SetInstance(new CQuasmirApp);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "the program did not start (no display?)\n");
    return 1;
  }
  gui::PumpUntil([] { return gui::View().FramesDrawn() > 0; }, 20000);
  std::printf("start to first frame: %.0f ms\n", (SecondsSinceBoot() - ProcessStartSeconds()) * 1000);

  const Window idle = Measure(10000);
  std::printf("animation off, 10 s: CPU %.2f %% of a core, %.1f frames/s\n", idle.cpuPercent,
              idle.framesPerSecond);
  gui::Command(ID_TOOLS_ANIMATE);
  const Window animating = Measure(10000);
  std::printf("new-document effect animating, 10 s: CPU %.2f %%, %.1f frames/s\n",
              animating.cpuPercent, animating.framesPerSecond);
  gui::Frame().Files().OpenDocumentFile(sample);
  const Window sampleWindow = Measure(10000);
  std::printf("%s animating (%u slots), 10 s: CPU %.2f %%, %.1f frames/s\n", sample.c_str(),
              gui::Doc().m_particleSystem.NumParticles, sampleWindow.cpuPercent,
              sampleWindow.framesPerSecond);
  std::printf("average update %.3f ms, average render %.3f ms\n", gui::Doc().AverageUpdateTime(),
              gui::Doc().AverageDrawTime());

  gui::Frame().Files().OpenDocumentFile(TenThousandParticles(sample));
  gui::PumpPending();
  std::vector<double> edits;
  for (int i = 0; i < 21; ++i) edits.push_back(EditToFrameMs(i % 2 ? 0.5 : 0.6));
  std::sort(edits.begin(), edits.end());
  std::printf("panel edit to new frame, %u particles alive (animating): median %.1f ms, max %.1f ms\n",
              gui::Doc().m_particleSystem.CountLivingParticles(), edits[edits.size() / 2],
              edits.back());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory (max RSS): %.1f MB\n", usage.ru_maxrss / 1024.0);
  std::fflush(stdout);
  std::_Exit(0);
}
