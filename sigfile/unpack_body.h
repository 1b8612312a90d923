// Unpacking of a compressed body: the raw DEFLATE stream behind the library
// name is inflated into an anonymous temporary file, which then stands in for
// the signature file.
#pragma once

#include <cstddef>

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

// Inflates the body of the reader's current file, from its position, into a
// new temporary file (sys_tmpfile). Unless that file cannot be created (status
// SIG_IO, the signature file stays current), the signature file is then closed
// and the temporary file, rewound, becomes the reader's current file, whatever
// the result. Returns SIG_OK; SIG_NO_MEMORY when the decoder lacks memory;
// SIG_IO when the stream is cut short or the temporary file cannot take the
// output; SIG_FORMAT for an invalid stream.
int unpack_body();
