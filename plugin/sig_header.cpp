/*
 * Maps a signature file for the length of one call and reads its listing fields from the mapped
 * bytes.
 */
#include "plugin/sig_header.h"

#include "plugin/mapped_file.h"
#include "plugin/sig_listing.h"

int32_t ReadSigHeader(const char* path, char* name, uint32_t* file_types) {
  MappedFile file;
  if (!file.Open(path)) return 0;
  return ReadSigListing(file.begin(), file.size(), name, file_types);
}
