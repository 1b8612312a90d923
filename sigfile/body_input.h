// The tree decoder's reads from the reader's input: single bytes, big-endian
// words and the packed number forms of the body.
//
// The bytes come through the window g_reader.body (reader_state.h). While
// decoding runs, the input's position is therefore ahead of the decoder;
// body_input_end() moves it back to the first byte not taken, which is the
// position the reader's messages report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sigfile/reader_state.h"

// Starts taking bytes at the input's position, with an empty window.
void body_input_begin();
// Puts the input's position on the first byte not taken.
void body_input_end();

// Refills the window and takes its first byte. When no byte can be read, sets
// the reader's sticky end-of-data flag and yields 0: a node count of 0 then
// leads into a leaf, whose first name stops on the flag.
uint8_t read_byte_refill();

// One byte; 0 and the end-of-data flag when there is none.
inline uint8_t read_byte() {
  BodyInput& in = g_reader.body;
  return in.next < in.limit ? *in.next++ : read_byte_refill();
}

// word: high byte first.
inline uint16_t read_be16() {
  uint16_t high = read_byte();
  return static_cast<uint16_t>(high << 8 | read_byte());
}

// short number: b < 0x80: b; otherwise (b & 0x7F) << 8 | next byte. 0 to 0x7FFF.
inline uint16_t read_packed15() {
  uint16_t first = read_byte();
  if (first < 0x80) return first;
  return static_cast<uint16_t>((first & 0x7F) << 8 | read_byte());
}

// long number: b < 0x80: b; b < 0xC0: (b & 0x3F) << 8 | byte;
// b < 0xE0: (b & 0x1F) << 24 | byte << 16 | word; otherwise word << 16 | word
// (the low five bits of b are ignored).
uint32_t read_packed32();
// Up to `count` bytes into `into`; returns how many arrived. Fewer than
// `count` means the data ended, and the end-of-data flag is then set.
size_t read_bytes(void* into, size_t count);
