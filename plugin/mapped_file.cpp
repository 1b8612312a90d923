/*
 * Opens a file read-only and maps all of it in one view, holding the file, the mapping and the
 * view in its members; size_ is set only after every step has succeeded.
 */
#include "plugin/mapped_file.h"

#include <cstdint>
#include <limits>

bool MappedFile::Open(const char* path) {
  file_.reset(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, /*lpSecurityAttributes=*/nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, /*hTemplateFile=*/nullptr));
  LARGE_INTEGER size;
  // An empty file fails here because it cannot be mapped, and a size above size_t would not fit in
  // one view.
  if (!file_ || !GetFileSizeEx(file_.get(), &size) || size.QuadPart <= 0 ||
      static_cast<uint64_t>(size.QuadPart) > std::numeric_limits<size_t>::max())
    return false;
  mapping_.reset(CreateFileMappingA(file_.get(), /*lpFileMappingAttributes=*/nullptr, PAGE_READONLY,
                                    /*dwMaximumSizeHigh=*/0, /*dwMaximumSizeLow=*/0, /*lpName=*/nullptr));
  if (!mapping_) return false;
  view_.reset(MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, /*dwNumberOfBytesToMap=*/0));
  if (!view_) return false;
  size_ = static_cast<size_t>(size.QuadPart);
  return true;
}
