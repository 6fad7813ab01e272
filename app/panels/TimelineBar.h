#pragma once
// The timeline bar under the view: back to the start, one period back,
// play/pause, one period forward, a slider over the timeline (dragging it
// scrubs), the time shown as "2.350 s" with its period number, and the
// timeline's length in seconds. It follows the view's state in idle time.
//
// The length box takes a typed length with Enter or when it loses the focus;
// text that is not a positive number of seconds is refused in red beside
// the box, which shows the length that stays.

#include <cstdint>

#include <wx/panel.h>

class CQuasmirView;
class wxButton;
class wxSlider;
class wxSpinCtrlDouble;
class wxStaticText;

class TimelineBar : public wxPanel {
 public:
  // `view` outlives the bar.
  TimelineBar(wxWindow* parent, CQuasmirView& view);

  // Shows the view's time, length and play state (only what changed).
  void ShowState();

  wxButton* m_startButton = nullptr;
  wxButton* m_backButton = nullptr;
  wxButton* m_playButton = nullptr;
  wxButton* m_forwardButton = nullptr;
  wxSlider* m_slider = nullptr;
  wxStaticText* m_timeText = nullptr;
  wxSpinCtrlDouble* m_lengthBox = nullptr;
  wxStaticText* m_lengthRefusal = nullptr;  // red, empty when none

 private:
  // The length typed into the box, or its refusal.
  void ApplyLength();
  void ShowLengthRefusal(const wxString& refusal);

  CQuasmirView& m_view;
  uint64_t m_shownLength = 0;
};

// "2.350 s   period 47"
wxString FormatTimelineTime(uint64_t period);
