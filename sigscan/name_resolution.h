// The strict rule's decision for a whole run, from the candidates of every
// start (strict_matcher.h) in every signature file.
//
// Per start and per signature file, in command-line order, the candidates
// that name are those without the unresolved flag whose reference, if they
// have one, leads to an address that already carries the referenced name. A
// candidate with the unresolved flag, or whose reference leads to an address
// that has no name yet, names nothing but still fits: it stays among the
// candidates (only one whose reference leads nowhere or to another name drops
// out). When they all give one first name, that file names the start: every
// name entry of the module names the address at its offset. When they give
// several, or only candidates that name nothing fitted, the file leaves the
// start ambiguous. The first file that names a start wins; a later file
// that names it differently is a conflict. Names at the same address from
// different modules are settled the same way: the earlier file, then a
// module's first entry over another's later entry.
//
// A reference to a C++ vtable is decided by the names of the functions its
// slots point to (vtable_evidence.h), as no start names data.
//
// References depend on the names of the run, so the decision is repeated
// with the names of the previous round until no name changes (or a bound on
// the rounds is reached, for a set of references that would never settle).
#pragma once

#include <cstdint>
#include <vector>

#include "sigscan/scan_result.h"
#include "sigscan/strict_matcher.h"

namespace zav::scan {

struct StartCandidates {
  uint64_t address = 0;
  std::vector<Candidate> candidates;  // in signature file order
};

// Rounds after which the names are taken as they stand.
constexpr uint32_t kMaxResolutionPasses = 64;

// Fills the functions, ambiguous starts and conflicts of `result`, and the
// number of rounds in its summary. `starts` is sorted by address; `image` is
// the image they lie in, whose vtables decide references to them.
void ResolveNames(const PeImage& image, const std::vector<StartCandidates>& starts, ScanResult* result);

}  // namespace zav::scan
