/*
 * Builds reproducible random drafts from a seed. random_tree grows the tree without recursion: a
 * stack of pending nodes is popped, and each popped node is appended, so indices follow
 * depth-first order. Each leaf's modules come in CRC groups and carry libfuncs, and some also get
 * a tail or a reference. random_header draws the header fields from its own generator.
 */
#include "sigfile/writer/random_draft.h"

#include <algorithm>

namespace {

// A small generator with a fixed definition (xorshift32), so that a seed
// means the same draft everywhere.
class Random {
 public:
  // Multiplying by an odd constant maps distinct seeds to distinct starting states.
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // 0 to n-1.
  uint32_t below(uint32_t n) { return next() % n; }
  // True with a chance of about one in n.
  bool one_in(uint32_t n) { return below(n) == 0; }

 private:
  uint32_t state_;
};

constexpr unsigned kMaxDepth = 12;

// Libfunc names: no byte below 0x21; mostly the characters of linker names.
std::string random_name(Random& r, bool may_hold_blanks) {
  static const char kCommon[] = "_?@$abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // One name in 200 has 900 to 1023 bytes, below the reader's 1024-byte limit. Of the rest, one in
  // 20 is empty and the others have 1 to 24 bytes.
  size_t length = r.one_in(200) ? 900 + r.below(124) : r.one_in(20) ? 0 : 1 + r.below(24);
  std::string name;
  for (size_t i = 0; i < length; ++i) {
    // Per byte, a 1-in-40 chance of a byte from 0x80 to 0xFF and one of a byte from 0x21 to 0x7F.
    // A blank is drawn only when allowed, else the common set is used.
    uint32_t pick = r.below(40);
    if (pick == 0) name += static_cast<char>(0x80 + r.below(0x80));
    else if (pick == 1) name += static_cast<char>(0x21 + r.below(0x5F));
    else if (pick == 2 && may_hold_blanks) name += ' ';
    else name += kCommon[r.below(sizeof kCommon - 1)];
  }
  return name;
}

int16_t random_offset(Random& r, uint16_t previous) {
  for (;;) {
    uint32_t pick = r.below(8);
    // One in eight is 0x8000, one in eight is any 16-bit value, and the rest lie between -0x40 and
    // +0x1BF from the previous offset, wrapping.
    uint16_t offset = pick == 0   ? 0x8000
                      : pick == 1 ? static_cast<uint16_t>(r.next())
                                  : static_cast<uint16_t>(previous + r.below(0x200) - 0x40);
    // No delta reaches the offset 0x8000 away from the one before.
    if (static_cast<uint16_t>(offset - previous) != 0x8000) return static_cast<int16_t>(offset);
  }
}

DraftModule random_module(Random& r, uint8_t crc_length, uint16_t crc_value) {
  DraftModule m;
  m.crc_length = crc_length;
  m.crc_value = crc_value;
  m.length = static_cast<uint16_t>(r.below(0x8000));
  // Usually one libfunc; one module in three gets 1 to 6.
  size_t libfuncs = 1 + (r.one_in(3) ? r.below(6) : 0);
  uint16_t previous = 0;
  for (size_t i = 0; i < libfuncs; ++i) {
    DraftLibfunc lf;
    lf.name = random_name(r, false);
    lf.flags = r.one_in(3) ? static_cast<uint8_t>(r.below(16)) : 0;
    lf.offset = i == 0 && r.one_in(2) ? 0 : random_offset(r, previous);
    // The next offset is drawn relative to this one, so the delta check applies between
    // neighbours.
    previous = static_cast<uint16_t>(lf.offset);
    m.libfuncs.push_back(std::move(lf));
  }
  if (r.one_in(4)) {
    m.tail_offset = static_cast<uint16_t>(r.below(0x8000));
    m.tail_byte = static_cast<uint8_t>(r.next());
  }
  if (r.one_in(4)) {
    m.has_reference = true;
    // below(0xFFFF) yields 0 to 0xFFFE, giving offsets from -0x7FFF to 0x7FFF.
    m.reference_offset = static_cast<int16_t>(static_cast<int32_t>(r.below(0xFFFF)) - 0x7FFF);
    m.reference_name = random_name(r, true).substr(0, 200);
  }
  return m;
}

void fill_leaf(Random& r, DraftNode& leaf, size_t modules) {
  uint8_t crc_length = 0;
  uint16_t crc_value = 0;
  for (size_t i = 0; i < modules; ++i) {
    // The first module always starts a group. After that, one in three draws a new CRC pair, and
    // the others repeat it and join the group.
    if (i == 0 || r.one_in(3)) {
      crc_length = static_cast<uint8_t>(r.next());
      crc_value = static_cast<uint16_t>(r.next());
    }
    leaf.modules.push_back(random_module(r, crc_length, crc_value));
  }
}

std::vector<PatternByte> random_pattern(Random& r) {
  // Mostly 0 to 8 positions, one pattern in 16 up to 32. About a quarter of the positions are
  // variant, with value 0.
  size_t length = r.one_in(16) ? r.below(33) : r.below(9);
  std::vector<PatternByte> pattern(length);
  for (PatternByte& p : pattern) {
    p.fixed = r.one_in(4) ? 0 : 1;
    p.value = p.fixed ? static_cast<uint8_t>(r.next()) : 0;
  }
  return pattern;
}

// A node still to be made: its parent, how many modules lie below it, its depth.
struct Pending {
  size_t parent;
  size_t modules;
  unsigned depth;
};

}  // namespace

DraftTree random_tree(uint32_t seed, size_t module_count) {
  Random r(seed);
  DraftTree tree;
  tree.nodes.emplace_back();
  std::vector<Pending> pending;
  size_t index = 0;
  // A count of 0 is treated as 1.
  Pending current{0, std::max<size_t>(module_count, 1), 0};
  for (;;) {
    // Make node `index` for `current`: a leaf, or an inner node whose
    // children are queued so that they are made depth first, in order.
    bool leaf = current.modules < 2 || current.depth == kMaxDepth || r.one_in(current.modules < 8 ? 2 : 12);
    if (leaf) {
      fill_leaf(r, tree.nodes[index], current.modules);
    } else {
      // Between 2 and min(modules, 16) children; 5 modules give 2 to 5. Each child starts with one
      // module, and the rest are spread at random so the shares sum to the parent's count.
      size_t children = 2 + r.below(static_cast<uint32_t>(std::min<size_t>(current.modules - 1, 15)));
      std::vector<size_t> shares(children, 1);
      for (size_t left = current.modules - children; left != 0; --left) ++shares[r.below(static_cast<uint32_t>(children))];
      // Pushed last child first, so the first child is popped next.
      for (size_t i = children; i != 0; --i) pending.push_back(Pending{index, shares[i - 1], current.depth + 1});
    }
    if (pending.empty()) break;
    current = pending.back();
    pending.pop_back();
    index = tree.nodes.size();
    tree.nodes.emplace_back();
    DraftChild child;
    child.pattern = random_pattern(r);
    child.node = index;
    tree.nodes[current.parent].children.push_back(std::move(child));
  }
  return tree;
}

DraftHeader random_header(uint32_t seed, size_t module_count, bool compressed) {
  Random r(seed ^ 0x5EED);
  DraftHeader h;
  h.processor_id = static_cast<uint8_t>(r.below(40));
  h.file_types = r.next();
  h.os_types = static_cast<uint16_t>(r.next());
  h.app_types = static_cast<uint16_t>(r.next());
  // Four random low feature bits plus the compressed bit as asked.
  h.features = static_cast<uint16_t>(r.below(0x10) | (compressed ? SIG_FEATURE_COMPRESSED : 0));
  h.ctype_crc = static_cast<uint16_t>(r.next());
  // 0 to 12 letters; the remaining bytes stay NUL.
  size_t ctype_length = r.below(13);
  for (size_t i = 0; i < ctype_length; ++i) h.ctype_name[i] = static_cast<char>('a' + r.below(26));
  h.alt_ctype_crc = static_cast<uint16_t>(r.next());
  h.module_count = static_cast<uint32_t>(module_count);
  h.library_name = "Random library " + std::to_string(seed);
  return h;
}
