/*
 * Decodes a code section from its start with Zydis, one instruction after another, and keeps the
 * end of the last instruction that is_padding does not accept as padding. is_padding uses
 * same_register for register comparisons and zero_bytes for instructions made only of zero bytes.
 * Bytes that fail to decode make the whole size count as code. The result is never below the size
 * less kPaddingMax.
 */
#include "code_length.h"

#include <Zydis/Zydis.h>

#include <algorithm>

namespace {

bool zero_bytes(const unsigned char* at, size_t length) {
  return std::all_of(at, at + length, [](unsigned char b) { return b == 0; });
}

bool same_register(const ZydisDecodedOperand& a, ZydisRegister b) {
  return a.type == ZYDIS_OPERAND_TYPE_REGISTER && a.reg.value == b;
}

bool is_padding(Machine machine, const ZydisDecodedInstruction& instruction, const ZydisDecodedOperand* operands,
                const unsigned char* at) {
  switch (instruction.mnemonic) {
    case ZYDIS_MNEMONIC_NOP:
    case ZYDIS_MNEMONIC_INT3:
      return true;
    case ZYDIS_MNEMONIC_LEA: {
      const ZydisDecodedOperand& source = operands[1];
      return source.type == ZYDIS_OPERAND_TYPE_MEMORY && source.mem.index == ZYDIS_REGISTER_NONE &&
             source.mem.disp.value == 0 && same_register(operands[0], source.mem.base);
    }
    case ZYDIS_MNEMONIC_MOV:
      // On x86-64 a 32-bit move to itself clears the upper half: not padding.
      return machine == Machine::kI386 && operands[1].type == ZYDIS_OPERAND_TYPE_REGISTER &&
             same_register(operands[0], operands[1].reg.value);
    default:
      // Any other instruction is padding only if all its bytes are zero, as in the add [eax],al
      // that a run of zero fill decodes to.
      return zero_bytes(at, instruction.length);
  }
}

}  // namespace

size_t code_length(Machine machine, std::string_view bytes) {
  ZydisDecoder decoder;
  if (machine == Machine::kI386) ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
  else ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LONG_64, ZYDIS_STACK_WIDTH_64);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t end = 0;
  // With 100 bytes, floor is 37, so at most the last 63 bytes can fall off as padding; with 40
  // bytes floor is 0.
  size_t floor = bytes.size() > kPaddingMax ? bytes.size() - kPaddingMax : 0;
  ZydisDecodedInstruction instruction;
  ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
  for (size_t at = 0; at < bytes.size();) {
    if (!ZYAN_SUCCESS(ZydisDecoderDecodeFull(&decoder, data + at, bytes.size() - at, &instruction, operands)))
      return bytes.size();
    // end moves only at a code instruction, so padding between code instructions stays counted.
    // Only the trailing run falls off: a 1-byte ret followed by fifteen int3 gives end 1.
    if (!is_padding(machine, instruction, operands, data + at)) end = at + instruction.length;
    at += instruction.length;
  }
  return std::max(end, floor);
}
