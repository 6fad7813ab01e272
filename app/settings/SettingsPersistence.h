#pragma once
// The program's wxPersistenceManager: persistent objects (the main window,
// the properties panel) keep their values in the settings file
// (SettingsFile.h), in the section named for their kind ("[Main Window]"),
// one key per value. Restoring reads the file as it is now; saving re-reads
// it under its lock and writes it back with only the objects' values
// changed, so two running copies never lose each other's settings.

#include <initializer_list>

#include <wx/persist.h>

class SettingsPersistence : public wxPersistenceManager {
 public:
  // The manager, installed for the program on first use.
  static SettingsPersistence& Get();

  // Registers `object` with its persistent adapter `adapter` (which the
  // manager then owns) and restores it from the file; false when the file
  // holds nothing for it.
  bool RegisterAndRestoreFromFile(void* object, wxPersistentObject* adapter);
  // Saves the registered `objects` in one update of the file; false when
  // the file cannot be used or written.
  bool SaveToFile(std::initializer_list<void*> objects);

 protected:
  wxConfigBase* GetConfig() const override { return m_config; }
  wxString GetKey(const wxPersistentObject& who, const wxString& name) const override;

 private:
  SettingsPersistence() = default;

  // The settings being read or updated; null otherwise, so that nothing is
  // saved by the window's own destruction.
  wxConfigBase* m_config = nullptr;
};
