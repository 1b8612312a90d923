// Compression of a body into the raw DEFLATE stream of a compressed
// signature file.
#pragma once

#include <string>

enum class DeflateLayout {
  kBest,                // one stream at the best compression
  kFast,                // one stream at the fastest level: about a fifth larger, several times faster
  kStoredFixedDynamic,  // the data in three parts: stored, fixed-code and dynamic-code blocks
};

// Appends to `stream` a raw DEFLATE stream (no wrapper) of `data`. With
// kStoredFixedDynamic the first third goes into stored blocks, the second into
// a block with the fixed codes, the last third into a block with codes of its
// own. The compressor still picks the smallest kind for each block, so a third
// that compresses badly stays stored, and codes of its own pay only for some
// hundred bytes whose byte values are unevenly frequent. Returns false only
// when the compressor cannot get its memory.
bool deflate_raw(const std::string& data, DeflateLayout layout, std::string* stream);
