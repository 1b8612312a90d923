// Where procedures start by the image's own account: the entry point, the
// exports, the TLS callbacks, the exception directory of x86-64 images, the
// FDEs of an .eh_frame unwind table (i686 images), and the base relocations whose pointers lead into code; for an
// ELF image the entry point, the FDEs and what elf_seeds.h lists. The traversal
// (start_finder.h) goes on from these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sigscan/pe_image.h"

namespace zav::scan {

struct StartSeeds {
  // Certain starts: entry point, exports, TLS callbacks, exception directory,
  // FDEs.
  std::vector<uint32_t> certain;
  // Pointers into code that base relocations mark: function pointers in
  // tables and in instructions, but also case labels of jump tables and
  // anything else that points into code. The traversal decides which of them
  // are starts.
  struct Pointer {
    uint32_t site;    // where the pointer lies
    uint32_t target;  // where it points, inside a code section's bytes
  };
  std::vector<Pointer> pointers;
  // The code ranges that the exception directory (x86-64, cold parts
  // included) and the FDEs give: [begin, end) by rising begin.
  struct Extent {
    uint32_t begin;
    uint32_t end;
  };
  std::vector<Extent> extents;
};

// Collects the seeds of `image`, each an address inside a code section's
// bytes (others are dropped: an export of data, a forwarder). On a directory
// that lies outside the image or the file, or holds more entries than fit in
// it, or an unwind table that cannot be parsed, returns false with a message
// naming the file and the table.
bool CollectSeeds(const PeImage& image, const std::string& name, StartSeeds* seeds, std::string* error);

}  // namespace zav::scan
