// Where the static checks find the files of the shipping build: the folder
// named by ZAV_SHIPPING_DIR when it is set (the unpacked ZIP package), else
// the programs folder of the i686 build.
#pragma once

#include <cstdlib>
#include <string>

namespace zav::test {

inline std::string ShippingFile(const char* name) {
  const char* dir = std::getenv("ZAV_SHIPPING_DIR");
  return std::string(dir != nullptr && *dir != '\0' ? dir : ZAV_WIN32_BIN) + "/" + name;
}

}  // namespace zav::test
