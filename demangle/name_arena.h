// The demangler's arena. A call builds many small pieces of text and drops
// them all when it returns, so memory comes in 512-byte blocks from the system
// layer's heap and is handed out from the top of each block downwards.
// Nothing is freed singly and no destructor ever runs: only trivially
// destructible objects go into the arena.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace zav::demangler {

class NameArena {
 public:
  // A block is its link to the next block and this many bytes of payload.
  static constexpr size_t kBlockSize = 512;
  static constexpr size_t kPayload = 508;
  // Every handed-out address is a multiple of this. Requests are taken from
  // the top of the free space with the start rounded down to it, so a fresh
  // block still serves any request up to kPayload bytes.
  static constexpr size_t kAlign = 8;

  NameArena() = default;
  NameArena(const NameArena&) = delete;
  NameArena& operator=(const NameArena&) = delete;

  // `n` uninitialised bytes. n = 0, n above kPayload, and a block that cannot
  // be obtained end the call with dm_fail(-1).
  void* alloc(size_t n);

  // Frees every block, first to last, and leaves the arena empty. Everything
  // it handed out is invalid afterwards.
  void release();

 private:
  struct Block;
  Block* first_ = nullptr;
  Block* current_ = nullptr;
  size_t left_ = 0;  // free payload bytes of the current block, below the used top
};

// arena_alloc(n): n bytes from the arena of the current call (see NameArena::alloc).
void* arena_alloc(size_t n);

// Constructs a T in the arena of the current call. It lives until the call
// ends and is never destroyed.
template <class T, class... Args>
T* arena_new(Args&&... args) {
  static_assert(std::is_trivially_destructible<T>::value, "the arena runs no destructors");
  static_assert(alignof(T) <= NameArena::kAlign, "the arena aligns to NameArena::kAlign only");
  return new (arena_alloc(sizeof(T))) T(std::forward<Args>(args)...);
}

}  // namespace zav::demangler
