// Encodes a draft's module tree as a signature body, the inverse of the
// reader's tree decoder.
#pragma once

#include <string>

#include "sigfile/writer/sig_draft.h"

// Encodes `tree` (sig_format.h grammar, depth first in array order of the
// children) and appends it to `body`. Accepts exactly the trees that the reader
// decodes back to the same draft: it refuses, with the first offending element
// in `error`, a node with no children and no modules, a node with both, a child
// index that is missing or used twice, more than 0x7FFF children, a leaf of
// more than 65535 modules, nesting deeper than kSigMaxTreeDepth, a pattern
// longer than 32, a module length or tail offset above 0x7FFF, a module without
// libfuncs, a name with a byte below 0x20 or of more than 1023 bytes, flags
// outside 0x0F, an offset 0x8000 away from the one before it (no delta reaches
// it), a reference offset of -0x8000, a reference name holding a NUL or too long
// to store. Never recurses.
bool encode_tree(const DraftTree& tree, std::string* body, DraftError* error);
