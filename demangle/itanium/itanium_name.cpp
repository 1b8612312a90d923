/*
 * Decodes Itanium names with LLVM after two size checks. It checks the "_Z"/"__Z" prefix, limits
 * the name length, drops the COFF underscore, and bounds the printed size by a separate parse in
 * TextSizeBound. Only after that does it call llvm::itaniumDemangle, whose buffer the unique_ptr
 * frees with std::free.
 */
#include "demangle/itanium/itanium_name.h"

#include <cstdlib>
#include <memory>

#include <llvm/Demangle/Demangle.h>

#include "demangle/itanium/text_size_bound.h"

namespace zav::itanium {

bool IsItaniumMangled(std::string_view name) {
  return name.substr(0, 2) == "_Z" || name.substr(0, 3) == "__Z";
}

std::optional<std::string> ItaniumDemangled(std::string_view name) {
  if (!IsItaniumMangled(name) || name.size() > kItaniumNameMax) return std::nullopt;
  // The i386 COFF underscore is not part of the mangled name.
  if (name[1] == '_') name.remove_prefix(1);
  const std::string mangled(name);
  // The limit is one above the maximum, so a saturated bound (kItaniumTextMax+1) is rejected while
  // a bound of exactly kItaniumTextMax is accepted.
  const std::optional<uint64_t> bound = TextSizeBound(mangled, kItaniumTextMax + 1);
  if (!bound || *bound > kItaniumTextMax) return std::nullopt;
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> text(
      llvm::itaniumDemangle(mangled.c_str(), /*Buf=*/nullptr, /*N=*/nullptr, &status), &std::free);
  if (status != llvm::demangle_success || text == nullptr) return std::nullopt;
  return std::string(text.get());
}

}  // namespace zav::itanium
