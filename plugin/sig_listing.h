// The few header fields of a signature file that the dialog lists, read
// directly from the file's bytes (the layout is the reader's, sigfile/sig_format.h).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kSigFileTypePe = 0x800;  // file-type bit 11: made for PE files
constexpr size_t kSigListNameSize = 256;    // a library name (at most 255 bytes) and its NUL

// Reads the listing fields from `bytes`, the first `size` bytes of a file.
// Returns the module count, or 0 when the bytes are no signature file that the
// reader would load: a magic other than "ZAVSGN", a version other than 4, 5 and
// 6, a header or library name cut short by the end of the bytes, or a module
// count that is not positive. Only when the result is not 0 are `name` (room for
// kSigListNameSize bytes: the library name and a NUL) and `file_types` written,
// each only when not null. Never reads outside bytes[0, size).
int32_t ReadSigListing(const uint8_t* bytes, size_t size, char* name, uint32_t* file_types);
