// The strict rule's test of one procedure start against one signature tree.
//
// Every path of patterns that matches the bytes at the start is followed (not
// only the first, as the plug-in does), and every module of every leaf
// reached is a candidate when all of these hold:
//   - its CRC over the bytes after the path's patterns equals its CRC value
//     (the first module of a leaf is tested like the others);
//   - the start plus its length lies inside the bytes of the start's section;
//   - its tail byte, when it has one, equals the byte at the tail offset;
//   - where the image gives the function's extent (.pdata, an FDE), its
//     length covers the extent, with less than kAlignmentSlack bytes more
//     (the padding a library object keeps up to its next function).
// A module with a referenced name also records the address that the
// instruction at its reference offset refers to; whether that address carries
// the referenced name is decided later, with the names of the whole run
// (name_resolution.h).
#pragma once

#include <cstdint>
#include <vector>

#include "sigfile/sig_tree.h"
#include "sigscan/instruction_decoder.h"
#include "sigscan/pe_image.h"

namespace zav::scan {

struct Candidate {
  uint32_t signature = 0;  // index of the signature file, in command-line order
  const SigModule* module = nullptr;
  bool has_reference = false;  // the module names a reference that must be checked
  bool reference_found = false;  // the instruction at the reference offset refers to an address
  uint64_t reference_target = 0;  // that address
  uint32_t fixed_bytes = 0;  // what the module fixes: fixed pattern bytes, CRC range, tail (module_evidence.h)
};

constexpr uint32_t kAlignmentSlack = 16;

class StrictMatcher {
 public:
  StrictMatcher(const PeImage& image, const InstructionDecoder& decoder) : image_(image), decoder_(decoder) {}

  // Appends to `out` the candidates of the tree `root` (of signature file
  // `signature`) at `rva`, in the tree's order. `extent` is the length of the
  // function there by the image's account, 0 when unknown. Reads only the
  // bytes of the start's section; the work is bounded by the size of the tree.
  void Match(const SigNode& root, uint32_t signature, uint32_t rva, uint32_t extent, std::vector<Candidate>* out);

 private:
  void CheckModules(const SigNode& leaf, size_t offset, uint32_t fixed, uint32_t signature, uint32_t rva, uint32_t extent,
                    const ByteSpan& bytes, std::vector<Candidate>* out) const;
  void FindReference(const SigModule& module, uint32_t rva, const ByteSpan& bytes, Candidate* candidate) const;

  struct Open {
    const SigNode* node;
    size_t offset;  // of the bytes after the patterns matched so far
    uint32_t fixed;  // the fixed bytes of those patterns
  };

  const PeImage& image_;
  const InstructionDecoder& decoder_;
  std::vector<Open> stack_;  // kept between calls: one allocation per run
};

}  // namespace zav::scan
