/*
 * Parses a tree dump text into TreeRecords without fast paths, so that tests can compare
 * ParseTreeText with it. PlainParse cuts the text at each CR, skips the byte after it, stops at
 * the first line holding a backslash and hands every line to ParseLine. ParseLine counts leading
 * blank pairs as depth, then reads a pattern, or, when the line holds ". ", a module's CRC fields
 * and first name. Characters that are no hex digit read as 0 instead of failing.
 */
#include "plain_parse.h"

#include <cstring>

namespace {

unsigned Digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return 0;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// `width` digits from `at` in `line`; positions past its end read as 0.
unsigned Number(const std::string& line, size_t at, size_t width) {
  unsigned number = 0;
  // Example: Number(". 1E 12", 5, 4) reads 1, 2 and two positions past the end, giving 0x1200.
  for (size_t k = at; k < at + width; ++k) number = number * 16 + (k < line.size() ? Digit(line[k]) : 0);
  return number;
}

TreeRecord ParseLine(const std::string& whole) {
  TreeRecord record{};
  size_t at = 0;
  unsigned depth = 0;
  while (at + 1 < whole.size() && whole[at] == ' ' && whole[at + 1] == ' ') {
    at += 2;
    ++depth;
  }
  record.depth = static_cast<uint16_t>(depth);
  const std::string line = whole.substr(at);
  const size_t dot = line.find(". ");
  if (dot == std::string::npos) {
    size_t length = 0;
    // Only pair starts are checked for ':', and a lone character at the end is dropped: "558"
    // gives the single byte 55.
    for (size_t pair = 0; length < kTreePatternMax && pair + 1 < line.size() && line[pair] != ':'; pair += 2) {
      if (line[pair] == '.' && line[pair + 1] == '.') {
        record.pattern.variable[length] = 1;
      } else {
        record.pattern.value[length] = static_cast<uint8_t>(Digit(line[pair]) * 16 + Digit(line[pair + 1]));
      }
      ++length;
    }
    record.pattern_length = static_cast<uint8_t>(length);
    return record;
  }
  // Fields count from the dot, so the index may have any width: CRC length at [2..3], CRC value at
  // [5..8], flags or offset from 15.
  const std::string fields = line.substr(dot);
  record.kind = TREE_MODULE;
  record.crc_length = static_cast<uint8_t>(Number(fields, 2, 2));
  record.crc_value = static_cast<uint16_t>(Number(fields, 5, 4));
  size_t name = 15;
  // A flags group that never closes runs to the line end and leaves the name empty.
  if (name < fields.size() && fields[name] == '(') {
    const size_t close = fields.find(')', name);
    name = close == std::string::npos ? fields.size() : close + 1;
  }
  if (name < fields.size() && fields[name] == '-') ++name;
  while (name < fields.size() && IsHex(fields[name])) ++name;
  if (name < fields.size() && fields[name] == ':') ++name;
  std::memset(record.name, 0, sizeof record.name);
  // The memset zeroes the whole buffer and at most kTreeNameSize - 1 characters are copied, so the
  // name always ends in a zero.
  for (size_t k = 0; k < kTreeNameSize - 1 && name + k < fields.size() && fields[name + k] != ' '; ++k) {
    record.name[k] = fields[name + k];
  }
  return record;
}

}  // namespace

std::vector<TreeRecord> PlainParse(const std::string& text) {
  std::vector<TreeRecord> records;
  for (size_t begin = 0; begin < text.size();) {
    const size_t cr = text.find('\r', begin);
    if (cr == std::string::npos) break;
    const std::string line = text.substr(begin, cr - begin);
    if (line.find('\\') != std::string::npos) break;
    records.push_back(ParseLine(line));
    // The byte after each CR is skipped whatever it is; a begin past the end simply ends the loop.
    begin = cr + 2;
  }
  return records;
}
