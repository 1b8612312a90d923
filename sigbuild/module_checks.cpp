/*
 * Fills a module's pattern length, CRC range and value, and the memcmp-ordered key built from
 * them.
 */
#include "sigbuild/module_checks.h"

#include <algorithm>

#include "sigfile/tree_crc16.h"

void set_checks(Module& module) {
  size_t pattern = std::min<size_t>(module.length(), kSigMaxPatternLength);
  size_t end = pattern;
  size_t limit = std::min(module.length(), pattern + kSigMaxCrcLength);
  while (end < limit && module.fixed(end)) ++end;
  module.pattern_length = static_cast<uint8_t>(pattern);
  module.crc_length = static_cast<uint8_t>(end - pattern);
  module.crc_value = TreeCrc16(reinterpret_cast<const uint8_t*>(module.bytes.data()) + pattern, end - pattern);
  uint8_t* key = module.key.data();
  // Position kSigMaxPatternLength is always past the pattern, so every key's pattern part ends
  // with kEndElement.
  for (size_t k = 0; k <= kSigMaxPatternLength; ++k) {
    int element = pattern_element(module, k);
    *key++ = static_cast<uint8_t>(element >> 8);
    *key++ = static_cast<uint8_t>(element);
  }
  *key++ = module.crc_length;
  *key++ = static_cast<uint8_t>(module.crc_value >> 8);
  *key++ = static_cast<uint8_t>(module.crc_value);
  *key++ = static_cast<uint8_t>(module.length() >> 8);
  *key++ = static_cast<uint8_t>(module.length());
}
