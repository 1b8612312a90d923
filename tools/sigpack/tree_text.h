// Reads a tree dump, as dravik writes it, back into a draft tree.
#pragma once

#include <string_view>

#include "sigfile/writer/sig_draft.h"
#include "text_lines.h"

// Parses `text` into `tree` (replacing its contents). Takes exactly the lines
// that dravik writes: pattern lines ("558B..83:") and module lines ("0. 1E 1234
// 0040 (l)0000:_a 0010:_b (0021: C3) (REF -0005: _c)"), indented by two blanks
// per level, with LF or CR LF line ends. Module indices must count from 0 in
// each leaf; a tail offset must be at most 7FFF; a referenced name may hold
// any byte but CR and LF, which no line carries; libfunc names hold no byte
// below 0x20 and no blank, which would split them. Whatever the
// encoder checks (empty leaves, pattern lengths, offsets, depth) is left to it:
// every module and child carries its line. On a fault returns false with the
// line and a message in `error`.
bool parse_tree_dump(std::string_view text, DraftTree* tree, TextError* error);
