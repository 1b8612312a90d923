/*
 * Turns a ".text$NAME" section name into its function's symbol name, adding i386's underscore; a
 * bare ".text$" or any other name yields empty.
 */
#include "sigbuild/section_function_name.h"

namespace {

constexpr std::string_view kFunctionSectionPrefix = ".text$";

}  // namespace

std::string section_function_name(std::string_view section, Machine machine) {
  if (section.size() <= kFunctionSectionPrefix.size() || section.substr(0, kFunctionSectionPrefix.size()) != kFunctionSectionPrefix)
    return {};
  std::string name = machine == Machine::kI386 ? "_" : "";
  name += section.substr(kFunctionSectionPrefix.size());
  return name;
}
