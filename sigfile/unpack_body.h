// Unpacking of a compressed body: the raw DEFLATE stream behind the library
// name is inflated into an anonymous temporary file, or into memory, whose
// bytes then stand in for the signature file's.
#pragma once

#include <cstddef>

#include "sigfile/sig_input.h"

// Results of inflate_body.
enum InflateResult : int {
  INFLATE_OK = 0,            // the final block was decoded and all output handed over
  INFLATE_INVALID = 2,       // invalid stream: bad block type, stored length check, code or code table
  INFLATE_NO_MEMORY = 3,     // the decoder cannot get its memory
  INFLATE_SHORT_WRITE = 4,   // the output callback took fewer bytes than it was given
  INFLATE_INPUT_ENDED = 5,   // the input ended before the final block did
};

// Fills `buffer` with up to `size` bytes; returns how many, 0 or less at the end.
using InflateInput = long (*)(void* context, unsigned char* buffer, size_t size);
// Takes `count` bytes; returns how many it wrote.
using InflateOutput = size_t (*)(void* context, const unsigned char* buffer, size_t count);

// The input buffer's size: the input is asked for in pieces of this many bytes.
constexpr size_t kInflateInputPiece = 1024;

// Inflates one raw DEFLATE stream (no wrapper, 32 KiB window) read through
// `input` and hands the unpacked bytes to `output` in the order produced. Stops
// at the end of the final block; input behind it is never looked at (it may
// have been read into the buffer). Memory stays bounded: the input piece, an
// output buffer and the decoder's window, whatever the unpacked size.
InflateResult inflate_body(InflateInput input, InflateOutput output, void* context);

// Where a compressed body is unpacked to.
enum class UnpackTo {
  kTemporaryFile,  // an anonymous temporary file (sys_tmpfile): memory stays bounded
  kMemory,         // memory of the system layer, as large as the unpacked body
};

// The unpacked bytes of a compressed body, owned until it goes.
class UnpackedBody {
 public:
  UnpackedBody() = default;
  UnpackedBody(const UnpackedBody&) = delete;
  UnpackedBody& operator=(const UnpackedBody&) = delete;
  ~UnpackedBody();

  // The unpacked bytes from their start; null until unpack_body has made a
  // place for them.
  SigInput* input() { return ready_ ? &input_ : nullptr; }

 private:
  friend int unpack_body(SigInput& body, UnpackTo to, UnpackedBody* out);
  static size_t write_file(void* context, const unsigned char* buffer, size_t count);
  static size_t write_memory(void* context, const unsigned char* buffer, size_t count);

  bool ready_ = false;
  SigInput input_ = SigInput::bytes(nullptr, 0);
  SysFile* file_ = nullptr;        // kTemporaryFile
  unsigned char* bytes_ = nullptr;  // kMemory, from sys_alloc
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool out_of_memory_ = false;
};

// Inflates the body from the position of `body` into `out`. Unless the
// temporary file cannot be created (status SIG_IO, out->input() stays null),
// out->input() then reads the unpacked bytes from their start, whatever the
// result. Returns SIG_OK; SIG_NO_MEMORY when the decoder, or the memory that
// receives the bytes, lacks memory; SIG_IO when the stream is cut short or the
// temporary file cannot take the output; SIG_FORMAT for an invalid stream.
int unpack_body(SigInput& body, UnpackTo to, UnpackedBody* out);
