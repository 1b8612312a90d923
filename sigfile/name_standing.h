// Which of a function's names a signature gives, and which it never gives.
//
// A function defined under several names has one that its library publishes
// and others the library keeps for itself: libgomp's "gomp_ialias_omp_init_lock"
// beside "omp_init_lock", a static function's local name. The public name is
// the one a reader looks for, so it comes first. A linker placeholder
// (".weak.NAME.default", ".refptr.NAME", any name beginning with a dot) names
// no function at all: it is never given.
#pragma once

#include <string_view>

namespace zav {

// A name the linker made up: one beginning with a dot.
inline bool IsPlaceholderName(std::string_view name) { return !name.empty() && name.front() == '.'; }

// A library's internal alias of a public function ("..._ialias_...").
inline bool IsInternalAlias(std::string_view name) { return name.find("_ialias_") != std::string_view::npos; }

}  // namespace zav
