// Why bytes that a directory of an image points at cannot be read, for the
// messages that refuse the image. An address can lie in no section, or in a
// section's memory but past the bytes the file holds for it: a section of
// no bytes in the file (a debug-only copy of an image, or uninitialised
// data) is not "outside the image", and the messages say which it is.
#pragma once

#include <cstdint>
#include <string>

#include "sigscan/pe_image.h"

namespace zav::scan {

// The end of a message about bytes from `rva` on that `image` cannot read
// (PeImage::Read fails): "lies outside the image's sections", "lies in
// section NAME, which has no bytes in the file", "lies in section NAME past
// the bytes the file holds for it", or "runs past the bytes of section NAME
// in the file".
std::string UnreadablePlace(const PeImage& image, uint32_t rva);

}  // namespace zav::scan
