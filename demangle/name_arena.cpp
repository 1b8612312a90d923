#include "demangle/name_arena.h"

#include "demangle/demangle.h"
#include "demangle/demangle_state.h"
#include "base/sys_layer.h"

namespace zav::demangler {

// The link comes first; the payload is aligned so that handing out from the
// top with the start rounded down to kAlign gives aligned objects. On a
// 32-bit system the block is exactly kBlockSize bytes; with 8-byte pointers
// the link takes 4 bytes more, which no caller can observe.
struct NameArena::Block {
  Block* next;
  alignas(kAlign) unsigned char payload[kPayload];
};

void* NameArena::alloc(size_t n) {
  if (n == 0 || n > kPayload) dm_fail(DM_ERR_INTERNAL);
  if (n > left_) {
    Block* block = static_cast<Block*>(sys_alloc(sizeof(Block)));
    if (block == nullptr) dm_fail(DM_ERR_INTERNAL);
    block->next = nullptr;
    if (current_ != nullptr) {
      current_->next = block;
    } else {
      first_ = block;
    }
    current_ = block;
    left_ = kPayload;
  }
  left_ = (left_ - n) & ~(kAlign - 1);
  return current_->payload + left_;
}

void NameArena::release() {
  Block* block = first_;
  while (block != nullptr) {
    Block* next = block->next;
    sys_free(block);
    block = next;
  }
  first_ = nullptr;
  current_ = nullptr;
  left_ = 0;
}

void* arena_alloc(size_t n) { return dm_state().arena.alloc(n); }

}  // namespace zav::demangler
