// Appends the primitives of the body encoding (sig_format.h) to a byte string.
// It writes whatever it is told, so tests also make damaged bodies with it.
#pragma once

#include <cstdint>
#include <string>

// The forms of a long number, by their size in bytes.
enum class LongForm { kShortest, k1, k2, k4, k5 };

class BodyWriter {
 public:
  void byte(uint8_t value) { bytes_ += static_cast<char>(value); }
  // High byte first.
  void word(uint16_t value);
  // A short number; `value` must be at most 0x7FFF.
  void packed15(uint16_t value);
  // A long number in the given form; the value must fit it (7, 14, 29 or 32 bits).
  void packed32(uint32_t value, LongForm form = LongForm::kShortest);
  void raw(const std::string& text) { bytes_ += text; }

  const std::string& bytes() const { return bytes_; }
  std::string take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};
