/*
 * Turns a mask of NameEvidence bits into report text by walking one table of bit and name pairs,
 * so names and letters come out in the table's order.
 */
#include "sigscan/name_evidence.h"

namespace zav::scan {
namespace {

struct Kind {
  NameEvidence bit;
  const char* name;
};

// Mask bits with no entry here are ignored.
constexpr Kind kKinds[] = {
    {kEvidencePattern, "pattern"},     {kEvidenceCrc, "crc"},       {kEvidenceReference, "reference"},
    {kEvidenceVtable, "vtable"},       {kEvidenceLayout, "layout"},
};

}  // namespace

std::vector<std::string> EvidenceNames(uint32_t evidence) {
  std::vector<std::string> names;
  for (const Kind& kind : kKinds)
    if (evidence & kind.bit) names.push_back(kind.name);
  return names;
}

// Takes each set bit's name by its first character, which differs across the table; for example,
// 0b10101 gives "prl".
std::string EvidenceLetters(uint32_t evidence) {
  std::string letters;
  for (const Kind& kind : kKinds)
    if (evidence & kind.bit) letters += kind.name[0];
  return letters;
}

}  // namespace zav::scan
