// Decoding of the module tree from the reader's input into records in
// the reader's arenas. The body grammar is in sig_format.h.
#pragma once

#include <cstdint>

#include "sigfile/sig_tree.h"

// The deepest nesting of inner nodes that the reader accepts. The format sets
// no bound, but a path of real signatures holds a few dozen pattern bytes at
// most, so real trees stay a few dozen levels deep; a deeper tree is taken as
// damaged and fails with the format status. Consumers of a loaded tree may rely
// on this bound (the tree dump recurses along it).
constexpr unsigned kSigMaxTreeDepth = 1024;

// Decodes the body's Node into `node`, taking bytes from the reader's input
// at its position. Modules go to g_reader's module array at its cursor; a
// module beyond the array's end, a leaf of more than 65535 modules, nesting
// deeper than kSigMaxTreeDepth and the end of the data all fail with the format
// status. Returns SIG_OK, SIG_NO_MEMORY or SIG_FORMAT and stops at the first
// fault; the input is then positioned right behind the last byte decoded. What
// was decoded stays in the arenas for free_signature. Never recurses.
int read_node(SigNode* node);

// Reads a libfunc's optional flag byte and its name into `libfunc` (name in the
// tree arena, flags as read, SIG_LF_NEGATIVE still set) and stores in
// `end_flag` the byte below 0x20 that ended the name. Returns SIG_OK,
// SIG_NO_MEMORY, or SIG_FORMAT (name left null) when the data ends or the
// name would have 1024 or more bytes.
int read_libfunc_name(Libfunc* libfunc, uint8_t* end_flag);
