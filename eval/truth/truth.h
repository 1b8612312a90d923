// The truth of one linked program: every function of its code with the names
// it carries and the library object it came from, joined from the image's
// symbol table and the linker map.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "eval/truth/image_symbols.h"
#include "eval/truth/link_map.h"

namespace zav::eval {

struct TruthFunction {
  uint64_t address = 0;
  // To the next function of its input section, or to that section's end: the
  // extent a signature module of the same object has.
  uint64_t size = 0;
  // The part of `size` that is code, without the padding after the last
  // instruction: what the signature files' minimum length is measured on.
  uint64_t code_size = 0;
  std::vector<std::string> names;  // every symbol at the address, sorted
  std::string library;  // "libmingwex", "libz", ...; empty for the program's own objects
  std::string member;   // the archive member (or object path) it came from
  std::string section;  // its input section (".text$..." for a COMDAT section)
  bool typed_function = false;  // some name is a compiler-marked function
};

// How many of a function's bytes are code (sigbuild's own measure, so that
// the truth and the signature files apply one minimum).
using CodeMeasure = std::function<uint64_t(std::string_view bytes)>;

// The functions of `symbols` that lie inside a code input section of `map`
// (".text" and ".text$...", ".text.*"), sorted by address. Symbols outside
// every such section (lists the linker builds, import thunks placed by the
// linker script) are not functions of any object and are left out. A
// ".text$NAME" section that holds no symbol is one function named NAME
// (section_function_name.h). A function whose bytes the image does not hold
// has a code size of 0.
std::vector<TruthFunction> build_truth(const ImageSymbols& symbols, const std::vector<MapInputSection>& map,
                                       const CodeMeasure& measure);

// The function that starts at `address`, or null.
const TruthFunction* function_at(const std::vector<TruthFunction>& truth, uint64_t address);

}  // namespace zav::eval
