/*
 * Refills one fixed buffer from the source and appends pieces of it to the caller's string until
 * an LF turns up, so a line may span several reads.
 */
#include "effectfile/LineReader.h"

#include <cstring>

bool LineReader::Next(std::string& line) {
  line.clear();
  bool started = false;
  for (;;) {
    if (Begin == End) {
      if (AtEnd || Error) return started;
      const long count = Read(Buffer, sizeof Buffer);
      if (count < 0) {
        Error = true;
        return false;
      }
      if (count == 0) {
        AtEnd = true;
        // Bytes after the last LF still count as a line: "a\nb" gives "a", "b", then false.
        return started;
      }
      Begin = 0;
      End = static_cast<size_t>(count);
    }
    started = true;
    const char* first = Buffer + Begin;
    const size_t available = End - Begin;
    const char* newline = static_cast<const char*>(std::memchr(first, '\n', available));
    const size_t length = newline ? static_cast<size_t>(newline - first) : available;
    line.append(first, length);
    if (newline) {
      Begin += length + 1;
      return true;
    }
    Begin = End;
  }
}
