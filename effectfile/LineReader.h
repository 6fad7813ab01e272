#pragma once
// Splits a byte stream into lines at LF. A CR before the LF stays in the line
// (the effect reader treats it as white space). Lines have no length limit:
// what bounds memory is the size of the input (see kMaxEffectFileBytes).

#include <cstddef>
#include <functional>
#include <string>

class LineReader {
 public:
  // Fills up to `size` bytes; returns the count, 0 at the end, -1 on error.
  using Source = std::function<long(char* buffer, size_t size)>;

  explicit LineReader(Source source) : Read(std::move(source)) {}

  // The next line without its LF. False at the end of the input or after a
  // read error (then Failed() is true).
  bool Next(std::string& line);
  bool Failed() const { return Error; }

 private:
  Source Read;
  char Buffer[16 * 1024];
  size_t Begin = 0;
  size_t End = 0;
  bool AtEnd = false;
  bool Error = false;
};
