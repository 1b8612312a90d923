// Zydis set up for an image's processor, and what the traversal and the
// reference check need to know of one instruction: its length, where control
// goes after it, and the address it refers to.
#pragma once

#include <Zydis/Zydis.h>

#include <cstddef>
#include <cstdint>

#include "sigscan/pe_image.h"

namespace zav::scan {

// Where control goes after an instruction.
enum class Flow : uint8_t {
  kNext,         // on to the next instruction
  kCall,         // a direct call: to its target, and back to the next instruction
  kConditional,  // a direct conditional jump: to its target or the next instruction
  kJump,         // a direct jump: only to its target
  kEnd,          // nowhere known: a return, an indirect jump, a trap or a halt
};

struct DecodedStep {
  uint8_t length = 0;  // 0: no valid instruction
  Flow flow = Flow::kNext;
  int64_t displacement = 0;  // of a direct call or jump: its target minus the next instruction's address
  // An indirect jump through a table of absolute addresses indexed by a
  // register (jmp [table + reg*4] in 32-bit code): the table's address.
  bool table_jump = false;
  uint64_t table = 0;
};

class InstructionDecoder {
 public:
  explicit InstructionDecoder(Machine machine);

  // Decodes the instruction at `bytes` (at most `size` of them are read).
  DecodedStep Step(const uint8_t* bytes, size_t size) const;

  // The address that the instruction at `address` refers to: a direct branch's
  // target, an absolute or RIP-relative memory operand's address, or an
  // immediate that the image relocates (an address written into the code).
  // The operand encoded at byte `field` of the instruction is preferred.
  // False when it refers to none or does not decode.
  bool ReferencedAddress(const uint8_t* bytes, size_t size, uint64_t address, size_t field,
                         uint64_t* target) const;

 private:
  ZydisDecoder decoder_;
};

}  // namespace zav::scan
