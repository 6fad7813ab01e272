/*
 * Shows an ExportChoices in a dialog, reads it back from the controls, and on OK turns it into the
 * ExportSettings that the caller runs. The constructor builds the controls, fills them, settles
 * whether the sheet grid counts as edited, and then calls Update. After that the handlers for
 * edits end in Update, which greys out what does not apply and rewrites the suggested grid and the
 * summary. Two flags steer this: m_gridEdited stops the grid from following the frame count, and
 * m_updating keeps the dialog's own writes from passing for edits. Problems in the choices are
 * reported by OnOK alone.
 */
#include "app/exporting/DialogExport.h"

#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/dialogs/MessageBox.h"
#include "export/Moments.h"
#include "export/SpriteSheet.h"

namespace {

wxString Text(const std::string& utf8) { return wxString::FromUTF8(utf8); }

// The file dialog's filter. PngFrames falls through to the catch-all, but OnBrowse picks a folder
// for that format and does not ask for a filter. With no default label, compilers can warn when a
// new format is not handled here.
const char* Wildcard(ExportFormat format) {
  switch (format) {
    case ExportFormat::SpriteSheet: return "PNG images (*.png)|*.png";
    case ExportFormat::Gif: return "GIF images (*.gif)|*.gif";
    case ExportFormat::Apng: return "Animated PNG (*.apng)|*.apng";
    case ExportFormat::WebP: return "WebP images (*.webp)|*.webp";
    case ExportFormat::Mp4: return "MP4 videos (*.mp4)|*.mp4";
    case ExportFormat::WebM: return "WebM videos (*.webm)|*.webm";
    case ExportFormat::PngFrames: break;
  }
  return "All files (*)|*";
}

wxString SizeText(wxSize size) { return wxString::Format("%dx%d", size.x, size.y); }

}  // namespace

DialogExport::DialogExport(wxWindow* parent, const ExportChoices& choices, wxSize viewSize)
    : wxDialog(parent, wxID_ANY, "Export Animation"), m_viewSize(viewSize) {
  CreateControls();
  ShowChoices(choices);
  // A grid chosen before is kept while it holds the frames; the suggested
  // one follows them.
  std::string ignored;
  // If the choices give no frame count, such as from an unreadable duration, the stored Frames
  // stands in. The reason is dropped, as nobody has pressed OK yet.
  const uint32_t frames = FrameCountOf(choices, &ignored).value_or(choices.Frames);
  const SheetGrid suggested = SuggestSheetGrid(frames);
  const bool wasSuggested = choices.SheetColumns == suggested.Columns && choices.SheetRows == suggested.Rows;
  // Assigned after ShowChoices, so whatever a handler did to the flag while the controls were
  // filled does not count. A stored 5x4 grid holds 20 cells: with 18 frames it is kept, unless it
  // equals the suggestion, and with 24 frames Update replaces it. The product is taken in 64 bits
  // so that two large stored numbers cannot wrap.
  m_gridEdited = !wasSuggested && static_cast<uint64_t>(choices.SheetColumns) * choices.SheetRows >= frames;
  Update();
  CentreOnParent();
}

// Creates the input controls in the order of the rows, which is also their tab order. The handlers
// are bound at the end, because Update uses nearly all of the controls and must not run while some
// are still null.
void DialogExport::CreateControls() {
  auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(10, 8)));
  grid->AddGrowableCol(1);
  auto row = [&](const wxString& label, wxSizer* controls) {
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(controls, 1, wxEXPAND);
  };
  auto line = [] { return new wxBoxSizer(wxHORIZONTAL); };
  auto label = [this](const wxString& text) { return new wxStaticText(this, wxID_ANY, text); };
  const int gap = FromDIP(6);
  auto spin = [this](int min, int max) {
    auto* box = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxSP_ARROW_KEYS, min, max, min);
    return box;
  };

  m_format = new wxChoice(this, wxID_ANY);
  // The list follows kExportFormatsListed entry by entry, so a selection index is an index into
  // that array. ShowChoices and SelectedFormat both depend on this.
  for (ExportFormat format : kExportFormatsListed) m_format->Append(ExportFormatLabel(format));
  auto* formatLine = line();
  formatLine->Add(m_format, 1);
  row("&Format:", formatLine);

  m_output = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(320, -1)));
  m_browse = new wxButton(this, wxID_ANY, "&Browse...");
  auto* outputLine = line();
  outputLine->Add(m_output, 1, wxALIGN_CENTER_VERTICAL);
  outputLine->Add(m_browse, 0, wxLEFT, gap);
  row("&Output:", outputLine);

  m_sizeOfView = new wxCheckBox(this, wxID_ANY, "Same as the &view (" + SizeText(m_viewSize) + ")");
  m_width = spin(1, kMaxExportSide);
  m_height = spin(1, kMaxExportSide);
  auto* sizeLine = line();
  sizeLine->Add(m_sizeOfView, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
  sizeLine->Add(m_width, 0, wxALIGN_CENTER_VERTICAL);
  sizeLine->Add(label("x"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, gap);
  sizeLine->Add(m_height, 0, wxALIGN_CENTER_VERTICAL);
  sizeLine->Add(label("pixels"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
  row("Size:", sizeLine);

  // wxRB_GROUP starts a group that lasts until the next radio button with that style. Frames and
  // Duration therefore exclude each other without affecting the Colour and Transparent pair below.
  m_byFrames = new wxRadioButton(this, wxID_ANY, "F&rames", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_frames = spin(1, kMaxExportFrames);
  m_byDuration = new wxRadioButton(this, wxID_ANY, "&Duration");
  m_duration = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(70, -1)));
  auto* lengthLine = line();
  lengthLine->Add(m_byFrames, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
  lengthLine->Add(m_frames, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
  lengthLine->Add(m_byDuration, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
  lengthLine->Add(m_duration, 0, wxALIGN_CENTER_VERTICAL);
  lengthLine->Add(label("s"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
  row("Length:", lengthLine);

  m_start = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(90, -1)));
  auto* startLine = line();
  startLine->Add(m_start, 0, wxALIGN_CENTER_VERTICAL);
  startLine->Add(label("s of the effect's time"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
  row("&Start:", startLine);

  m_every = spin(1, kMaxExportEvery);
  auto* everyLine = line();
  everyLine->Add(m_every, 0, wxALIGN_CENTER_VERTICAL);
  everyLine->Add(label("periods of 50 ms from one frame to the next"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
  row("Ever&y:", everyLine);

  m_withBackground = new wxRadioButton(this, wxID_ANY, "&Colour", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_background = new wxColourPickerCtrl(this, wxID_ANY);
  m_transparent = new wxRadioButton(this, wxID_ANY, "&Transparent");
  auto* backgroundLine = line();
  backgroundLine->Add(m_withBackground, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
  backgroundLine->Add(m_background, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
  backgroundLine->Add(m_transparent, 0, wxALIGN_CENTER_VERTICAL);
  row("Background:", backgroundLine);

  m_box = new wxCheckBox(this, wxID_ANY, "Draw the bounding bo&x");
  auto* boxLine = line();
  boxLine->Add(m_box, 0, wxALIGN_CENTER_VERTICAL);
  row("Box:", boxLine);

  m_columns = spin(1, static_cast<int>(kMaxSheetSide));
  m_rows = spin(1, static_cast<int>(kMaxSheetSide));
  m_suggestGrid = new wxButton(this, wxID_ANY, "Near-s&quare");
  auto* sheetLine = line();
  sheetLine->Add(m_columns, 0, wxALIGN_CENTER_VERTICAL);
  sheetLine->Add(label("columns x"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, gap);
  sheetLine->Add(m_rows, 0, wxALIGN_CENTER_VERTICAL);
  sheetLine->Add(label("rows"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, gap);
  sheetLine->Add(m_suggestGrid, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
  row("Sheet grid:", sheetLine);

  m_summary = new wxStaticText(this, wxID_ANY, wxEmptyString);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxEXPAND | wxALL, FromDIP(12));
  top->Add(m_summary, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(12));
  top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(12));
  SetSizerAndFit(top);
  // The button sizer made this button, so it is looked up by its id. Only the label changes: the
  // binding to wxID_OK below still finds it.
  if (auto* ok = wxDynamicCast(FindWindow(wxID_OK), wxButton)) ok->SetLabel("&Export");

  m_format->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnFormatChanged(); });
  m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
  m_suggestGrid->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Gives the grid back to the dialog: Update overwrites both boxes now and again whenever the
    // frame count changes.
    m_gridEdited = false;
    Update();
  });
  // Typing into a box changes its text at once, its number only as it
  // loses the focus: both count.
  auto gridEdited = [this](wxCommandEvent& event) {
    event.Skip();
    // Update's own SetValue on these boxes can send the same events. Without this test the
    // suggested grid would mark itself as edited and stop following the frames.
    if (m_updating) return;
    m_gridEdited = true;
    Update();
  };
  auto changed = [this](wxCommandEvent& event) {
    event.Skip();
    if (!m_updating) Update();
  };
  for (wxSpinCtrl* box : {m_columns, m_rows}) {
    box->Bind(wxEVT_SPINCTRL, gridEdited);
    box->Bind(wxEVT_TEXT, gridEdited);
  }
  // These boxes leave m_gridEdited alone, so a new frame count still moves a grid that was only
  // suggested.
  for (wxSpinCtrl* box : {m_width, m_height, m_frames, m_every}) {
    box->Bind(wxEVT_SPINCTRL, changed);
    box->Bind(wxEVT_TEXT, changed);
  }
  for (wxTextCtrl* box : {m_duration, m_start}) box->Bind(wxEVT_TEXT, changed);
  for (wxRadioButton* radio : {m_byFrames, m_byDuration, m_withBackground, m_transparent}) {
    radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Update(); });
  }
  m_sizeOfView->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Update(); });
  // The handler does not skip the event, so wxDialog's default OK handling does not close the
  // dialog, and OnOK decides.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

// The text boxes are filled with ChangeValue, which sends no wxEVT_TEXT: SetValue would run Update
// on half-filled controls. A format that is not in the list selects nothing here.
void DialogExport::ShowChoices(const ExportChoices& c) {
  for (size_t i = 0; i < std::size(kExportFormatsListed); ++i) {
    if (kExportFormatsListed[i] == c.Format) m_format->SetSelection(static_cast<int>(i));
  }
  m_output->ChangeValue(Text(c.Output));
  m_sizeOfView->SetValue(c.SizeOfView);
  m_width->SetValue(c.Width);
  m_height->SetValue(c.Height);
  (c.ByDuration ? m_byDuration : m_byFrames)->SetValue(true);
  m_frames->SetValue(static_cast<int>(c.Frames));
  m_duration->ChangeValue(Text(c.Duration));
  m_start->ChangeValue(Text(c.Start));
  m_every->SetValue(static_cast<int>(c.Every));
  (c.Transparent ? m_transparent : m_withBackground)->SetValue(true);
  m_background->SetColour(wxColour(c.Background[0], c.Background[1], c.Background[2]));
  m_box->SetValue(c.ShowBox);
  m_columns->SetValue(static_cast<int>(c.SheetColumns));
  m_rows->SetValue(static_cast<int>(c.SheetRows));
}

// With no selection the index is -1, and the answer is Gif, so callers get a usable format in any
// case.
ExportFormat DialogExport::SelectedFormat() const {
  const int index = m_format->GetSelection();
  return index >= 0 && static_cast<size_t>(index) < std::size(kExportFormatsListed) ? kExportFormatsListed[index]
                                                                                     : ExportFormat::Gif;
}

// Disabled controls are read too, so the alternative not in use, such as a duration while frames
// are counted, is kept along with the rest. The casts to unsigned cannot wrap, as the spin boxes
// start at 1.
ExportChoices DialogExport::Choices() const {
  ExportChoices c;
  c.Format = SelectedFormat();
  c.Output = m_output->GetValue().utf8_string();
  c.SizeOfView = m_sizeOfView->GetValue();
  c.Width = m_width->GetValue();
  c.Height = m_height->GetValue();
  c.ByDuration = m_byDuration->GetValue();
  c.Frames = static_cast<uint32_t>(m_frames->GetValue());
  c.Duration = m_duration->GetValue().utf8_string();
  c.Start = m_start->GetValue().utf8_string();
  c.Every = static_cast<uint32_t>(m_every->GetValue());
  c.Transparent = m_transparent->GetValue();
  const wxColour colour = m_background->GetColour();
  c.Background = {colour.Red(), colour.Green(), colour.Blue()};
  c.ShowBox = m_box->GetValue();
  c.SheetColumns = static_cast<uint32_t>(m_columns->GetValue());
  c.SheetRows = static_cast<uint32_t>(m_rows->GetValue());
  return c;
}

void DialogExport::Update() {
  m_updating = true;
  const ExportFormat format = SelectedFormat();
  const bool sheet = format == ExportFormat::SpriteSheet;
  // H.264 has no alpha.
  if (format == ExportFormat::Mp4 && m_transparent->GetValue()) m_withBackground->SetValue(true);
  // Leaving MP4 only makes Transparent selectable again; the switch to Colour made above stays.
  m_transparent->Enable(format != ExportFormat::Mp4);
  m_width->Enable(!m_sizeOfView->GetValue());
  m_height->Enable(!m_sizeOfView->GetValue());
  m_frames->Enable(m_byFrames->GetValue());
  m_duration->Enable(m_byDuration->GetValue());
  m_background->Enable(m_withBackground->GetValue());
  m_columns->Enable(sheet);
  m_rows->Enable(sheet);
  m_suggestGrid->Enable(sheet);

  const ExportChoices choices = Choices();
  std::string problem;
  // While a number is half typed there may be no count. The grid then keeps its last values and
  // the summary goes blank, without a message.
  const std::optional<uint32_t> frames = FrameCountOf(choices, &problem);
  // The choices were read before this, so their grid fields may now be out of date; the code below
  // uses only Every and Start.
  if (frames && !m_gridEdited) {
    const SheetGrid suggested = SuggestSheetGrid(*frames);
    m_columns->SetValue(static_cast<int>(suggested.Columns));
    m_rows->SetValue(static_cast<int>(suggested.Rows));
  }
  wxString summary;
  if (frames) {
    // A rate that is not whole is shown as a fraction instead of being rounded: one frame every 3
    // periods is one every 150 ms, or 20/3 per second.
    const FrameRate rate = FrameRateOf(choices.Every);
    summary = wxString::Format("%u frames at %s frames per second", *frames,
                               rate.Denominator == 1 ? wxString::Format("%d", rate.Numerator)
                                                     : wxString::Format("%d/%d", rate.Numerator, rate.Denominator));
    // Frames count from 1, so the times are those of the first and the last frame: 10 frames, 2
    // periods apart, span 9 x 100 ms = 0.9 s. An unreadable start only leaves this part out.
    if (const auto start = StartPeriodsFromText(choices.Start)) {
      summary += wxString::Format(", from %s s to %s s of the effect",
                                  Text(SecondsText(PeriodsAtFrame(*start, choices.Every, 1))),
                                  Text(SecondsText(PeriodsAtFrame(*start, choices.Every, *frames))));
    }
  }
  if (m_summary->GetLabel() != summary) m_summary->SetLabel(summary);
  // Must be reached on every path: a return before it would leave the handlers ignoring later
  // edits.
  m_updating = false;
}

void DialogExport::OnFormatChanged() {
  m_output->ChangeValue(Text(OutputForFormat(m_output->GetValue().utf8_string(), SelectedFormat())));
  Update();
}

void DialogExport::OnBrowse() {
  const ExportFormat format = SelectedFormat();
  const std::filesystem::path current(m_output->GetValue().utf8_string());
  wxString chosen;
  if (format == ExportFormat::PngFrames) {
    wxDirDialog dialog(this, "Folder for the frames", Text(current.parent_path().string()));
    if (dialog.ShowModal() != wxID_OK) return;
    chosen = dialog.GetPath();
  } else {
    wxFileDialog dialog(this, "Export to", Text(current.parent_path().string()), Text(current.filename().string()),
                        Wildcard(format), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    chosen = dialog.GetPath();
  }
  // The picked path goes through OutputForFormat, as it does after a change of format, so the box
  // may show a different name from the one picked.
  m_output->ChangeValue(Text(OutputForFormat(chosen.utf8_string(), format)));
  Update();
}

void DialogExport::OnOK() {
  const ExportChoices choices = Choices();
  std::string problem;
  const std::optional<ExportSettings> settings = SettingsFromChoices(choices, m_viewSize.x, m_viewSize.y, &problem);
  if (!settings) {
    AppMessageBox(Text("Cannot export: " + problem + "."), this);
    return;
  }
  std::error_code error;
  // Asked here because the path may have been typed without browsing. The error_code overload
  // returns false where the lookup fails instead of throwing, so no question is asked then.
  // Answering anything but yes leaves the dialog open with its choices.
  if (settings->Format != ExportFormat::PngFrames && std::filesystem::exists(settings->Output, error) &&
      AskQuestion(Text(settings->Output + " already exists.\nDo you want to replace it?"), false, this) != wxID_YES) {
    return;
  }
  // Stored before the modal loop ends, since the caller reads Settings() as soon as ShowModal
  // returns wxID_OK.
  m_settings = *settings;
  EndModal(wxID_OK);
}
