// Which evidence decided a name: each rule of the strict decision that a name
// stands on sets its bit, so that a report can say why a name was given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zav::scan {

enum NameEvidence : uint32_t {
  kEvidencePattern = 1u << 0,    // the module's patterns match the bytes at the start
  kEvidenceCrc = 1u << 1,        // its CRC (and tail byte, length) fit the bytes after them
  kEvidenceReference = 1u << 2,  // its referenced name is at the address its instruction refers to
  kEvidenceVtable = 1u << 3,     // its referenced vtable was decided by the table's slots
  kEvidenceLayout = 1u << 4,     // the image's order of named functions ruled out its look-alikes
};

// The names of the bits set in `evidence`, in the order above: "pattern",
// "crc", "reference", "vtable", "layout".
std::vector<std::string> EvidenceNames(uint32_t evidence);

// One letter per bit set, in the same order ("pcrvl"), for a short column.
std::string EvidenceLetters(uint32_t evidence);

}  // namespace zav::scan
