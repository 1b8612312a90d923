// A fresh folder for one test's files, removed with everything in it afterwards.
#pragma once

#include <string>

namespace zav::test {

class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::string& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes `bytes` to `name` inside the folder and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// The whole content of a file; throws std::runtime_error if it cannot be read.
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

}  // namespace zav::test
