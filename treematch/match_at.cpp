#include "treematch/match_at.h"

#include <cstring>

#include "sigfile/tree_crc16.h"

namespace {

// The pattern length last matched at each depth of the walk, and the offsets
// from the procedure start where a pattern at each depth starts: the sums of
// the lengths at all smaller depths. The sums are brought up to date only when
// a failing pattern needs one, from the smallest depth whose length changed.
class PathStarts {
 public:
  explicit PathStarts(unsigned max_depth) {
    std::memset(length_, 0, max_depth + 1);
    start_[0] = 0;
  }

  void Matched(unsigned depth, unsigned length) {
    length_[depth] = static_cast<uint8_t>(length);
    if (known_ > depth) known_ = depth;
  }

  size_t StartOf(unsigned depth) {
    for (; known_ < depth; ++known_) start_[known_ + 1] = start_[known_] + length_[known_];
    return start_[depth];
  }

 private:
  uint8_t length_[kTreeDepthMax + 1];
  // Only the sums up to known_ are set.
  uint32_t start_[kTreeDepthMax + 1];
  unsigned known_ = 0;
};

// Whether the step's pattern matches the `size` bytes at `bytes`, from `offset`.
// The first four positions are compared at once on the step; the record is read
// only for a longer pattern whose head matched.
bool PatternMatches(const TreeStep& step, const TreeRecord& record, const uint8_t* bytes,
                    size_t offset, size_t size) {
  const size_t length = step.pattern_length;
  if (length == 0) return true;
  if (offset > size || length > size - offset) return false;
  const uint8_t* at = bytes + offset;
  uint32_t head = 0;
  if (length >= 4) {
    std::memcpy(&head, at, 4);
  } else {
    std::memcpy(&head, at, length);
  }
  if ((head ^ step.head_value) & step.head_mask) return false;
  for (size_t k = 4; k < length; ++k) {
    if (!record.pattern.variable[k] && record.pattern.value[k] != at[k]) return false;
  }
  return true;
}

// The choice among the module records from `reached` on, with the CRCs taken
// over the bytes from `offset`. The modules of one CRC group share its length,
// so a CRC is computed again only when the length changes.
const TreeRecord* SelectModule(const TreeTable& table, uint32_t reached, const uint8_t* bytes,
                               size_t offset, size_t size) {
  const size_t available = offset < size ? size - offset : 0;
  const uint8_t* after = bytes + (offset < size ? offset : size);
  size_t crc_length = SIZE_MAX;
  uint16_t crc = 0;
  for (uint32_t j = reached + 1; j < table.count && table.steps[j].kind == TREE_MODULE; ++j) {
    const TreeRecord& module = table.records[j];
    if (module.crc_length > available) continue;
    if (module.crc_length != crc_length) {
      crc_length = module.crc_length;
      crc = TreeCrc16(after, crc_length);
    }
    if (crc == module.crc_value) return &module;
  }
  return &table.records[reached];
}

}  // namespace

const TreeRecord* MatchAt(const uint8_t* position, const uint8_t* file_end, const TreeTable* table) {
  if (!table || table->count == 0) return nullptr;
  // Compared as addresses: `position` may come from an offset beyond the file.
  const uintptr_t from = reinterpret_cast<uintptr_t>(position);
  const uintptr_t to = reinterpret_cast<uintptr_t>(file_end);
  const size_t size = from < to ? to - from : 0;

  PathStarts path(table->max_depth);
  uint32_t current = 0;
  size_t offset = 0;
  for (;;) {
    const TreeStep& step = table->steps[current];
    if (step.kind == TREE_MODULE) return SelectModule(*table, current, position, offset, size);
    if (PatternMatches(step, table->records[current], position, offset, size)) {
      path.Matched(step.depth, step.pattern_length);
      offset += step.pattern_length;
      if (++current == table->count) return nullptr;
    } else {
      current = step.subtree_end;
      if (current == table->count) return nullptr;
      offset = path.StartOf(table->steps[current].depth);
    }
  }
}
