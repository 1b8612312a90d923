// A whole file mapped read-only into memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin/win32_owner.h"

class MappedFile {
 public:
  // Opens `path` for reading (others may read it too) and maps all of it.
  // False on any failure; an empty file cannot be mapped and fails too.
  bool Open(const char* path);

  const uint8_t* begin() const { return static_cast<const uint8_t*>(view_.get()); }
  const uint8_t* end() const { return begin() + size_; }
  size_t size() const { return size_; }

 private:
  KernelHandle file_;
  KernelHandle mapping_;
  MappedView view_;
  size_t size_ = 0;
};
