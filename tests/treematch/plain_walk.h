// The matcher's walk as its description reads, one byte and one record at a
// time, with none of the steps that MatchAt precomputes. Tests compare MatchAt
// with it, and the benchmark measures MatchAt against it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "treematch/tree_table.h"

// The walk of MatchAt, read from its description: the same results for the
// same `table` and bytes [position, file_end).
const TreeRecord* PlainMatchAt(const uint8_t* position, const uint8_t* file_end, const TreeTable& table);

// The module check bit by bit: CRC-16/X-25 with its result bytes exchanged.
uint16_t BitwiseCrc16(const uint8_t* bytes, size_t length);
