// Images that the tests build with mingw-w64 from the C sources in
// fixtures/: a static library of two objects and a program linked statically
// with it, an unstripped copy as the truth and a stripped one to scan, and a
// signature file of the library made with sigbuild.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace zav::test {

struct BuiltImage {
  std::string arch;       // "i686" or "x86_64"
  std::string prefix;     // "_" for i686, whose C names carry one; "" for x86_64
  std::string unstripped; // the truth
  std::string stripped;   // the image scanned
  std::string library;    // the static library
  std::string signature;  // sigbuild's file of the library
  std::map<std::string, uint64_t> symbols;  // every symbol of the unstripped image: name to virtual address
  std::set<uint64_t> code_symbols;          // the addresses of the symbols in code sections
  std::vector<uint64_t> functions;          // the addresses of its function symbols, rising
};

// Builds (once per process and architecture) the image for `arch`, with the
// sources compiled as C, or as C++ when `cplusplus`. Throws
// std::runtime_error when a tool fails.
const BuiltImage& BuildImage(const std::string& arch, bool cplusplus = false);

// The folder where the built files lie, for the tests' own outputs.
const TempDir& BuildFolder();

}  // namespace zav::test
