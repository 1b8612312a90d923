// A made-up x86 run-time library and an analysed file for the matcher's
// benchmark: functions whose first 32 bytes read like compiled code, written
// as the tree dump of a signature file, and procedures of which some are
// copies of library functions, some near misses and some code of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kPatternBytes = 32;

struct SyntheticFunction {
  uint8_t pattern[kPatternBytes];
  bool variable[kPatternBytes];  // relocated bytes and bytes past a short function
  std::vector<uint8_t> checked;  // the bytes after the pattern that the CRC covers
  uint16_t crc;
  std::string name;     // the module's first public name
  std::string entries;  // the rest of its module line: more names, a tail, a reference
};

struct SyntheticLibrary {
  std::vector<SyntheticFunction> functions;
  std::string tree_dump;  // LF line ends, as sigpack takes it
  size_t dump_lines;
};

// `function_count` functions from `seed`; about a tenth of them share their
// whole pattern with another function and differ only in their CRC.
SyntheticLibrary MakeLibrary(size_t function_count, uint32_t seed);

// dravik's header report of a library of `modules` modules.
std::string LibraryReport(size_t modules);

struct AnalysedFile {
  std::vector<uint8_t> bytes;
  std::vector<size_t> starts;  // procedure starts in address order
};

// `procedure_count` procedures: `copied_percent` of them copies of library
// functions, as many again near misses (a copy with one fixed pattern byte
// changed), the rest made-up code that starts like library code does.
AnalysedFile MakeAnalysedFile(const SyntheticLibrary& library, size_t procedure_count,
                              unsigned copied_percent, uint32_t seed);
