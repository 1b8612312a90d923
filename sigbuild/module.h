// A module: the bytes from one function symbol of a code section to the next
// (or to the section's end), what the linker rewrites in them, the names they
// define, and the checks a signature file keeps for them.
//
// Bytes and names are views into the inputs' memory, which the builder keeps
// mapped until the file is written: a library of thousands of modules is
// extracted without copying its code or its names.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "sigfile/name_standing.h"
#include "sigfile/sig_format.h"

struct ModuleName {
  std::string_view name;
  uint16_t offset = 0;  // from the module's start
  bool local = false;   // local to its object (a static function)
};

// The order of a module's names: public before local, then by offset, a
// public name before an internal alias at its offset (sigfile/name_standing.h),
// then by name.
inline bool name_precedes(const ModuleName& a, const ModuleName& b) {
  if (a.local != b.local) return !a.local;
  if (a.offset != b.offset) return a.offset < b.offset;
  const bool a_alias = zav::IsInternalAlias(a.name), b_alias = zav::IsInternalAlias(b.name);
  if (a_alias != b_alias) return !a_alias;
  return a.name < b.name;
}

// A relocation of the module whose target symbol has a name a signature can
// carry: a candidate to tell the module apart from others by what it refers to.
struct ModuleReference {
  uint16_t offset = 0;  // of the relocated field's first byte, from the module's start
  std::string_view target;
};

// The pattern and the CRC as one string of bytes whose order (memcmp) is the
// order of the tree: two bytes per pattern position (a fixed byte's value, or
// kVariantElement, or kEndElement past the pattern), then the CRC length, the
// CRC value and the module length, high bytes first.
constexpr size_t kCheckKeyChecks = 2 * (kSigMaxPatternLength + 1) + 3;  // up to and including the CRC value
using CheckKey = std::array<uint8_t, kCheckKeyChecks + 2>;

struct Module {
  std::string_view bytes;         // as the object holds them
  std::vector<uint8_t> variant;   // one per byte: 1 where a relocation rewrites it
  std::vector<ModuleName> names;  // public names first, then local ones; each by offset, then name
  std::vector<ModuleReference> references;  // by offset
  uint32_t source = 0;            // index of the object it came from, for messages

  // The checks every module of a signature file has (module_checks.h).
  uint8_t pattern_length = 0;  // the first bytes, up to kSigMaxPatternLength
  uint8_t crc_length = 0;      // bytes after the pattern that the CRC covers
  uint16_t crc_value = 0;
  CheckKey key{};

  // What tells it apart from modules with the same checks (module_separation.h).
  uint16_t tail_offset = kSigNoTail;  // kSigNoTail: no tail byte
  uint8_t tail_byte = 0;
  int32_t reference = -1;             // index into `references` of the one kept, or -1
  bool unresolved = false;            // shares its bytes with differently named modules

  size_t length() const { return bytes.size(); }
  bool fixed(size_t offset) const { return variant[offset] == 0; }
};
