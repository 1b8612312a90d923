// Reads dravik's six-line header report back into draft header fields.
#pragma once

#include <string_view>

#include "sigfile/writer/sig_draft.h"
#include "text_lines.h"

// Parses `text` into `header`: the library name and module count (line 1), the
// features with the ctype name and CRCs (line 2), the processor id (line 3)
// and the OS, application and file types (lines 4 to 6). The words after each
// number must be those dravik prints for it: the parsed header is printed again
// by dravik's own report code and every line must come out the same. LF or
// CR LF line ends. On a fault returns false with the line and a message.
bool parse_header_report(std::string_view text, DraftHeader* header, TextError* error);
