/*
 * Builds the inputs of sigscan's tests. WriteSignature parses a tree dump into a draft tree, gives
 * it a fixed header and writes the encoded signature file. PeLayout::Bytes lays a PE image out in
 * memory, with every field written little-endian by Put. The headers take the first 0x400 bytes,
 * each section's bytes follow at offsets padded to 0x200, and a COFF string table is appended when
 * a name exceeds eight characters. SectionHeaderAt shares Bytes' offset arithmetic, so tests can
 * find a header to damage.
 */
#include "scan_fixtures.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "sigfile/sig_format.h"
#include "sigfile/writer/sig_writer.h"
#include "tools/sigpack/tree_text.h"

namespace zav::test {
namespace {

// Writes `size` bytes of `value`, low byte first, growing `out` with zeros when needed; Put(out,
// 0x3C, 0x80, 4) writes 80 00 00 00.
void Put(std::string& out, size_t at, uint64_t value, size_t size) {
  if (out.size() < at + size) out.resize(at + size, '\0');
  for (size_t k = 0; k < size; ++k) out[at + k] = static_cast<char>(value >> (8 * k) & 0xFF);
}

constexpr size_t kPeSignatureAt = 0x80;
// The optional header follows the 20-byte COFF header: 0x84 + 20 = 0x98.
constexpr size_t kOptionalAt = kPeCoffHeaderAt + 20;
// 224 is PE32's optional header with 16 data directories (96 + 16 * 8); PE32+ is 240 (112 + 128).
constexpr size_t OptionalSize(bool x86_64) { return x86_64 ? 240 : 224; }

}  // namespace

void WriteSignature(const std::string& path, const std::string& tree, uint8_t processor) {
  DraftTree draft;
  TextError text_error;
  if (!parse_tree_dump(tree, &draft, &text_error))
    throw std::runtime_error("tree line " + std::to_string(text_error.line) + ": " + text_error.message);
  DraftHeader header;
  header.processor_id = processor;
  header.file_types = 0x800;
  header.os_types = 0x2;
  header.app_types = 0x104;
  header.library_name = "Test";
  header.module_count = static_cast<uint32_t>(draft.module_count());
  std::string file;
  DraftError error;
  if (!write_signature(header, draft, WriteOptions{}, &file, &error)) throw std::runtime_error(error.message);
  std::ofstream(path, std::ios::binary) << file;
}

size_t PeLayout::SectionHeaderAt(bool x86_64, size_t section) {
  // Section headers are 40 bytes each; for PE32, section 1 lies at 0x98 + 224 + 40 = 0x1A0.
  return kOptionalAt + OptionalSize(x86_64) + 40 * section;
}

std::string PeLayout::Bytes() const {
  std::string out(0x400, '\0');
  out[0] = 'M';
  out[1] = 'Z';
  // e_lfanew at 0x3C points at the "PE\0\0" signature.
  Put(out, 0x3C, kPeSignatureAt, 4);
  std::memcpy(&out[kPeSignatureAt], "PE\0\0", 4);
  Put(out, kPeCoffHeaderAt, x86_64 ? 0x8664 : 0x14C, 2);
  Put(out, kPeCoffHeaderAt + 2, sections.size(), 2);
  Put(out, kPeCoffHeaderAt + 16, OptionalSize(x86_64), 2);
  Put(out, kPeCoffHeaderAt + 18, x86_64 ? 0x22 : 0x102, 2);
  const size_t o = kOptionalAt;
  // The PE32 optional header holds BaseOfData at +24, which pushes its 4-byte ImageBase to +28;
  // PE32+ has an 8-byte ImageBase at +24.
  Put(out, o, x86_64 ? 0x20B : 0x10B, 2);
  Put(out, o + 16, entry, 4);
  if (x86_64) {
    Put(out, o + 24, image_base, 8);
  } else {
    Put(out, o + 28, image_base, 4);
  }
  Put(out, o + 32, 0x1000, 4);  // section alignment
  Put(out, o + 36, 0x200, 4);   // file alignment
  Put(out, o + 40, 4, 2);       // OS version
  Put(out, o + 48, 4, 2);       // subsystem version
  uint32_t image_size = 0x1000;
  for (const PeSection& s : sections)
    image_size = std::max<uint32_t>(image_size, s.rva + std::max<uint32_t>(s.virtual_size, uint32_t(s.bytes.size())));
  // SizeOfImage is the end of the farthest section, at least 0x1000, rounded up to 0x1000; a
  // section at 0x3000 of 4 bytes gives 0x4000.
  Put(out, o + 56, (image_size + 0xFFF) & ~0xFFFu, 4);
  Put(out, o + 60, 0x400, 4);  // headers
  Put(out, o + 68, 3, 2);      // console
  const size_t directories_at = o + (x86_64 ? 112 : 96);
  // NumberOfRvaAndSizes sits just before the directories, each of which is 8 bytes (rva, size).
  Put(out, directories_at - 4, 16, 4);
  for (const Directory& d : directories) {
    Put(out, directories_at + 8 * d.index, d.rva, 4);
    Put(out, directories_at + 8 * d.index + 4, d.size, 4);
  }
  size_t file_at = 0x400;
  // Names longer than eight characters go to the string table, after the
  // sections (an empty symbol table), and the header holds "/offset".
  std::string strings(4, '\0');
  for (size_t k = 0; k < sections.size(); ++k) {
    const PeSection& s = sections[k];
    const size_t h = SectionHeaderAt(x86_64, k);
    if (s.name.size() > 8) {
      const std::string reference = "/" + std::to_string(strings.size());
      std::memcpy(&out[h], reference.data(), reference.size());
      strings += s.name + '\0';
    } else {
      std::memcpy(&out[h], s.name.data(), s.name.size());
    }
    Put(out, h + 8, s.virtual_size ? s.virtual_size : s.bytes.size(), 4);
    Put(out, h + 12, s.rva, 4);
    // Raw size is padded to 0x200, so 0x10 bytes take 0x200 and empty data takes none.
    const size_t raw = (s.bytes.size() + 0x1FF) & ~size_t(0x1FF);
    Put(out, h + 16, raw, 4);
    Put(out, h + 20, file_at, 4);
    // Code is marked executable and readable; anything else is marked as initialized, readable and
    // writable data.
    Put(out, h + 36, s.code ? 0x60000020u : 0xC0000040u, 4);
    out.resize(file_at + raw, '\0');
    std::memcpy(&out[file_at], s.bytes.data(), s.bytes.size());
    file_at += raw;
  }
  if (strings.size() > 4) {
    // The symbol count stays 0, so the string table starts at this pointer.
    Put(out, kPeCoffHeaderAt + 8, file_at, 4);  // the symbol table, of no symbols
    // The length counts its own four bytes.
    Put(strings, 0, strings.size(), 4);
    out += strings;
  }
  return out;
}

}  // namespace zav::test
