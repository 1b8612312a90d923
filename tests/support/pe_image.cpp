/*
 * Parses a PE file's machine, kind, subsystem, section table, export names and import table from
 * the file read whole into memory. Bytes gives bounds-checked little-endian reads that throw on
 * any offset past the end. RvaMap turns the relative virtual addresses found in the data
 * directories into file offsets through the section table, which read_pe_image fills before
 * following any directory. is_system_dll matches a DLL name against a fixed list without regard to
 * case.
 */
#include "pe_image.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "temp_dir.h"

namespace zav::test {
namespace {

// Bounds-checked little-endian reads over the whole file image.
class Bytes {
 public:
  explicit Bytes(std::string data) : data_(std::move(data)) {}
  // Low byte first: bytes 0x4D then 0x5A give 0x5A4D.
  uint32_t u16(size_t at) const { need(at, 2); return b(at) | b(at + 1) << 8; }
  uint32_t u32(size_t at) const { need(at, 4); return u16(at) | u16(at + 2) << 16; }
  uint64_t u64(size_t at) const { return u32(at) | static_cast<uint64_t>(u32(at + 4)) << 32; }
  std::string cstr(size_t at) const {
    need(at, 1);
    size_t end = data_.find('\0', at);
    if (end == std::string::npos) throw std::runtime_error("unterminated string in PE file");
    return data_.substr(at, end - at);
  }

 private:
  uint32_t b(size_t at) const { return static_cast<unsigned char>(data_[at]); }
  void need(size_t at, size_t n) const {
    // Written as size - at < n rather than at + n > size, so a huge at or n cannot wrap around and
    // pass the check.
    if (at > data_.size() || data_.size() - at < n) throw std::runtime_error("PE file cut short");
  }
  std::string data_;
};

struct Section {
  uint32_t rva, size, file_offset;
};

class RvaMap {
 public:
  void add(Section s) { sections_.push_back(s); }
  size_t offset(uint32_t rva) const {
    for (const Section& s : sections_)
      if (rva >= s.rva && rva - s.rva < s.size) return s.file_offset + (rva - s.rva);
    throw std::runtime_error("RVA outside every section");
  }

 private:
  std::vector<Section> sections_;
};

}  // namespace

PeImage read_pe_image(const std::string& path) {
  Bytes f(read_file(path));
  PeImage img;
  if (f.u16(0) != 0x5A4D) throw std::runtime_error("no MZ header");
  size_t pe = f.u32(0x3C);
  if (f.u32(pe) != 0x4550) throw std::runtime_error("no PE signature");
  size_t coff = pe + 4;
  img.machine = static_cast<uint16_t>(f.u16(coff));
  // COFF header fields: section count at +2, optional header size at +16, characteristics at +18.
  uint32_t sections = f.u16(coff + 2);
  uint32_t optional_size = f.u16(coff + 16);
  img.characteristics = static_cast<uint16_t>(f.u16(coff + 18));
  size_t opt = coff + 20;
  uint32_t magic = f.u16(opt);
  if (magic != 0x10B && magic != 0x20B) throw std::runtime_error("unknown optional header");
  img.pe32_plus = magic == 0x20B;
  // The subsystem sits at the same offset in both formats; the data directories start 16 bytes
  // later in PE32+ because of its 64-bit fields.
  img.subsystem = static_cast<uint16_t>(f.u16(opt + 68));
  size_t dirs = opt + (img.pe32_plus ? 112 : 96);

  RvaMap map;
  // The section table follows the optional header at the size the COFF header states, not at a
  // fixed offset; each entry is 40 bytes.
  size_t sec = opt + optional_size;
  for (uint32_t i = 0; i < sections; ++i, sec += 40) {
    uint32_t vsize = f.u32(sec + 8), raw_size = f.u32(sec + 16);
    // The larger of the virtual and raw sizes is used, so an RVA inside either span maps.
    map.add({f.u32(sec + 12), std::max(vsize, raw_size), f.u32(sec + 20)});
  }

  if (uint32_t rva = f.u32(dirs); rva != 0) {
    size_t ed = map.offset(rva);
    // Export directory: name count at +24, RVA of the name-pointer table at +32.
    uint32_t count = f.u32(ed + 24);
    size_t names = map.offset(f.u32(ed + 32));
    for (uint32_t i = 0; i < count; ++i) img.export_names.push_back(f.cstr(map.offset(f.u32(names + 4 * i))));
  }

  if (uint32_t rva = f.u32(dirs + 8); rva != 0) {
    // Import descriptors are 20 bytes each; the list ends at the first one whose name and thunk
    // fields are both zero.
    for (size_t d = map.offset(rva);; d += 20) {
      uint32_t lookup = f.u32(d), name = f.u32(d + 12), thunks = f.u32(d + 16);
      if (name == 0 && thunks == 0) break;
      PeImport imp;
      imp.dll = f.cstr(map.offset(name));
      // The lookup table is preferred, with the address table as a fallback when the lookup RVA is
      // zero.
      size_t t = map.offset(lookup != 0 ? lookup : thunks);
      size_t width = img.pe32_plus ? 8 : 4;
      for (;; t += width) {
        uint64_t entry = img.pe32_plus ? f.u64(t) : f.u32(t);
        if (entry == 0) break;
        // The top bit marks an import by ordinal, kept as the low 16 bits. Otherwise the entry is
        // the RVA of a 2-byte hint followed by the name, hence the +2.
        uint64_t ordinal_flag = img.pe32_plus ? (1ull << 63) : (1ull << 31);
        if (entry & ordinal_flag)
          imp.ordinals.push_back(static_cast<uint32_t>(entry & 0xFFFF));
        else
          imp.names.push_back(f.cstr(map.offset(static_cast<uint32_t>(entry)) + 2));
      }
      img.imports.push_back(std::move(imp));
    }
  }
  return img;
}

bool is_system_dll(const std::string& dll) {
  static const char* const kSystem[] = {
      "kernel32.dll", "user32.dll",   "gdi32.dll",  "shell32.dll", "comdlg32.dll",
      "ole32.dll",    "advapi32.dll", "msvcrt.dll", "comctl32.dll", "shlwapi.dll"};
  // Lowercased first, so KERNEL32.DLL matches kernel32.dll.
  std::string lower = dll;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(std::begin(kSystem), std::end(kSystem), lower) != std::end(kSystem);
}

}  // namespace zav::test
