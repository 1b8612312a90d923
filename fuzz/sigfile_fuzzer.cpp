// The signature reader on arbitrary bytes. The first byte chooses the form:
// even, the rest is a whole signature file; odd, the rest is a tree body that
// is deflated behind a valid compressed header, so that the tree decoder is
// reached through the unpacking path too. A load that succeeds is released
// again; the sanitizers report any read outside a buffer and any leak.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/messages.h"
#include "sigfile/loadsig.h"
#include "sigfile/sig_format.h"

namespace {

int32_t silent_messages(int32_t, ...) { return 0; }

std::string raw_deflate(const uint8_t* data, size_t size) {
  z_stream z{};
  // A small hash table: the inputs are short, and clearing a large one would
  // cost more than the load under test.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, /*memLevel=*/1, Z_DEFAULT_STRATEGY) != Z_OK)
    std::abort();
  std::string out(deflateBound(&z, static_cast<uLong>(size)), '\0');
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string compressed_file(const uint8_t* body, size_t size) {
  std::string file(SIG_HEADER_SIZE, '\0');
  file.replace(SIG_OFF_MAGIC, kSigMagicSize, kSigMagic, kSigMagicSize);
  file[SIG_OFF_VERSION] = static_cast<char>(kSigVersion);
  file[SIG_OFF_FEATURES] = static_cast<char>(SIG_FEATURE_COMPRESSED);
  file[SIG_OFF_MODULE_COUNT] = static_cast<char>(0xFF);  // room for 255 modules
  file[SIG_OFF_LIBNAME_LENGTH] = 1;
  file += 'L';
  return file + raw_deflate(body, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  msg_hook = silent_messages;
  std::string bytes = data[0] & 1 ? compressed_file(data + 1, size - 1)
                                  : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  free_signature(load_signature_bytes(bytes.data(), bytes.size()));
  return 0;
}
