// Line-oriented reading of the texts that dravik writes: lines split at LF
// with one CR before it dropped, and a cursor over one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_lines.h"

// A fault in a text, at a line counted from 1.
struct TextError {
  size_t line = 0;
  std::string message;
};


// Reads the fields of one line from left to right. Every method that reads a
// field either takes it and returns true, or leaves the cursor where it was
// and returns false.
class LineCursor {
 public:
  explicit LineCursor(std::string_view line) : rest_(line) {}

  bool at_end() const { return rest_.empty(); }
  std::string_view rest() const { return rest_; }
  bool starts_with(std::string_view text) const { return rest_.substr(0, text.size()) == text; }
  // Takes `text` if the line continues with it.
  bool literal(std::string_view text);
  // Takes exactly `digits` upper-case hexadecimal digits.
  bool hex(int digits, uint32_t* value);
  // Takes a decimal number without leading zeros (a single 0 aside), at most `max`.
  bool decimal(uint32_t max, uint32_t* value);
  // Takes everything up to (not including) the first `stop`, or to the end.
  std::string_view until(char stop);
  void skip(size_t count) { rest_.remove_prefix(count < rest_.size() ? count : rest_.size()); }

 private:
  std::string_view rest_;
};

// "at '<the rest of the line, cut to a readable length>'", for messages.
std::string at_text(std::string_view rest);
