/*
 * Produces a report's readable name. It runs the demangle export into a 4096-byte buffer with its
 * messages silenced, and falls back to the LLVM Itanium decoder when the export's result is
 * negative.
 */
#include "demangle/itanium/decoded_name.h"

#include <optional>
#include <vector>

#include "base/messages.h"
#include "demangle/demangle.h"
#include "demangle/itanium/itanium_name.h"

namespace zav::itanium {
namespace {

// Texts of the export longer than this are left out.
constexpr size_t kExportTextMax = 4096;

// Swallows each message and returns 0.
int32_t Silent(int32_t, ...) { return 0; }

}  // namespace

std::string DecodedName(const std::string& name) {
  const ScopedMsgHook silent(Silent);
  std::vector<char> input(name.begin(), name.end());
  // The export reads a zero-terminated input.
  input.push_back('\0');
  std::vector<char> output(kExportTextMax);
  const int32_t result = demangle(output.data(), static_cast<int32_t>(output.size()), input.data(), 0);
  // The string is built up to the first zero byte in the buffer.
  if (result >= 0) return output.data();
  return ItaniumDemangled(name).value_or(std::string());
}

}  // namespace zav::itanium
