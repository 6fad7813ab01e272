/*
 * Unpacks the embedded files once and then answers lookups from memory. LoadResources sends PNG
 * files to the memory file system and parses the others as XML; ExtractTables moves their string
 * and accelerator tables into two static maps before the remaining document goes to wxXmlResource.
 * The string and accelerator lookups read those maps, so they find nothing until LoadResources has
 * run, whereas LoadAppIcon decodes its image straight from the embedded bytes.
 */
#include "app/resources/Resources.h"

#include <map>
#include <vector>

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include "app/resources/EmbeddedFiles.h"
#include "app/resources/ResourceIds.h"

namespace {
const char* const kIconFile = "Vornidax.png";

// Keyed by string-table ids such as 32772, not by the command ids 30000 below them. The map is
// made on first use.
std::map<int, wxString>& StringTable() {
  static std::map<int, wxString> table;
  return table;
}

std::map<wxString, std::vector<wxAcceleratorEntry>>& AcceleratorTables() {
  static std::map<wxString, std::vector<wxAcceleratorEntry>> tables;
  return tables;
}

// "\n" in the resource text stands for a line break.
wxString Unescape(const wxString& text) {
  // Only a backslash followed by n is replaced, so the four characters a\nb become three. Any
  // other backslash, also one at the very end, is copied as it stands.
  wxString out;
  for (size_t i = 0; i < text.length(); ++i) {
    if (text[i] == '\\' && i + 1 < text.length() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void ReadStringTable(const wxXmlNode& table) {
  for (const wxXmlNode* node = table.GetChildren(); node; node = node->GetNext()) {
    if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != "string") continue;
    long id = 0;
    // An entry whose id is not a whole number is skipped without a report; when an id occurs
    // twice, the later text wins.
    if (node->GetAttribute("id").ToLong(&id)) {
      StringTable()[static_cast<int>(id)] = Unescape(node->GetNodeContent());
    }
  }
}

// Turns a key name into a wxWidgets key code: a listed name gives its constant, a single character
// its own code ("Z" gives 90), and anything else 0, which makes the caller drop the entry. Another
// named key, such as "F7", has to be added to the map first.
int KeyCode(const wxString& key) {
  static const std::map<wxString, int> named = {
      {"Insert", WXK_INSERT}, {"Delete", WXK_DELETE}, {"Back", WXK_BACK},
      {"Return", WXK_RETURN}, {"Space", WXK_SPACE},   {"F6", WXK_F6},
  };
  const auto it = named.find(key);
  if (it != named.end()) return it->second;
  return key.length() == 1 ? static_cast<int>(key[0].GetValue()) : 0;
}

void ReadAcceleratorTable(const wxXmlNode& table) {
  // Tables with the same name are merged, since operator[] returns the existing list and the
  // entries are appended to it.
  auto& entries = AcceleratorTables()[table.GetAttribute("name")];
  for (const wxXmlNode* node = table.GetChildren(); node; node = node->GetNext()) {
    if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != "accel") continue;
    int flags = wxACCEL_NORMAL;
    const wxString modifiers = node->GetAttribute("flags");
    // Modifiers are found by substring, so the separator between them does not matter, but they
    // must be in lower case.
    if (modifiers.Contains("ctrl")) flags |= wxACCEL_CTRL;
    if (modifiers.Contains("shift")) flags |= wxACCEL_SHIFT;
    if (modifiers.Contains("alt")) flags |= wxACCEL_ALT;
    const int key = KeyCode(node->GetAttribute("key"));
    // GetXRCID makes a new id for a name it does not know, so the command names must be registered
    // beforehand for the entries to carry the ids of the enum.
    const int command = wxXmlResource::GetXRCID(node->GetAttribute("command"));
    if (key == 0) continue;
    entries.emplace_back(flags, key, command);
    // The Enter key of the keypad is the same key to the user.
    if (key == WXK_RETURN) entries.emplace_back(flags, WXK_NUMPAD_ENTER, command);
  }
}

// Takes the string and accelerator tables out of `doc`: they are ours, not
// XRC objects.
void ExtractTables(wxXmlDocument& doc) {
  wxXmlNode* root = doc.GetRoot();
  if (!root) return;
  wxXmlNode* node = root->GetChildren();
  while (node) {
    // Fetched before the node may be deleted, because its link to the next sibling goes with it.
    wxXmlNode* next = node->GetNext();
    const wxString cls = node->GetAttribute("class");
    if (cls == "StringTable" || cls == "AcceleratorTable") {
      if (cls == "StringTable") {
        ReadStringTable(*node);
      } else {
        ReadAcceleratorTable(*node);
      }
      // RemoveChild only unlinks the node; it then belongs to this code, which has to delete it.
      root->RemoveChild(node);
      delete node;
    }
    node = next;
  }
}
}  // namespace

bool LoadResources() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  if (!wxFileSystem::HasHandlerForPath("memory:x")) wxFileSystem::AddHandler(new wxMemoryFSHandler);
  wxXmlResource::Get()->InitAllHandlers();

  bool ok = true;
  for (size_t i = 0; i < kEmbeddedFileCount; ++i) {
    const EmbeddedFile& file = kEmbeddedFiles[i];
    const wxString name = wxString::FromUTF8(file.Name);
    if (name.EndsWith(".png")) {
      wxMemoryFSHandler::AddFileWithMimeType(name, file.Data, file.Size, "image/png");
      continue;
    }
    wxMemoryInputStream stream(file.Data, file.Size);
    auto* doc = new wxXmlDocument;
    if (!doc->Load(stream)) {
      delete doc;
      // One bad document does not stop the loop: the rest are still loaded and the failure is kept
      // for the return value.
      ok = false;
      continue;
    }
    ExtractTables(*doc);
    // LoadDocument takes over the document, so the tables must be out of it by now. It stands left
    // of && so that it still runs after an earlier failure.
    ok = wxXmlResource::Get()->LoadDocument(doc, name) && ok;
  }
  return ok;
}

wxString LoadResourceString(int id) {
  const auto it = StringTable().find(id);
  return it != StringTable().end() ? it->second : wxString();
}

wxString LoadCommandPrompt(int commandId) {
  // Command 2772 looks up string 32772. A text without a line break is returned whole.
  return LoadResourceString(StringIdOfCommand(commandId)).BeforeFirst('\n');
}

wxAcceleratorTable LoadAcceleratorTable(const wxString& name) {
  const auto it = AcceleratorTables().find(name);
  if (it == AcceleratorTables().end()) return wxAcceleratorTable();
  return wxAcceleratorTable(static_cast<int>(it->second.size()), it->second.data());
}

wxAcceleratorTable LoadModifiedAccelerators(const wxString& name) {
  const auto it = AcceleratorTables().find(name);
  if (it == AcceleratorTables().end()) return wxAcceleratorTable();
  std::vector<wxAcceleratorEntry> entries;
  for (const wxAcceleratorEntry& entry : it->second) {
    // An entry without modifiers has flags equal to wxACCEL_NORMAL, so plain Enter and its keypad
    // twin are both left out.
    if (entry.GetFlags() != wxACCEL_NORMAL) entries.push_back(entry);
  }
  return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

wxIconBundle LoadAppIcon() {
  for (size_t i = 0; i < kEmbeddedFileCount; ++i) {
    if (wxString::FromUTF8(kEmbeddedFiles[i].Name) != kIconFile) continue;
    wxMemoryInputStream stream(kEmbeddedFiles[i].Data, kEmbeddedFiles[i].Size);
    wxImage image(stream, wxBITMAP_TYPE_PNG);
    wxIconBundle bundle;
    // An image that fails to decode gives an empty bundle, the same result as when the icon is not
    // found.
    if (image.IsOk()) {
      wxIcon icon;
      icon.CopyFromBitmap(wxBitmap(image));
      bundle.AddIcon(icon);
    }
    return bundle;
  }
  return wxIconBundle();
}
