// The lines of a signature tree in the order of its dump text (the dumper
// writes them in this order; sigscan and the evaluation read the tree so):
// depth first, a child's pattern line before everything below it, a leaf's
// module lines one after another. Walked with a stack of its own, so a deep tree costs memory,
// never the call stack.
#pragma once

#include <cstddef>
#include <vector>

#include "sigfile/sig_tree.h"

struct TreeLine {
  const SigChild* child = nullptr;    // a pattern line's child, or null
  const SigModule* module = nullptr;  // a module line's module, or null
  size_t depth = 0;                   // the nesting level: kTreeIndentStep blanks each in the dump
  size_t index = 0;                   // the child's or module's place in its node
};

// Calls visit(const TreeLine&) for each line; the walk stops when it returns false.
template <class Visit>
void ForEachTreeLine(const SigNode& root, Visit visit) {
  struct Open {
    const SigNode* node;
    size_t next;  // the next child or module
  };
  std::vector<Open> stack{{&root, 0}};
  while (!stack.empty()) {
    Open& top = stack.back();
    const size_t depth = stack.size() - 1;
    if (top.next == top.node->count) {
      stack.pop_back();
      continue;
    }
    const size_t k = top.next++;
    if (top.node->leaf) {
      if (!visit(TreeLine{nullptr, &top.node->modules()[k], depth, k})) return;
    } else {
      const SigChild& child = top.node->children()[k];
      if (!visit(TreeLine{&child, nullptr, depth, k})) return;
      stack.push_back({child.node, 0});
    }
  }
}

