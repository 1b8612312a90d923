// The tree text reader and MatchAt on arbitrary text and arbitrary analysed
// bytes. Input layout: two bytes giving the length of the text (little-endian,
// cut to what is there), the text, then the analysed bytes. Both live in
// buffers of exactly their size, so that the sanitizer sees any read beyond
// them. A text may be refused only for nesting too deep. MatchAt is tried at
// every position of the analysed bytes, and a result must be one of the
// table's module records.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "treematch/match_at.h"
#include "treematch/tree_table.h"

namespace {

// A copy of `size` bytes in memory of exactly that size.
uint8_t* exact_copy(const uint8_t* data, size_t size) {
  auto* copy = static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
  if (size != 0) std::memcpy(copy, data, size);
  return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t text_size = data[0] | static_cast<size_t>(data[1]) << 8;
  if (text_size > size - 2) text_size = size - 2;
  uint8_t* text = exact_copy(data + 2, text_size);
  size_t analysed_size = size - 2 - text_size;
  uint8_t* analysed = exact_copy(data + 2 + text_size, analysed_size);

  TreeTextError error = TREE_TEXT_UNREADABLE;
  TreeTable* table = ParseTreeText(reinterpret_cast<const char*>(text), text_size, &error);
  if (table == nullptr && error != TREE_TEXT_TOO_DEEP) std::abort();
  for (size_t at = 0; table != nullptr && at <= analysed_size; ++at) {
    const TreeRecord* found = MatchAt(analysed + at, analysed + analysed_size, table);
    if (found == nullptr) continue;
    if (found < table->records || found >= table->records + table->count || found->kind != TREE_MODULE)
      std::abort();
  }
  FreeTreeTable(table);
  std::free(analysed);
  std::free(text);
  return 0;
}
