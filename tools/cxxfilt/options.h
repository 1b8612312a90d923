// The command line of zav-cxxfilt: options for every bit of the demangler's
// flags word, a requested scheme, the Itanium fallback, classify mode,
// information words and error texts, then the names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How Itanium names, which the demangle export does not decode, are treated.
enum class ItaniumUse {
  kFallback,  // decoded when the export decodes nothing (the default)
  kOff,       // left as they are (--no-itanium)
  kOnly,      // the only scheme decoded (--scheme=itanium)
};

struct FilterOptions {
  uint32_t flags = 0;      // the flags word handed to demangle
  ItaniumUse itanium = ItaniumUse::kFallback;
  bool classify = false;   // print the scheme of each name instead of its text
  bool info = false;       // append the result's information bits as words
  bool errors = false;     // append the error to a name that is not decoded
  bool help = false;
  bool version = false;
  std::vector<std::string> names;  // none: names come from standard input
};

// Parses argv[1..argc-1]. Returns an empty string on success, otherwise a
// message that names the offending argument. Options come before the names;
// "--" ends them, so that a name may begin with "-".
std::string parse_options(int argc, char** argv, FilterOptions& options);

// The usage text printed by --help.
const char* usage_text();
