/*
 * Fills an AnalysedFile from the line-per-item description and answers the two lookups a plug-in
 * makes. LoadDescription appends procedures in the order the lines give them, then sorts them by
 * address. NextProcedure and FileOffset binary-search that sorted vector, so they give right
 * answers only after a load has finished.
 */
#include "analysed_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// All bits set: the -1 that FileOffset gives for an address that is no procedure start.
constexpr uint64_t kNoOffset = ~uint64_t{0};
// Caps one "procs" line, so a bad count cannot grow the vector without bound.
constexpr uint64_t kMaxGeneratedProcedures = 10000000;

// Fails on a missing or non-hexadecimal word.
bool ReadHex(std::istringstream& in, uint64_t& value) {
  in >> std::hex >> value;
  return !in.fail();
}

}  // namespace

uint64_t AnalysedFile::NextProcedure(uint64_t address) const {
  // upper_bound gives the first procedure strictly above address: with procedures at 0x1000 and
  // 0x1010, asking 0x1000 gives 0x1010.
  auto it = std::upper_bound(procedures.begin(), procedures.end(), address,
                             [](uint64_t a, const Procedure& p) { return a < p.address; });
  // The range test subtracts instead of adding, so range_start + range_size cannot overflow.
  if (it == procedures.end() || it->address < range_start || it->address - range_start >= range_size)
    return 0;
  return it->address;
}

uint64_t AnalysedFile::FileOffset(uint64_t address) const {
  // lower_bound finds the first procedure at or above address, and only an exact match gives an
  // offset.
  auto it = std::lower_bound(procedures.begin(), procedures.end(), address,
                             [](const Procedure& p, uint64_t a) { return p.address < a; });
  return it != procedures.end() && it->address == address ? it->file_offset : kNoOffset;
}

bool LoadDescription(const std::string& path, AnalysedFile& file, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the description " + path;
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Drops the carriage return of a CRLF file.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string item;
    words >> item;
    bool ok = true;
    if (item.empty() || item[0] == '#') {
      continue;
    } else if (item == "file") {
      // The path is the rest of the line, so it may hold blanks.
      std::getline(words >> std::ws, file.path);
      ok = !file.path.empty();
    } else if (item == "range") {
      ok = ReadHex(words, file.range_start) && ReadHex(words, file.range_size);
    } else if (item == "proc") {
      Procedure p{};
      ok = ReadHex(words, p.address) && ReadHex(words, p.file_offset);
      if (ok) file.procedures.push_back(p);
    } else if (item == "procs") {
      uint64_t address = 0, offset = 0, count = 0, step = 0;
      ok = ReadHex(words, address) && ReadHex(words, offset) && ReadHex(words, count) &&
           ReadHex(words, step) && count <= kMaxGeneratedProcedures;
      for (uint64_t i = 0; ok && i < count; ++i)
        file.procedures.push_back({address + i * step, offset + i * step});
    } else if (item == "hold") {
      // has_hold becomes true only when the address was read.
      ok = file.has_hold = ReadHex(words, file.hold_address);
    } else {
      ok = false;
    }
    if (!ok) {
      error = path + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
      return false;
    }
  }
  // Lines may give procedures in any order, and both lookups need address order.
  std::sort(file.procedures.begin(), file.procedures.end(),
            [](const Procedure& a, const Procedure& b) { return a.address < b.address; });
  return true;
}
