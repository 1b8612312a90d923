// Modules written as text for tests of the policy that needs no object.
#pragma once

#include <string>
#include <vector>

#include "sigbuild/module.h"

// A module of the bytes in `text` (two hexadecimal digits per fixed byte,
// ".." per variant byte, blanks ignored) whose names are `names` (public, at
// offset 0) and whose reference candidates are `references`; its checks set.
// Its bytes and names live as long as the test program.
Module module_from_text(const std::string& text, const std::vector<std::string>& names,
                        const std::vector<ModuleReference>& references = {});

// A copy of `text` that lives as long as the test program, for the views of
// hand-made modules.
std::string_view kept(const std::string& text);
