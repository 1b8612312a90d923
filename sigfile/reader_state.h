// The signature reader's process-wide state and the allocation and reporting
// services that its units share. One load runs at a time, on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sigfile/sig_arena.h"
#include "sigfile/sig_input.h"
#include "sigfile/sig_tree.h"

constexpr size_t kBodyInputBufferSize = 16384;

// The tree decoder's window on the input. Bytes pass through one buffer, so
// that taking a byte costs a compare and an increment rather than a call; an
// input that is a byte span is read where it lies instead of through the
// buffer. While decoding runs, the input's position is therefore ahead of the
// decoder (see body_input.h).
struct BodyInput {
  const uint8_t* next = nullptr;   // next byte not yet taken
  const uint8_t* limit = nullptr;  // one past the last byte at hand
  uint8_t buffer[kBodyInputBufferSize];
};

struct ReaderState {
  SigInput* input = nullptr;  // the signature file's bytes, or those of its unpacked body; null between loads
  bool end_of_data = false;   // sticky: set when a read found no more data
  SigArena tree_arena;        // module array, children, patterns, names
  SigArena list_arena;        // libfunc arrays only
  Libfunc* libfunc_array = nullptr;  // add_libfunc's current array
  int32_t libfunc_count = 0;         // and its record count
  SigModule* module_cursor = nullptr;  // next free slot of the module array
  SigModule* module_end = nullptr;     // one past its last slot
  // Last, so that its buffer leaves the fields above on the same cache lines
  // as the window's two pointers.
  BodyInput body;  // the tree decoder's window on `input`
};

extern ReaderState g_reader;

// Statuses of the reader's steps.
enum SigStatus : int {
  SIG_OK = 0,
  SIG_NO_MEMORY = 1,
  SIG_FORMAT = 2,
  SIG_IO = 3,
};

// `n` bytes from the tree arena (aligned for records unless `align` says less),
// or null when a new block is needed and cannot be had. Not cleared.
inline void* tree_alloc(size_t n, size_t align = kSigArenaAlign) { return arena_alloc(g_reader.tree_arena, n, align); }
// `n` bytes from the libfunc-list arena, or null.
inline void* list_alloc(size_t n) { return arena_alloc(g_reader.list_arena, n, alignof(Libfunc)); }
// A copy of `text` in the tree arena; null for a null text or on failure.
char* tree_strdup(const char* text);
// Reports a reader fault: request 19, level 2 (Warning) of msg_hook.
void sig_warning(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Records are laid out back to back, so a record taken right behind the
// current array extends it; this arena serves nothing but these arrays.
static_assert(sizeof(Libfunc) % alignof(Libfunc) == 0, "libfunc records must pack without gaps");

// The current libfunc array grown by one record (the new last record is not
// cleared); null starts a new array. Null on memory failure. Growth happens in
// place while the arena's block has room and by copying across a block
// boundary. Inline: it runs for every libfunc of a file.
inline Libfunc* add_libfunc(Libfunc* array) {
  ReaderState& r = g_reader;
  if (array == nullptr) {
    r.libfunc_array = static_cast<Libfunc*>(list_alloc(sizeof(Libfunc)));
    r.libfunc_count = r.libfunc_array != nullptr ? 1 : 0;
    return r.libfunc_array;
  }
  if (array != r.libfunc_array) sig_warning("internal error in add_libfunc");
  if (r.libfunc_array == nullptr) return nullptr;
  Libfunc* behind = r.libfunc_array + r.libfunc_count;
  if (r.list_arena.remaining >= sizeof(Libfunc) &&
      reinterpret_cast<unsigned char*>(behind) == r.list_arena.cursor) {
    list_alloc(sizeof(Libfunc));
  } else {
    size_t count = static_cast<size_t>(r.libfunc_count);
    auto* grown = static_cast<Libfunc*>(list_alloc((count + 1) * sizeof(Libfunc)));
    if (grown != nullptr) std::memcpy(grown, r.libfunc_array, count * sizeof(Libfunc));
    r.libfunc_array = grown;
    if (grown == nullptr) return nullptr;
  }
  ++r.libfunc_count;
  return r.libfunc_array;
}
