// Where the signature reader takes its bytes from: a span of bytes in memory,
// or read and seek callbacks (an open file is one such pair). The reader sees
// one stream with a position; it reads forward, steps back over bytes it took
// too early, and asks for the position to report it and for the end to bound
// what it reserves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/sys_layer.h"

class SigInput {
 public:
  // Fills `buffer` with up to `count` bytes from the position on and moves the
  // position past them; returns how many (0 at the end or on error).
  using ReadFn = size_t (*)(void* context, void* buffer, size_t count);
  // Moves the position by `offset` from `origin`; returns the new position
  // counted from the start, or -1 (position unchanged) when it cannot. The
  // reader seeks to the end once to bound the module array it reserves by the
  // bytes left; an input that cannot is taken to hold room for one module.
  using SeekFn = long (*)(void* context, long offset, SysSeekOrigin origin);

  // `size` bytes at `data`, which stay the caller's and must outlive the input.
  static SigInput bytes(const void* data, size_t size);
  static SigInput callbacks(ReadFn read, SeekFn seek, void* context);
  // An open file, which stays the caller's to close.
  static SigInput file(SysFile* file);

  // Up to `count` bytes into `buffer`; returns how many arrived.
  size_t read(void* buffer, size_t count);
  // As SeekFn: the new position, or -1 with the position unchanged. A span
  // refuses positions before its start and beyond its end.
  long seek(long offset, SysSeekOrigin origin);
  long tell() { return seek(0, SYS_SEEK_CUR); }

  // For a span: its bytes from the position on, without copying, the position
  // moving to the end; `count` receives how many. Null (and 0) for callbacks.
  const uint8_t* take_rest(size_t* count);

 private:
  SigInput() = default;

  // A span when read_ is null.
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
  ReadFn read_ = nullptr;
  SeekFn seek_ = nullptr;
  void* context_ = nullptr;
};
