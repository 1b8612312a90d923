#include "treematch/tree_table_builder.h"

#include <cstdlib>
#include <algorithm>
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

// 0xFF in the first n of four lanes, for n from 0 to 4: kFirstLanes + 4 - n.
constexpr uint8_t kFirstLanes[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};

// The step of a record: its fixed bytes among the first four pattern
// positions and the lanes to compare, laid out as memory holds them, so that
// one four-byte copy of the analysed file lines up with them. A variable
// mark is 1, so a lane's mark times 0xFF masks it out.
TreeStep StepOf(const TreeRecord& record) {
  TreeStep step{};
  step.kind = record.kind;
  step.depth = record.depth;
  step.pattern_length = record.pattern_length;
  if (record.kind != TREE_PATTERN) return step;
  uint32_t value, variable, within;
  std::memcpy(&value, record.pattern.value, 4);
  std::memcpy(&variable, record.pattern.variable, 4);
  std::memcpy(&within, kFirstLanes + 4 - std::min<size_t>(record.pattern_length, 4), 4);
  step.head_mask = within & ~(variable * 0xFF);
  step.head_value = value & step.head_mask;
  return step;
}

}  // namespace

TreeTableBuilder::TreeTableBuilder(size_t room) {
  const size_t per_record = sizeof(TreeRecord) + sizeof(TreeStep);
  const size_t slack = kRecordsAt + alignof(TreeStep);
  if (room > UINT32_MAX || room > (SIZE_MAX - slack) / per_record) return;
  const size_t size = StepsAt(room) + room * sizeof(TreeStep);
  unsigned char* memory = static_cast<unsigned char*>(std::malloc(size));
  if (!memory) return;
  records_ = reinterpret_cast<TreeRecord*>(memory + kRecordsAt);
  steps_ = reinterpret_cast<TreeStep*>(memory + StepsAt(room));
  table_ = new (memory) TreeTable{size, 0, 0, records_, steps_};
  room_ = static_cast<uint32_t>(room);
}

TreeTableBuilder::~TreeTableBuilder() { FreeTreeTable(table_); }

// Record j is the first after every open record of its own depth or deeper
// that is not below it: it closes their subtrees. The open records' depths
// rise strictly from the bottom of the stack, so it never holds more than one
// record per depth.
void TreeTableBuilder::Keep() {
  const uint32_t j = count_++;
  const TreeRecord& record = records_[j];
  new (&steps_[j]) TreeStep(StepOf(record));
  if (record.depth > max_depth_) max_depth_ = record.depth;
  while (open_count_ > 0 && open_depth_[open_count_ - 1] >= record.depth) {
    steps_[open_[--open_count_]].subtree_end = j;
  }
  open_[open_count_] = j;
  open_depth_[open_count_++] = record.depth;
}

TreeTable* TreeTableBuilder::Finish() {
  while (open_count_ > 0) steps_[open_[--open_count_]].subtree_end = count_;
  table_->count = count_;
  table_->max_depth = max_depth_;
  TreeTable* table = table_;
  table_ = nullptr;
  return table;
}

void FreeTreeTable(TreeTable* table) {
  // Everything in the block is trivially destructible.
  std::free(table);
}
