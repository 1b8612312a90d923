#include "sigscan/starts_file.h"

#include <algorithm>

namespace zav::scan {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The address at the start of `line`: at most 16 digits, then the end or a blank.
bool ParseAddress(std::string_view line, uint64_t* address) {
  if (line.size() >= 2 && line[0] == '0' && (line[1] == 'x' || line[1] == 'X')) line.remove_prefix(2);
  size_t k = 0;
  uint64_t value = 0;
  for (; k < line.size() && HexDigit(line[k]) >= 0; ++k) {
    if (k == 16) return false;
    value = value << 4 | uint64_t(HexDigit(line[k]));
  }
  if (k == 0 || (k < line.size() && line[k] != ' ' && line[k] != '\t')) return false;
  *address = value;
  return true;
}

}  // namespace

bool ParseStarts(std::string_view text, const PeImage& image, const std::string& name, std::vector<uint32_t>* rvas,
                 std::string* error) {
  size_t number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    line.remove_prefix(first);
    uint64_t address = 0;
    uint32_t rva = 0;
    const std::string where = name + ":" + std::to_string(number) + ": ";
    if (!ParseAddress(line, &address)) {
      *error = where + "not a hexadecimal address";
      return false;
    }
    if (!image.RvaOf(address, &rva)) {
      *error = where + "the address lies outside the image's sections";
      return false;
    }
    rvas->push_back(rva);
  }
  std::sort(rvas->begin(), rvas->end());
  rvas->erase(std::unique(rvas->begin(), rvas->end()), rvas->end());
  return true;
}

}  // namespace zav::scan
