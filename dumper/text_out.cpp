/*
 * Fills TextOut's buffer with text or repeated bytes in pieces, flushing whenever the buffer is
 * full.
 */
#include "dumper/text_out.h"

#include <cstring>

void TextOut::put(const char* text, size_t length) {
  while (length != 0) {
    if (used_ == kSize) flush();
    // Example: with 65000 bytes used, 1000 bytes go in as 536, then a flush, then 464.
    size_t piece = kSize - used_ < length ? kSize - used_ : length;
    std::memcpy(buffer_ + used_, text, piece);
    used_ += piece;
    text += piece;
    length -= piece;
  }
}

void TextOut::repeat(char c, size_t count) {
  while (count != 0) {
    if (used_ == kSize) flush();
    size_t piece = kSize - used_ < count ? kSize - used_ : count;
    std::memset(buffer_ + used_, c, piece);
    used_ += piece;
    count -= piece;
  }
}

void TextOut::flush() {
  if (used_ != 0) std::fwrite(buffer_, 1, used_, file_);
  used_ = 0;
}
