// What one `sigscan --json` run said about an image: the names it gave, at
// which addresses, from which signature file, and the starts it left
// ambiguous.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "llvm/Support/Error.h"

namespace zav::eval {

struct GivenName {
  std::string name;
  std::string library;  // the signature file's name without folder and extension
};

struct ScanNames {
  std::map<uint64_t, std::vector<GivenName>> named;  // by address; several names when a module carries aliases
  std::set<uint64_t> ambiguous;
};

// Reads the JSON text of a sigscan run: "functions" entries with "address",
// "name" and "signature", "ambiguous" entries with "address" (or bare
// addresses). Fails with the reason when the text is not of that shape.
llvm::Expected<ScanNames> parse_scan_json(std::string_view text);

}  // namespace zav::eval
