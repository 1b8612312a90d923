#include "sigfile/body_input.h"

#include <cstring>

void body_input_begin() { g_reader.body.next = g_reader.body.limit = g_reader.body.buffer; }

void body_input_end() {
  BodyInput& in = g_reader.body;
  long unread = static_cast<long>(in.limit - in.next);
  if (unread > 0) g_reader.input->seek(-unread, SYS_SEEK_CUR);
  in.next = in.limit = in.buffer;
}

namespace {

// Puts the next piece of the input in the window: the rest of a byte span
// where it lies, otherwise what a read brings into the buffer. False when
// nothing came.
bool refill() {
  BodyInput& in = g_reader.body;
  size_t got;
  const uint8_t* piece = g_reader.input->take_rest(&got);
  if (piece == nullptr) {
    piece = in.buffer;
    got = g_reader.input->read(in.buffer, sizeof in.buffer);
  }
  in.next = piece;
  in.limit = piece + got;
  return got != 0;
}

}  // namespace

uint8_t read_byte_refill() {
  if (!refill()) {
    g_reader.end_of_data = true;
    return 0;
  }
  return *g_reader.body.next++;
}

uint32_t read_packed32() {
  uint32_t first = read_byte();
  if (first < 0x80) return first;
  if (first < 0xC0) return (first & 0x3F) << 8 | read_byte();
  if (first < 0xE0) {
    uint32_t second = read_byte();
    return (first & 0x1F) << 24 | second << 16 | read_be16();
  }
  uint32_t high = read_be16();
  return high << 16 | read_be16();
}

size_t read_bytes(void* into, size_t count) {
  BodyInput& in = g_reader.body;
  auto* out = static_cast<uint8_t*>(into);
  size_t done = 0;
  while (done < count) {
    if (in.next == in.limit && !refill()) {
      g_reader.end_of_data = true;
      break;
    }
    size_t piece = static_cast<size_t>(in.limit - in.next);
    if (piece > count - done) piece = count - done;
    std::memcpy(out + done, in.next, piece);
    in.next += piece;
    done += piece;
  }
  return done;
}
