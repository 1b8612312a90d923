// One name, one place.
//
// The rule: a function's name belongs to one address (a static function's
// local name aside: other objects may have one of the same name). A name that the strict
// rule gives at two addresses is a contradiction: at least one of them is
// wrong, and nothing says which, so neither keeps it and both addresses are
// reported ambiguous. The exception is a module that says it is duplicated:
// a constructor or destructor whose two variants (C1 and C2, D1 and D2) the
// library emits as one body under both names, linked elsewhere as two
// identical copies. Exactly two addresses named by such a module get its two
// variant names, one each (the lower address the module's first), marked as
// not knowing which is which. Two copies of one function refer to the same
// things: where the module's reference led, it must lead to the same address
// from both (a constructor that stores another class's vtable is no copy).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sigfile/sig_tree.h"

namespace zav::scan {

struct PlacedName {
  uint64_t address = 0;
  const char* name = nullptr;
  const SigModule* module = nullptr;  // the module that gave it
  int32_t offset = 0;                 // of the name in that module
  bool has_target = false;            // the module's reference led to an address
  uint64_t target = 0;                // that address
};

enum class Placement {
  kStands,     // the name stays
  kAmbiguous,  // the name is given elsewhere too: none keeps it
  kVariant,    // one of a duplicated variant pair: takes `name`, which is which unknown
};

struct PlacementOf {
  Placement placement = Placement::kStands;
  const char* name = nullptr;  // for kVariant: the variant name it carries
};

// What becomes of each of `names` (one per address).
std::vector<PlacementOf> PlaceOnce(const std::vector<PlacedName>& names);

// Whether two mangled names are the two variants of one constructor or
// destructor: the same but for C1/C2 or D1/D2 at one place.
bool AreStructorVariants(std::string_view a, std::string_view b);

}  // namespace zav::scan
