// How much of a module is code: its length without the padding that the
// assembler put after its last instruction to align what follows. The
// minimum module length is measured on this, so that a one-byte function
// padded to sixteen is still a one-byte function.
#pragma once

#include <cstddef>
#include <string_view>

#include "sigbuild/object_code.h"

// The padding that fills a code section is the widest alignment GNU as and
// the Microsoft tools use (64) less one; padding is never looked for beyond.
constexpr size_t kPaddingMax = 63;

// Whether the code of `bytes` for `machine` is at least `length` bytes long:
// whether an instruction that is not padding ends at `length` or later, as
// Zydis decodes them from the start. Padding instructions are NOPs of any
// length, INT3, instructions of zero bytes only, and the moves and address
// loads of a register to itself that assemblers use as long NOPs
// (lea esi,[esi+0]; i386: mov esi,esi). Bytes that do not decode count as code
// to the end, and so does everything before the last kPaddingMax bytes.
bool code_reaches(Machine machine, std::string_view bytes, size_t length);

// The longest length that the code of `bytes` reaches (code_reaches): how
// much of a function's bytes is code.
size_t code_length(Machine machine, std::string_view bytes);
