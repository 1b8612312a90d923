// A buffered byte sink for large generated texts such as the tree dump. Text
// is gathered in one buffer and handed to the file in large pieces, and numbers
// are formatted by hand: formatted output through the C library costs more
// than the whole rest of a dump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class TextOut {
 public:
  // Writes to `file`, which stays the caller's. Bytes are written as given
  // (open the file in binary mode to keep them so).
  explicit TextOut(std::FILE* file) : file_(file) {}
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;
  ~TextOut() { flush(); }

  void put(char c) {
    if (used_ == kSize) flush();
    buffer_[used_++] = c;
  }
  // Two and four upper-case hexadecimal digits of the low bits of `value`.
  void hex2(uint32_t value) {
    char* at = room(2);
    at[0] = kHexDigits[value >> 4 & 0xF];
    at[1] = kHexDigits[value & 0xF];
    used_ += 2;
  }
  void hex4(uint32_t value) {
    char* at = room(4);
    at[0] = kHexDigits[value >> 12 & 0xF];
    at[1] = kHexDigits[value >> 8 & 0xF];
    at[2] = kHexDigits[value >> 4 & 0xF];
    at[3] = kHexDigits[value & 0xF];
    used_ += 4;
  }
  void put(const char* text, size_t length);
  void put(const char* text);
  // `count` copies of `c`.
  void repeat(char c, size_t count);
  // Upper-case hexadecimal, zero-filled to at least `min_digits` digits.
  void hex(uint32_t value, int min_digits);
  // Decimal without leading zeros.
  void decimal(uint32_t value);
  // Hands everything gathered so far to the file. Write failures of the file
  // are not detected.
  void flush();

 private:
  static constexpr size_t kSize = 65536;
  static constexpr char kHexDigits[] = "0123456789ABCDEF";

  // The free room of the buffer, at least `count` bytes long (a few bytes).
  char* room(size_t count) {
    if (kSize - used_ < count) flush();
    return buffer_ + used_;
  }

  std::FILE* file_;
  size_t used_ = 0;
  char buffer_[kSize];
};
