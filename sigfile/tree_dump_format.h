// The tree dump, described once: the text form of a module tree that dravik
// writes, that the plug-in's matcher parses and that sigpack packs back.
//
//   dump          := line*                  depth first, in file order
//   line          := indent (pattern-line | module-line) kTreeLineEnd
//   indent        := kTreeIndentStep blanks per level below the root
//   pattern-line  := ("%02X" | kTreeVariablePair)* kTreePatternEnd
//                    one pair per pattern position: its byte, or ".." when variant
//   module-line   := index kTreeIndexEnd "%02X %04X %04X" entry+ [tail] [reference]
//                    index: decimal, from 0 in each leaf; then the CRC length,
//                    the CRC value and the module length
//   entry         := " " ["(" letter+ ")"] ["-"] "%04X" ":" name
//                    letters of kTreeFlagLetters in their order; "-" and the
//                    magnitude of a negative offset (-32768 prints "-FFFF8000")
//   tail          := kTreeTailOpen "%04X" ": " "%02X" ")"        offset, byte
//   reference     := kTreeReferenceOpen ["-"] "%04X" ": " name ")"
//
// Hexadecimal digits are upper case. Names are written byte for byte: a
// libfunc name holds bytes 0x20 to 0xFF; a referenced name any byte but NUL,
// a line feed in it being written as the line end like any other. A pattern
// line holds no blank after its indentation; a module line always does, and
// its first ". " is the one after the index (kTreeIndexEnd), from whose "."
// its fixed fields stand at the columns below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sigfile/sig_format.h"

// Every line ends so, on every platform: the dump is a file format.
constexpr char kTreeLineEnd[] = "\r\n";
constexpr size_t kTreeLineEndSize = sizeof kTreeLineEnd - 1;
constexpr size_t kTreeIndentStep = 2;
constexpr char kTreeVariablePair[] = "..";
constexpr char kTreePatternEnd = ':';
constexpr char kTreeIndexEnd[] = ". ";
constexpr char kTreeTailOpen[] = " (";
constexpr char kTreeReferenceOpen[] = " (REF ";

// The flag letters of an entry, in the order they print.
struct TreeFlagLetter {
  uint8_t bit;
  char letter;
};
constexpr TreeFlagLetter kTreeFlagLetters[] = {
    {SIG_LF_D, 'd'},
    {SIG_LF_L, 'l'},
    {SIG_LF_Q, '?'},
    {SIG_LF_X, '!'},
};

// Columns of a module line, counted from the "." of kTreeIndexEnd.
constexpr size_t kTreeCrcLengthColumn = 2;     // two digits
constexpr size_t kTreeCrcValueColumn = 5;      // four digits
constexpr size_t kTreeModuleLengthColumn = 10; // four digits
constexpr size_t kTreeFirstEntryColumn = 15;
// Where the first name begins when its entry has no flags and a
// non-negative offset.
constexpr size_t kTreeFirstNameColumn = 20;
