// How many bytes of a code section each COFF or ELF relocation type rewrites:
// every one of them is variant in a signature, since the linker fills it in.
#pragma once

#include <cstdint>

#include "sigbuild/object_code.h"

struct RelocationWidth {
  bool known = false;  // false: a type this table does not describe
  uint8_t bytes = 0;   // 0 for types that carry no field (ABSOLUTE, PAIR)
  // Bytes before the field that the linker may rewrite too: GNU ld relaxes
  // GOT and TLS accesses in a static link by changing the instruction's
  // opcode and ModRM (and REX) bytes, or the whole TLS call sequence. The
  // variant range is [offset - before, offset + bytes).
  uint8_t before = 0;
};

// The width of COFF relocation `type` on `machine`.
RelocationWidth relocation_width(Machine machine, uint16_t type);

// The width of ELF relocation `type` (R_386_*, R_X86_64_*) on `machine`; the
// types of dynamic relocations, which no relocatable object holds, are unknown.
RelocationWidth elf_relocation_width(Machine machine, uint32_t type);
