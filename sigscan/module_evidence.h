// Evidence in proportion to what a module's signature fixes.
//
// The rule: a module whose signature fixes fewer than kMinFixedBytes bytes
// names a start only with evidence from outside its own bytes. A module fixes
// the non-variant bytes of the patterns that led to it, its CRC range (which
// ends at the first variant byte, so every byte in it is fixed) and its tail
// byte. A wrapper whose code is mostly a relocated call (`sub rsp,28h; call X;
// add rsp,28h; ret`) fixes ten bytes: every small wrapper of that shape in any
// program fits it. The evidence that backs such a module is one of:
//   - its reference is decided: the instruction at its reference offset
//     refers to an address that this run has named with the wanted name (not
//     merely one where a candidate could give it);
//   - a neighbour: an anchored name of the same signature file ends where the
//     module begins or begins where it ends (within the alignment padding);
//   - its region: at least kRegionNames anchored names of the same signature
//     file lie within kRegionBytes of it. A library's code is linked together;
//     a short module matched alone in the middle of other code is not that
//     library.
// An anchored name is one given by a module that fixes enough, or by a short
// module whose reference is decided. Names backed only by neighbours back no
// others, so that look-alikes cannot vouch for each other.
// docs/sigscan.md gives the measurements behind the thresholds.
#pragma once

#include <cstdint>
#include <vector>

#include "sigscan/strict_matcher.h"

namespace zav::scan {

constexpr uint32_t kMinFixedBytes = 32;
constexpr uint32_t kRegionNames = 2;
constexpr uint64_t kRegionBytes = 0x4000;

// Whether the candidate's module fixes too little to name on its own, under a
// threshold of `min_fixed_bytes` (kMinFixedBytes unless a test asks for less).
inline bool FixesLittle(const Candidate& candidate, uint32_t min_fixed_bytes) {
  return candidate.fixed_bytes < min_fixed_bytes;
}

// The anchored names of one round, by address.
class AnchoredNames {
 public:
  struct Anchor {
    uint64_t address;
    uint64_t end;  // the address plus the length of the module that named it
    uint32_t signature;
  };

  explicit AnchoredNames(std::vector<Anchor> anchors);

  // Whether a module of signature file `signature` placed at [start, end) has
  // an anchored neighbour or enough anchored names in its region.
  bool Back(uint64_t start, uint64_t end, uint32_t signature) const;

 private:
  std::vector<Anchor> anchors_;  // by address
};

}  // namespace zav::scan
