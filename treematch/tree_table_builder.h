// Making a table: its block of memory, filled record by record, and MatchAt's
// index, built as the records come. Used by the parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "treematch/tree_table.h"

class TreeTableBuilder {
 public:
  // Takes one block with room for `room` records and their steps; when the
  // memory cannot be had (or the size would not fit in size_t, or the room in
  // 32 bits), failed() says so and nothing else may be called.
  explicit TreeTableBuilder(size_t room);
  TreeTableBuilder(const TreeTableBuilder&) = delete;
  TreeTableBuilder& operator=(const TreeTableBuilder&) = delete;
  // Frees the block unless Finish has handed it out.
  ~TreeTableBuilder();

  bool failed() const { return table_ == nullptr; }

  // The next record, made with every field zero, to be filled in place.
  // There must be room left. Until Keep, it is not part of the table, and the
  // next call of Next makes it anew.
  TreeRecord& Next() { return *new (&records_[count_]) TreeRecord(); }

  // Makes the record from Next part of the table and adds its step.
  void Keep();

  // Closes the table and hands it to the caller.
  TreeTable* Finish();

 private:
  TreeTable* table_ = nullptr;
  TreeRecord* records_ = nullptr;
  TreeStep* steps_ = nullptr;
  uint32_t room_ = 0;
  uint32_t count_ = 0;
  uint16_t max_depth_ = 0;
  // The records whose subtree is still open, and their depths, by rising
  // depth: at most one per depth.
  uint32_t open_[kTreeDepthMax + 1];
  uint16_t open_depth_[kTreeDepthMax + 1];
  size_t open_count_ = 0;
};
