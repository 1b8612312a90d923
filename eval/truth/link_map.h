// The input sections of a GNU ld linker map (`-Wl,-Map,FILE`): where each
// object's section landed in the image and which archive member it came from.
//
// The part read is the one after "Linker script and memory map". An input
// section is one line, or two when its name is too long for its column:
//
//    .text          0x00401620      0x8c0 /usr/.../libz.a(crc32.o)
//    .text$_ZNSs4swapERSs
//                   0x0000000140001000       0x60 /usr/.../libstdc++.a(cow-string-inst.o)
//
// Output section lines (no leading blank), symbol lines (an address and a
// name, no size), "*fill*" and "*(pattern)" lines are not input sections.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zav::eval {

struct MapInputSection {
  std::string section;   // ".text", ".text$_ZNSs4swapERSs", ".text.unlikely", ...
  uint64_t address = 0;  // virtual address in the image
  uint64_t size = 0;
  std::string library;   // archive file name without folder and ".a" ("libz"); empty for a plain object
  std::string member;    // archive member ("crc32.o"), or the object's path for a plain object
};

// Every input section of the map, in the order of the map. Lines that are not
// input sections are skipped; the result is empty when the text is no map.
std::vector<MapInputSection> parse_link_map(std::string_view text);

}  // namespace zav::eval
