// Turns one input name into the line zav-cxxfilt prints for it.
#pragma once

#include <string>
#include <vector>

#include "options.h"

class NameFilter {
 public:
  explicit NameFilter(const FilterOptions& options) : options_(options) {}

  // The output line for `name`, without line end: the decoded text (with
  // the information words when asked for), the scheme word in classify mode,
  // or the name unchanged (with its error when asked for). Itanium names
  // that the export does not decode are decoded by itanium_text unless the
  // options turn that off; their scheme word is "itanium".
  std::string line_for(const std::string& name);

 private:
  // The line for `name` when Itanium is the only scheme asked for.
  std::string itanium_only_line(const std::string& name);

  // Calls demangle on a writable copy of `name`, growing the output buffer
  // while the text does not fit; returns its result.
  int32_t decode(const std::string& name);

  const FilterOptions& options_;
  std::vector<char> input_;   // the name, writable and zero-terminated
  std::vector<char> output_;  // reused from name to name
};
