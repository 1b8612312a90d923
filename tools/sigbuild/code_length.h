// How much of a module is code: its length without the padding that the
// assembler put after its last instruction to align what follows. The
// minimum module length is measured on this, so that a one-byte function
// padded to sixteen is still a one-byte function.
#pragma once

#include <cstddef>
#include <string_view>

#include "object_code.h"

// The padding that fills a code section is the widest alignment GNU as and
// the Microsoft tools use (64) less one; code_length never looks for more.
constexpr size_t kPaddingMax = 63;

// The offset after the last instruction of `bytes` that is not padding, as
// Zydis decodes them from the start for `machine`. Padding instructions are
// NOPs of any length, INT3, instructions of zero bytes only, and the moves
// and address loads of a register to itself that assemblers use as long NOPs
// (lea esi,[esi+0]; i386: mov esi,esi). Bytes that do not decode count as
// code from there to the end, and so does everything before the last
// kPaddingMax bytes.
size_t code_length(Machine machine, std::string_view bytes);
