#pragma once
// Dialog 132, "Current Info": six texts filled by the caller before it is
// shown, then left as they are (a snapshot): the timings, the living
// particles and the state's fingerprint.

#include <wx/dialog.h>
#include <wx/string.h>

class DialogInfo : public wxDialog {
 public:
  explicit DialogInfo(wxWindow* parent = nullptr);

  bool TransferDataToWindow() override;

  wxString m_lastUpdateText;
  wxString m_averageUpdateText;
  wxString m_lastDrawText;
  wxString m_averageDrawText;
  wxString m_livingParticlesText;
  wxString m_fingerprintText;
};

// printf's "%.3f", always with a point as the decimal separator.
wxString FormatMilliseconds(double value);
