// Fixtures of sigscan's tests: signature files written from tree dump text,
// and small PE images laid out byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zav::test {

// A signature file made for 80x86 PE files from `tree` (a tree dump as dravik
// writes it, LF or CR LF line ends), written to `path`. Throws
// std::runtime_error when the text or the tree is refused.
void WriteSignature(const std::string& path, const std::string& tree, uint8_t processor = 0);

struct PeSection {
  std::string name;      // longer than 8 characters: in the string table
  uint32_t rva = 0;
  std::string bytes;     // its raw data
  uint32_t virtual_size = 0;  // 0: the size of the bytes
  bool code = true;
};

// A minimal PE image: headers in the first 0x400 bytes, then each section's
// bytes at its own file offset (aligned to 0x200).
struct PeLayout {
  bool x86_64 = false;
  uint64_t image_base = 0x400000;
  uint32_t entry = 0;
  std::vector<PeSection> sections;
  // Data directories by index: relative address and size.
  struct Directory {
    uint32_t index;
    uint32_t rva;
    uint32_t size;
  };
  std::vector<Directory> directories;

  std::string Bytes() const;
  // Where the header field of a section lies in the file, for tests that break it.
  static size_t SectionHeaderAt(bool x86_64, size_t section);
};

// The file offset of the COFF header (the "PE\0\0" signature's end).
constexpr size_t kPeCoffHeaderAt = 0x84;

}  // namespace zav::test
