// Reading tree dump text into table records, one record per line.
//
//   text         = { line CR skipped-byte } [ rest ]
//   line         = indentation ( module-line | pattern-line )
//   indentation  = { "  " }                      the depth is the number of units
//   module-line  = index ". " hex2 " " hex4 " " hex4 " " entry { any }
//   entry        = [ "(" flags ")" ] [ "-" ] { hex } ":" name
//   pattern-line = { pair } ":" { any }          pair = ".." | hex hex
//
// A line ends at its first CR, and the next line begins two bytes after it
// (the LF of a CR LF is skipped unseen); the rest after the last CR is
// ignored, and the first line that holds a backslash ends the text. A line is
// a module line when it holds a "." followed by a blank; the fields then stand
// at the fixed columns of sigfile/tree_dump_format.h from that ".": the CRC
// length 2, the CRC value 5 and the first entry 15 characters after it. The name runs to the first blank or the
// end of the line.
//
// Every scan of a line stops at its CR, so that a line is read in one pass
// from its start and its end is found on the way.
#include <algorithm>
#include <cstring>

#include "treematch/tree_table.h"
#include "treematch/tree_table_builder.h"
#include "sigfile/tree_dump_format.h"

namespace {

// What a character is to the parser: a hexadecimal digit's value (0 to 15),
// a dot, or anything else.
constexpr uint8_t kDot = 0x20;
constexpr uint8_t kOther = 0x40;

struct CharacterTable {
  uint8_t kind[256];
};

constexpr CharacterTable MakeCharacterTable() {
  CharacterTable table{};
  for (int c = 0; c < 256; ++c) table.kind[c] = kOther;
  for (int d = 0; d < 10; ++d) table.kind['0' + d] = static_cast<uint8_t>(d);
  for (int d = 0; d < 6; ++d) {
    table.kind['A' + d] = static_cast<uint8_t>(10 + d);
    table.kind['a' + d] = static_cast<uint8_t>(10 + d);
  }
  table.kind[static_cast<unsigned char>('.')] = kDot;
  return table;
}

constexpr CharacterTable kCharacters = MakeCharacterTable();

uint8_t KindOf(char c) { return kCharacters.kind[static_cast<unsigned char>(c)]; }

bool IsHexDigit(char c) { return KindOf(c) < 16; }

// A character that is no digit counts as the digit 0: the text is not tested.
unsigned DigitValue(char c) {
  const uint8_t kind = KindOf(c);
  return kind < 16 ? kind : 0;
}

// A pattern pair's two characters, looked up one in each half of the table
// and the halves joined with OR: a hexadecimal pair gives its byte value, a
// ".." pair exactly kVariablePair, anything else a value with kNoPair or a
// stray dot bit set.
constexpr uint16_t kHighDot = 0x100;
constexpr uint16_t kLowDot = 0x400;
constexpr uint16_t kNoPair = 0x800;
constexpr uint16_t kVariablePair = kHighDot | kLowDot;

struct PairTable {
  uint16_t high[256];  // a pair's first character
  uint16_t low[256];   // its second
};

constexpr PairTable MakePairTable() {
  PairTable table{};
  for (unsigned c = 0; c < 256; ++c) {
    const uint8_t kind = kCharacters.kind[c];
    table.high[c] = kind < 16 ? static_cast<uint16_t>(kind << 4) : kind == kDot ? kHighDot : kNoPair;
    table.low[c] = kind < 16 ? kind : kind == kDot ? kLowDot : kNoPair;
  }
  return table;
}

constexpr PairTable kPairs = MakePairTable();

unsigned PairAt(const char* at) {
  return kPairs.high[static_cast<unsigned char>(at[0])] | kPairs.low[static_cast<unsigned char>(at[1])];
}

// Eight pattern pairs at once, decoded in the lanes of one 16-byte vector
// (plain operations on vectors, which the compiler maps to the machine's
// vector instructions where it has them). Characters are classed as digit,
// letter a-f in either case and dot; a pair is valid when both its characters
// are hexadecimal or both are dots. Each pair is a 16-bit lane whose low byte
// is its first character, as memory holds it on a little-endian machine.
using Chars16 = uint8_t __attribute__((vector_size(16)));
using Pairs8 = uint16_t __attribute__((vector_size(16)));
using Halves2 = uint64_t __attribute__((vector_size(16)));
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pair lanes hold their first character low");

// The pairs from the first to the first invalid one; both arrays are zero from
// there on, as the fields of a record are where no pair sets them.
struct EightPairs {
  uint8_t fields[16];  // the byte values (0 for a ".." pair), then the variable marks
  unsigned valid;      // how many pairs from the first are valid, 0 to 8
};

EightPairs DecodeEightPairs(const char* at) {
  Chars16 c;
  std::memcpy(&c, at, sizeof c);
  const Chars16 folded = c | 0x20;
  const Chars16 digit = reinterpret_cast<Chars16>((c >= '0') & (c <= '9'));
  const Chars16 letter = reinterpret_cast<Chars16>((folded >= 'a') & (folded <= 'f'));
  const Chars16 dot = reinterpret_cast<Chars16>(c == '.');
  const Pairs8 nibbles = reinterpret_cast<Pairs8>((digit & (c - '0')) | (letter & (folded - ('a' - 10))));
  const Pairs8 hex_pair = reinterpret_cast<Pairs8>(reinterpret_cast<Pairs8>(digit | letter) == 0xFFFF);
  const Pairs8 dot_pair = reinterpret_cast<Pairs8>(reinterpret_cast<Pairs8>(dot) == 0xFFFF);
  const Pairs8 values = (nibbles & 0xF) << 4 | nibbles >> 8;
  const Halves2 invalid = ~reinterpret_cast<Halves2>(hex_pair | dot_pair);

  EightPairs pairs;
  pairs.valid = invalid[0] != 0   ? static_cast<unsigned>(__builtin_ctzll(invalid[0])) / 16
                : invalid[1] != 0 ? 4 + static_cast<unsigned>(__builtin_ctzll(invalid[1])) / 16
                                  : 8;
  const Pairs8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
  const Pairs8 kept = reinterpret_cast<Pairs8>(lane < static_cast<uint16_t>(pairs.valid));
  // The low byte of every lane, values first: one vector, no byte-wise moves.
  const Chars16 fields = __builtin_shufflevector(reinterpret_cast<Chars16>(values & kept),
                                                 reinterpret_cast<Chars16>(dot_pair & kept & 1), 0, 2, 4, 6, 8, 10,
                                                 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  std::memcpy(pairs.fields, &fields, sizeof pairs.fields);
  return pairs;
}

// Reads pattern pairs from `at`: hexadecimal and ".." pairs, at most
// kTreePatternMax of them, up to the first other pair. Returns where it
// stopped. Eight pairs at a time while they lie within the line's reach, the
// rest one by one: a ".." pair's low byte is 0 and its bit 0x100 set, so both
// of a pair's fields are stored without asking which kind of pair it is.
const char* ReadPairs(const char* at, const char* end, TreeRecord& record) {
  const size_t most = std::min(static_cast<size_t>(end - at) / 2, kTreePatternMax);
  size_t length = 0;
  for (; most - length >= 8; length += 8, at += 16) {
    const EightPairs pairs = DecodeEightPairs(at);
    std::memcpy(record.pattern.value + length, pairs.fields, 8);
    std::memcpy(record.pattern.variable + length, pairs.fields + 8, 8);
    if (pairs.valid < 8) {
      record.pattern_length = static_cast<uint8_t>(length + pairs.valid);
      return at + 2 * pairs.valid;
    }
  }
  for (; length < most; ++length, at += 2) {
    const unsigned pair = PairAt(at);
    if (!((pair < 0x100) | (pair == kVariablePair))) break;
    record.pattern.value[length] = static_cast<uint8_t>(pair);
    record.pattern.variable[length] = static_cast<uint8_t>(pair >> 8 & 1);
  }
  record.pattern_length = static_cast<uint8_t>(length);
  return at;
}

// One line of the text, without its CR.
struct Line {
  const char* begin;
  const char* end;
  size_t size() const { return static_cast<size_t>(end - begin); }
};

// A pattern line of any other form, after its indentation: pairs up to the
// pair that begins with ":", at most kTreePatternMax of them, any pair other
// than ".." read as two digits; a single character left before the line end
// is no pair.
void ParsePatternLine(const Line& pairs, TreeRecord& record) {
  size_t length = 0;
  for (const char* pair = pairs.begin;
       length < kTreePatternMax && pairs.end - pair >= 2 && pair[0] != ':'; pair += 2) {
    if (pair[0] == '.' && pair[1] == '.') {
      record.pattern.variable[length] = 1;
    } else {
      record.pattern.value[length] = static_cast<uint8_t>(DigitValue(pair[0]) * 16 + DigitValue(pair[1]));
    }
    ++length;
  }
  record.pattern_length = static_cast<uint8_t>(length);
}

// The number written in `width` hexadecimal digits `at` characters into the
// line; positions beyond the line's end read as the digit 0.
unsigned NumberAt(const Line& line, size_t at, size_t width) {
  unsigned number = 0;
  for (size_t k = at; k < at + width; ++k) {
    number = number * 16 + (k < line.size() ? DigitValue(line.begin[k]) : 0);
  }
  return number;
}

// The first "." followed by a blank in the line from `from`, or the line's CR
// when there is none, or `end` when the text ends first.
const char* FindModuleDotOrEnd(const char* from, const char* end) {
  for (const char* at = from; at < end; ++at) {
    if (*at == '\r') return at;
    if (*at == ' ' && at > from && at[-1] == '.') return at - 1;
  }
  return end;
}

// The name of the module line's first entry, which begins at `entry` and
// runs to the line's `end`: its flags group, sign and offset digits are
// stepped over, whatever their width.
const char* FirstNameOf(const char* entry, const char* end) {
  const char* at = entry;
  if (at < end && *at == '(') {
    const void* close = std::memchr(at, ')', static_cast<size_t>(end - at));
    at = close ? static_cast<const char*>(close) + 1 : end;
  }
  if (at < end && *at == '-') ++at;
  while (at < end && IsHexDigit(*at)) ++at;
  if (at < end && *at == ':') ++at;
  return at;
}

// Writes every byte of the name, which makes it the record's member in use:
// all of them zero first (one write of known size), then its characters.
void SetName(TreeRecord& record, const char* name, size_t length) {
  std::memset(record.name, 0, kTreeNameSize);
  std::memcpy(record.name, name, length);
}

// The module line whose first ". " begins at `dot`. Returns its CR, or null
// when the text ends first.
const char* ReadModuleLine(const char* dot, const char* end, TreeRecord& record) {
  const char* cr = static_cast<const char*>(std::memchr(dot, '\r', static_cast<size_t>(end - dot)));
  if (!cr) return nullptr;
  const Line line{dot, cr};
  record.kind = TREE_MODULE;
  record.crc_length = static_cast<uint8_t>(NumberAt(line, kTreeCrcLengthColumn, 2));
  record.crc_value = static_cast<uint16_t>(NumberAt(line, kTreeCrcValueColumn, 4));
  const char* name = line.size() <= kTreeFirstEntryColumn ? cr : FirstNameOf(dot + kTreeFirstEntryColumn, cr);
  const size_t most = std::min(kTreeNameSize - 1, static_cast<size_t>(cr - name));
  const void* blank = std::memchr(name, ' ', most);
  SetName(record, name, blank ? static_cast<size_t>(static_cast<const char*>(blank) - name) : most);
  return cr;
}

// The depth stored for indentation deeper than a table holds; ParseTreeText
// refuses the text when a line of it is kept.
constexpr unsigned kTooDeep = kTreeDepthMax + 1;

// The indentation at `at`, as far as `end`: the depth (kTooDeep for any depth
// beyond kTreeDepthMax), and where the line's content begins (an odd blank
// left over belongs to the content).
const char* SkipIndentation(const char* at, const char* end, TreeRecord& record) {
  static const char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  const char* blank = at;
  while (end - blank >= 8 && std::memcmp(blank, kBlanks, 8) == 0) blank += 8;
  while (blank < end && *blank == ' ') ++blank;
  const size_t units = static_cast<size_t>(blank - at) / 2;
  record.depth = static_cast<uint16_t>(std::min<size_t>(units, kTooDeep));
  return at + 2 * units;
}

// Reads the line that begins at `begin` into `record` (zero on entry) and
// returns its CR, or null when no CR follows before `end`. Most lines are
// pattern lines as dravik writes them, pairs followed by ":" and the CR.
const char* ReadLine(const char* begin, const char* end, TreeRecord& record) {
  const char* content = SkipIndentation(begin, end, record);
  const char* stop = ReadPairs(content, end, record);
  if (end - stop >= 2 && stop[0] == ':' && stop[1] == '\r') return stop + 1;

  if (record.pattern_length > 0) {
    const uint16_t depth = record.depth;
    record = TreeRecord{};
    record.depth = depth;
  }
  const char* found = FindModuleDotOrEnd(content, end);
  if (found == end) return nullptr;
  if (*found == '.') return ReadModuleLine(found, end, record);
  ParsePatternLine({content, found}, record);
  return found;
}

// Counted in blocks whose count per lane fits a byte, so that the compiler
// compares as many characters at once as the machine allows.
size_t CountCarriageReturns(const char* text, size_t size) {
  constexpr size_t kLanes = 16;
  constexpr size_t kBlock = 255 * kLanes;
  size_t count = 0;
  while (size > 0) {
    const size_t block = std::min(size, kBlock);
    uint8_t lane_count[kLanes] = {};
    size_t at = 0;
    for (; block - at >= kLanes; at += kLanes) {
      for (size_t lane = 0; lane < kLanes; ++lane) lane_count[lane] += text[at + lane] == '\r';
    }
    for (; at < block; ++at) count += text[at] == '\r';
    for (size_t lane = 0; lane < kLanes; ++lane) count += lane_count[lane];
    text += block;
    size -= block;
  }
  return count;
}

// The first backslash at or after `from`, or `end`.
const char* NextBackslash(const char* from, const char* end) {
  const void* found = std::memchr(from, '\\', static_cast<size_t>(end - from));
  return found ? static_cast<const char*>(found) : end;
}

}  // namespace

TreeTable* ParseTreeText(const char* text, size_t size, TreeTextError* error) {
  const auto refuse = [error](TreeTextError why) -> TreeTable* {
    if (error) *error = why;
    return nullptr;
  };
  const char* const text_end = text + size;
  // A record for every line that ends with a CR, and one more: the rest after
  // the last CR is read into it before it turns out to be no line.
  TreeTableBuilder table(CountCarriageReturns(text, size) + 1);
  if (table.failed()) return refuse(TREE_TEXT_NO_MEMORY);

  const char* backslash = size > 0 ? NextBackslash(text, text_end) : text_end;
  for (const char* begin = text; begin < text_end;) {
    TreeRecord& record = table.Next();
    const char* cr = ReadLine(begin, text_end, record);
    if (!cr) break;
    // A backslash in a skipped byte belongs to no line.
    if (backslash < begin) backslash = NextBackslash(begin, text_end);
    if (backslash < cr) break;
    if (record.depth == kTooDeep) return refuse(TREE_TEXT_TOO_DEEP);
    table.Keep();
    if (text_end - cr <= 2) break;
    begin = cr + 2;
  }
  return table.Finish();
}
