/*
 * Gives tests a reference walk and CRC for MatchAt. PlainMatchAt compares one byte and one record
 * at a time; on reaching a module record it hands over to ChooseModule, which checks each
 * following module's CRC with BitwiseCrc16 over the bytes after the matched patterns and otherwise
 * returns the module reached.
 */
#include "plain_walk.h"

uint16_t BitwiseCrc16(const uint8_t* bytes, size_t length) {
  // The loop would give the same: FFFF complemented is 0.
  if (length == 0) return 0;
  unsigned value = 0xFFFF;
  for (size_t i = 0; i < length; ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      const unsigned data_bit = (bytes[i] >> bit) & 1;
      // Bits go in lowest first against the reflected polynomial 0x8408; the final byte swap
      // yields 259E for "abc".
      value = ((value & 1) != data_bit) ? (value >> 1) ^ 0x8408 : value >> 1;
    }
  }
  value = ~value & 0xFFFF;
  return static_cast<uint16_t>(((value & 0xFF) << 8) | (value >> 8));
}

namespace {

// M1 is the record reached; each module record directly after it is checked.
const TreeRecord* ChooseModule(const TreeTable& table, size_t reached, const uint8_t* position,
                               size_t offset, size_t size) {
  for (size_t j = reached + 1; j < table.count && table.records[j].kind == TREE_MODULE; ++j) {
    const TreeRecord& module = table.records[j];
    // An offset past the end, or a CRC longer than the bytes left, skips that module instead of
    // reading beyond the file.
    if (offset > size || module.crc_length > size - offset) continue;
    if (BitwiseCrc16(position + offset, module.crc_length) == module.crc_value) return &module;
  }
  return &table.records[reached];
}

}  // namespace

const TreeRecord* PlainMatchAt(const uint8_t* position, const uint8_t* file_end, const TreeTable& table) {
  if (table.count == 0) return nullptr;
  const size_t size = position < file_end ? static_cast<size_t>(file_end - position) : 0;
  // kept_length[d] holds the length of the pattern last matched at depth d, indexed by depths up
  // to kTreeDepthMax.
  size_t kept_length[kTreeDepthMax + 1] = {};
  size_t current = 0;
  size_t matched = 0;  // k: bytes of the current record matched
  size_t read = 0;     // Q, as an offset from the position
  for (;;) {
    const TreeRecord& record = table.records[current];
    if (record.kind == TREE_MODULE) return ChooseModule(table, current, position, read, size);
    if (matched == record.pattern_length) {
      kept_length[record.depth] = record.pattern_length;
      if (++current == table.count) return nullptr;
      matched = 0;
      continue;
    }
    const bool inside = read < size;
    const bool same = inside && (record.pattern.variable[matched] || record.pattern.value[matched] == position[read]);
    ++read;
    if (same) {
      ++matched;
      continue;
    }
    // Skipping every deeper record drops the failed pattern's subtree; the next record restarts
    // after its ancestors' matched bytes. Example, 55 8B EC 53 with kPrologues: 83EC fails, its
    // module is skipped, 53 resumes at read 3.
    do {
      if (++current == table.count) return nullptr;
    } while (table.records[current].depth > record.depth);
    read = 0;
    for (unsigned depth = 0; depth < table.records[current].depth; ++depth) read += kept_length[depth];
    matched = 0;
  }
}
