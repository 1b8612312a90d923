/*
 * Reads the addend stored in a relocation field and finds the lone module-naming symbol at a
 * section offset, so a section-relative target can be named as a function.
 */
#include "sigbuild/section_reference.h"

#include <llvm/Support/Endian.h>

#include "sigbuild/module_cutter.h"

std::optional<int64_t> field_addend(std::string_view bytes, uint32_t offset, uint8_t width) {
  // The offset is checked first so that the subtraction cannot wrap: size 10, offset 8, width 4
  // fails.
  if ((width != 4 && width != 8) || offset > bytes.size() || bytes.size() - offset < width) return std::nullopt;
  const char* field = bytes.data() + offset;
  if (width == 4) return static_cast<int32_t>(llvm::support::endian::read32le(field));
  return static_cast<int64_t>(llvm::support::endian::read64le(field));
}

std::string_view one_function_at(const CodeSection& section, int64_t offset) {
  std::string_view name;
  for (const CodeSymbol& symbol : section.symbols) {
    if (!names_a_module(symbol)) continue;
    // One module-naming symbol elsewhere rejects the whole section, even after a match.
    if (static_cast<int64_t>(symbol.offset) != offset) return std::string_view();
    if (name.empty()) name = symbol.name;
  }
  return name;
}
