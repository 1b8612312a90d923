// The module tree of a signature file from sorted modules: patterns merged
// into a radix tree. A node's children share nothing at their first position;
// a child's pattern is the longest run its modules share from there. Children
// are ordered as the modules are sorted (fixed bytes ascending, then a variant
// position, then the end of a pattern), so a matcher that tries children in
// order tries the most specific first. Modules whose pattern ends where others
// go on hang from a child with an empty pattern, last among its siblings. A
// leaf holds the modules of one complete pattern in their sorted order, so its
// CRC groups are runs of equal CRC length and value.
#pragma once

#include <vector>

#include "sigbuild/module.h"
#include "sigfile/writer/sig_draft.h"

// The draft tree of `modules`, sorted by sort_and_merge (at least one). Names
// are written public ones first; a local name carries kSigLibfuncLocal, every
// name of an unresolved module kSigLibfuncUnresolved. Recursion is bounded by
// the longest pattern (32 levels).
DraftTree build_pattern_tree(const std::vector<Module>& modules);
