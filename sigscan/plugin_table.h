// The plug-in's matcher table made straight from a loaded signature tree, so
// that sigscan's plug-in mode names exactly what the plug-in names, without
// the dump text that the plug-in reads.
#pragma once

#include <vector>

#include "treematch/tree_table.h"
#include "sigfile/sig_tree.h"

namespace zav::scan {

struct PluginTable {
  TreeTableOwner table;  // null only when its memory could not be had
  // The module of each record, by record index; null for a pattern record.
  std::vector<const SigModule*> modules;
};

// Builds the records that the plug-in's parser makes from the dump of `root`:
// one per line in the dump's order, with the depth capped as the parser caps
// it, a module record's name as the parser takes it from the line (the first
// name up to its first blank, at most 63 characters), and the table ending
// before the first line whose text would hold a backslash. (One difference is
// left: a referenced name holding a line break would split its line in the
// dump; our signature builder never writes such names.)
PluginTable BuildPluginTable(const SigNode& root);

}  // namespace zav::scan
