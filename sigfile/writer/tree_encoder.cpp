/*
 * Serialises a draft tree into the signature body grammar through a BodyWriter. encode_tree walks
 * the nodes without recursion, keeping an explicit stack of Open entries. For each inner node it
 * writes the child count; for each child it writes the pattern and then descends into the child's
 * node. Leaves go to encode_leaf, which checks each module with check_module and groups
 * neighbouring modules that share a CRC. Every check reports through fail with the draft line of
 * the offending element.
 */
#include "sigfile/writer/tree_encoder.h"

#include "sigfile/tree_reader.h"
#include "sigfile/writer/body_writer.h"

namespace {

// The child count is written with packed15, so it is bounded by the largest short.
constexpr uint32_t kMaxChildren = kSigMaxShort;
constexpr uint32_t kMaxLeafModules = 0xFFFF;

bool fail(DraftError* error, size_t line, std::string message) {
  error->line = line;
  error->message = std::move(message);
  return false;
}

bool check_name(const std::string& name, size_t line, DraftError* error) {
  // Only the first 16 bytes go into the message, so a huge name does not flood it.
  if (name.size() > kSigMaxNameLength)
    return fail(error, line, "the name '" + name.substr(0, 16) + "...' is longer than 1023 bytes");
  for (unsigned char c : name)
    if (c < kSigFlagLimit) return fail(error, line, "the name '" + name + "' holds a control byte");
  return true;
}

bool check_module(const DraftModule& m, DraftError* error) {
  if (m.length > kSigMaxModuleLength) return fail(error, m.line, "the module length is above 7FFF");
  if (m.libfuncs.empty()) return fail(error, m.line, "a module without names");
  uint16_t previous = 0;
  for (const DraftLibfunc& lf : m.libfuncs) {
    if (!check_name(lf.name, m.line, error)) return false;
    if (lf.flags & ~(SIG_LF_D | SIG_LF_L | SIG_LF_Q | SIG_LF_X))
      return fail(error, m.line, "the name '" + lf.name + "' has flags outside 0F");
    // Offsets are stored as 16-bit deltas with a sign flag. A difference of exactly 0x8000 equals
    // its own negation and has no 15-bit form, for example an offset of 0x8010 after 0x0010.
    if (static_cast<uint16_t>(static_cast<uint16_t>(lf.offset) - previous) == 0x8000)
      return fail(error, m.line,
                  "the offset of '" + lf.name + "' lies 8000 away from the offset before it, which no step reaches");
    previous = static_cast<uint16_t>(lf.offset);
  }
  // kSigNoTail marks a module without a tail and is the only value above the short range let
  // through.
  if (m.tail_offset > kSigMaxShort && m.tail_offset != kSigNoTail)
    return fail(error, m.line, "the tail offset is above 7FFF");
  if (m.has_reference) {
    if (m.reference_offset < -kSigMaxShort) return fail(error, m.line, "the reference offset is -8000");
    if (m.reference_name.find('\0') != std::string::npos)
      return fail(error, m.line, "the referenced name holds a NUL byte");
    // A negative offset costs one more stored byte: the trailing NUL that encode_module writes as
    // its sign.
    size_t stored = m.reference_name.size() + (m.reference_offset < 0 ? 1 : 0);
    if (stored > kSigMaxStoredReference) return fail(error, m.line, "the referenced name is longer than 254 bytes");
  }
  return true;
}

// Module := short length; Libfunc+; [Tail] [Reference]. `continuation` is what
// the last F says about what follows the module in its leaf.
void encode_module(BodyWriter& w, const DraftModule& m, uint8_t continuation) {
  w.packed15(m.length);
  uint16_t running = 0;
  for (size_t i = 0; i < m.libfuncs.size(); ++i) {
    const DraftLibfunc& lf = m.libfuncs[i];
    // Wraps modulo 2^16. Offset 0x0005 after 0x0010 gives 0xFFF5, which is above 0x7FFF, so the
    // negative flag is set and 0x000B is written.
    auto delta = static_cast<uint16_t>(static_cast<uint16_t>(lf.offset) - running);
    uint8_t flags = lf.flags;
    if (delta > kSigMaxShort) {
      flags |= SIG_LF_NEGATIVE;
      delta = static_cast<uint16_t>(-delta);
    }
    w.packed15(delta);
    // An empty name needs a flag byte, or its ending byte would be taken for one.
    if (flags != 0 || lf.name.empty()) w.byte(flags);
    w.raw(lf.name);
    bool last = i + 1 == m.libfuncs.size();
    uint8_t end = SIG_F_NEXT_LIBFUNC;
    if (last) {
      // Only the last libfunc's end byte carries the continuation and the tail and reference
      // flags; every earlier one says another libfunc follows.
      end = continuation;
      if (m.tail_offset != kSigNoTail) end |= SIG_F_TAIL;
      if (m.has_reference) end |= SIG_F_REFERENCE;
    }
    w.byte(end);
    // Each delta is taken from the previous libfunc's offset, starting from 0.
    running = static_cast<uint16_t>(lf.offset);
  }
  if (m.tail_offset != kSigNoTail) {
    w.packed15(m.tail_offset);
    w.byte(m.tail_byte);
  }
  if (m.has_reference) {
    bool negative = m.reference_offset < 0;
    w.packed15(static_cast<uint16_t>(negative ? -m.reference_offset : m.reference_offset));
    // A stored name ending in NUL marks the offset negative.
    w.byte(static_cast<uint8_t>(m.reference_name.size() + (negative ? 1 : 0)));
    w.raw(m.reference_name);
    if (negative) w.byte(0);
  }
}

// Leaf := CrcGroup+; a module whose CRC differs from the one before starts a group.
bool encode_leaf(BodyWriter& w, const DraftNode& node, DraftError* error) {
  const std::vector<DraftModule>& modules = node.modules;
  if (modules.size() > kMaxLeafModules)
    return fail(error, modules[kMaxLeafModules].line, "a leaf holds more than 65535 modules");
  // A leaf opens with a zero count, which tells it apart from an inner node, whose child count is
  // at least one here.
  w.packed15(0);
  for (size_t i = 0; i < modules.size(); ++i) {
    const DraftModule& m = modules[i];
    if (!check_module(m, error)) return false;
    // A group is a run of equal (crc_length, crc_value). A pair that returns after a different one
    // starts a new group instead of joining the earlier one.
    bool starts_group = i == 0 || m.crc_length != modules[i - 1].crc_length || m.crc_value != modules[i - 1].crc_value;
    if (starts_group) {
      w.byte(m.crc_length);
      w.word(m.crc_value);
    }
    // The leaf's last module keeps 0: nothing follows it in the leaf.
    uint8_t continuation = 0;
    if (i + 1 < modules.size()) {
      const DraftModule& next = modules[i + 1];
      bool same_group = next.crc_length == m.crc_length && next.crc_value == m.crc_value;
      continuation = same_group ? SIG_F_NEXT_MODULE : SIG_F_NEXT_GROUP;
    }
    encode_module(w, m, continuation);
  }
  return true;
}

// Child := byte L; mask; fixed bytes (then its Node, written by the caller).
void encode_pattern(BodyWriter& w, const std::vector<PatternByte>& pattern) {
  auto length = static_cast<unsigned>(pattern.size());
  w.byte(static_cast<uint8_t>(length));
  uint32_t mask = 0;
  for (unsigned k = 0; k < length; ++k)
    if (!pattern[k].fixed) mask |= uint32_t{1} << (length - 1 - k);
  // A pattern under 16 bytes needs at most 15 mask bits, so packed15 holds them; longer patterns,
  // up to 32 bytes, need packed32.
  if (length < 16) w.packed15(static_cast<uint16_t>(mask));
  else w.packed32(mask);
  for (const PatternByte& p : pattern)
    if (p.fixed) w.byte(p.value);
}

struct Open {
  const DraftNode* node;
  size_t next;  // the child to write next
};

}  // namespace

size_t DraftTree::module_count() const {
  size_t count = 0;
  for (const DraftNode& node : nodes) count += node.modules.size();
  return count;
}

bool encode_tree(const DraftTree& tree, std::string* body, DraftError* error) {
  if (tree.nodes.empty()) return fail(error, 0, "the tree is empty");
  BodyWriter w;
  // Marks each entered node, so a child pointing at an ancestor or at a node already written is
  // refused and the walk stays finite.
  std::vector<bool> used(tree.nodes.size(), false);
  std::vector<Open> open;
  // The walk starts at node 0, the root.
  size_t index = 0;
  size_t line = 0;  // the line of the child that leads to the node
  for (;;) {
    // Enter node `index`.
    const DraftNode& node = tree.nodes[index];
    used[index] = true;
    if (!node.children.empty() && !node.modules.empty())
      return fail(error, line, "a node has both children and modules");
    if (node.children.empty()) {
      if (node.modules.empty()) return fail(error, line, "nothing follows this pattern: a leaf needs modules");
      if (!encode_leaf(w, node, error)) return false;
    } else {
      if (node.children.size() > kMaxChildren)
        return fail(error, node.children[kMaxChildren].line, "a node has more than 32767 children");
      // open holds one entry per inner node on the current path, so its size is the current depth.
      if (open.size() == kSigMaxTreeDepth)
        return fail(error, node.children[0].line, "the tree is nested more than 1024 levels deep");
      w.packed15(static_cast<uint16_t>(node.children.size()));
      open.push_back(Open{&node, 0});
    }
    while (!open.empty() && open.back().next == open.back().node->children.size()) open.pop_back();
    if (open.empty()) break;
    const DraftChild& child = open.back().node->children[open.back().next++];
    if (child.pattern.size() > kSigMaxPatternLength)
      return fail(error, child.line, "the pattern is longer than 32 bytes");
    if (child.node >= tree.nodes.size() || used[child.node])
      return fail(error, child.line, "the child's node is missing or already in the tree");
    encode_pattern(w, child.pattern);
    index = child.node;
    line = child.line;
  }
  *body += w.take();
  return true;
}
