// The in-memory form of a loaded signature file: the header record and the
// decoded module tree. Everything below the root lives in the reader's arenas
// and is released at once by free_signature.
#pragma once

#include <cstdint>

#include "sigfile/sig_arena.h"

struct SigNode;

struct PatternByte {
  uint8_t fixed;  // 1 fixed, 0 variant
  uint8_t value;  // meaningful only when fixed
};

struct SigChild {
  // The child's node comes first, so that a child can be handled as a node.
  SigNode* node;
  uint16_t pattern_length;  // 0 to 32
  PatternByte* pattern;     // one per position
};

struct Libfunc {
  char* name;     // NUL-terminated
  int16_t offset;
  uint8_t flags;  // SIG_LF_D..SIG_LF_X; SIG_LF_NEGATIVE already cleared
};

struct SigModule {
  uint16_t length;
  uint32_t libfunc_count;
  Libfunc* libfuncs;
  uint8_t crc_length;
  uint16_t crc_value;
  uint16_t tail_offset;  // kSigNoTail when the module has no tail
  uint8_t tail_byte;
  char* referenced_name;  // null when the module has no reference
  int16_t reference_offset;
};

struct SigNode {
  uint8_t leaf;    // 1 leaf, 0 inner
  uint16_t count;  // children of an inner node, modules of a leaf
  // An inner node's SigChild array, or a leaf's first SigModule in the module array.
  void* items;

  SigChild* children() const { return static_cast<SigChild*>(items); }
  SigModule* modules() const { return static_cast<SigModule*>(items); }
};

// The header record. Its fields mirror the version-6 header image (decoded from
// the 41 bytes field by field rather than overlaid), followed by what it owns.
struct SigHeader {
  char magic[6];
  uint8_t version;  // 6 after a successful load, whatever the file's version
  uint8_t processor_id;
  uint32_t file_types;
  uint16_t os_types;
  uint16_t app_types;
  uint16_t features;
  uint16_t old_module_count;
  uint16_t ctype_crc;
  char ctype_name[12];
  uint8_t libname_length;
  uint16_t alt_ctype_crc;
  int32_t module_count;  // versions 4 and 5: the old module count

  SigArenaBlock* tree_chain;  // owned
  SigArenaBlock* list_chain;  // owned
  char* library_name;         // owned, NUL-terminated
  SigNode* root;              // owned, allocated on its own
};
