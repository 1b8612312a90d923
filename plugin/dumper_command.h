// The command line that starts the dumper for one signature file.
#pragma once

#include <cstddef>

// Writes the line "D" "S"  "T" into `out` (of `out_size` bytes): the dumper
// path D, the signature file S and the tree file T, each in double quotes, with
// two blanks before T. The program path is quoted as well, so that a path with
// blanks names one program; the process is also started with D given
// separately. Returns false, with `out` empty, when the line does not fit.
bool BuildDumperCommandLine(const char* dumper, const char* signature_file, const char* tree_file,
                            char* out, size_t out_size);
