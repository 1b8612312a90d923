#include "sigfile/unpack_body.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>

#include "sigfile/reader_state.h"

namespace {

// The decoder's memory comes from the system layer like the reader's.
voidpf zlib_alloc(voidpf, uInt items, uInt size) { return sys_calloc(items, size); }
void zlib_free(voidpf, voidpf pointer) { sys_free(pointer); }

constexpr size_t kInflateOutputPiece = 32768;
// The memory that first receives a body unpacked into memory; it doubles as needed.
constexpr size_t kFirstMemory = 65536;

// The reader status for each result of inflate_body.
struct ResultStatus {
  InflateResult result;
  SigStatus status;
};
constexpr ResultStatus kResultStatus[] = {
    {INFLATE_OK, SIG_OK},
    {INFLATE_INVALID, SIG_FORMAT},
    {INFLATE_NO_MEMORY, SIG_NO_MEMORY},
    {INFLATE_SHORT_WRITE, SIG_IO},
    {INFLATE_INPUT_ENDED, SIG_IO},
};

SigStatus status_of(InflateResult result) {
  for (const ResultStatus& entry : kResultStatus)
    if (entry.result == result) return entry.status;
  return SIG_FORMAT;
}

// What the unpacking reads from and writes to.
struct Ends {
  SigInput* input;
  UnpackedBody* out;
};

long read_piece(void* context, unsigned char* buffer, size_t size) {
  return static_cast<long>(static_cast<Ends*>(context)->input->read(buffer, size));
}

}  // namespace

InflateResult inflate_body(InflateInput input, InflateOutput output, void* context) {
  z_stream stream{};
  stream.zalloc = zlib_alloc;
  stream.zfree = zlib_free;
  int init = inflateInit2(&stream, -MAX_WBITS);
  if (init != Z_OK) return init == Z_MEM_ERROR ? INFLATE_NO_MEMORY : INFLATE_INVALID;

  // The output buffer is handed over when it is full, or at the end: writes of
  // whole 32 KiB pieces, however little each input piece unpacks to.
  unsigned char in_buffer[kInflateInputPiece];
  unsigned char out_buffer[kInflateOutputPiece];
  stream.next_out = out_buffer;
  stream.avail_out = sizeof out_buffer;
  InflateResult result;
  for (;;) {
    if (stream.avail_in == 0) {
      long got = input(context, in_buffer, sizeof in_buffer);
      if (got <= 0) {
        result = INFLATE_INPUT_ENDED;
        break;
      }
      stream.next_in = in_buffer;
      stream.avail_in = static_cast<uInt>(got);
    }
    int rc = inflate(&stream, Z_NO_FLUSH);
    bool done = rc != Z_OK && rc != Z_BUF_ERROR;
    size_t produced = sizeof out_buffer - stream.avail_out;
    if ((done || stream.avail_out == 0) && produced != 0) {
      if (output(context, out_buffer, produced) != produced) {
        result = INFLATE_SHORT_WRITE;
        break;
      }
      stream.next_out = out_buffer;
      stream.avail_out = sizeof out_buffer;
    }
    // Z_OK and Z_BUF_ERROR mean that more input or output room is needed; every
    // other code but the end of the stream and a memory failure (data error,
    // stream error) makes the stream invalid.
    if (done) {
      result = rc == Z_STREAM_END ? INFLATE_OK : rc == Z_MEM_ERROR ? INFLATE_NO_MEMORY : INFLATE_INVALID;
      break;
    }
  }
  inflateEnd(&stream);
  return result;
}

UnpackedBody::~UnpackedBody() {
  if (file_ != nullptr) sys_close(file_);
  sys_free(bytes_);
}

size_t UnpackedBody::write_file(void* context, const unsigned char* buffer, size_t count) {
  return sys_write(static_cast<Ends*>(context)->out->file_, buffer, count);
}

// Appends to the memory, doubling it as needed; a failed growth takes nothing.
size_t UnpackedBody::write_memory(void* context, const unsigned char* buffer, size_t count) {
  UnpackedBody& self = *static_cast<Ends*>(context)->out;
  if (count > self.capacity_ - self.size_) {
    size_t wanted = self.capacity_ != 0 ? self.capacity_ : kFirstMemory;
    while (wanted - self.size_ < count && wanted <= SIZE_MAX / 2) wanted *= 2;
    auto* grown = wanted - self.size_ < count ? nullptr : static_cast<unsigned char*>(sys_alloc(wanted));
    if (grown == nullptr) {
      self.out_of_memory_ = true;
      return 0;
    }
    if (self.size_ != 0) std::memcpy(grown, self.bytes_, self.size_);
    sys_free(self.bytes_);
    self.bytes_ = grown;
    self.capacity_ = wanted;
  }
  std::memcpy(self.bytes_ + self.size_, buffer, count);
  self.size_ += count;
  return count;
}

int unpack_body(SigInput& body, UnpackTo to, UnpackedBody* out) {
  Ends ends{&body, out};
  SigStatus status;
  if (to == UnpackTo::kTemporaryFile) {
    out->file_ = sys_tmpfile();
    if (out->file_ == nullptr) return SIG_IO;
    status = status_of(inflate_body(read_piece, UnpackedBody::write_file, &ends));
    out->input_ = SigInput::file(out->file_);
    // Rewinding writes out what is still buffered; a failure there is the same
    // short write as one during the unpacking.
    if (sys_seek(out->file_, 0, SYS_SEEK_SET) != 0 && status == SIG_OK) status = SIG_IO;
  } else {
    status = status_of(inflate_body(read_piece, UnpackedBody::write_memory, &ends));
    if (out->out_of_memory_) status = SIG_NO_MEMORY;
    out->input_ = SigInput::bytes(out->bytes_, out->size_);
  }
  out->ready_ = true;
  return status;
}
