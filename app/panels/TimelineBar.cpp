#include "app/panels/TimelineBar.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "app/CQuasmirView.h"
#include "app/core/PlaybackTimeline.h"

namespace {
int SliderValue(uint64_t period) { return static_cast<int>(std::min<uint64_t>(period, PlaybackTimeline::kMaxLength)); }
}  // namespace

wxString FormatTimelineTime(uint64_t period) {
  return wxString::Format("%s   period %llu", FormatEffectTime(period), static_cast<unsigned long long>(period));
}

TimelineBar::TimelineBar(wxWindow* parent, CQuasmirView& view) : wxPanel(parent, wxID_ANY), m_view(view) {
  auto button = [this](const wxString& label, const wxString& tip) {
    auto* made = new wxButton(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    made->SetToolTip(tip);
    // A click leaves the keyboard focus where it was (the view keeps its keys).
    made->SetCanFocus(false);
    return made;
  };
  m_startButton = button("|<", "Back to the start (Home)");
  m_backButton = button("<", "One period back (Left)");
  m_playButton = button("Pause", "Play or pause (Enter)");
  m_playButton->SetMinSize(m_playButton->GetBestSize());
  m_playButton->SetLabel("Play");
  m_forwardButton = button(">", "One period forward (Right)");
  m_slider = new wxSlider(this, wxID_ANY, 0, 0, SliderValue(PlaybackTimeline::kDefaultLength));
  m_slider->SetToolTip("Drag to go through the effect's time");
  m_timeText = new wxStaticText(this, wxID_ANY, FormatTimelineTime(PlaybackTimeline::kMaxLength));
  m_timeText->SetMinSize(m_timeText->GetBestSize());
  m_timeText->SetLabel(FormatTimelineTime(0));
  // The box's least value is 0, not the least length: GTK takes text that is
  // no number as 0 (and would raise it to the least value unseen), which
  // ApplyLength then refuses.
  m_lengthBox = new wxSpinCtrlDouble(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxSP_ARROW_KEYS, 0, PlaybackTimeline::kMaxLength / kPeriodsPerSecond,
                                     PlaybackTimeline::kDefaultLength / kPeriodsPerSecond, 1.0);
  m_lengthBox->SetDigits(2);
  m_lengthBox->SetToolTip("The timeline's length in seconds");

  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  const int gap = FromDIP(4);
  for (wxButton* each : {m_startButton, m_backButton, m_playButton, m_forwardButton}) {
    sizer->Add(each, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
  }
  sizer->Add(m_slider, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, gap);
  sizer->Add(m_timeText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Length"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
  sizer->Add(m_lengthBox, 0, wxALIGN_CENTER_VERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, "s"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, gap);
  m_lengthRefusal = new wxStaticText(this, wxID_ANY, wxString());
  m_lengthRefusal->SetForegroundColour(*wxRED);
  m_lengthRefusal->Hide();
  sizer->Add(m_lengthRefusal, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
  SetSizer(sizer);

  m_startButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_view.SeekTo(0); });
  m_backButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_view.StepPeriods(-1); });
  m_playButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_view.OnToolsAnimate(); });
  m_forwardButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_view.StepPeriods(1); });
  m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent& event) {
    m_view.SeekTo(static_cast<uint64_t>(std::max(event.GetInt(), 0)));
  });
  m_lengthBox->Bind(wxEVT_SPINCTRLDOUBLE, [this](wxSpinDoubleEvent&) { ApplyLength(); });
  m_lengthBox->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    ApplyLength();
    event.Skip();
  });
  // Typing again takes the refusal away (the length that stays, shown
  // again, does not: GTK tells of it after the refusal).
  m_lengthBox->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    if (TimelineLengthFromText(m_lengthBox->GetTextValue().utf8_string()) != m_view.Timeline().Length()) {
      ShowLengthRefusal(wxString());
    }
    event.Skip();
  });
  // Enter takes the typed number; the frame's Enter (Animate) would take
  // the key first.
  m_lengthBox->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
      ApplyLength();
    } else {
      event.Skip();
    }
  });
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    ShowState();
    event.Skip();
  });
}

void TimelineBar::ApplyLength() {
  const auto periods = TimelineLengthFromText(m_lengthBox->GetTextValue().utf8_string());
  if (!periods) {
    ShowLengthRefusal("The length must be a positive number of seconds.");
    // The box shows the length that stays.
    m_lengthBox->SetValue(static_cast<double>(m_view.Timeline().Length()) / kPeriodsPerSecond);
    return;
  }
  // The length shown again (after a refusal, when the box loses the focus)
  // changes nothing and keeps the refusal.
  if (*periods == m_view.Timeline().Length()) return;
  ShowLengthRefusal(wxString());
  m_view.SetTimelineLength(*periods);
  ShowState();
}

void TimelineBar::ShowLengthRefusal(const wxString& refusal) {
  if (m_lengthRefusal->GetLabel() == refusal) return;
  m_lengthRefusal->SetLabel(refusal);
  m_lengthRefusal->Show(!refusal.empty());
  Layout();
}

void TimelineBar::ShowState() {
  const PlaybackTimeline& timeline = m_view.Timeline();
  // While a seek is pending, the bar shows where it goes.
  const uint64_t time = timeline.ShownTime();
  const uint64_t length = timeline.Length();
  if (length != m_shownLength) {
    m_shownLength = length;
    m_slider->SetRange(0, SliderValue(length));
    const double seconds = static_cast<double>(length) / kPeriodsPerSecond;
    if (m_lengthBox->GetValue() != seconds) m_lengthBox->SetValue(seconds);
  }
  if (m_slider->GetValue() != SliderValue(time)) m_slider->SetValue(SliderValue(time));
  const wxString text = FormatTimelineTime(time);
  if (m_timeText->GetLabel() != text) m_timeText->SetLabel(text);
  const wxString play = m_view.m_animate ? "Pause" : "Play";
  if (m_playButton->GetLabel() != play) m_playButton->SetLabel(play);
}
