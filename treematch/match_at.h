// Naming one procedure start with a tree table.
#pragma once

#include <cstdint>

#include "treematch/tree_table.h"

// Walks `table` over the bytes at `position`, the first byte of a procedure in
// a mapped file that ends at `file_end`, and returns the module record whose
// name the procedure gets, or null.
//
// The walk goes forward through the table once. The first record is tried
// first. A pattern record that matches at the current byte leads on to the
// next record (its first child, or its first module) at the byte after the
// pattern. A pattern record that fails leads on to the first later record at
// its own depth or above, at the byte where that record's pattern starts: the
// position plus the lengths last matched at every smaller depth. The table
// running out gives null.
//
// The first module record reached decides: of the module records that follow
// it directly, the first whose CRC over the bytes after the matched patterns
// equals its CRC value is the result, and when there is none, the one reached.
// So once a module record is reached the result is never null, and the CRC of
// the one reached is never tested.
//
// Choices made where the dump leaves them open: a byte at or beyond `file_end`
// is never read; a pattern that would need one fails, and so does a CRC that
// would cover one. A pattern of length 0 matches at once. A module record is
// reached also when nothing leads to it but the start of the table (a tree
// whose root is a leaf) or a failing pattern.
//
// `position` must not lie before the mapping's start; at or beyond `file_end`
// no byte can be read. `table` may be null or empty (then the result is null).
// Allocates nothing, visits each record at most once and changes nothing, so
// several threads may match with one table at once.
const TreeRecord* MatchAt(const uint8_t* position, const uint8_t* file_end, const TreeTable* table);
