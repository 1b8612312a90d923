#include "dumper/tree_dump.h"

#include <cstring>

#include "sigfile/sig_format.h"
#include "sigfile/tree_lines.h"

namespace {

constexpr unsigned kFlagCombinations = 16;

// The text of every pattern position: two hexadecimal digits for a fixed byte
// (index: its value), ".." for a variant one (index 256); and the flags group
// of every combination of the four flags, "" for none. Taken from tables
// rather than by branching, because in real files both vary unpredictably from
// one position or libfunc to the next.
struct DumpTexts {
  char position[257][2];
  char flags[kFlagCombinations][8];  // up to "(dl?!)"
  uint8_t flags_length[kFlagCombinations];
};

constexpr DumpTexts make_dump_texts() {
  DumpTexts t{};
  for (unsigned value = 0; value < 256; ++value) {
    t.position[value][0] = kUpperHexDigits[value >> 4];
    t.position[value][1] = kUpperHexDigits[value & 0xF];
  }
  t.position[256][0] = kTreeVariablePair[0];
  t.position[256][1] = kTreeVariablePair[1];
  for (unsigned flags = 1; flags < kFlagCombinations; ++flags) {
    uint8_t n = 0;
    t.flags[flags][n++] = '(';
    for (const TreeFlagLetter& flag : kTreeFlagLetters)
      if (flags & flag.bit) t.flags[flags][n++] = flag.letter;
    t.flags[flags][n++] = ')';
    t.flags_length[flags] = n;
  }
  return t;
}
constexpr DumpTexts kDumpTexts = make_dump_texts();

// The longest text that each fixed part of a line can take.
constexpr size_t kModuleHeadMax = sizeof "4294967295. FF FFFF FFFF" - 1;
// The flags group is copied as 8 bytes, of which up to 6 count.
constexpr size_t kLibfuncHeadMax = sizeof " (dl?!)--FFFF8000:" - 1;
constexpr size_t kTailMax = sizeof " (FFFF: FF)" - 1;
constexpr size_t kReferenceHeadMax = sizeof " (REF -FFFF8000: " - 1;
// Pattern positions written per reserve: two characters each.
constexpr unsigned kPatternPiece = TextOut::kRoomMax / 2;

// A signed offset as "-" (when negative) and its magnitude in four digits. The
// magnitude is the negation in 16-bit arithmetic printed as a signed number:
// only -32768 has a negative one, its own, and that prints sign-extended.
char* put_offset(char* at, int16_t offset) {
  if (offset < 0) *at++ = '-';
  auto magnitude = static_cast<int16_t>(offset < 0 ? -offset : offset);
  if (magnitude >= 0) return put_hex4(at, static_cast<uint32_t>(magnitude));
  return put_bytes(at, "FFFF8000", 8);
}

// A referenced name may hold any byte but NUL; a line feed in it is written
// as the line end, like every other.
void print_referenced_name(TextOut& out, const char* name) {
  for (size_t left = std::strlen(name); left != 0;) {
    size_t piece = left < TextOut::kRoomMax / kTreeLineEndSize ? left : TextOut::kRoomMax / kTreeLineEndSize;
    char* at = out.reserve(piece * kTreeLineEndSize);
    for (size_t i = 0; i < piece; ++i) {
      if (name[i] == '\n') at = put_bytes(at, kTreeLineEnd, kTreeLineEndSize);
      else *at++ = name[i];
    }
    out.commit(at);
    name += piece;
    left -= piece;
  }
}

void print_module(TextOut& out, const SigModule& module, uint32_t index) {
  char* at = out.reserve(kModuleHeadMax);
  at = put_decimal(at, index);
  at = put_bytes(at, kTreeIndexEnd, sizeof kTreeIndexEnd - 1);
  at = put_hex2(at, module.crc_length);
  *at++ = ' ';
  at = put_hex4(at, module.crc_value);
  *at++ = ' ';
  at = put_hex4(at, module.length);
  out.commit(at);
  print_libfuncs(out, module);
  at = out.reserve(kTailMax + kReferenceHeadMax);
  if (module.tail_offset != kSigNoTail) {
    at = put_bytes(at, kTreeTailOpen, sizeof kTreeTailOpen - 1);
    at = put_hex4(at, module.tail_offset);
    at = put_bytes(at, ": ", 2);
    at = put_hex2(at, module.tail_byte);
    *at++ = ')';
  }
  if (module.referenced_name != nullptr) {
    at = put_bytes(at, kTreeReferenceOpen, sizeof kTreeReferenceOpen - 1);
    at = put_offset(at, module.reference_offset);
    at = put_bytes(at, ": ", 2);
    out.commit(at);
    print_referenced_name(out, module.referenced_name);
    at = out.reserve(1);
    *at++ = ')';
  }
  out.commit(at);
  at = out.reserve(kTreeLineEndSize);
  out.commit(put_bytes(at, kTreeLineEnd, kTreeLineEndSize));
}

}  // namespace

void print_indent(TextOut& out, int width) {
  if (width > 0) out.repeat(' ', static_cast<size_t>(width));
}

void print_pattern(TextOut& out, unsigned length, const PatternByte* pattern) {
  for (unsigned k = 0; k < length;) {
    unsigned end = length - k < kPatternPiece ? length : k + kPatternPiece;
    char* at = out.reserve(2 * (end - k));
    for (; k < end; ++k) at = put_bytes(at, kDumpTexts.position[pattern[k].fixed ? pattern[k].value : 256], 2);
    out.commit(at);
  }
  char* at = out.reserve(1 + kTreeLineEndSize);
  *at++ = kTreePatternEnd;
  out.commit(put_bytes(at, kTreeLineEnd, kTreeLineEndSize));
}

void print_libfuncs(TextOut& out, const SigModule& module) {
  for (uint32_t i = 0; i < module.libfunc_count; ++i) {
    const Libfunc& libfunc = module.libfuncs[i];
    const size_t name_length = std::strlen(libfunc.name);
    // Names from the reader are below 1024 bytes and go into the same room.
    const bool name_fits = name_length <= TextOut::kRoomMax - kLibfuncHeadMax;
    char* at = out.reserve(kLibfuncHeadMax + (name_fits ? name_length : 0));
    *at++ = ' ';
    // Only the four flag bits exist; the reader has already cleared the sign.
    const unsigned flags = libfunc.flags % kFlagCombinations;
    std::memcpy(at, kDumpTexts.flags[flags], sizeof kDumpTexts.flags[flags]);
    at += kDumpTexts.flags_length[flags];
    at = put_offset(at, libfunc.offset);
    *at++ = ':';
    if (name_fits) {
      out.commit(put_bytes(at, libfunc.name, name_length));
    } else {
      out.commit(at);
      out.put(libfunc.name, name_length);
    }
  }
}

void dump_tree(TextOut& out, const SigNode& node, int width) {
  ForEachTreeLine(node, [&](const TreeLine& line) {
    print_indent(out, width + static_cast<int>(line.depth * kTreeIndentStep));
    if (line.module) print_module(out, *line.module, static_cast<uint32_t>(line.index));
    else print_pattern(out, line.child->pattern_length, line.child->pattern);
    return true;
  });
}

void write_tree_dump(std::FILE* file, const SigNode& root) {
  TextOut out(file);
  dump_tree(out, root, 0);
}
