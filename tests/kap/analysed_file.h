// The analysed file that KAP presents to its plug-ins, read from a small text
// description. One item per line; numbers are hexadecimal; "#" starts a comment:
//
//   file <path>                  the analysed file on disk (the rest of the line)
//   range <start> <size>         the code range that a naming pass walks
//   proc <address> <offset>      a procedure start and the file offset of its first byte
//   procs <address> <offset> <count> <step>
//                                <count> procedures, <step> bytes apart in memory and file
//   hold <address>               the plug-in's worker is held when it asks for this
//                                address's file offset, until the script releases it
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Procedure {
  uint64_t address;
  uint64_t file_offset;
};

struct AnalysedFile {
  std::string path;                   // empty: no file is open
  uint64_t range_start = 0;
  uint64_t range_size = 0;
  std::vector<Procedure> procedures;  // in increasing address order
  bool has_hold = false;
  uint64_t hold_address = 0;

  // The first procedure start after `address` inside the range, or 0. Always
  // strictly after: an answer equal to the question would make a walk endless,
  // so a procedure at the range start itself is never given.
  uint64_t NextProcedure(uint64_t address) const;
  // The file offset of a procedure start; other addresses have none (-1).
  uint64_t FileOffset(uint64_t address) const;
};

// Reads the description at `path` into `file`. On failure returns false and
// says why in `error`.
bool LoadDescription(const std::string& path, AnalysedFile& file, std::string& error);
