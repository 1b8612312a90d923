#include "sigfile/tree_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "sigfile/body_input.h"
#include "sigfile/reader_state.h"
#include "sigfile/sig_format.h"

namespace {

// Child := byte L (<= 32); mask (short if L < 16, else long); one byte per
// fixed position; then the child's Node, which the caller reads.
// Position k is variant when mask bit L-1-k is set.
int read_child_pattern(SigChild* child) {
  uint8_t length = read_byte();
  if (length > kSigMaxPatternLength) return SIG_FORMAT;
  child->pattern_length = length;
  PatternByte* pattern = nullptr;
  if (length != 0) {
    pattern = static_cast<PatternByte*>(tree_alloc(length * sizeof(PatternByte), alignof(PatternByte)));
    if (pattern == nullptr) return SIG_NO_MEMORY;
  }
  uint32_t mask = length < 16 ? read_packed15() : read_packed32();
  for (unsigned k = 0; k < length; ++k) {
    bool variant = (mask >> (length - 1 - k) & 1) != 0;
    pattern[k].fixed = variant ? 0 : 1;
    pattern[k].value = variant ? 0 : read_byte();
  }
  child->pattern = pattern;
  return SIG_OK;
}

// Reference := short offset; byte R; R name bytes. Stored bytes that end in a
// NUL make the offset negative.
int read_reference(SigModule* module) {
  uint16_t offset = read_packed15();
  uint8_t stored = read_byte();
  auto* name = static_cast<char*>(tree_alloc(stored + 1u, 1));
  if (name == nullptr) return SIG_NO_MEMORY;
  size_t got = read_bytes(name, stored);
  name[got] = '\0';
  bool negative = got == stored && stored != 0 && name[stored - 1] == '\0';
  module->reference_offset = static_cast<int16_t>(negative ? -offset : offset);
  module->referenced_name = name;
  return SIG_OK;
}

// Module := short length; Libfunc+ (while F has SIG_F_NEXT_LIBFUNC);
//           [Tail if the last F has SIG_F_TAIL] [Reference if SIG_F_REFERENCE]
// Libfunc := short delta; [flag byte]; name; F
// Offsets run from 0 in 16-bit arithmetic that wraps; a flag byte with
// SIG_LF_NEGATIVE subtracts the delta.
int read_module(SigModule* module, uint8_t* end_flag) {
  module->length = read_packed15();
  module->libfunc_count = 0;
  module->libfuncs = nullptr;
  module->tail_offset = kSigNoTail;
  module->tail_byte = 0;
  module->referenced_name = nullptr;
  module->reference_offset = 0;
  uint16_t running = 0;
  uint8_t flag = 0;
  do {
    Libfunc* array = add_libfunc(module->libfuncs);
    if (array == nullptr) return SIG_NO_MEMORY;
    module->libfuncs = array;
    Libfunc* libfunc = &array[module->libfunc_count++];
    uint16_t delta = read_packed15();
    int status = read_libfunc_name(libfunc, &flag);
    if (status != SIG_OK) return status;
    if (libfunc->flags & SIG_LF_NEGATIVE) {
      libfunc->flags &= static_cast<uint8_t>(~SIG_LF_NEGATIVE);
      delta = static_cast<uint16_t>(-delta);
    }
    running = static_cast<uint16_t>(running + delta);
    libfunc->offset = static_cast<int16_t>(running);
  } while (flag & SIG_F_NEXT_LIBFUNC);
  if (flag & SIG_F_TAIL) {
    module->tail_offset = read_packed15();
    module->tail_byte = read_byte();
  }
  *end_flag = flag;
  return flag & SIG_F_REFERENCE ? read_reference(module) : SIG_OK;
}

// Leaf := CrcGroup+ (while the last F has SIG_F_NEXT_GROUP)
// CrcGroup := byte crc_length; word crc_value; Module+ (while SIG_F_NEXT_MODULE)
// The leaf's modules are the next slots of the module array.
int read_leaf(SigNode* node) {
  ReaderState& r = g_reader;
  node->leaf = 1;
  node->count = 0;
  node->items = r.module_cursor;
  uint8_t flag = 0;
  do {
    uint8_t crc_length = read_byte();
    uint16_t crc_value = read_be16();
    do {
      // More modules than the header announced, or than a leaf can count.
      if (r.module_cursor == r.module_end || node->count == UINT16_MAX) return SIG_FORMAT;
      SigModule* module = r.module_cursor;
      module->crc_length = crc_length;
      module->crc_value = crc_value;
      int status = read_module(module, &flag);
      if (status != SIG_OK) return status;
      ++node->count;
      ++r.module_cursor;
    } while (flag & SIG_F_NEXT_MODULE);
  } while (flag & SIG_F_NEXT_GROUP);
  return r.end_of_data ? SIG_FORMAT : SIG_OK;
}

// An inner node whose children are being read.
struct OpenNode {
  SigNode* node;
  uint16_t reserved;  // child records reserved so far (at most the node's count)
  uint16_t next;      // the child to read next
};

// Child records are reserved as the children are read, growing the array by
// doubling, rather than all at once for the count the node claims: a few bytes
// of input can claim 32,767 children at every level of a deep tree, which
// would otherwise reserve over a gigabyte before the data runs out.
constexpr uint16_t kFirstChildRecords = 16;

// Moves the children of `open` into a new array of `capacity` records (the
// records so far copied, their node records staying where they are) and gives
// each new record a node record of its own. Node records are left unwritten:
// each is filled whole when its child's Node is decoded, before anything can
// look at it.
int reserve_children(OpenNode& open, uint16_t capacity) {
  static_assert(sizeof(SigChild) % alignof(SigNode) == 0, "the node records follow the children aligned");
  uint16_t old = open.reserved;
  auto* children = static_cast<SigChild*>(tree_alloc(capacity * sizeof(SigChild) + (capacity - old) * sizeof(SigNode)));
  if (children == nullptr) return SIG_NO_MEMORY;
  auto* nodes = reinterpret_cast<SigNode*>(children + capacity);
  if (old != 0) std::memcpy(children, open.node->children(), old * sizeof(SigChild));
  for (uint16_t i = old; i < capacity; ++i) children[i] = SigChild{&nodes[i - old], 0, nullptr};
  open.node->items = children;
  open.reserved = capacity;
  return SIG_OK;
}

// Node := short C; C > 0: C x Child; C = 0: Leaf
// Depth first and in file order, with the open inner nodes on an explicit
// stack instead of the call stack: enter a node (read C; a leaf is read whole,
// an inner node is pushed), then pop every node whose children are all read
// (its end checks the end-of-data flag), then read the next child's pattern and
// enter its node.
int decode_tree(SigNode* root) {
  OpenNode open[kSigMaxTreeDepth];
  unsigned depth = 0;
  SigNode* node = root;
  for (;;) {
    uint16_t count = read_packed15();
    int status = SIG_OK;
    if (count == 0) {
      status = read_leaf(node);
    } else if (depth == kSigMaxTreeDepth) {
      status = SIG_FORMAT;
    } else {
      node->leaf = 0;
      node->count = count;
      node->items = nullptr;
      open[depth++] = OpenNode{node, 0, 0};
    }
    if (status != SIG_OK) return status;
    while (depth != 0 && open[depth - 1].next == open[depth - 1].node->count) {
      --depth;
      if (g_reader.end_of_data) return SIG_FORMAT;
    }
    if (depth == 0) return SIG_OK;
    OpenNode& parent = open[depth - 1];
    if (parent.next == parent.reserved) {
      unsigned wanted = parent.reserved == 0 ? kFirstChildRecords : 2u * parent.reserved;
      status = reserve_children(parent, static_cast<uint16_t>(std::min<unsigned>(wanted, parent.node->count)));
      if (status != SIG_OK) return status;
    }
    SigChild* child = &parent.node->children()[parent.next++];
    status = read_child_pattern(child);
    if (status != SIG_OK) return status;
    node = child->node;
  }
}

// The first byte below kSigFlagLimit in [begin, limit), or limit. Names are
// some twenty bytes long, so they are scanned eight bytes at a time: a byte
// below the limit is one whose subtraction borrows while its top bit is clear.
// Borrows only run toward later bytes, so the earliest flagged byte is exact.
const uint8_t* find_name_end(const uint8_t* begin, const uint8_t* limit) {
  static_assert(kSigFlagLimit <= 0x80, "the borrow test holds for limits up to 0x80");
  constexpr uint64_t kOnes = 0x0101010101010101u;
  const uint8_t* at = begin;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  for (; limit - at >= 8; at += 8) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    uint64_t below = (word - kOnes * kSigFlagLimit) & ~word & kOnes * 0x80;
    if (below != 0) return at + __builtin_ctzll(below) / 8;
  }
#endif
  while (at != limit && *at >= kSigFlagLimit) ++at;
  return at;
}

}  // namespace

int read_libfunc_name(Libfunc* libfunc, uint8_t* end_flag) {
  libfunc->flags = 0;
  libfunc->name = nullptr;
  uint8_t byte = read_byte();
  bool byte_pending = byte >= kSigFlagLimit;
  if (!byte_pending) libfunc->flags = byte;

  // Nearly every name lies whole in the input buffer: find its ending byte
  // among its first 1024 bytes there and copy the name once, straight into the
  // tree arena. Anything else takes the byte-by-byte way below, from the same
  // state.
  if (!g_reader.end_of_data) {
    const BodyInput& in = g_reader.body;
    const uint8_t* start = byte_pending ? in.next - 1 : in.next;
    std::ptrdiff_t window = std::min<std::ptrdiff_t>(in.limit - start, kSigNameBufferSize);
    const uint8_t* end = find_name_end(start, start + window);
    if (end != start + window) {
      size_t length = static_cast<size_t>(end - start);
      auto* name = static_cast<char*>(tree_alloc(length + 1, 1));
      if (name == nullptr) return SIG_NO_MEMORY;
      std::memcpy(name, start, length);
      name[length] = '\0';
      g_reader.body.next = end + 1;
      *end_flag = *end;
      libfunc->name = name;
      return SIG_OK;
    }
  }

  // The name runs past the buffer (or is too long): byte by byte.
  char name[kSigNameBufferSize];
  size_t length = 0;
  for (;;) {
    if (g_reader.end_of_data || length == kSigNameBufferSize) return SIG_FORMAT;
    if (!byte_pending) byte = read_byte();
    byte_pending = false;
    if (byte < kSigFlagLimit) break;
    name[length++] = static_cast<char>(byte);
  }
  *end_flag = byte;
  name[length] = '\0';
  libfunc->name = tree_strdup(name);
  return libfunc->name != nullptr ? SIG_OK : SIG_NO_MEMORY;
}

int read_node(SigNode* node) {
  body_input_begin();
  int status = decode_tree(node);
  body_input_end();
  return status;
}
