#include "dumper/text_out.h"

#include <cstring>

void TextOut::put(const char* text, size_t length) {
  while (length != 0) {
    if (used_ == kSize) flush();
    size_t piece = kSize - used_ < length ? kSize - used_ : length;
    std::memcpy(buffer_ + used_, text, piece);
    used_ += piece;
    text += piece;
    length -= piece;
  }
}

void TextOut::put(const char* text) { put(text, std::strlen(text)); }

void TextOut::repeat(char c, size_t count) {
  while (count != 0) {
    if (used_ == kSize) flush();
    size_t piece = kSize - used_ < count ? kSize - used_ : count;
    std::memset(buffer_ + used_, c, piece);
    used_ += piece;
    count -= piece;
  }
}

void TextOut::hex(uint32_t value, int min_digits) {
  char digits[8];
  int n = 0;
  do {
    digits[n++] = kHexDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  for (int pad = n; pad < min_digits; ++pad) put('0');
  while (n != 0) put(digits[--n]);
}

void TextOut::decimal(uint32_t value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n != 0) put(digits[--n]);
}

void TextOut::flush() {
  if (used_ != 0) std::fwrite(buffer_, 1, used_, file_);
  used_ = 0;
}
