// Fixtures of the plug-in's dialog and run tests: signature files made with
// sigpack from a header report and a tree dump, the settings file, and an
// analysed file with its description for KAP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zav::test {

struct SigSpec {
  std::string file;     // file name inside the folder
  std::string library;  // the library name
  int modules;          // module count of the header (the tree's modules)
  std::string tree;     // the tree dump, LF line ends
  bool pe = true;       // made for PE files (else for ELF files only)
  int version = 6;
};

// Writes the signature file `spec` into `folder` with sigpack; returns its path.
std::string PackSignature(const std::string& folder, const SigSpec& spec);

// Writes a settings file with the two keys (values as given, unexpanded).
void WriteSettings(const std::string& path, const std::string& dumper, const std::string& folder);

// The path of dravik.exe of the Windows build under test, as wine sees it.
std::string DumperWinePath();

struct AnalysedProcedure {
  uint64_t address;
  uint64_t file_offset;
};

struct AnalysedScene {
  std::string bytes;  // the analysed file
  uint64_t range_start;
  uint64_t range_size;
  std::vector<AnalysedProcedure> procedures;
};

// Writes the analysed file and KAP's description of it into `folder`; returns
// the description's path. With `hold`, the worker is held at that address.
std::string WriteAnalysedScene(const std::string& folder, const AnalysedScene& scene,
                               const std::string& hold = "");

}  // namespace zav::test
