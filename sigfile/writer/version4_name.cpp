/*
 * Chooses the library-name bytes for a version-4 file so that the two bytes its reader takes as
 * the alternate ctype CRC equal the wanted value. It tries the name alone, then the name with a
 * NUL, then with a NUL and the CRC's high byte. If none fits, it writes a reason that depends on
 * the name and the compression.
 */
#include "sigfile/writer/version4_name.h"

namespace {

constexpr size_t kNameMax = 0xFF;  // one length byte

// The CRC a version-4 reader shows for `name` written before `body`.
bool shows_crc(const std::string& name, std::string_view body, uint16_t crc) {
  // The name gives the bytes first and the body the rest: a one-byte name takes one byte from the
  // body.
  std::string behind = name.substr(0, 2);
  behind.append(body.substr(0, 2 - behind.size()));
  if (behind.size() < 2) return false;
  return static_cast<uint16_t>(static_cast<uint8_t>(behind[0]) | static_cast<uint8_t>(behind[1]) << 8) == crc;
}

}  // namespace

bool version4_name_bytes(const std::string& shown, uint16_t crc, std::string_view body, bool compressed,
                         std::string* bytes, std::string* reason) {
  // The third candidate can only help an empty shown name, where its bytes are NUL then the high
  // byte, so it matches exactly when the CRC's low byte is 0.
  const std::string candidates[] = {shown, shown + '\0', shown + '\0' + static_cast<char>(crc >> 8)};
  for (const std::string& name : candidates) {
    if (name.size() <= kNameMax && shows_crc(name, body, crc)) {
      *bytes = name;
      return true;
    }
  }
  const std::string start = "a version 4 file has no alternate ctype CRC; its reader shows ";
  if (shown.empty() && compressed)
    *reason = start + "the first two bytes of the compressed body behind an empty library name, "
                      "and zlib cannot be made to begin its output with given bytes";
  else if (shown.empty())
    *reason = start + "the first two bytes of the body behind an empty library name";
  else
    *reason = start + "the library name's first two bytes (a NUL after a one-byte name)";
  return false;
}
