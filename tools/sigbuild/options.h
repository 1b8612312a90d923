// The command line of sigbuild.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sigbuild/sig_build.h"

struct CommandLine {
  std::string output;               // -o
  std::vector<std::string> inputs;
  std::string library_name;         // --name; empty: from the inputs
  size_t min_length = kDefaultMinLength;
  uint8_t version = 6;              // --version 4|5|6
  bool compress = true;             // --no-compress
  std::string collisions_path;      // --collisions
  std::string resolve_path;         // --resolve
  bool verbose = false;
  bool help = false;
  bool print_version = false;       // --version with no format version after it
};

// Parses argv[1..argc-1]. Returns an empty string on success, otherwise a
// message naming the offending argument. "--version" followed by 4, 5 or 6
// chooses the file's version; alone (last, or before another option) it asks
// for sigbuild's own version.
std::string parse_command_line(int argc, char** argv, CommandLine* line);

// The text of --help.
const char* usage_text();
