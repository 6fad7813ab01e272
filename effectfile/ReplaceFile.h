#pragma once
#include <string>
#include <string_view>

// Replaces the file at `path` with `contents` so that a failure at any point
// leaves the previous file as it was: the bytes go to a new temporary file in
// the same folder, which is flushed to disk and then renamed over `path`.
// The new file keeps the previous file's permission bits (a new file gets
// 0666 less the umask); a symbolic link is followed and its target replaced,
// or created when the link dangles. A file the caller may not write is not
// replaced. Temporary files of earlier saves of the same file whose process
// has died are removed. Every write, flush, close and rename error gives
// false, a message in `error` (when given) and no temporary file left behind.
bool ReplaceFile(const std::string& path, std::string_view contents, std::string* error = nullptr);
