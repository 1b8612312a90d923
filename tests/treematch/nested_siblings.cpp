/*
 * Builds the header's deep fixture: one "90:" line per level, each two blanks deeper, then AA and
 * BB one level below the last 90, each with its module one level deeper; for levels 1 the modules
 * stand at depth 2.
 */
#include "nested_siblings.h"

std::vector<std::string> NestedSiblingsLines(unsigned levels) {
  std::vector<std::string> lines;
  for (unsigned depth = 0; depth < levels; ++depth) lines.push_back(std::string(2 * depth, ' ') + "90:");
  const std::string indent(2 * levels, ' ');
  lines.insert(lines.end(), {indent + "AA:", indent + "  0. 00 0000 0010 0000:_aa", indent + "BB:",
                             indent + "  0. 00 0000 0010 0000:_bb"});
  return lines;
}

std::string NestedSiblingsTree(unsigned levels) {
  std::string tree;
  for (const std::string& line : NestedSiblingsLines(levels)) tree += line + "\n";
  return tree;
}

std::string NestedSiblingsFile(unsigned levels) {
  return std::string(levels, '\x90') + '\xBB' + std::string(levels, '\x90') + '\xCC';
}
