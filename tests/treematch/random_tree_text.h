// Random tree dump texts and byte strings over a small alphabet, so that
// patterns match often and walks go deep.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct RandomTreeShape {
  unsigned max_depth = 4;         // levels of pattern lines
  unsigned max_children = 4;      // pattern lines below one pattern line
  unsigned max_modules = 3;       // module lines of one leaf
  unsigned max_pattern = 4;       // pattern lengths run from 0 to this
  unsigned alphabet = 2;          // pattern bytes run from 0 to alphabet - 1
  unsigned variable_percent = 15; // ".." positions
  unsigned stray_percent = 0;     // lines moved to a random depth or turned into the other kind
};

// A tree dump as dravik writes one (CR LF line ends), for a random tree of
// `shape`; with stray lines it is no longer a well-formed tree. Every module
// line names itself "_m" and its line number; its CRC covers 0 to 3 bytes and
// is often the CRC of some bytes of the alphabet.
std::string RandomTreeText(std::mt19937& random, const RandomTreeShape& shape);

// Up to `max_length` bytes of the alphabet 0 to `alphabet` - 1.
std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t max_length, unsigned alphabet);
