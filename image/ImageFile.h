#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Largest image file the readers take in: every image they accept (at most
// 256 MiB of pixels, plus row padding, headers and colour maps) fits well below.
inline constexpr size_t kMaxImageFileBytes = size_t{512} << 20;

// Reads the whole file at `path` into `bytes`. False with a reason in `error`
// when it cannot be read or is larger than kMaxImageFileBytes.
bool ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
