#include "plugin/treematch/tree_table_block.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr size_t RoundUp(size_t size, size_t alignment) {
  return (size + alignment - 1) / alignment * alignment;
}

// The block holds the header, then the records, then the steps, each at its
// own alignment.
constexpr size_t kRecordsAt = RoundUp(sizeof(TreeTable), alignof(TreeRecord));

size_t StepsAt(size_t room) {
  return RoundUp(kRecordsAt + room * sizeof(TreeRecord), alignof(TreeStep));
}

// The steps of the first four pattern positions: their fixed bytes and the
// lanes to compare, laid out as memory holds them so that one four-byte copy
// of the analysed file lines up with them.
void SetHead(const TreeRecord& record, TreeStep& step) {
  uint8_t value[4] = {};
  uint8_t mask[4] = {};
  const size_t head = record.pattern_length < 4 ? record.pattern_length : 4;
  for (size_t k = 0; k < head; ++k) {
    if (!record.variable[k]) {
      value[k] = record.pattern[k];
      mask[k] = 0xFF;
    }
  }
  std::memcpy(&step.head_value, value, sizeof value);
  std::memcpy(&step.head_mask, mask, sizeof mask);
}

}  // namespace

TreeTableBlock AllocateTreeTable(size_t room) {
  const size_t per_record = sizeof(TreeRecord) + sizeof(TreeStep);
  const size_t slack = kRecordsAt + alignof(TreeStep);
  if (room > (SIZE_MAX - slack) / per_record) return {};
  const size_t size = StepsAt(room) + room * sizeof(TreeStep);
  unsigned char* memory = static_cast<unsigned char*>(std::malloc(size));
  if (!memory) return {};
  TreeTableBlock block;
  block.records = reinterpret_cast<TreeRecord*>(memory + kRecordsAt);
  block.steps = reinterpret_cast<TreeStep*>(memory + StepsAt(room));
  block.table = new (memory) TreeTable{size, 0, 0, block.records, block.steps};
  return block;
}

// Builds the steps in one forward pass. The records whose subtree is still
// open wait on a stack; record j closes every waiting record at its own depth
// or deeper, since j is the first record after them that is not below them.
// The waiting records' depths rise strictly from the bottom of the stack, so
// it never holds more than one record per depth.
void FinishTreeTable(const TreeTableBlock& block, uint32_t count) {
  uint32_t open[kTreeDepthMax + 1];
  size_t open_count = 0;
  uint8_t max_depth = 0;
  for (uint32_t j = 0; j < count; ++j) {
    const TreeRecord& record = block.records[j];
    TreeStep* step = new (&block.steps[j]) TreeStep{};
    step->kind = record.kind;
    step->depth = record.depth;
    step->pattern_length = record.pattern_length;
    SetHead(record, *step);
    if (record.depth > max_depth) max_depth = record.depth;
    while (open_count > 0 && block.records[open[open_count - 1]].depth >= record.depth) {
      block.steps[open[--open_count]].subtree_end = j;
    }
    open[open_count++] = j;
  }
  while (open_count > 0) block.steps[open[--open_count]].subtree_end = count;
  block.table->count = count;
  block.table->max_depth = max_depth;
}

void FreeTreeTable(TreeTable* table) {
  // Everything in the block is trivially destructible.
  std::free(table);
}
