// What sigbuild takes from one COFF or ELF object: its machine and, for every code
// section, the bytes, the symbols defined in it and its relocations. The
// reader (coff_reader.h) fills these records from LLVM's Object library; the
// extraction policy (module_cutter.h) works on them alone, so that it is
// tested and fuzzed without object files.
//
// Names and bytes are views into the input's memory, or into the object
// record's own list of names made from section names: a record lives no
// longer than the buffer the reader mapped for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The two machines sigbuild reads (the COFF header's machine field; an ELF
// object's EM_386 and EM_X86_64 are read as the same two).
enum class Machine : uint16_t {
  kI386 = 0x014C,
  kX86_64 = 0x8664,
};

// The object file formats sigbuild reads; one signature file is made from
// one of them.
enum class ObjectFormat : uint8_t {
  kCoff,
  kElf,
};

// A symbol defined in a code section (never a section's own symbol or a file
// record).
struct CodeSymbol {
  uint32_t offset = 0;    // from the start of its section; at most the section's size
  std::string_view name;  // as the object holds it, leading underscore included
  bool external = false;  // visible to other objects (storage class EXTERNAL; ELF binding GLOBAL or WEAK)
  bool function = false;  // typed as a function (complex type FUNCTION; ELF STT_FUNC or STT_GNU_IFUNC)
};

// A relocation of a code section. Its field lies wholly inside the section.
struct CodeRelocation {
  uint32_t offset = 0;      // of the field's first byte, from the start of its section
  uint8_t width = 0;        // bytes of the field; 0 for a type without a field
  bool known_type = true;   // false: a type sigbuild has no width for (width 0)
  std::string_view target;  // the target symbol's name; empty for a section's own symbol
};

struct CodeSection {
  std::string_view bytes;
  std::vector<CodeSymbol> symbols;          // in symbol-table order
  std::vector<CodeRelocation> relocations;  // in table order
};

struct ObjectCode {
  std::string source;  // "file" or "archive(member)", for messages
  ObjectFormat format = ObjectFormat::kCoff;
  Machine machine = Machine::kI386;
  std::vector<CodeSection> sections;  // the code sections, in section-table order
  // Names of functions that only their section names (section_function_name.h),
  // each held apart, so that the symbols' views stay put when the record is
  // moved or copied.
  std::vector<std::shared_ptr<const std::string>> section_names;
};
