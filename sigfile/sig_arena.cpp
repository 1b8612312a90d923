/*
 * Starts new arena blocks, chaining each in front of the newest, and frees whole chains newest
 * first.
 */
#include "sigfile/sig_arena.h"

#include <cstdint>
#include <limits>

#include "base/sys_layer.h"

void arena_reset(SigArena& arena) { arena = SigArena{}; }

void* arena_alloc_in_new_block(SigArena& arena, size_t n) {
  // A request larger than the ordinary payload gets a block of exactly its own size, leaving
  // nothing over.
  size_t payload = n > kSigArenaPayload ? n : kSigArenaPayload;
  // Remaining is 32-bit, and the link is added to the block size.
  if (payload > std::numeric_limits<uint32_t>::max() || payload > std::numeric_limits<size_t>::max() - kSigArenaLinkSize)
    return nullptr;
  auto* block = static_cast<SigArenaBlock*>(sys_alloc_block(kSigArenaLinkSize + payload));
  if (block == nullptr) return nullptr;
  block->link = arena.chain;
  arena.chain = block;
  // The payload starts aligned for every record, so no padding is needed.
  unsigned char* result = reinterpret_cast<unsigned char*>(block) + kSigArenaLinkSize;
  arena.cursor = result + n;
  arena.remaining = static_cast<uint32_t>(payload - n);
  return result;
}

void free_chain(SigArenaBlock* chain) {
  while (chain != nullptr) {
    SigArenaBlock* older = chain->link;
    sys_free_block(chain);
    chain = older;
  }
}
