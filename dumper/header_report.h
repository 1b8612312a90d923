// The six-line header report of dravik. Its labels and words are described in
// sigfile/header_report_format.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "sigfile/sig_tree.h"

// The processor's name for `id`, or "?? UNKNOWN ??" outside 0-31.
const char* processor_name(unsigned id);

// The words of the set bits, each with its leading blank, in ascending bit
// order; bits without a word are skipped.
std::string os_type_words(uint16_t bits);
std::string app_type_words(uint16_t bits);
std::string file_type_words(uint32_t bits);

// Appends the six report lines for `header` to `out`, each ending in a line
// feed.
void write_header_report(const SigHeader& header, std::string* out);

// Writes the six report lines for `header` to `out`, a text stream (whose line
// ends become the platform's).
void print_header_report(std::FILE* out, const SigHeader& header);
