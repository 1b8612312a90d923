/*
 * Reads either a byte span where it lies or through read and seek callbacks; an open file is
 * served by callbacks over the system layer. Each operation uses its callback when one is set, and
 * otherwise the span and its position.
 */
#include "sigfile/sig_input.h"

#include <cstring>
#include <limits>

namespace {

size_t read_file(void* context, void* buffer, size_t count) {
  return sys_read(static_cast<SysFile*>(context), buffer, count);
}

long seek_file(void* context, long offset, SysSeekOrigin origin) {
  auto* file = static_cast<SysFile*>(context);
  // A failed seek reports -1; otherwise the new position is asked of the file.
  if (sys_seek(file, offset, origin) != 0) return -1;
  return sys_tell(file);
}

}  // namespace

SigInput SigInput::bytes(const void* data, size_t size) {
  SigInput input;
  input.data_ = static_cast<const uint8_t*>(data);
  input.size_ = size;
  return input;
}

SigInput SigInput::callbacks(ReadFn read, SeekFn seek, void* context) {
  SigInput input;
  input.read_ = read;
  input.seek_ = seek;
  input.context_ = context;
  return input;
}

SigInput SigInput::file(SysFile* file) { return callbacks(read_file, seek_file, file); }

size_t SigInput::read(void* buffer, size_t count) {
  if (read_ != nullptr) return read_(context_, buffer, count);
  size_t left = size_ - position_;
  // Reads are cut at the span's end, so at the end 0 comes back and the position stays.
  if (count > left) count = left;
  if (count != 0) std::memcpy(buffer, data_ + position_, count);
  position_ += count;
  return count;
}

long SigInput::seek(long offset, SysSeekOrigin origin) {
  if (seek_ != nullptr) return seek_(context_, offset, origin);
  // Positions are compared as signed values wide enough for any span that a
  // long can count.
  long long base = origin == SYS_SEEK_SET ? 0 : origin == SYS_SEEK_CUR ? static_cast<long long>(position_)
                                                                      : static_cast<long long>(size_);
  long long target = base + offset;
  // Example: with size 10 and position 4, an offset of -6 from the current position gives -2,
  // which is refused and leaves the position unchanged.
  if (target < 0 || static_cast<unsigned long long>(target) > size_ ||
      target > std::numeric_limits<long>::max())
    return -1;
  position_ = static_cast<size_t>(target);
  return static_cast<long>(target);
}

const uint8_t* SigInput::take_rest(size_t* count) {
  // A callback input has no bytes in memory to lend, so it gives none.
  if (read_ != nullptr) {
    *count = 0;
    return nullptr;
  }
  *count = size_ - position_;
  const uint8_t* rest = data_ + position_;
  position_ = size_;
  return rest;
}
