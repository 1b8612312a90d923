// What a scan finds: the names given, the starts left ambiguous and the
// conflicts between signature files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zav::scan {

struct NamedAddress {
  uint64_t address = 0;    // virtual address
  std::string name;
  uint32_t signature = 0;  // index of the signature file that gave the name
  uint32_t size = 0;       // the length of the module that gave it
  uint32_t evidence = 0;   // what decided the name: NameEvidence bits (name_evidence.h)
  // One of a constructor's or destructor's two variants linked as two
  // identical copies: which copy is which variant is not known.
  bool variant_unordered = false;
};

struct AmbiguousStart {
  uint64_t address = 0;
  std::vector<NamedAddress> candidates;  // each module that fitted, with its first name
};

struct NameConflict {
  NamedAddress kept;     // the earlier signature file's name, which stands
  NamedAddress dropped;  // a later one's different name for the same address
};

struct ScanSummary {
  uint64_t starts = 0;        // procedure starts tested
  uint64_t instructions = 0;  // decoded while finding the starts
  uint32_t passes = 0;        // rounds of the strict rule until no name changed
  double seconds = 0;         // the whole scan, loading included
};

struct ScanResult {
  std::vector<NamedAddress> functions;     // by rising address
  std::vector<AmbiguousStart> ambiguous;   // by rising address
  std::vector<NameConflict> conflicts;     // by rising address
  ScanSummary summary;
};

}  // namespace zav::scan
