#include "sigfile/unpack_body.h"

#include <zlib.h>

#include "sigfile/reader_state.h"

namespace {

// The decoder's memory comes from the system layer like the reader's.
voidpf zlib_alloc(voidpf, uInt items, uInt size) { return sys_calloc(items, size); }
void zlib_free(voidpf, voidpf pointer) { sys_free(pointer); }

constexpr size_t kInflateOutputPiece = 32768;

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

struct Files {
  SysFile* input;
  SysFile* output;
};

long read_piece(void* context, unsigned char* buffer, size_t size) {
  return static_cast<long>(sys_read(static_cast<Files*>(context)->input, buffer, size));
}

size_t write_piece(void* context, const unsigned char* buffer, size_t count) {
  return sys_write(static_cast<Files*>(context)->output, buffer, count);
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

int unpack_body() {
  Files files{g_reader.file, sys_tmpfile()};
  if (files.output == nullptr) return SIG_IO;
  SigStatus status = status_of(inflate_body(read_piece, write_piece, &files));
  sys_close(files.input);
  g_reader.file = files.output;
  // Rewinding writes out what is still buffered; a failure there is the same
  // short write as one during the unpacking.
  if (sys_seek(g_reader.file, 0, SYS_SEEK_SET) != 0 && status == SIG_OK) status = SIG_IO;
  return status;
}
