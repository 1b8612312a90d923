// Reading one ELF relocatable object (i386 or x86-64) with LLVM's Object
// library into the records the extraction works on (object_code.h), beside
// the COFF reader (coff_reader.h), which hands ELF objects and the members of
// GNU archives of them here.
//
// Code sections are the allocated SHT_PROGBITS sections with SHF_EXECINSTR;
// a `.text.NAME` section of -ffunction-sections code is one of them like any
// other, cut at its symbols. Symbols count when they are defined in a code
// section and are functions (STT_FUNC, STT_GNU_IFUNC) or untyped
// (STT_NOTYPE, hand-written assembly): GLOBAL and WEAK ones are external,
// LOCAL ones local. Relocations come from the SHT_REL and SHT_RELA sections
// that apply to a code section; each rewrites the bytes that
// elf_relocation_width gives for its type.
#pragma once

#include <string>

#include "sigbuild/object_code.h"

namespace llvm {
namespace object {
class ELFObjectFileBase;
}
}  // namespace llvm

// Fills `code` (emptied first) from `object`, named `source` in messages.
// Returns false with one message in `error` naming `source` (and the section
// where there is one) and the reason: a machine or class other than 32-bit
// i386 and 64-bit x86-64 little-endian, an object that is not relocatable
// (ET_REL), a damaged section, symbol or relocation table, a symbol or a
// relocation's field outside its section, a relocation naming a symbol past
// the table, or a relocation type sigbuild has no width for (named with its
// number and LLVM's name for it). Reads only inside the object's bytes;
// `code` views them.
bool read_elf_object(const llvm::object::ELFObjectFileBase& object, const std::string& source, ObjectCode* code,
                     std::string* error);
