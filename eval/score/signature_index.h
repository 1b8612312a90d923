// What the signature files say about each name they carry: whether its module
// is flagged as an unresolved collision, whether it has look-alikes (modules
// under the same leaf with the same CRC) and how sigbuild meant to tell them
// apart. With it a loss gets the cause that lies in the signature files.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace zav::eval {

struct NamedModule {
  bool unresolved = false;     // flagged: the name shares its bytes with others
  bool has_reference = false;  // carries a referenced name to check
  size_t look_alikes = 0;      // other modules under its leaf with its CRC length and value
  // Modules under one leaf with one CRC and one length are byte-identical
  // twins as far as the files show: they share this number (from 1).
  size_t twin_group = 0;
};

class SignatureIndex {
 public:
  // Loads every file with the project's reader. On failure returns false with
  // a message naming the file.
  bool load(const std::vector<std::string>& paths, std::string* error);

  // Records the module that carries `name`, unless one is recorded already:
  // the first file that names a function wins, as in a scan.
  void add(const std::string& name, const NamedModule& module) { by_name_.emplace(name, module); }

  // The module that carries `name`, or null.
  const NamedModule* find(const std::string& name) const;

 private:
  std::unordered_map<std::string, NamedModule> by_name_;
};

}  // namespace zav::eval
