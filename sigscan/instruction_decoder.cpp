/*
 * Wraps a Zydis decoder set to 64-bit long mode for x86-64 and to 32-bit legacy mode otherwise.
 * Step decodes one instruction without its operands and classifies where control goes next, and it
 * also recognises 32-bit jumps through an absolute address table. ReferencedAddress decodes fully
 * to find the address that an instruction refers to.
 */
#include "sigscan/instruction_decoder.h"

namespace zav::scan {

InstructionDecoder::InstructionDecoder(Machine machine) {
  if (machine == Machine::kX8664) {
    ZydisDecoderInit(&decoder_, ZYDIS_MACHINE_MODE_LONG_64, ZYDIS_STACK_WIDTH_64);
  } else {
    ZydisDecoderInit(&decoder_, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
  }
}

DecodedStep InstructionDecoder::Step(const uint8_t* bytes, size_t size) const {
  DecodedStep step;
  ZydisDecodedInstruction instruction;
  // A failed decode returns the default step, whose zero length marks that there is no
  // instruction.
  if (!ZYAN_SUCCESS(ZydisDecoderDecodeInstruction(&decoder_, nullptr, bytes, size, &instruction))) return step;
  step.length = instruction.length;
  // A branch counts as direct only when Zydis marks it relative and its first immediate is the
  // relative one. Otherwise a call or a conditional branch falls through, and an unconditional
  // jump ends the path.
  const bool relative = (instruction.attributes & ZYDIS_ATTRIB_IS_RELATIVE) != 0 && instruction.raw.imm[0].is_relative;
  switch (instruction.meta.category) {
    case ZYDIS_CATEGORY_CALL: step.flow = relative ? Flow::kCall : Flow::kNext; break;
    case ZYDIS_CATEGORY_COND_BR: step.flow = relative ? Flow::kConditional : Flow::kNext; break;
    case ZYDIS_CATEGORY_UNCOND_BR: step.flow = relative ? Flow::kJump : Flow::kEnd; break;
    case ZYDIS_CATEGORY_RET: step.flow = Flow::kEnd; break;
    default:
      switch (instruction.mnemonic) {
        // Traps and halts end the path in the same way as a return.
        case ZYDIS_MNEMONIC_INT3:
        case ZYDIS_MNEMONIC_UD2:
        case ZYDIS_MNEMONIC_HLT: step.flow = Flow::kEnd; break;
        default: break;
      }
  }
  // The displacement is the signed raw immediate, counted from the next instruction's address.
  if (step.flow == Flow::kCall || step.flow == Flow::kConditional || step.flow == Flow::kJump)
    step.displacement = instruction.raw.imm[0].value.s;
  // ModRM mod 0 with a SIB byte whose base is none: [index*scale + disp32].
  if (instruction.meta.category == ZYDIS_CATEGORY_UNCOND_BR && !relative &&
      instruction.machine_mode != ZYDIS_MACHINE_MODE_LONG_64 && (instruction.attributes & ZYDIS_ATTRIB_HAS_SIB) &&
      instruction.raw.modrm.mod == 0 && instruction.raw.sib.base == 5 && instruction.raw.sib.index != 4) {
    // For example, jmp [eax*4 + 0x401000] in 32-bit code gives table 0x401000; an index of 4 would
    // mean there is no index.
    step.table_jump = true;
    step.table = static_cast<uint32_t>(instruction.raw.disp.value);
  }
  return step;
}

bool InstructionDecoder::ReferencedAddress(const uint8_t* bytes, size_t size, uint64_t address, size_t field,
                                           uint64_t* target) const {
  ZydisDecodedInstruction instruction;
  ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
  // Full decoding is needed here because the operands are examined.
  if (!ZYAN_SUCCESS(ZydisDecoderDecodeFull(&decoder_, bytes, size, &instruction, operands))) return false;
  // The operand whose bytes begin at `field` first; then any that refers to
  // an address.
  for (int pass = 0; pass < 2; ++pass) {
    unsigned immediates = 0;
    for (uint8_t i = 0; i < instruction.operand_count_visible; ++i) {
      const ZydisDecodedOperand& operand = operands[i];
      const bool immediate = operand.type == ZYDIS_OPERAND_TYPE_IMMEDIATE;
      // Immediates map to raw.imm[0] and raw.imm[1] in order, and any later ones reuse the second
      // slot. Every other operand is located at the displacement's offset.
      const size_t at = immediate ? instruction.raw.imm[immediates < 2 ? immediates : 1].offset
                                  : instruction.raw.disp.offset;
      if (immediate) ++immediates;
      // Pass 0 considers only the operand at `field`; pass 1 takes the first visible operand that
      // yields an address.
      if (pass == 0 && at != field) continue;
      const bool absolute_memory =
          operand.type == ZYDIS_OPERAND_TYPE_MEMORY &&
          (operand.mem.base == ZYDIS_REGISTER_NONE || operand.mem.base == ZYDIS_REGISTER_RIP ||
           operand.mem.base == ZYDIS_REGISTER_EIP) &&
          operand.mem.index == ZYDIS_REGISTER_NONE && operand.mem.disp.has_displacement;
      if (absolute_memory || (immediate && operand.imm.is_relative)) {
        ZyanU64 result = 0;
        // When the absolute address cannot be computed, the search moves on to the next operand.
        if (!ZYAN_SUCCESS(ZydisCalcAbsoluteAddress(&instruction, &operand, address, &result))) continue;
        *target = result;
        return true;
      }
      // A 32-bit image writes addresses into its code as immediates, which
      // the base relocations adjust.
      if (immediate && operand.size >= 32) {
        *target = operand.size == 32 ? (operand.imm.value.u & 0xFFFFFFFFull) : operand.imm.value.u;
        return true;
      }
    }
  }
  return false;
}

}  // namespace zav::scan
