/*
 * Encodes the body's numbers through byte, high byte first: a word is two bytes, a short number
 * one byte below 0x80 or two with the top bit set, and a long number one of four forms that its
 * value or the caller picks.
 */
#include "sigfile/writer/body_writer.h"

#include <cassert>

void BodyWriter::word(uint16_t value) {
  byte(static_cast<uint8_t>(value >> 8));
  byte(static_cast<uint8_t>(value));
}

void BodyWriter::packed15(uint16_t value) {
  assert(value <= 0x7FFF);
  // With the top bit as the two-byte flag, 0x1234 becomes 0x92 0x34, and the 15 bits fit because
  // the high byte is at most 0x7F.
  if (value < 0x80) {
    byte(static_cast<uint8_t>(value));
  } else {
    byte(static_cast<uint8_t>(0x80 | value >> 8));
    byte(static_cast<uint8_t>(value));
  }
}

void BodyWriter::packed32(uint32_t value, LongForm form) {
  if (form == LongForm::kShortest)
    form = value < 0x80 ? LongForm::k1 : value < 0x4000 ? LongForm::k2 : value < 0x20000000 ? LongForm::k4 : LongForm::k5;
  switch (form) {
    case LongForm::k1:
      assert(value < 0x80);
      byte(static_cast<uint8_t>(value));
      break;
    case LongForm::k2:
      assert(value < 0x4000);
      byte(static_cast<uint8_t>(0x80 | value >> 8));
      byte(static_cast<uint8_t>(value));
      break;
    case LongForm::k4:
      assert(value < 0x20000000);
      byte(static_cast<uint8_t>(0xC0 | value >> 24));
      byte(static_cast<uint8_t>(value >> 16));
      word(static_cast<uint16_t>(value));
      break;
    case LongForm::k5:
    case LongForm::kShortest:  // resolved above
      // The 0xFF marker, then the full 32 bits as two words.
      byte(0xFF);
      word(static_cast<uint16_t>(value >> 16));
      word(static_cast<uint16_t>(value));
      break;
  }
}
