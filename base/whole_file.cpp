/*
 * Reads a file into a string by fixed-size pieces, and writes a string as a file, removing the
 * file when writing fails.
 */
#include "base/whole_file.h"

#include <cstdio>

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char piece[65536];
  for (size_t got; (got = std::fread(piece, 1, sizeof piece, file)) != 0;) bytes->append(piece, got);
  // fread returns 0 both at the end and on error; ferror tells them apart.
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose flushes buffered bytes, so its failure counts as a failed write.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}
