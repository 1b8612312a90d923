#include "sigfile/sig_arena.h"

#include <cstdint>
#include <limits>

#include "sigfile/sys_layer.h"

void arena_reset(SigArena& arena) { arena = SigArena{}; }

void* arena_alloc(SigArena& arena, size_t n, size_t align) {
  size_t padding = (align - reinterpret_cast<uintptr_t>(arena.cursor) % align) % align;
  if (arena.chain == nullptr || n > arena.remaining || padding > arena.remaining - n) {
    size_t payload = n > kSigArenaPayload ? n : kSigArenaPayload;
    if (payload > std::numeric_limits<uint32_t>::max() ||
        payload > std::numeric_limits<size_t>::max() - kSigArenaLinkSize)
      return nullptr;
    auto* block = static_cast<SigArenaBlock*>(sys_alloc(kSigArenaLinkSize + payload));
    if (block == nullptr) return nullptr;
    block->link = arena.chain;
    arena.chain = block;
    arena.remaining = static_cast<uint32_t>(payload);
    arena.cursor = reinterpret_cast<unsigned char*>(block) + kSigArenaLinkSize;
    padding = 0;
  }
  unsigned char* result = arena.cursor + padding;
  arena.cursor = result + n;
  arena.remaining -= static_cast<uint32_t>(padding + n);
  return result;
}

void free_chain(SigArenaBlock* chain) {
  while (chain != nullptr) {
    SigArenaBlock* older = chain->link;
    sys_free(chain);
    chain = older;
  }
}
