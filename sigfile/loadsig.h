// LOADSIG: loads a signature file into memory.
#pragma once

#include "sigfile/sig_tree.h"
#include "base/sys_layer.h"

// Loads the file at `path`: header, library name, the body (unpacked first when
// compressed) and the whole module tree. Returns the record, owned by the
// caller until free_signature, or null. Before returning null it has reported
// the reason through sig_warning, except when the file cannot be opened at all.
// The reader's file is closed on return in every case.
SigHeader* load_signature(const char* path);

// Opens `path`, reads and checks the header and the library name. Returns the
// record with the reader's current file positioned at the first body byte, or
// null after reporting (the current file then stays open for the caller to close;
// no report when the file cannot be opened).
SigHeader* read_sig_header(const char* path);

// Brings a version 4 or 5 header to the version-6 layout: steps `file` back to
// where the shorter header really ended and takes the 16-bit module count.
void fix_old_header(SigHeader* header, SysFile* file);

// Releases a record and everything it owns; null is accepted.
void free_signature(SigHeader* header);
