// The checks a signature keeps for a module: its pattern, and the CRC over the
// bytes right after the pattern, computed exactly as the matcher computes it
// (TreeCrc16), so that a matcher recomputing it over the same bytes of an
// executable gets the same value.
#pragma once

#include <cstddef>

#include "sigbuild/module.h"
#include "sigfile/sig_format.h"

// The pattern element at `position`, ordered as the tree lists children:
// a fixed byte is its value (0-255), a variant byte kVariantElement, and a
// position past the pattern's end kEndElement.
constexpr int kVariantElement = 256;
constexpr int kEndElement = 257;
// Inline: the tree is built by walking these, position by position.
inline int pattern_element(const Module& module, size_t position) {
  if (position >= module.pattern_length) return kEndElement;
  return module.fixed(position) ? static_cast<unsigned char>(module.bytes[position]) : kVariantElement;
}

// Sets the pattern length (the module's length, at most kSigMaxPatternLength), the
// CRC range (from the pattern's end up to the first variant byte, the
// module's end or kSigMaxCrcLength bytes, whichever comes first), the CRC value
// and the key (module.h).
void set_checks(Module& module);
