// The six-line header report of dravik and the names and words it prints.
#pragma once

#include <cstdint>
#include <cstdio>

#include "sigfile/sig_tree.h"

// The processor's name for `id`, or "?? UNKNOWN ??" outside 0-31.
const char* processor_name(unsigned id);

// The words of the set bits, each with its leading blank, in ascending bit
// order; bits without a word are skipped. All three return the same static
// buffer, which the next call of any of them overwrites.
const char* os_type_words(uint16_t bits);
const char* app_type_words(uint16_t bits);
const char* file_type_words(uint32_t bits);

// Writes the six report lines for `header` to `out`.
void print_header_report(std::FILE* out, const SigHeader& header);
