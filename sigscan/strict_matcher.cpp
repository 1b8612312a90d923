#include "sigscan/strict_matcher.h"

#include "sigfile/tree_crc16.h"
#include "sigfile/sig_format.h"

namespace zav::scan {
namespace {

bool PatternMatches(const SigChild& child, const ByteSpan& bytes, size_t offset) {
  if (child.pattern_length > bytes.size - offset) return false;
  const uint8_t* at = bytes.data + offset;
  for (size_t k = 0; k < child.pattern_length; ++k)
    if (child.pattern[k].fixed && child.pattern[k].value != at[k]) return false;
  return true;
}

uint32_t FixedBytes(const SigChild& child) {
  uint32_t fixed = 0;
  for (size_t k = 0; k < child.pattern_length; ++k) fixed += child.pattern[k].fixed ? 1 : 0;
  return fixed;
}

}  // namespace

void StrictMatcher::Match(const SigNode& root, uint32_t signature, uint32_t rva, uint32_t extent,
                          std::vector<Candidate>* out) {
  const ByteSpan bytes = image_.BytesAt(rva);
  if (bytes.size == 0) return;
  stack_.clear();
  stack_.push_back({&root, 0, 0});
  while (!stack_.empty()) {
    const Open open = stack_.back();
    stack_.pop_back();
    if (open.node->leaf) {
      CheckModules(*open.node, open.offset, open.fixed, signature, rva, extent, bytes, out);
      continue;
    }
    // Pushed in reverse, so that the candidates come out in the tree's order.
    const SigChild* children = open.node->children();
    for (size_t k = open.node->count; k-- > 0;)
      if (PatternMatches(children[k], bytes, open.offset))
        stack_.push_back(
            {children[k].node, open.offset + children[k].pattern_length, open.fixed + FixedBytes(children[k])});
  }
}

void StrictMatcher::CheckModules(const SigNode& leaf, size_t offset, uint32_t fixed, uint32_t signature, uint32_t rva,
                                 uint32_t extent, const ByteSpan& bytes, std::vector<Candidate>* out) const {
  const size_t after = bytes.size - offset;
  // The modules of one CRC group share a CRC length: it is computed again only
  // when the length changes.
  size_t crc_length = SIZE_MAX;
  uint16_t crc = 0;
  for (size_t k = 0; k < leaf.count; ++k) {
    const SigModule& module = leaf.modules()[k];
    if (module.length > bytes.size || module.crc_length > after) continue;
    if (extent != 0 && (module.length < extent || module.length - extent >= kAlignmentSlack)) continue;
    if (module.crc_length != crc_length) {
      crc_length = module.crc_length;
      crc = TreeCrc16(bytes.data + offset, crc_length);
    }
    if (crc != module.crc_value) continue;
    if (module.tail_offset != kSigNoTail &&
        (module.tail_offset >= bytes.size || bytes.data[module.tail_offset] != module.tail_byte))
      continue;
    Candidate candidate;
    candidate.signature = signature;
    candidate.module = &module;
    candidate.fixed_bytes = fixed + module.crc_length + (module.tail_offset != kSigNoTail ? 1 : 0);
    if (module.referenced_name && module.referenced_name[0] != '\0') FindReference(module, rva, bytes, &candidate);
    out->push_back(candidate);
  }
}

// The reference offset may point at the instruction or into it (at the
// address field that a relocation fills): the instruction is the one of the
// module's straight-line code that covers the offset. A negative offset points
// before the start, where no code of the module lies to decode from: the
// instruction is the one that begins there.
void StrictMatcher::FindReference(const SigModule& module, uint32_t rva, const ByteSpan& bytes,
                                  Candidate* candidate) const {
  candidate->has_reference = true;
  const int64_t reference = module.reference_offset;
  uint32_t at = rva;
  size_t field = 0;
  if (reference < 0) {
    if (rva < uint32_t(-reference)) return;
    at = rva - uint32_t(-reference);
  } else {
    size_t position = 0;
    for (;;) {
      if (position >= bytes.size) return;
      const DecodedStep step = decoder_.Step(bytes.data + position, bytes.size - position);
      if (step.length == 0) return;
      if (position + step.length > size_t(reference)) break;
      position += step.length;
    }
    at = rva + static_cast<uint32_t>(position);
    field = size_t(reference) - position;
  }
  const ByteSpan code = image_.BytesAt(at);
  if (code.size == 0) return;
  candidate->reference_found =
      decoder_.ReferencedAddress(code.data, code.size, image_.AddressOf(at), field, &candidate->reference_target);
}

}  // namespace zav::scan
