/*
 * Parses a text file of procedure starts, one hexadecimal virtual address per line, into sorted
 * relative addresses of the image. It stops at the first bad line with a message that begins
 * "name:line: ".
 */
#include "sigscan/starts_file.h"

#include <algorithm>

#include "base/text_lines.h"
#include "llvm/ADT/StringExtras.h"

namespace zav::scan {
namespace {

// The address at the start of `line`: at most 16 digits, then the end or a blank.
bool ParseAddress(std::string_view line, uint64_t* address) {
  // The prefix goes before any digit is read, so "0x" with no digits leaves k at 0 and fails.
  if (line.size() >= 2 && line[0] == '0' && (line[1] == 'x' || line[1] == 'X')) line.remove_prefix(2);
  size_t k = 0;
  uint64_t value = 0;
  for (; k < line.size() && llvm::hexDigitValue(line[k]) != -1U; ++k) {
    // A 17th digit fails here before it is shifted in, so the value never overflows 64 bits:
    // "0x401000 foo" reads six digits and gives 0x401000.
    if (k == 16) return false;
    value = value << 4 | llvm::hexDigitValue(line[k]);
  }
  if (k == 0 || (k < line.size() && line[k] != ' ' && line[k] != '\t')) return false;
  *address = value;
  return true;
}

}  // namespace

bool ParseStarts(std::string_view text, const PeImage& image, const std::string& name, std::vector<uint32_t>* rvas,
                 std::string* error) {
  // Counts every line, skipped ones included, so the number in a message is the line's place in
  // the file.
  size_t number = 0;
  for (std::string_view line : split_lines(text)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a last line's own CR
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
  // Entries already in rvas are sorted and deduplicated together with the new ones, so an address
  // given twice appears once.
  std::sort(rvas->begin(), rvas->end());
  rvas->erase(std::unique(rvas->begin(), rvas->end()), rvas->end());
  return true;
}

}  // namespace zav::scan
