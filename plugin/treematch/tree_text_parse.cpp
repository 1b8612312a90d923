// Reading tree dump text into table records, one record per line.
//
//   text         = { line CR skipped-byte } [ rest ]
//   line         = indentation ( module-line | pattern-line )
//   indentation  = { "  " }                      the depth is the number of units
//   module-line  = index ". " hex2 " " hex4 " " hex4 " " entry { any }
//   entry        = [ "(" flags ")" ] [ "-" ] { hex } ":" name
//   pattern-line = { pair } ":" { any }          pair = ".." | hex hex
//
// A line is a module line when it holds a "." followed by a blank; the fields
// then stand at fixed distances from that ".": the CRC length 2, the CRC value
// 5 and the first entry 15 characters after it. The name runs to the first
// blank or the end of the line. The byte after each CR (the LF of a CR LF) is
// skipped unseen, the rest after the last CR is ignored, and the first line
// that holds a backslash ends the text.
#include <algorithm>
#include <cstring>
#include <new>

#include "plugin/treematch/tree_table.h"
#include "plugin/treematch/tree_table_block.h"

namespace {

constexpr uint8_t kNotHex = 0x10;

struct HexDigitTable {
  uint8_t value[256];
};

// The value of each character as a hexadecimal digit, in either case, or kNotHex.
constexpr HexDigitTable MakeHexDigitTable() {
  HexDigitTable table{};
  for (int c = 0; c < 256; ++c) table.value[c] = kNotHex;
  for (int d = 0; d < 10; ++d) table.value['0' + d] = static_cast<uint8_t>(d);
  for (int d = 0; d < 6; ++d) {
    table.value['A' + d] = static_cast<uint8_t>(10 + d);
    table.value['a' + d] = static_cast<uint8_t>(10 + d);
  }
  return table;
}

constexpr HexDigitTable kHexDigits = MakeHexDigitTable();

uint8_t HexValue(char c) { return kHexDigits.value[static_cast<unsigned char>(c)]; }

bool IsHexDigit(char c) { return HexValue(c) != kNotHex; }

// A character that is no digit counts as the digit 0: the text is not tested.
unsigned DigitValue(char c) {
  const uint8_t value = HexValue(c);
  return value == kNotHex ? 0 : value;
}

// One line of the text, without its CR.
struct Line {
  const char* begin;
  const char* end;
  size_t size() const { return static_cast<size_t>(end - begin); }
};

// The number written in `width` hexadecimal digits `at` characters into the
// line; positions beyond the line's end read as the digit 0.
unsigned NumberAt(const Line& line, size_t at, size_t width) {
  unsigned number = 0;
  for (size_t k = at; k < at + width; ++k) {
    number = number * 16 + (k < line.size() ? DigitValue(line.begin[k]) : 0);
  }
  return number;
}

// The "." of the first ". " of the line, or null for a pattern line.
const char* FindModuleDot(const Line& line) {
  for (const char* dot = line.begin;; ++dot) {
    dot = static_cast<const char*>(std::memchr(dot, '.', static_cast<size_t>(line.end - dot)));
    if (!dot || line.end - dot < 2) return nullptr;
    if (dot[1] == ' ') return dot;
  }
}

// A pattern line after its indentation: pairs up to the pair that begins with
// ":", at most kTreePatternMax of them; a single character left before the
// line end is no pair.
void ParsePatternLine(const Line& pairs, TreeRecord& record) {
  record.kind = TREE_PATTERN;
  size_t length = 0;
  for (const char* pair = pairs.begin;
       length < kTreePatternMax && pairs.end - pair >= 2 && pair[0] != ':'; pair += 2) {
    if (pair[0] == '.' && pair[1] == '.') {
      record.variable[length] = 1;
    } else {
      record.pattern[length] = static_cast<uint8_t>(DigitValue(pair[0]) * 16 + DigitValue(pair[1]));
    }
    ++length;
  }
  record.pattern_length = static_cast<uint8_t>(length);
}

// The name of the module line's first entry, which begins at `entry`: its
// flags group, sign and offset digits are stepped over, whatever their width.
const char* FirstNameOf(const char* entry, const char* end) {
  const char* at = entry;
  if (at < end && *at == '(') {
    const char* close = static_cast<const char*>(std::memchr(at, ')', static_cast<size_t>(end - at)));
    at = close ? close + 1 : end;
  }
  if (at < end && *at == '-') ++at;
  while (at < end && IsHexDigit(*at)) ++at;
  if (at < end && *at == ':') ++at;
  return at;
}

constexpr size_t kCrcLengthAt = 2;
constexpr size_t kCrcValueAt = 5;
constexpr size_t kFirstEntryAt = 15;

void ParseModuleLine(const Line& from_dot, TreeRecord& record) {
  record.kind = TREE_MODULE;
  record.crc_length = static_cast<uint8_t>(NumberAt(from_dot, kCrcLengthAt, 2));
  record.crc_value = static_cast<uint16_t>(NumberAt(from_dot, kCrcValueAt, 4));
  if (from_dot.size() <= kFirstEntryAt) return;
  const char* name = FirstNameOf(from_dot.begin + kFirstEntryAt, from_dot.end);
  size_t length = 0;
  while (length < kTreeNameSize - 1 && name + length < from_dot.end && name[length] != ' ') {
    ++length;
  }
  std::memcpy(record.name, name, length);
}

void ParseLine(Line line, TreeRecord& record) {
  unsigned depth = 0;
  while (line.size() >= 2 && line.begin[0] == ' ' && line.begin[1] == ' ') {
    if (depth < kTreeDepthMax) ++depth;
    line.begin += 2;
  }
  record.depth = static_cast<uint8_t>(depth);
  if (const char* dot = FindModuleDot(line)) {
    ParseModuleLine({dot, line.end}, record);
  } else {
    ParsePatternLine(line, record);
  }
}

// The first backslash at or after `from`, or `end`.
const char* NextBackslash(const char* from, const char* end) {
  const void* found = std::memchr(from, '\\', static_cast<size_t>(end - from));
  return found ? static_cast<const char*>(found) : end;
}

}  // namespace

TreeTable* ParseTreeText(const char* text, size_t size) {
  const char* const text_end = text + size;
  const size_t room = static_cast<size_t>(std::count(text, text_end, '\r'));
  if (room > UINT32_MAX) return nullptr;
  const TreeTableBlock block = AllocateTreeTable(room);
  if (!block.table) return nullptr;

  uint32_t count = 0;
  const char* backslash = NextBackslash(text, text_end);
  for (const char* begin = text; begin < text_end;) {
    const char* cr = static_cast<const char*>(std::memchr(begin, '\r', static_cast<size_t>(text_end - begin)));
    if (!cr) break;
    // A backslash in a skipped byte belongs to no line.
    if (backslash < begin) backslash = NextBackslash(begin, text_end);
    if (backslash < cr) break;
    ParseLine({begin, cr}, *new (&block.records[count++]) TreeRecord());
    if (text_end - cr <= 2) break;
    begin = cr + 2;
  }
  FinishTreeTable(block, count);
  return block.table;
}
