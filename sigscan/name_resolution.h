// The strict rule's decision for a whole run, from the candidates of every
// start (strict_matcher.h) in every signature file.
//
// Per start, the candidates of every signature file are weighed together.
// Those that name are the ones without the unresolved flag whose reference,
// if they have one, holds (see Round::Reference: it leads to an address
// named as it wants, or to one where some candidate would give that name). A
// candidate with the unresolved flag, or whose reference is undecided, names
// nothing but still fits: it stays among the candidates. Only one whose
// reference fails (it leads nowhere, to another name, or to an address no
// candidate could give the name) drops out, flagged or not. When they all
// give one first name, the start is named by the earliest file's module:
// every name entry of the module names the address at its offset. When they
// give several, in one file or across files, or only candidates that name
// nothing fitted, the start is left ambiguous. Names that modules of
// different starts give one address are settled by rank: the earlier file,
// then a module's first entry over another's later entry; a different name
// set aside so is a conflict.
//
// A reference to a C++ vtable is decided by the names of the functions its
// slots point to (vtable_evidence.h), as no start names data.
//
// A start still left open may be decided by the image's layout: the order of
// the named functions around it (layout_evidence.h) can set all but one
// name's candidates aside. Such a name is kept for the rounds after. Each
// name records the evidence that decided it (name_evidence.h).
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
// the image they lie in, whose vtables decide references to them. A module
// that fixes fewer than `min_fixed_bytes` bytes names only with evidence
// (module_evidence.h).
void ResolveNames(const PeImage& image, const std::vector<StartCandidates>& starts, ScanResult* result,
                  uint32_t min_fixed_bytes);

}  // namespace zav::scan
