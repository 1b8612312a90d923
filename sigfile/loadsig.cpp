/*
 * Loads a signature file into a tree. read_sig_header checks the magic, decodes the fixed header,
 * converts a version 4 or 5 header to the current one and reads the library name.
 * load_signature_input then unpacks a compressed body, resets the reader's arenas and function
 * list, reserves the module array and has read_node decode the tree from the root. All of it reads
 * through the global g_reader, whose input is set for the call and cleared at its end. Each
 * failure is reported through sig_warning and frees what was built.
 */
#include "sigfile/loadsig.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "sigfile/reader_state.h"
#include "sigfile/sig_format.h"
#include "sigfile/tree_reader.h"
#include "sigfile/unpack_body.h"

namespace {

const char kNoMemory[] = "no memory for signature file (file pos=%lx)";
const char kFormatError[] = "signature file format error (file pos=%lx)";
const char kIoError[] = "file i/o error (disk full?) in signature file";
const char kBadVersion[] = "unexpected signature file version";

// Reports the position of whichever input g_reader reads; after unpacking, that is the unpacked
// bytes.
unsigned long current_position() { return static_cast<unsigned long>(g_reader.input->tell()); }

// Little-endian reads that do not depend on the host's byte order.
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const unsigned char* p) { return le16(p) | static_cast<uint32_t>(le16(p + 2)) << 16; }

// Fills the record's header fields from the 41-byte image read from the file.
void decode_header_image(const unsigned char (&image)[SIG_HEADER_SIZE], SigHeader* h) {
  std::memcpy(h->magic, image + SIG_OFF_MAGIC, kSigMagicSize);
  h->version = image[SIG_OFF_VERSION];
  h->processor_id = image[SIG_OFF_PROCESSOR];
  h->file_types = le32(image + SIG_OFF_FILE_TYPES);
  h->os_types = le16(image + SIG_OFF_OS_TYPES);
  h->app_types = le16(image + SIG_OFF_APP_TYPES);
  h->features = le16(image + SIG_OFF_FEATURES);
  h->old_module_count = le16(image + SIG_OFF_OLD_MODULE_COUNT);
  h->ctype_crc = le16(image + SIG_OFF_CTYPE_CRC);
  std::memcpy(h->ctype_name, image + SIG_OFF_CTYPE_NAME, kSigCtypeNameSize);
  h->libname_length = image[SIG_OFF_LIBNAME_LENGTH];
  h->alt_ctype_crc = le16(image + SIG_OFF_ALT_CTYPE_CRC);
  h->module_count = static_cast<int32_t>(le32(image + SIG_OFF_MODULE_COUNT));
}

// Reserves the module array for `count` modules. A tree cannot hold more
// modules than its body has room for (each takes at least three bytes), so the
// reservation never exceeds what the body can fill, however large the count.
int reserve_modules(int32_t count) {
  // A count of zero or less, or one whose array size would overflow size_t, fails as no memory.
  if (count <= 0 || static_cast<uint64_t>(count) > std::numeric_limits<size_t>::max() / sizeof(SigModule))
    return SIG_NO_MEMORY;
  SigInput& input = *g_reader.input;
  long here = input.tell();
  long body_bytes = 0;
  // Measures the body by seeking to the end and back; if tell or seek fails, body_bytes stays 0
  // and the array gets one slot.
  long end = here >= 0 ? input.seek(0, SYS_SEEK_END) : -1;
  if (end >= 0) {
    body_bytes = end - here;
    input.seek(here, SYS_SEEK_SET);
  }
  constexpr long kMinModuleBytes = 3;
  size_t slots = static_cast<size_t>(count);
  // A count of 1000000 with a 30-byte body gives 30 / 3 + 1 = 11 slots.
  if (body_bytes >= 0 && static_cast<uint64_t>(body_bytes / kMinModuleBytes + 1) < slots)
    slots = static_cast<size_t>(body_bytes / kMinModuleBytes + 1);
  auto* modules = static_cast<SigModule*>(tree_alloc(slots * sizeof(SigModule)));
  if (modules == nullptr) return SIG_NO_MEMORY;
  // The tree reader fills the array from module_cursor up to module_end.
  g_reader.module_cursor = modules;
  g_reader.module_end = modules + slots;
  return SIG_OK;
}

}  // namespace

void fix_old_header(SigHeader* header, SigInput& input) {
  // Older headers are shorter than the full image just read, so the input steps back by the
  // difference, onto the library name.
  if (header->version == 4) {
    input.seek(-static_cast<long>(SIG_HEADER_SIZE - kSigHeaderSizeV4), SYS_SEEK_CUR);
  } else if (header->version == 5) {
    input.seek(-static_cast<long>(SIG_HEADER_SIZE - kSigHeaderSizeV5), SYS_SEEK_CUR);
  } else {
    return;
  }
  // The count comes from the 16-bit field, and the version is raised, so later checks see a
  // current header.
  header->module_count = header->old_module_count;
  header->version = kSigVersion;
}

SigHeader* read_sig_header(SigInput& input) {
  // Points the shared reader at this input and clears the sticky end-of-data flag left by any
  // earlier load.
  g_reader.input = &input;
  g_reader.end_of_data = false;

  auto* header = static_cast<SigHeader*>(sys_calloc(1, sizeof(SigHeader)));
  if (header != nullptr) {
    // If the root cannot be allocated, the header is freed too, and both cases report no memory.
    header->root = static_cast<SigNode*>(sys_calloc(1, sizeof(SigNode)));
    if (header->root == nullptr) {
      free_signature(header);
      header = nullptr;
    }
  }
  if (header == nullptr) {
    sig_warning(kNoMemory, current_position());
    return nullptr;
  }

  unsigned char image[SIG_HEADER_SIZE];
  // A short read or a wrong magic is a format error.
  if (input.read(image, sizeof image) != sizeof image ||
      std::memcmp(image, kSigMagic, kSigMagicSize) != 0) {
    sig_warning(kFormatError, current_position());
    free_signature(header);
    return nullptr;
  }
  decode_header_image(image, header);
  fix_old_header(header, input);
  // Only the current version, after conversion, is accepted.
  if (header->version != kSigVersion) {
    sig_warning(kBadVersion);
    free_signature(header);
    return nullptr;
  }

  size_t length = header->libname_length;
  // libname_length is one byte, so the name takes at most 255 bytes plus the terminator added
  // here.
  header->library_name = static_cast<char*>(sys_alloc(length + 1));
  if (header->library_name == nullptr) {
    sig_warning(kNoMemory, current_position());
    free_signature(header);
    return nullptr;
  }
  header->library_name[length] = '\0';
  if (input.read(header->library_name, length) != length) {
    sig_warning(kFormatError, current_position());
    free_signature(header);
    return nullptr;
  }
  return header;
}

SigHeader* load_signature_input(SigInput& input, UnpackTo unpack_to) {
  SigHeader* header = read_sig_header(input);
  if (header != nullptr) {
    UnpackedBody unpacked;
    int status = SIG_OK;
    // A compressed body is read from its unpacked copy, in memory or in a temporary file as
    // unpack_to chooses.
    if (header->features & SIG_FEATURE_COMPRESSED) {
      status = unpack_body(input, unpack_to, &unpacked);
      // Positions of the tree, and of a fault of the unpacking, count in the
      // unpacked bytes from here on.
      if (unpacked.input() != nullptr) g_reader.input = unpacked.input();
    }
    // The arenas and function list are reset for each load; their chains go to the header below
    // even on failure, so that free_signature releases them.
    arena_reset(g_reader.tree_arena);
    arena_reset(g_reader.list_arena);
    g_reader.libfunc_array = nullptr;
    g_reader.libfunc_count = 0;
    // Each step runs only while the status is still OK, and the first failure picks the warning.
    if (status == SIG_OK) status = reserve_modules(header->module_count);
    if (status == SIG_OK) status = read_node(header->root);
    header->tree_chain = g_reader.tree_arena.chain;
    header->list_chain = g_reader.list_arena.chain;
    if (status != SIG_OK) {
      if (status == SIG_NO_MEMORY) sig_warning(kNoMemory, current_position());
      else if (status == SIG_FORMAT) sig_warning(kFormatError, current_position());
      else sig_warning(kIoError);
      free_signature(header);
      header = nullptr;
    }
  }
  // Cleared on success and on failure alike.
  g_reader.input = nullptr;
  return header;
}

SigHeader* load_signature(const char* path) {
  SysFile* file = sys_open_read(path);
  if (file == nullptr) return nullptr;
  SigInput input = SigInput::file(file);
  SigHeader* header = load_signature_input(input, UnpackTo::kTemporaryFile);
  // The file is closed whether or not the load succeeded.
  sys_close(file);
  return header;
}

SigHeader* load_signature_bytes(const void* data, size_t size) {
  SigInput input = SigInput::bytes(data, size);
  return load_signature_input(input, UnpackTo::kMemory);
}

void free_signature(SigHeader* header) {
  // A null header is accepted and does nothing.
  if (header == nullptr) return;
  sys_free(header->root);
  free_chain(header->tree_chain);
  free_chain(header->list_chain);
  sys_free(header->library_name);
  sys_free(header);
}
