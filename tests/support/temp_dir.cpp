/*
 * Makes a uniquely named folder under the system temporary directory, removes it with its contents
 * on destruction, and writes or reads whole files, throwing on failure.
 */
#include "temp_dir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zav::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zavtest.XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so tmpl holds the created folder's name afterwards.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  std::string p = file(name);
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream stays failed after a failed open or write, so this one check covers both.
  if (!f) throw std::runtime_error("cannot write " + p);
  return p;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) {
  struct stat st;
  // stat succeeds for any kind of entry, directories included.
  return stat(path.c_str(), &st) == 0;
}

}  // namespace zav::test
