// Builds signature file images byte by byte for tests of the header reader and
// the report: a header of any version, the library name and a raw body.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zav::test {

struct SigImage {
  std::string magic = "ZAVSGN";
  uint8_t version = 6;
  uint8_t processor = 0;
  uint32_t file_types = 0x800;
  uint16_t os_types = 0x2;
  uint16_t app_types = 0x104;
  uint16_t features = 0;
  uint16_t old_module_count = 0;
  uint16_t ctype_crc = 0;
  std::string ctype_name;  // up to 12 bytes, NUL-padded
  uint16_t alt_ctype_crc = 0;
  uint32_t module_count = 1;
  std::string library_name = "Test library";
  // The smallest valid body: a root leaf with one module holding "_f".
  std::string body = std::string("\x00\x00\x00\x00\x10\x00_f\x00", 9);

  // The file's bytes: a header as long as the version has it, then the name and
  // the body, deflated when the features say the body is compressed.
  std::string bytes() const {
    std::string out = magic.substr(0, 6);
    out.resize(6, '\0');
    out += static_cast<char>(version);
    out += static_cast<char>(processor);
    put32(out, file_types);
    put16(out, os_types);
    put16(out, app_types);
    put16(out, features);
    put16(out, old_module_count);
    put16(out, ctype_crc);
    std::string ctype = ctype_name.substr(0, 12);
    ctype.resize(12, '\0');
    out += ctype;
    out += static_cast<char>(library_name.size());
    if (version >= 5) put16(out, alt_ctype_crc);
    if (version >= 6) put32(out, module_count);
    return out + library_name + (features & 0x10 ? raw_deflate(body) : body);
  }

 private:
  static std::string raw_deflate(const std::string& data) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::runtime_error("deflateInit2 failed");
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&z, Z_FINISH);
    deflateEnd(&z);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
    out.resize(z.total_out);
    return out;
  }
  static void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
  }
  static void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
  }
};

// A header broken in one field, and the reader's message for it.
struct DamagedHeader {
  const char* defect;
  std::string bytes;
  std::string message;
};

// Every header fault the reader reports, each in a file of its own.
inline std::vector<DamagedHeader> damaged_headers() {
  const SigImage good;
  const std::string whole = good.bytes();
  std::vector<DamagedHeader> cases;
  cases.push_back({"EmptyFile", "", "signature file format error (file pos=0)"});
  cases.push_back({"TwentyBytes", whole.substr(0, 20), "signature file format error (file pos=14)"});
  cases.push_back({"FortyBytes", whole.substr(0, 40), "signature file format error (file pos=28)"});
  for (const char* magic : {"ZAVSGM", "ZAVSIG", "zavsgn"}) {
    SigImage bad = good;
    bad.magic = magic;
    cases.push_back({"WrongMagic", bad.bytes(), "signature file format error (file pos=29)"});
  }
  for (uint8_t version : {0, 3, 7, 255}) {
    SigImage bad = good;
    bad.version = version;
    cases.push_back({"Version", bad.bytes(), "unexpected signature file version"});
  }
  cases.push_back({"LibraryNameCutShort", whole.substr(0, 45), "signature file format error (file pos=2d)"});
  for (uint32_t count : {0u, 0x80000000u, 0xFFFFFFFFu}) {
    SigImage bad = good;
    bad.module_count = count;
    cases.push_back({"ModuleArrayCannotBeReserved", bad.bytes(), "no memory for signature file (file pos=35)"});
  }
  return cases;
}

}  // namespace zav::test
