// Modules written as text for tests of the policy that needs no object.
#pragma once

#include <string>
#include <vector>

#include "module.h"

// A module of the bytes in `text` (two hexadecimal digits per fixed byte,
// ".." per variant byte, blanks ignored) whose names are `names` (public, at
// offset 0) and whose reference candidates are `references`; its checks set.
Module module_from_text(const std::string& text, const std::vector<std::string>& names,
                        const std::vector<ModuleReference>& references = {});
