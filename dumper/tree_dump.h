// The tree dump: the whole decoded module tree as text, one line per pattern
// and one per module, depth first in file order. Its format is described in
// sigfile/tree_dump_format.h. The indent is one blank per width step; the
// root's children sit at width 0 and each level adds kTreeIndentStep.
#pragma once

#include <cstdio>

#include "dumper/text_out.h"
#include "sigfile/sig_tree.h"
#include "sigfile/tree_dump_format.h"

// Writes the lines for the contents of `node` (never a line for the node
// itself) at indentation `width`: for a leaf its module lines, for an inner
// node each child's pattern line followed by the child's contents at width+2,
// in the order of sigfile/tree_lines.h, which walks without recursing.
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
