/*
 * Builds test modules from hexadecimal text and keeps the strings their views point at alive for
 * the whole program. module_from_text parses the bytes and a parallel variant mask, stores the
 * bytes and names through kept, and then lets set_checks fill in the checks.
 */
#include "module_text.h"

#include <deque>
#include <stdexcept>

#include "sigbuild/module_checks.h"

std::string_view kept(const std::string& text) {
  // A deque never moves its elements on push_back, so views returned earlier stay valid.
  static std::deque<std::string> texts;
  texts.push_back(text);
  return texts.back();
}

Module module_from_text(const std::string& text, const std::vector<std::string>& names,
                        const std::vector<ModuleReference>& references) {
  Module module;
  std::string bytes;
  for (size_t k = 0; k < text.size();) {
    if (text[k] == ' ') {
      ++k;
      continue;
    }
    // A lone digit left at the end throws: "5589E" reaches E with nothing after it.
    if (k + 1 >= text.size()) throw std::invalid_argument("odd digit count in " + text);
    // A variant byte is stored as zero with mask 1, so "55 .." gives the bytes 55 00 and the
    // variant mask 0 1.
    if (text.compare(k, 2, "..") == 0) {
      bytes += '\0';
      module.variant.push_back(1);
    } else {
      // Two characters are read in base 16, so "C3" becomes 195.
      bytes += static_cast<char>(std::stoi(text.substr(k, 2), nullptr, 16));
      module.variant.push_back(0);
    }
    k += 2;
  }
  module.bytes = kept(bytes);
  for (const std::string& name : names) module.names.push_back(ModuleName{kept(name), 0, false});
  module.references = references;
  set_checks(module);
  return module;
}
