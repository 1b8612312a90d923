// demangle on arbitrary names, flags and buffer sizes. Input layout: four
// bytes of flags (little-endian), one byte choosing the buffer size, then the
// name up to the first NUL. Checked on every call: the name is restored byte
// for byte, a successful text is terminated inside the buffer, and classify
// mode names the same scheme as a successful decode.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "demangle/demangle.h"
#include "base/messages.h"

namespace {

int32_t buffer_size(uint8_t choice) {
  switch (choice % 8) {
    case 0: return 0;      // classify mode
    case 1: return 1;      // argument error
    case 2: return -1;     // negative size
    case 3: return 4096;
    default: return 2 + (choice >> 3);  // small sizes, where the text often does not fit
  }
}

int32_t silent_messages(int32_t, ...) { return 0; }

bool same_scheme(uint32_t classified, uint32_t decoded) {
  // Classify reports the GNU-style test's own answer; a decode reports the
  // first variant unless the second was requested.
  if (decoded == DM_SCHEME_GNU || decoded == DM_SCHEME_GNU_ALT)
    return (classified == DM_SCHEME_GNU || classified == DM_SCHEME_GNU_ALT) && classified >= decoded;
  return classified == decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  msg_hook = silent_messages;  // the GNU-style scheme's feedback line
  uint32_t flags = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
  int32_t outsize = buffer_size(data[4]);
  const char* text = reinterpret_cast<const char*>(data + 5);
  size_t length = strnlen(text, size - 5);

  // Exactly sized buffers, so that the sanitizer sees any access beyond them.
  std::vector<char> original(text, text + length);
  original.push_back('\0');
  char* name = static_cast<char*>(std::malloc(length + 1));
  std::memcpy(name, original.data(), length + 1);
  char* out = outsize > 0 ? static_cast<char*>(std::malloc(static_cast<size_t>(outsize))) : nullptr;

  int32_t result = demangle(out, outsize, name, flags);
  if (std::memcmp(name, original.data(), length + 1) != 0) std::abort();
  if (result >= 0 && outsize > 1 && std::memchr(out, '\0', static_cast<size_t>(outsize)) == nullptr) std::abort();
  if (result >= 0 && outsize != 0) {
    int32_t classified = demangle(nullptr, 0, name, flags);
    if (!same_scheme(static_cast<uint32_t>(classified), static_cast<uint32_t>(result) & DM_SCHEME_MASK)) std::abort();
  }
  std::free(out);
  std::free(name);
  return 0;
}
