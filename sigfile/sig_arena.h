// Block arenas of the signature reader. A loaded tree consists of many small
// records that are released all at once, so they are carved from 64 KiB blocks
// and freed block by block. No destructors run and nothing is freed singly.
#pragma once

#include <cstddef>
#include <cstdint>

// A block: its link to the block allocated before it, then the payload.
struct SigArenaBlock {
  SigArenaBlock* link;
};

// The link is padded to 8 bytes on every platform so that the payload, and
// every record carved from it, is aligned for the reader's records.
constexpr size_t kSigArenaLinkSize = 8;
// The payload of an ordinary block; with the link it fills 64 KiB on a 32-bit
// system. A larger request gets a block of exactly its own size.
constexpr size_t kSigArenaPayload = 0xFFFC;
// Alignment of records taken with the default alignment.
constexpr size_t kSigArenaAlign = 8;

struct SigArena {
  SigArenaBlock* chain = nullptr;  // newest block, or null
  uint32_t remaining = 0;          // payload bytes still free in the newest block
  unsigned char* cursor = nullptr; // next free payload byte of the newest block
};

// Forgets all blocks without freeing them (their owner frees them later).
void arena_reset(SigArena& arena);

// Starts a new block for `n` bytes (see arena_alloc), abandoning what is left
// of the newest one, and takes them from it; null when it cannot be allocated.
void* arena_alloc_in_new_block(SigArena& arena, size_t n);

// `n` bytes aligned to `align` (a power of two, at most kSigArenaAlign), not
// cleared. When the newest block cannot take them, whatever is left of it is
// abandoned and a new block is started. Returns null, leaving the arena as it
// was, when that block cannot be allocated. Inline: a load takes a few records
// for every module of the file.
inline void* arena_alloc(SigArena& arena, size_t n, size_t align = kSigArenaAlign) {
  size_t padding = (0 - reinterpret_cast<uintptr_t>(arena.cursor)) & (align - 1);
  if (arena.chain == nullptr || n > arena.remaining || padding > arena.remaining - n)
    return arena_alloc_in_new_block(arena, n);
  unsigned char* result = arena.cursor + padding;
  arena.cursor = result + n;
  arena.remaining -= static_cast<uint32_t>(padding + n);
  return result;
}

// Releases every block of a chain, newest first; null is accepted.
void free_chain(SigArenaBlock* chain);
