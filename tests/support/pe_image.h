// Reads what the static checks of the Windows builds look at in a PE file:
// machine, kind, subsystem, export names and imports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zav::test {

struct PeImport {
  std::string dll;                 // as written in the import table
  std::vector<std::string> names;  // functions imported by name
  std::vector<uint32_t> ordinals;  // functions imported by ordinal
};

struct PeImage {
  uint16_t machine = 0;          // 0x14C Intel 386, 0x8664 x86-64
  uint16_t characteristics = 0;  // COFF characteristics; 0x2000 marks a DLL
  bool pe32_plus = false;        // optional header magic 0x20B
  uint16_t subsystem = 0;        // 2 GUI, 3 console
  std::vector<std::string> export_names;
  std::vector<PeImport> imports;

  bool is_dll() const { return (characteristics & 0x2000) != 0; }
};

// Parses the file at `path`; throws std::runtime_error on anything malformed.
PeImage read_pe_image(const std::string& path);

// True for the DLLs that every Windows installation has (compared without case).
bool is_system_dll(const std::string& dll);

}  // namespace zav::test
