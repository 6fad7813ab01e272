/*
 * Finds an effect file's folder and appends texture names to it: "fx/a.txt" with "img\b.png" gives
 * "fx/img/b.png".
 */
#include "effectfile/EffectPaths.h"

std::string EffectDirectory(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

std::string TexturePath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  for (const char c : name) path += c == '\\' ? '/' : c;
  return path;
}
