// Running the dumper dravik for one signature file.
#pragma once

// Starts the program `dumper` with the signature file `signature_file` and the
// tree file `tree_file` as its arguments, with its window hidden, and waits
// without a time limit for it to end. The tree file is deleted first, so that
// what the caller finds there afterwards is this run's output. Returns true
// when the dumper ran and ended with exit code 0; false when it could not be
// started (also for an empty path or a command line that does not fit) or
// failed.
bool RunDumper(const char* dumper, const char* signature_file, const char* tree_file);
