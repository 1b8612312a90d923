// The code symbols of an unstripped PE image: the COFF symbol table that the
// mingw-w64 linker keeps in the image unless it is told to strip it; or of an
// unstripped ELF executable (elf_symbols.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "llvm/Support/Error.h"

namespace zav::eval {

struct CodeSymbol {
  uint64_t address = 0;   // virtual address (image base included)
  std::string name;       // as the symbol table holds it ("_strlen" on i386)
  bool typed_function = false;  // the compiler marked it a function (COFF type 0x20)
  bool global = false;          // external storage class
};

// The bytes of one executable section as the image holds them.
struct CodeSection {
  uint64_t address = 0;  // virtual address of the first byte
  std::string bytes;     // the raw data (shorter than the section when its tail is zero-filled)
};

struct ImageSymbols {
  std::string machine;             // "i386" or "x86_64"
  std::vector<CodeSymbol> symbols; // sorted by address, then name
  std::vector<CodeSection> code;   // every executable section, by address

  // The bytes at [address, address + size) when one code section holds them
  // all; empty otherwise.
  std::string_view bytes_at(uint64_t address, uint64_t size) const;
};

// Reads the executable sections of `path` and the symbols in them that stand for
// code: functions the compiler marked as such, and global labels (hand-written
// assembly marks none). Section, file and other compiler-made names (".text",
// ".file", "...") are left out. Fails when the file is no i386 or x86-64 PE
// image or ELF executable or its symbol table cannot be read; the message
// names the file.
llvm::Expected<ImageSymbols> read_image_symbols(const std::string& path);

}  // namespace zav::eval
