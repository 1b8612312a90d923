/*
 * Builds a complete signature file from a draft. write_signature checks the version, the
 * library-name length and the module count, then encodes the tree through encode_tree and deflates
 * the body when the header's features ask for it. For version 4 with the alternate-ctype feature,
 * it asks version4_name_bytes which bytes to write as the name. encode_header then lays out the
 * fixed header, whose field widths depend on the version, and the body follows it.
 */
#include "sigfile/writer/sig_writer.h"

#include "sigfile/sig_format.h"
#include "sigfile/writer/tree_encoder.h"
#include "sigfile/writer/version4_name.h"

namespace {

// Little-endian, low byte first: 0x1234 appends 0x34 then 0x12.
void put16(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void put32(std::string& out, uint32_t value) {
  put16(out, static_cast<uint16_t>(value));
  put16(out, static_cast<uint16_t>(value >> 16));
}

// These errors concern the whole file rather than one draft element, so the line is 0.
bool fail(DraftError* error, std::string message) {
  error->line = 0;
  error->message = std::move(message);
  return false;
}

}  // namespace

std::string encode_header(const DraftHeader& header, uint8_t version) {
  // Versions 4 and 5 keep the module count in the 16-bit slot. Version 6 writes 0 there and puts
  // the full 32-bit count after the alternate CRC.
  bool old = version == 4 || version == 5;
  std::string out(kSigMagic, kSigMagicSize);
  out += static_cast<char>(version);
  out += static_cast<char>(header.processor_id);
  put32(out, header.file_types);
  put16(out, header.os_types);
  put16(out, header.app_types);
  put16(out, header.features);
  // A count above 65535 is cut to 16 bits here; write_signature refuses such counts for versions 4
  // and 5 before calling this.
  put16(out, static_cast<uint16_t>(old ? header.module_count : 0));
  put16(out, header.ctype_crc);
  out.append(header.ctype_name, kSigCtypeNameSize);
  out += static_cast<char>(header.library_name.size());
  // Only version 4 leaves out these two bytes, so its reader finds the library name where later
  // versions keep the alternate CRC.
  if (version != 4) put16(out, header.alt_ctype_crc);
  if (!old) put32(out, header.module_count);
  return out + header.library_name;
}

bool write_signature(const DraftHeader& header, const DraftTree& tree, const WriteOptions& options,
                     std::string* file, DraftError* error) {
  uint8_t version = options.version;
  if (version < 4 || version > 6) return fail(error, "the version must be 4, 5 or 6");
  if (header.library_name.size() > kSigMaxLibraryNameLength) return fail(error, "the library name is longer than 255 bytes");
  if (version != 6 && header.module_count > 0xFFFF)
    return fail(error, "a version " + std::to_string(version) + " file holds at most 65535 modules");
  std::string body;
  if (!encode_tree(tree, &body, error)) return false;
  const bool compressed = header.features & SIG_FEATURE_COMPRESSED;
  std::string packed;
  // Compression follows the header's own feature bit, so the flag written and the body's form
  // agree.
  if (compressed && !deflate_raw(body, options.layout, &packed)) return fail(error, "no memory for the compressor");
  const std::string& written = compressed ? packed : body;
  // A copy, so the caller's header keeps its shown name while the written one may gain a trailing
  // NUL and a CRC byte.
  DraftHeader named = header;
  std::string reason;
  // version4_name_bytes gets the bytes actually written, because behind a name shorter than two
  // bytes the reader's CRC reaches into the body.
  if (version == 4 && (header.features & SIG_FEATURE_ALT_CTYPE) &&
      !version4_name_bytes(header.library_name, header.alt_ctype_crc, written, compressed, &named.library_name,
                           &reason))
    return fail(error, reason);
  std::string out = encode_header(named, version) + written;
  *file += out;
  return true;
}
