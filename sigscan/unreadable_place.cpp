/*
 * Picks which of four message endings fits an unreadable address, checking section membership,
 * then file bytes, then the offset within them.
 */
#include "sigscan/unreadable_place.h"

namespace zav::scan {

std::string UnreadablePlace(const PeImage& image, uint32_t rva) {
  const ImageSection* section = image.SectionAt(rva);
  if (section == nullptr) return "lies outside the image's sections";
  if (section->size == 0) return "lies in section " + section->name + ", which has no bytes in the file";
  // The start itself lies beyond the section's file bytes; otherwise only the read's end does.
  if (rva - section->rva >= section->size)
    return "lies in section " + section->name + " past the bytes the file holds for it";
  return "runs past the bytes of section " + section->name + " in the file";
}

}  // namespace zav::scan
