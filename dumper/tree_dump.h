// The tree dump: the whole decoded module tree as text, one line per pattern
// and one per module, depth first in file order. It is a file format (the
// plug-in parses it), so every line ends with CR LF on every platform.
//
//   pattern line: indent, per position "%02X" or "..", ":"
//   module line:  indent, "%d. %02X %04X %04X" (index in its leaf, CRC length,
//                 CRC value, module length); per libfunc " ", "(" flag letters
//                 ")" when flags are set (d l ? ! for 0x01 0x02 0x04 0x08), "-"
//                 when the offset is negative, "%04X:%s" (its magnitude, name);
//                 " (%04X: %02X)" when there is a tail; " (REF %s%04X: %s)"
//                 when there is a reference.
// The indent is one blank per width step; the root's children sit at width 0
// and each level adds 2.
#pragma once

#include <cstdio>

#include "dumper/text_out.h"
#include "sigfile/sig_tree.h"

// The line end of the tree dump.
constexpr char kTreeLineEnd[] = "\r\n";

// Writes the lines for the contents of `node` (never a line for the node
// itself) at indentation `width`: for a leaf its module lines, for an inner
// node each child's pattern line followed by the child's contents at width+2.
// Recurses once per level; trees from the reader are at most kSigMaxTreeDepth
// levels deep.
void dump_tree(TextOut& out, const SigNode& node, int width);

// Writes a pattern, ":" and the line end.
void print_pattern(TextOut& out, unsigned length, const PatternByte* pattern);

// Writes the libfunc part of a module line: each libfunc with its blank.
void print_libfuncs(TextOut& out, const SigModule& module);

// Writes `width` blanks.
void print_indent(TextOut& out, int width);

// Writes the tree dump of `root` at width 0 into `file`, which must be open in
// binary mode so that the line ends stay CR LF. Write failures are not detected.
void write_tree_dump(std::FILE* file, const SigNode& root);
