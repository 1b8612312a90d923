// The header fields of a signature file that the dialog lists and the run checks.
#pragma once

#include <cstdint>

// Maps the file at `path` and reads its listing fields (sig_listing.h): returns
// the module count, or 0 when the file cannot be opened or mapped or is no
// signature file. `name` (kSigListNameSize bytes) and `file_types` are written
// only on a result other than 0, each only when not null.
int32_t ReadSigHeader(const char* path, char* name, uint32_t* file_types);
