// Procedure starts given in a text file: one virtual address per line, in
// hexadecimal with or without "0x"; blank lines and lines beginning with "#"
// are skipped, as is anything after the address and a blank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sigscan/pe_image.h"

namespace zav::scan {

// Parses `text` into relative addresses of `image`, rising and without
// repeats. On a line that holds no address, or an address outside the
// image's sections, returns false with a message naming `name` and the line.
bool ParseStarts(std::string_view text, const PeImage& image, const std::string& name, std::vector<uint32_t>* rvas,
                 std::string* error);

}  // namespace zav::scan
