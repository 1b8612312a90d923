// The tree dump parser as its description reads, line by line with no fast
// paths: tests compare ParseTreeText with it.
#pragma once

#include <string>
#include <vector>

#include "treematch/tree_table.h"

// The records of `text`, one per line that ends with a CR, up to the first
// line that holds a backslash. For texts indented at most kTreeDepthMax units.
std::vector<TreeRecord> PlainParse(const std::string& text);
