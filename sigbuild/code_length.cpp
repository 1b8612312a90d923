#include "sigbuild/code_length.h"

#include <Zydis/Zydis.h>

#include <algorithm>

namespace {

bool zero_bytes(const unsigned char* at, size_t length) {
  return std::all_of(at, at + length, [](unsigned char b) { return b == 0; });
}

bool same_register(const ZydisDecodedOperand& a, ZydisRegister b) {
  return a.type == ZYDIS_OPERAND_TYPE_REGISTER && a.reg.value == b;
}

// Operands are decoded only for the two mnemonics whose padding forms need them.
bool is_padding(const ZydisDecoder& decoder, ZydisDecoderContext& context, Machine machine,
                const ZydisDecodedInstruction& instruction, const unsigned char* at) {
  ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
  switch (instruction.mnemonic) {
    case ZYDIS_MNEMONIC_NOP:
    case ZYDIS_MNEMONIC_INT3:
      return true;
    case ZYDIS_MNEMONIC_LEA: {
      if (!ZYAN_SUCCESS(ZydisDecoderDecodeOperands(&decoder, &context, &instruction, operands, 2))) return false;
      const ZydisDecodedOperand& source = operands[1];
      return source.type == ZYDIS_OPERAND_TYPE_MEMORY && source.mem.index == ZYDIS_REGISTER_NONE &&
             source.mem.disp.value == 0 && same_register(operands[0], source.mem.base);
    }
    case ZYDIS_MNEMONIC_MOV:
      // On x86-64 a 32-bit move to itself clears the upper half: not padding.
      if (machine != Machine::kI386) return false;
      if (!ZYAN_SUCCESS(ZydisDecoderDecodeOperands(&decoder, &context, &instruction, operands, 2))) return false;
      return operands[1].type == ZYDIS_OPERAND_TYPE_REGISTER && same_register(operands[0], operands[1].reg.value);
    default:
      return zero_bytes(at, instruction.length);
  }
}

// The end of the last instruction that is no padding and ends at `from` or
// later, as Zydis decodes them from the start; 0 when there is none, and
// bytes.size() when the bytes do not decode.
size_t code_end(Machine machine, std::string_view bytes, size_t from) {
  ZydisDecoder decoder;
  if (machine == Machine::kI386) ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
  else ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LONG_64, ZYDIS_STACK_WIDTH_64);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  ZydisDecoderContext context;
  ZydisDecodedInstruction instruction;
  size_t end = 0;
  for (size_t at = 0; at < bytes.size(); at += instruction.length) {
    if (!ZYAN_SUCCESS(ZydisDecoderDecodeInstruction(&decoder, &context, data + at, bytes.size() - at, &instruction)))
      return bytes.size();
    if (at + instruction.length >= from && !is_padding(decoder, context, machine, instruction, data + at))
      end = at + instruction.length;
  }
  return end;
}

}  // namespace

bool code_reaches(Machine machine, std::string_view bytes, size_t length) {
  if (bytes.size() < length) return false;
  if (bytes.size() >= length + kPaddingMax) return true;
  // Instructions are at least one byte long, so an end of 0 is none.
  return code_end(machine, bytes, length) >= std::max<size_t>(length, 1);
}

size_t code_length(Machine machine, std::string_view bytes) {
  const size_t unexamined = bytes.size() > kPaddingMax ? bytes.size() - kPaddingMax : 0;
  return std::max(unexamined, code_end(machine, bytes, 0));
}
