// The signature files that the sigscan benchmarks apply: the libraries'
// files made by sigbuild, as the build lists them in ZAV_BENCH_SIGNATURES.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> BenchSignatures() {
  std::vector<std::string> paths;
  const std::string list = ZAV_BENCH_SIGNATURES;
  for (size_t at = 0; at < list.size();) {
    size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    paths.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return paths;
}
