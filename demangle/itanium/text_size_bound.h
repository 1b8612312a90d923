// An upper bound of the length of the text that LLVM's Itanium demangler
// prints for a name, found by parsing the name with LLVM's own parser and
// summing over its syntax tree, each shared node counted once per use
// without being expanded.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zav::itanium {

// The bound for `name`, saturated at `limit` (any value at `limit` means
// "limit or more"); nothing when LLVM's parser rejects the name. The parse
// recurses once per nesting level of the name: callers bound its length.
std::optional<uint64_t> TextSizeBound(std::string_view name, uint64_t limit);

}  // namespace zav::itanium
