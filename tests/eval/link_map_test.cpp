/*
 * Runs parse_link_map on short linker map texts and compares the input sections it returns, each
 * with its section, address, size, library and member, against the expected list of each case.
 * Only lines after the "Linker script and memory map" heading count. An archive path such as
 * /usr/lib/x/libz.a(crc32.o) gives library "libz" and member "crc32.o", and a plain object gives
 * an empty library with its whole path as the member.
 */
#include "eval/truth/link_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zav::eval {

// Found by argument lookup, so in the namespace of the type.
bool operator==(const MapInputSection& a, const MapInputSection& b) {
  // All five fields must match, so EXPECT_EQ on the vectors compares whole entries in order.
  return a.section == b.section && a.address == b.address && a.size == b.size && a.library == b.library &&
         a.member == b.member;
}

// This lets gtest print entries that do not match, with the address and size in hex without a
// prefix. std::hex stays set on the stream after the call.
std::ostream& operator<<(std::ostream& out, const MapInputSection& s) {
  return out << s.section << " " << std::hex << s.address << "+" << s.size << " " << s.library << "(" << s.member
             << ")";
}

namespace {

// An empty expected list means the text must yield no input sections at all.
struct MapCase {
  const char* what;
  std::string text;
  std::vector<MapInputSection> expected;
};

// The heading and its blank line, after which the parser starts reading.
const std::string kHeading = "Linker script and memory map\n\n";

// The second case shows a name on its own line that takes the placement from the next line, while
// the symbol line after it adds nothing.
const MapCase kCases[] = {
    {"one-line input section from an archive member",
     kHeading + " .text          0x00401620      0x8c0 /usr/lib/x/libz.a(crc32.o)\n",
     {{".text", 0x401620, 0x8c0, "libz", "crc32.o"}}},
    {"a long name on its own line, the placement on the next",
     kHeading +
         " .text$_ZNSs4swapERSs\n"
         "                0x0000000140001000       0x60 /usr/lib/gcc/libstdc++.a(cow-string-inst.o)\n"
         "                0x0000000140001000                std::string::swap(std::string&)\n",
     {{".text$_ZNSs4swapERSs", 0x140001000, 0x60, "libstdc++", "cow-string-inst.o"}}},
    {"a plain object keeps its path as the member",
     kHeading + " .text          0x004015b0       0x70 /tmp/cc8ktViT.o\n",
     {{".text", 0x4015b0, 0x70, "", "/tmp/cc8ktViT.o"}}},
    {"output sections, patterns, fill and symbol lines are no input sections",
     kHeading +
         ".text           0x00401000     0x8400\n"
         " *(.text)\n"
         " .text          0x00401000      0x4e0 /lib/crt2.o\n"
         "                0x004014a0                WinMainCRTStartup\n"
         " *fill*         0x004014e0        0x4 \n"
         " .data          0x0040a000       0x10 /lib/libmingwex.a(lib32_libmingwex_a-mbrtowc.o)\n",
     {{".text", 0x401000, 0x4e0, "", "/lib/crt2.o"},
      {".data", 0x40a000, 0x10, "libmingwex", "lib32_libmingwex_a-mbrtowc.o"}}},
    {"the discarded sections before the memory map are not read",
     "Discarded input sections\n\n .text          0x00000000        0x0 /lib/libz.a(zutil.o)\n\n" + kHeading +
         " .text          0x00402000       0x20 /lib/libz.a(adler32.o)\n",
     {{".text", 0x402000, 0x20, "libz", "adler32.o"}}},
    {"carriage returns and a pending name cut off by another line",
     kHeading + " .text$cut\n .text          0x00403000       0x30 /lib/libgcc.a(_udivdi3.o)\r\n",
     {{".text", 0x403000, 0x30, "libgcc", "_udivdi3.o"}}},
    {"no memory map at all", " .text          0x00401000      0x4e0 /lib/crt2.o\n", {}},
};

TEST(LinkMap, ReadsInputSections) {
  // The description goes into the failure message, so each failing case is named.
  for (const MapCase& c : kCases) EXPECT_EQ(parse_link_map(c.text), c.expected) << c.what;
}

}  // namespace
}  // namespace zav::eval
