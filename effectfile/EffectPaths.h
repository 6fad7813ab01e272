#pragma once
#include <string>
#include <string_view>

// The folder of an effect file: `path` up to and including its last '/', or
// "./" when it has none.
std::string EffectDirectory(const std::string& path);

// Where the texture `name` from an effect file lives: below `directory`, with
// '\' (names written on Windows) read as a folder separator like '/'.
std::string TexturePath(const std::string& directory, std::string_view name);
