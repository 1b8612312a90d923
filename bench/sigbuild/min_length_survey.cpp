// The measurement behind sigbuild's default minimum length. For the libraries
// given (those of one architecture), every function is cut with no minimum,
// grouped by its bytes of code, and counted as matching elsewhere when its
// pattern and CRC also match the start of a differently named function of
// another of the libraries: what a matcher meets in an executable that links
// several of them. Prints one line per group.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sigbuild/coff_reader.h"
#include "sigbuild/code_length.h"
#include "sigbuild/module_cutter.h"
#include "sigfile/tree_crc16.h"

namespace {

struct Function {
  Module module;
  size_t library;
  size_t code;  // bytes of code
};

// Whether the pattern and CRC of `a` match the bytes at the start of `b`.
bool matches(const Module& a, const Module& b) {
  if (b.length() < static_cast<size_t>(a.pattern_length) + a.crc_length) return false;
  for (size_t k = 0; k < a.pattern_length; ++k)
    if (a.fixed(k) && a.bytes[k] != b.bytes[k]) return false;
  return TreeCrc16(reinterpret_cast<const uint8_t*>(b.bytes.data()) + a.pattern_length, a.crc_length) == a.crc_value;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("Usage: sigbuild_min_length_survey LIBRARY LIBRARY...\n", stderr);
    return 2;
  }
  std::vector<std::unique_ptr<MappedInput>> inputs;
  std::vector<std::shared_ptr<const std::string>> section_names;  // the modules view them
  std::vector<Function> functions;
  for (int i = 1; i < argc; ++i) {
    std::string error;
    inputs.push_back(map_input(argv[i], &error));
    std::vector<Module> modules;
    std::vector<LeftOut> left_out;
    auto visit = [&](const ObjectCode& object, std::string*) {
      size_t first = modules.size();
      section_names.insert(section_names.end(), object.section_names.begin(), object.section_names.end());
      cut_modules(object, 0, CutLimits{}, &modules, &left_out);
      for (size_t k = first; k < modules.size(); ++k)
        functions.push_back({modules[k], static_cast<size_t>(i), code_length(object.machine, modules[k].bytes)});
      return true;
    };
    if (inputs.back() == nullptr || !read_objects(inputs.back()->bytes(), argv[i], visit, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  const size_t bounds[] = {5, 7, 8, 16, 32, 64, SIZE_MAX};  // groups end before these
  size_t count[7] = {}, elsewhere[7] = {};
  for (const Function& f : functions) {
    size_t group = 0;
    while (f.code >= bounds[group]) ++group;
    ++count[group];
    for (const Function& other : functions) {
      if (other.library == f.library || other.module.names[0].name == f.module.names[0].name) continue;
      if (matches(f.module, other.module)) {
        ++elsewhere[group];
        break;
      }
    }
  }
  size_t low = 1;
  for (size_t group = 0; group < 7; ++group) {
    std::string range = std::to_string(low) + (bounds[group] == SIZE_MAX ? " and more" : "-" + std::to_string(bounds[group] - 1));
    std::printf("%-12s %6zu functions %6zu match elsewhere (%.1f%%)\n", range.c_str(), count[group], elsewhere[group],
                count[group] ? 100.0 * static_cast<double>(elsewhere[group]) / static_cast<double>(count[group]) : 0.0);
    low = bounds[group];
  }
  return 0;
}
