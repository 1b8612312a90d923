// LOADSIG: loads a signature file into memory.
//
// The reader takes its bytes from a SigInput (a byte span, or read and seek
// callbacks). load_signature(path) is the edge that opens a file for it;
// load_signature_bytes serves the tools that hold a file in memory. The
// reader's state is process-wide: one load at a time, on one thread.
#pragma once

#include <cstddef>

#include "sigfile/sig_input.h"
#include "sigfile/sig_tree.h"
#include "sigfile/unpack_body.h"

// Loads the file at `path`: header, library name, the body (unpacked first into
// an anonymous temporary file when compressed) and the whole module tree.
// Returns the record, owned by the caller until free_signature, or null.
// Before returning null it has reported the reason through sig_warning, except
// when the file cannot be opened at all. Every file it opened is closed on
// return.
SigHeader* load_signature(const char* path);

// As load_signature, from the `size` bytes at `data` (the caller's; only read
// during the call). A compressed body is unpacked into memory. Nothing of the
// record points into `data`.
SigHeader* load_signature_bytes(const void* data, size_t size);

// As load_signature, from `input` at its position, a compressed body being
// unpacked to `unpack_to`. The input stays the caller's; its position is left
// wherever the load stopped.
SigHeader* load_signature_input(SigInput& input, UnpackTo unpack_to);

// Reads and checks the header and the library name from `input`, which becomes
// the reader's input. Returns the record with the input positioned at the
// first body byte, or null after reporting.
SigHeader* read_sig_header(SigInput& input);

// Brings a version 4 or 5 header to the version-6 layout: steps `input` back to
// where the shorter header really ended and takes the 16-bit module count.
void fix_old_header(SigHeader* header, SigInput& input);

// Releases a record and everything it owns; null is accepted.
void free_signature(SigHeader* header);
