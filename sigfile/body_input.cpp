#include "sigfile/body_input.h"

#include <cstring>

#include "sigfile/reader_state.h"

BodyInput g_body_input;

void body_input_begin() { g_body_input.next = g_body_input.limit = g_body_input.buffer; }

void body_input_end() {
  BodyInput& in = g_body_input;
  long unread = static_cast<long>(in.limit - in.next);
  if (unread > 0) sys_seek(g_reader.file, -unread, SYS_SEEK_CUR);
  in.next = in.limit = in.buffer;
}

namespace {

// Reads the next piece of the file into the buffer; false when nothing came.
bool refill() {
  BodyInput& in = g_body_input;
  size_t got = sys_read(g_reader.file, in.buffer, sizeof in.buffer);
  in.next = in.buffer;
  in.limit = in.buffer + got;
  return got != 0;
}

}  // namespace

uint8_t read_byte_refill() {
  if (!refill()) {
    g_reader.end_of_data = true;
    return 0;
  }
  return *g_body_input.next++;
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
  BodyInput& in = g_body_input;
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
