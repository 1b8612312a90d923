/*
 * Builds the draft radix tree of a signature file from modules already in sorted order. build()
 * makes the root as node 0 and calls fill(), which splits a range of modules into runs that agree
 * at one pattern position, gives each run a child holding the positions all its modules share, and
 * recurses on that child. When a range has no pattern left, it becomes a leaf and each module is
 * turned into a DraftModule by draft_module(). Nodes live in one flat vector and refer to their
 * children by index.
 */
#include "sigbuild/pattern_tree.h"

#include "sigbuild/module_checks.h"

namespace {

// Copies the module's checks, length and names, and its tail and chosen reference, into the draft
// form. Each name's offset is narrowed to int16_t.
DraftModule draft_module(const Module& m) {
  DraftModule out;
  out.crc_length = m.crc_length;
  out.crc_value = m.crc_value;
  out.length = static_cast<uint16_t>(m.length());
  out.libfuncs.reserve(m.names.size());
  for (const ModuleName& name : m.names) {
    uint8_t flags = name.local ? kSigLibfuncLocal : 0;
    if (m.unresolved) flags |= kSigLibfuncUnresolved;
    out.libfuncs.push_back(DraftLibfunc{std::string(name.name), static_cast<int16_t>(name.offset), flags});
  }
  out.tail_offset = m.tail_offset;
  out.tail_byte = m.tail_byte;
  // A reference of -1 means none was chosen, and has_reference keeps its default.
  if (m.reference >= 0) {
    const ModuleReference& reference = m.references[static_cast<size_t>(m.reference)];
    out.has_reference = true;
    out.reference_offset = static_cast<int16_t>(reference.offset);
    out.reference_name = std::string(reference.target);
  }
  return out;
}

class TreeBuilder {
 public:
  explicit TreeBuilder(const std::vector<Module>& modules) : modules_(modules) {}

  DraftTree build() {
    // Every inner node but the root has two children or more: at most two
    // nodes per module.
    tree_.nodes.reserve(2 * modules_.size() + 1);
    // The root is node 0; fill() appends every other node after it.
    tree_.nodes.emplace_back();
    fill(0, 0, modules_.size(), 0);
    return std::move(tree_);
  }

 private:
  // How many positions from `depth` on all of modules[first, last) share; the
  // sort makes that what the first and the last share.
  size_t shared_run(size_t first, size_t last, size_t depth) const {
    const Module &a = modules_[first], &b = modules_[last - 1];
    size_t run = 0;
    // The sort means that if the first and last modules agree at a position, every module between
    // them does too. The loop stops at the end of a pattern or at kSigMaxPatternLength.
    while (depth + run < kSigMaxPatternLength) {
      int x = pattern_element(a, depth + run);
      if (x == kEndElement || x != pattern_element(b, depth + run)) break;
      ++run;
    }
    return run;
  }

  // Node `node` receives modules[first, last), which share their first
  // `depth` pattern positions.
  void fill(size_t node, size_t first, size_t last, size_t depth) {
    // The end of a pattern sorts after every other element, so if both the first and the last
    // module end here, every module between them does too.
    if (pattern_element(modules_[first], depth) == kEndElement &&
        pattern_element(modules_[last - 1], depth) == kEndElement) {
      tree_.nodes[node].modules.reserve(last - first);
      for (size_t i = first; i < last; ++i) tree_.nodes[node].modules.push_back(draft_module(modules_[i]));
      return;
    }
    for (size_t begin = first; begin < last;) {
      int element = pattern_element(modules_[begin], depth);
      size_t end = begin + 1;
      while (end < last && pattern_element(modules_[end], depth) == element) ++end;
      // A run of modules whose pattern ends here gets a child with an empty pattern. The recursion
      // then stays at the same depth and reaches the leaf case above.
      size_t run = element == kEndElement ? 0 : shared_run(begin, end, depth);
      DraftChild child;
      child.pattern.reserve(run);
      for (size_t k = depth; k < depth + run; ++k) {
        int e = pattern_element(modules_[begin], k);
        // Variant positions are stored as {0, 0}, and fixed ones as {1, byte}.
        child.pattern.push_back(e == kVariantElement ? PatternByte{0, 0} : PatternByte{1, static_cast<uint8_t>(e)});
      }
      // The node is reached by index each time rather than through a held reference, so it stays
      // valid even if emplace_back moves the vector.
      child.node = tree_.nodes.size();
      tree_.nodes.emplace_back();
      tree_.nodes[node].children.push_back(std::move(child));
      fill(tree_.nodes[node].children.back().node, begin, end, depth + run);
      begin = end;
    }
  }

  const std::vector<Module>& modules_;
  DraftTree tree_;
};

}  // namespace

DraftTree build_pattern_tree(const std::vector<Module>& modules) { return TreeBuilder(modules).build(); }
