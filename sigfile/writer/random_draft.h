// Synthetic signature files for tests and benchmarks: random drafts that are
// valid and use every feature of the format (patterns of 0 to 32 positions with
// variant ones, several levels, CRC groups, libfunc flags, negative and
// wrapping offsets, empty and long names, tails, references with negative
// offsets and blanks in their names). The same seed gives the same draft on
// every platform.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sigfile/writer/sig_draft.h"

// A tree of exactly `module_count` modules (at least 1). Its nodes are
// numbered depth first, children in order, as the tree dump lists them.
DraftTree random_tree(uint32_t seed, size_t module_count);

// A header with random fields, the module count set to `module_count`, and the
// compressed feature as asked.
DraftHeader random_header(uint32_t seed, size_t module_count, bool compressed);
