#include "sigfile/reader_state.h"

#include <cstdarg>
#include <cstring>

#include "dumper/messages.h"

ReaderState g_reader;

void* tree_alloc(size_t n, size_t align) { return arena_alloc(g_reader.tree_arena, n, align); }

void* list_alloc(size_t n) { return arena_alloc(g_reader.list_arena, n, alignof(Libfunc)); }

char* tree_strdup(const char* text) {
  if (text == nullptr) return nullptr;
  size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(tree_alloc(size, 1));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

// Records are laid out back to back, so a record taken right behind the
// current array extends it; this arena serves nothing but these arrays.
static_assert(sizeof(Libfunc) % alignof(Libfunc) == 0, "libfunc records must pack without gaps");

Libfunc* add_libfunc(Libfunc* array) {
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

void sig_warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  msg_hook(MSG_REQUEST_MESSAGE, static_cast<int>(MSG_WARNING), format, &args);
  va_end(args);
}
