// Making a table: its block of memory and MatchAt's index. Used by the parser.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin/treematch/tree_table.h"

// A table block being filled: the header and its arrays, still writable.
struct TreeTableBlock {
  TreeTable* table;
  TreeRecord* records;  // room for `room` records, none of them made yet
  TreeStep* steps;      // room for `room` steps
};

// Takes one block with room for `room` records and their steps. The header
// says 0 records. Returns a block with a null table when the memory cannot be
// had (also when the size would not fit in size_t).
TreeTableBlock AllocateTreeTable(size_t room);

// Stores `count` (the records made so far, at most the room) in the header and
// builds the steps of those records and the greatest depth.
void FinishTreeTable(const TreeTableBlock& block, uint32_t count);
