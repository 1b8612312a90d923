// The collision file: every group of modules that sigbuild cannot tell apart
// although they carry different names, as text a user edits to choose.
//
//   # comment lines and blank lines are ignored
//   group NAME NAME...     the first names of the group's modules, sorted
//   keep NAME              one line per module of the group, by its first name
//
// A user resolves a group by deleting all its "keep" lines but one (that
// module is written, the others left out) or all of them (none is written),
// and gives the file back with --resolve. A group with two or more "keep"
// lines stays unresolved. The "group" line identifies the group and is not to
// be edited. Names are written as they are, except that the bytes a line
// cannot carry as they are (blanks, "#", "\", control and non-ASCII bytes)
// are written "\xHH".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sigbuild/module.h"

// The group line's identity of a group of `modules`: their escaped first
// names, sorted and joined by blanks.
std::string collision_group_key(const std::vector<Module>& modules, const std::vector<size_t>& group);

// The collision file for `groups` of `modules`, with comment lines that give
// each group's checks and each module's other names and its object
// (`sources` by Module::source).
std::string write_collision_file(const std::vector<Module>& modules, const std::vector<std::vector<size_t>>& groups,
                                 const std::vector<std::string>& sources);

// One group of an edited collision file.
struct CollisionChoice {
  std::string key;                // as collision_group_key writes it
  std::vector<std::string> kept;  // unescaped first names of the "keep" lines
  size_t line = 0;                // of the "group" line
};

// Reads an edited collision file. On a line that is none of the above, a
// "keep" line before any group or a malformed escape, returns false with
// `error_line` and `error`.
bool parse_collision_file(const std::string& text, std::vector<CollisionChoice>* choices, size_t* error_line,
                          std::string* error);
