// A signature file as the writer takes it: the header fields and the module
// tree in plain containers. Nodes live in one flat array and children refer
// to them by index, so that trees of any depth are built, copied and released
// without recursion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sigfile/sig_format.h"
#include "sigfile/sig_tree.h"

struct DraftLibfunc {
  std::string name;
  int16_t offset = 0;
  uint8_t flags = 0;  // SIG_LF_D..SIG_LF_X
};

struct DraftModule {
  uint8_t crc_length = 0;
  uint16_t crc_value = 0;
  uint16_t length = 0;
  std::vector<DraftLibfunc> libfuncs;
  uint16_t tail_offset = kSigNoTail;  // kSigNoTail: no tail
  uint8_t tail_byte = 0;
  bool has_reference = false;
  int16_t reference_offset = 0;
  std::string reference_name;
  size_t line = 0;  // the source line it came from, for messages; 0 if none
};

struct DraftChild {
  std::vector<PatternByte> pattern;
  size_t node = 0;  // index into DraftTree::nodes
  size_t line = 0;  // the source line it came from, for messages; 0 if none
};

// An inner node has children, a leaf has modules. A leaf's consecutive
// modules with equal CRC length and value form one CRC group.
struct DraftNode {
  std::vector<DraftChild> children;
  std::vector<DraftModule> modules;
};

struct DraftTree {
  std::vector<DraftNode> nodes;  // nodes[0] is the root

  size_t module_count() const;
};

struct DraftHeader {
  uint8_t processor_id = 0;
  uint32_t file_types = 0;
  uint16_t os_types = 0;
  uint16_t app_types = 0;
  uint16_t features = 0;  // SIG_FEATURE_COMPRESSED asks for a compressed body
  uint16_t ctype_crc = 0;
  char ctype_name[kSigCtypeNameSize] = {};  // NUL-padded, all 12 may be used
  uint16_t alt_ctype_crc = 0;
  uint32_t module_count = 0;
  std::string library_name;  // at most 255 bytes
};

// Why a draft cannot be written.
struct DraftError {
  size_t line = 0;  // source line of the offending element; 0 if unknown
  std::string message;
};
