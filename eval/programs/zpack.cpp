// Packs and unpacks buffers with zlib behind a small C++ interface: streams
// of chunks, error handling with exceptions, containers of bytes, checksums.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

class ZlibError : public std::runtime_error {
 public:
  ZlibError(const char* what, int status, const z_stream& z)
      : std::runtime_error(std::string(what) + " failed (" + std::to_string(status) + "): " + (z.msg ? z.msg : "no message")) {}
};

Bytes pack(const Bytes& input, int level, std::size_t chunk) {
  z_stream z{};
  int status = deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  if (status != Z_OK) throw ZlibError("deflateInit2", status, z);
  Bytes output;
  Bytes buffer(chunk);
  std::size_t offset = 0;
  do {
    const std::size_t take = std::min(chunk, input.size() - offset);
    z.next_in = const_cast<unsigned char*>(input.data()) + offset;
    z.avail_in = static_cast<uInt>(take);
    offset += take;
    const int flush = offset == input.size() ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      status = deflate(&z, flush);
      if (status == Z_STREAM_ERROR) throw ZlibError("deflate", status, z);
      output.insert(output.end(), buffer.begin(), buffer.end() - z.avail_out);
    } while (z.avail_out == 0);
  } while (status != Z_STREAM_END);
  deflateEnd(&z);
  return output;
}

Bytes unpack(const Bytes& input) {
  z_stream z{};
  int status = inflateInit2(&z, 15 + 32);
  if (status != Z_OK) throw ZlibError("inflateInit2", status, z);
  Bytes output;
  unsigned char buffer[4096];
  z.next_in = const_cast<unsigned char*>(input.data());
  z.avail_in = static_cast<uInt>(input.size());
  do {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      ZlibError error("inflate", status, z);
      inflateEnd(&z);
      throw error;
    }
    output.insert(output.end(), buffer, buffer + (sizeof buffer - z.avail_out));
  } while (status != Z_STREAM_END);
  inflateEnd(&z);
  return output;
}

Bytes make_input(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pick(0, 25);
  std::ostringstream text;
  while (static_cast<std::size_t>(text.tellp()) < size) {
    text << "record " << std::setw(6) << std::setfill('0') << random() % 1000000 << ' ';
    for (int i = 0; i < 12; ++i) text << static_cast<char>('a' + pick(random) % 6);
    text << '\n';
  }
  const std::string s = text.str();
  return Bytes(s.begin(), s.end());
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t size = argc > 1 ? std::stoul(argv[1]) : 200000;
  const Bytes input = make_input(size, 1234);
  std::cout << "zlib " << zlibVersion() << ", input " << input.size() << " bytes, crc32 " << std::hex
            << crc32(0, input.data(), static_cast<uInt>(input.size())) << std::dec << '\n';
  for (int level : {1, 6, 9}) {
    for (std::size_t chunk : {512u, 16384u}) {
      const Bytes packed = pack(input, level, chunk);
      const Bytes restored = unpack(packed);
      std::cout << "level " << level << " chunk " << std::setw(5) << chunk << ": " << std::setw(7) << packed.size()
                << " bytes (" << std::fixed << std::setprecision(1)
                << 100.0 * static_cast<double>(packed.size()) / static_cast<double>(input.size()) << "%) "
                << (restored == input ? "round trip ok" : "ROUND TRIP FAILED") << '\n';
    }
  }
  Bytes damaged = pack(input, 6, 4096);
  damaged[damaged.size() / 2] ^= 0x5a;
  try {
    unpack(damaged);
    std::cout << "damaged stream not detected\n";
  } catch (const ZlibError& e) {
    std::cout << "damaged stream: " << e.what() << '\n';
  }
  return 0;
}
