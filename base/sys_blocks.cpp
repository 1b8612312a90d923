// Large blocks of the system layer. See sys_alloc_block in sys_layer.h.
#include "base/sys_layer.h"

// Under AddressSanitizer blocks come from the heap, whose guard zones catch a
// read past a block's end; carved regions have none.
#if defined(__SANITIZE_ADDRESS__)
#define ZAV_BLOCKS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAV_BLOCKS_FROM_HEAP 1
#endif
#endif

#if defined(__linux__) && !defined(ZAV_BLOCKS_FROM_HEAP)

#include <sys/mman.h>

#include <cstdint>
#include <mutex>

namespace {

// Regions are whole huge pages, aligned to their size, so that the kernel can
// back them with huge pages; where it does not (transparent huge pages turned
// off), they are ordinary memory and all still works.
constexpr uintptr_t kRegionAlign = uintptr_t{2} << 20;

// The head of every region. A region holds either many blocks carved one after
// another from its first 2 MiB, or one block too large for that; either way
// every block starts within the first 2 MiB, so rounding a block's address
// down to the alignment finds its region.
struct Region {
  size_t size;  // bytes mapped, a multiple of kRegionAlign
  size_t live;  // blocks handed out and not yet released
};
// Blocks start 64 bytes apart at least: each on a cache line of its own.
constexpr size_t kBlockAlign = 64;
constexpr size_t kRegionHead = (sizeof(Region) + kBlockAlign - 1) / kBlockAlign * kBlockAlign;

struct Carving {
  std::mutex lock;
  Region* region = nullptr;  // the region blocks are being carved from, or null
  size_t used = 0;           // its bytes taken, head included
};
Carving g_carving;

Region* region_of(void* block) {
  return reinterpret_cast<Region*>(reinterpret_cast<uintptr_t>(block) & ~(kRegionAlign - 1));
}

// A new region of `size` bytes (a multiple of kRegionAlign) at an address
// aligned to kRegionAlign, with every page backed; null when the system has
// no memory for it. Extra memory is mapped to find the alignment and the
// unaligned ends are given back.
Region* map_region(size_t size) {
  if (size > SIZE_MAX - kRegionAlign) return nullptr;
  const size_t mapped = size + kRegionAlign;
  void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
  const uintptr_t aligned = (start + kRegionAlign - 1) & ~(kRegionAlign - 1);
  if (aligned != start) munmap(memory, aligned - start);
  const uintptr_t end = start + mapped;
  if (end != aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  // Advice the kernel does not take (huge pages turned off, populating before
  // Linux 5.14) leaves ordinary pages that fault in as they are written.
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  madvise(reinterpret_cast<void*>(aligned), size, MADV_POPULATE_WRITE);
#endif
  auto* region = reinterpret_cast<Region*>(aligned);
  region->size = size;
  region->live = 0;
  return region;
}

void unmap_region(Region* region) { munmap(region, region->size); }

}  // namespace

void* sys_alloc_block(size_t size) {
  if (size > SIZE_MAX - kRegionHead - kRegionAlign) return nullptr;
  size = (size + kBlockAlign - 1) / kBlockAlign * kBlockAlign;
  std::lock_guard<std::mutex> hold(g_carving.lock);
  if (kRegionHead + size > kRegionAlign) {
    Region* own = map_region((kRegionHead + size + kRegionAlign - 1) & ~(kRegionAlign - 1));
    if (own == nullptr) return nullptr;
    own->live = 1;
    return reinterpret_cast<unsigned char*>(own) + kRegionHead;
  }
  Carving& c = g_carving;
  if (c.region == nullptr || size > kRegionAlign - c.used) {
    Region* fresh = map_region(kRegionAlign);
    if (fresh == nullptr) return nullptr;
    // A region left with no live blocks is released when carving moves on.
    if (c.region != nullptr && c.region->live == 0) unmap_region(c.region);
    c.region = fresh;
    c.used = kRegionHead;
  }
  void* block = reinterpret_cast<unsigned char*>(c.region) + c.used;
  c.used += size;
  ++c.region->live;
  return block;
}

void sys_free_block(void* block) {
  if (block == nullptr) return;
  std::lock_guard<std::mutex> hold(g_carving.lock);
  Region* region = region_of(block);
  if (--region->live != 0) return;
  // The region being carved stays, to be carved again from its start.
  if (region == g_carving.region) g_carving.used = kRegionHead;
  else unmap_region(region);
}

#else

#include <cstdint>
#include <cstdlib>

// Sizes beyond any object are refused before the heap sees them.
void* sys_alloc_block(size_t size) { return size > PTRDIFF_MAX ? nullptr : std::malloc(size); }

void sys_free_block(void* block) { std::free(block); }

#endif
