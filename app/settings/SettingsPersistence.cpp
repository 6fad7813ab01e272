/*
 * Lends the base manager a settings object through m_config for the length of one restore or save,
 * then sets it back to null.
 */
#include "app/settings/SettingsPersistence.h"

#include <wx/fileconf.h>

#include "app/settings/SettingsFile.h"

SettingsPersistence& SettingsPersistence::Get() {
  static SettingsPersistence manager;
  // The static initialiser makes Set run once, on the first call.
  static const bool installed = (wxPersistenceManager::Set(manager), true);
  (void)installed;
  return manager;
}

wxString SettingsPersistence::GetKey(const wxPersistentObject& who, const wxString& name) const {
  return "/" + who.GetKind() + "/" + name;
}

bool SettingsPersistence::RegisterAndRestoreFromFile(void* object, wxPersistentObject* adapter) {
  Register(object, adapter);
  const auto config = ReadSettingsFile();
  m_config = config.get();
  const bool restored = Restore(object);
  // config is freed on return, so the pointer to it must not outlive this call.
  m_config = nullptr;
  return restored;
}

bool SettingsPersistence::SaveToFile(std::initializer_list<void*> objects) {
  return UpdateSettingsFile([&](wxFileConfig& config) {
    m_config = &config;
    for (void* object : objects) Save(object);
    m_config = nullptr;
  });
}
