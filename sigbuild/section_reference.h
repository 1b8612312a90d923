// References through section symbols. GCC often relocates a call to (or the
// address of) a function of another COMDAT section against that section's
// own symbol (".text$_ZNSt17bad_function_callD2Ev") rather than the
// function's; the target is then the section's start plus the addend the
// field holds. When that section holds one function and the target is its
// start, the relocation refers to that function as surely as one against its
// symbol, and sigbuild uses it like one: as a module's reference candidate,
// which the scan checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "sigbuild/object_code.h"

// The addend of the relocation field of `width` bytes at `offset` of `bytes`:
// the field's value, little-endian and signed. Nothing for widths other
// than 4 and 8 or a field that does not lie inside `bytes`.
std::optional<int64_t> field_addend(std::string_view bytes, uint32_t offset, uint8_t width);

// The name a reference to `offset` of `section` goes by: when the symbols
// that name modules in `section` (module_cutter.h's names_a_module) all lie
// at one offset, which is `offset`, the first of them in table order; empty
// otherwise (several functions, none, or a target elsewhere in the section).
std::string_view one_function_at(const CodeSection& section, int64_t offset);
