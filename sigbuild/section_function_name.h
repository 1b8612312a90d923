// The name of a function that has no symbol of its own. GCC gives a function
// its own section (COMDAT, or -ffunction-sections), ".text$NAME" with NAME
// its assembler name; for a static function or one in an anonymous namespace
// it may keep only the section's symbol, and the section's name is then the
// only name the function has. sigbuild names such a module by it, and the
// evaluation's truth names the function in a linked image the same way.
#pragma once

#include <string>
#include <string_view>

#include "sigbuild/object_code.h"

// The symbol name the function of section `section` has on `machine`: NAME of
// ".text$NAME", with the underscore that i386 puts before every C-level name;
// empty for a section of another name.
std::string section_function_name(std::string_view section, Machine machine);
