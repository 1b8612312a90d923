// A buffered byte sink for large generated texts such as the tree dump. Text
// is gathered in one buffer and handed to the file in large pieces. Writers
// take room for a bounded piece of text once and fill it through a plain
// pointer with the put_* helpers below, instead of checking the buffer's end
// at every byte: a dump has tens of millions of bytes, and formatted output
// through the C library costs more than the whole rest of a dump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

class TextOut {
 public:
  // The most that one reserve() may ask for.
  static constexpr size_t kRoomMax = 4096;

  // Writes to `file`, which stays the caller's. Bytes are written as given
  // (open the file in binary mode to keep them so).
  explicit TextOut(std::FILE* file) : file_(file) {}
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;
  ~TextOut() { flush(); }

  // Free room of at least `count` bytes (at most kRoomMax), flushing first
  // when the buffer has less. Write into it, then pass the end of what was
  // written to commit(); nothing else may be called in between.
  char* reserve(size_t count) {
    if (kSize - used_ < count) flush();
    return buffer_ + used_;
  }
  void commit(const char* end) { used_ = static_cast<size_t>(end - buffer_); }

  // Text of any length.
  void put(const char* text, size_t length);
  // `count` copies of `c`.
  void repeat(char c, size_t count);
  // Hands everything gathered so far to the file. Write failures of the file
  // are not detected.
  void flush();

 private:
  static constexpr size_t kSize = 65536;
  static_assert(kRoomMax <= kSize, "reserved room must fit the buffer");

  std::FILE* file_;
  size_t used_ = 0;
  char buffer_[kSize];
};

// Writers into room from TextOut::reserve. Each writes at `at` and returns the
// position after what it wrote.

constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// Two and four upper-case hexadecimal digits of the low bits of `value`.
inline char* put_hex2(char* at, uint32_t value) {
  at[0] = kUpperHexDigits[value >> 4 & 0xF];
  at[1] = kUpperHexDigits[value & 0xF];
  return at + 2;
}
inline char* put_hex4(char* at, uint32_t value) {
  at[0] = kUpperHexDigits[value >> 12 & 0xF];
  at[1] = kUpperHexDigits[value >> 8 & 0xF];
  at[2] = kUpperHexDigits[value >> 4 & 0xF];
  at[3] = kUpperHexDigits[value & 0xF];
  return at + 4;
}
// Decimal without leading zeros: at most 10 characters.
inline char* put_decimal(char* at, uint32_t value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n != 0) *at++ = digits[--n];
  return at;
}
// `length` bytes of `text`.
inline char* put_bytes(char* at, const char* text, size_t length) {
  std::memcpy(at, text, length);
  return at + length;
}
