// Modules that a signature file leaves out, and why. Every one is counted in
// the summary and, with --verbose, listed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class LeftOutReason : uint8_t {
  kTooShort,           // shorter than the minimum length
  kTooLong,            // longer than the format's module length can say (0x7FFF)
  kNoName,             // none of its names can be stored (control bytes, over 1023 bytes)
  kUnknownRelocation,  // a relocation of a type whose width is unknown
  kResolvedAway,       // a collision file kept another module of its group, or none
  kCount
};

// The reason as the summary and --verbose word it ("too short", ...).
const char* left_out_words(LeftOutReason reason);

struct LeftOut {
  LeftOutReason reason = LeftOutReason::kTooShort;
  std::string name;  // the module's first name
  uint32_t source = 0;
  size_t length = 0;
};
