#include "plugin/sig_listing.h"

#include <cstring>

#include "sigfile/sig_format.h"

namespace {

// Where each accepted version keeps its library name and module count. Versions
// 4 and 5 end their header early and count modules in 16 bits at offset 18;
// version 6 counts in 32 bits at offset 37.
struct VersionLayout {
  uint8_t version;
  size_t name_offset;
  size_t count_offset;
  size_t count_width;
};

constexpr VersionLayout kLayouts[] = {
    {4, kSigHeaderSizeV4, SIG_OFF_OLD_MODULE_COUNT, 2},
    {5, kSigHeaderSizeV5, SIG_OFF_OLD_MODULE_COUNT, 2},
    {6, SIG_HEADER_SIZE, SIG_OFF_MODULE_COUNT, 4},
};

// A little-endian number of `width` bytes at `at`; the caller has checked the bounds.
uint32_t LittleEndian(const uint8_t* bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = width; i-- > 0;) value = value << 8 | bytes[at + i];
  return value;
}

const VersionLayout* LayoutOf(uint8_t version) {
  for (const VersionLayout& layout : kLayouts)
    if (layout.version == version) return &layout;
  return nullptr;
}

}  // namespace

int32_t ReadSigListing(const uint8_t* bytes, size_t size, char* name, uint32_t* file_types) {
  if (size <= SIG_OFF_LIBNAME_LENGTH || std::memcmp(bytes, kSigMagic, kSigMagicSize) != 0) return 0;
  const VersionLayout* layout = LayoutOf(bytes[SIG_OFF_VERSION]);
  if (layout == nullptr) return 0;
  size_t name_length = bytes[SIG_OFF_LIBNAME_LENGTH];
  if (size < layout->name_offset + name_length) return 0;
  // Versions 4 and 5 end before the 32-bit count's place; their count lies
  // inside the common part checked above.
  int32_t count = static_cast<int32_t>(LittleEndian(bytes, layout->count_offset, layout->count_width));
  if (count <= 0) return 0;
  if (name != nullptr) {
    std::memcpy(name, bytes + layout->name_offset, name_length);
    name[name_length] = '\0';
  }
  if (file_types != nullptr) *file_types = LittleEndian(bytes, SIG_OFF_FILE_TYPES, 4);
  return count;
}
