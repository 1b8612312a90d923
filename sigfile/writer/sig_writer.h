// The signature writer: a whole signature file from a draft, the inverse of
// load_signature.
#pragma once

#include <cstdint>
#include <string>

#include "sigfile/writer/deflate_body.h"
#include "sigfile/writer/sig_draft.h"

struct WriteOptions {
  uint8_t version = 6;                          // 4, 5 or 6
  DeflateLayout layout = DeflateLayout::kBest;  // for a compressed body
};

// The header of `version` followed by the library name, as written
// (sig_format.h): 35 bytes for version 4, 37 for version 5, 41 for every other
// version byte, which it writes as given. Versions 4 and 5 carry the module
// count in 16 bits; version 4 has no alternate ctype CRC. Writes the fields as
// they are, so that tests can make damaged headers.
std::string encode_header(const DraftHeader& header, uint8_t version);

// Appends to `file` a signature file of `header` and `tree`: the header of
// options.version, the library name and the tree's body, compressed when the
// header's features have SIG_FEATURE_COMPRESSED. The module count is written as
// the header says. Fails with `error` for a tree that encode_tree refuses, a
// version other than 4, 5 and 6, a library name longer than 255 bytes, a module
// count above 65535 for versions 4 and 5, and a version-4 file whose report
// cannot show the header's alternate ctype CRC (version 4 has no such field;
// the reader takes the two bytes behind the header instead, and the library
// name is written with a NUL behind it where that makes them the CRC:
// version4_name.h).
bool write_signature(const DraftHeader& header, const DraftTree& tree, const WriteOptions& options,
                     std::string* file, DraftError* error);
