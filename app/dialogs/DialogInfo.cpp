/*
 * Loads the dialog from its XRC resource and copies the caller's strings into its labels.
 * wxWidgets runs the transfer while initialising the dialog, so the strings must be set before it
 * is shown.
 */
#include "app/dialogs/DialogInfo.h"

#include <charconv>

#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "app/resources/ResourceIds.h"

DialogInfo::DialogInfo(wxWindow* parent) {
  wxXmlResource::Get()->LoadDialog(this, parent, "IDD_DIALOG_INFO");
}

bool DialogInfo::TransferDataToWindow() {
  const std::pair<int, const wxString*> texts[] = {
      {IDC_LAST_UPDATE, &m_lastUpdateText},   {IDC_AVERAGE_UPDATE, &m_averageUpdateText},
      {IDC_LAST_DRAW, &m_lastDrawText},       {IDC_AVERAGE_DRAW, &m_averageDrawText},
      {IDC_LIVING_PARTICLES, &m_livingParticlesText}, {IDC_FINGERPRINT, &m_fingerprintText},
  };
  for (const auto& [id, text] : texts) {
    // An id without a static text is skipped.
    if (auto* label = dynamic_cast<wxStaticText*>(FindWindow(id))) label->SetLabel(*text);
  }
  return wxDialog::TransferDataToWindow();
}

wxString FormatMilliseconds(double value) {
  // Room for the largest double: a sign, 309 digits, the point and three decimals.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  // std::to_chars writes no terminator, so the end pointer sets the length.
  return wxString(buffer, result.ptr);
}
