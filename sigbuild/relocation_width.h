// How many bytes of a code section each COFF relocation type rewrites: every
// one of them is variant in a signature, since the linker fills it in.
#pragma once

#include <cstdint>

#include "sigbuild/object_code.h"

struct RelocationWidth {
  bool known = false;  // false: a type this table does not describe
  uint8_t bytes = 0;   // 0 for types that carry no field (ABSOLUTE, PAIR)
};

// The width of relocation `type` on `machine`.
RelocationWidth relocation_width(Machine machine, uint16_t type);
