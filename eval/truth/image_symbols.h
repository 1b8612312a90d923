// The code symbols of an unstripped PE image: the COFF symbol table that the
// mingw-w64 linker keeps in the image unless it is told to strip it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "llvm/Support/Error.h"

namespace zav::eval {

struct CodeSymbol {
  uint64_t address = 0;   // virtual address (image base included)
  std::string name;       // as the symbol table holds it ("_strlen" on i386)
  bool typed_function = false;  // the compiler marked it a function (COFF type 0x20)
  bool global = false;          // external storage class
};

struct ImageSymbols {
  std::string machine;             // "i386" or "x86_64"
  std::vector<CodeSymbol> symbols; // sorted by address, then name
};

// Reads the symbols of `path` that lie in executable sections and stand for
// code: functions the compiler marked as such, and global labels (hand-written
// assembly marks none). Section, file and other compiler-made names (".text",
// ".file", "...") are left out. Fails when the file is no i386 or x86-64 PE
// image or its symbol table cannot be read; the message names the file.
llvm::Expected<ImageSymbols> read_image_symbols(const std::string& path);

}  // namespace zav::eval
