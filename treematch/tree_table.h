// The plug-in's flat form of a tree dump: one record per line of the text, in
// the order of the lines, and beside the records a small index that MatchAt
// walks instead of the records themselves.
//
// A table is one block of memory: the TreeTable header, then room for one
// TreeRecord per line that ends with a CR, then as many TreeSteps, each array
// at its own alignment. It is made by ParseTreeText or LoadTreeText and
// released by FreeTreeTable; nothing in it changes after it is made, so any
// number of threads may match against it at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

constexpr size_t kTreePatternMax = 32;   // pattern bytes one record holds
constexpr size_t kTreeNameSize = 64;     // 63 characters and the NUL
// The deepest indentation a table holds, in two-blank units. dravik dumps
// trees of at most 1024 inner levels (the signature reader's bound), whose
// deepest module lines stand 1024 units deep, so every dump it writes fits;
// a text indented deeper is refused as a whole, since a depth cut short would
// put a pattern's own lines beside it and the walk would name through them.
constexpr unsigned kTreeDepthMax = 1024;

enum TreeRecordKind : uint8_t {
  TREE_PATTERN = 0,  // a pattern line
  TREE_MODULE = 1,   // a module line
};

// The pattern of a pattern line.
struct TreePattern {
  uint8_t value[kTreePatternMax];     // the byte values
  uint8_t variable[kTreePatternMax];  // 1 where the line held "..", else 0
};

// One line of the dump. Every field is zero unless the line set it.
struct TreeRecord {
  // A line is a pattern or a module, never both, so the two share their
  // storage; that takes 64 bytes off every record of a table of a few
  // hundred thousand. Only the member of the record's kind is ever used.
  union {
    TreePattern pattern;       // a pattern record's
    char name[kTreeNameSize];  // a module record's first name, NUL-terminated
  };
  uint8_t kind;                       // TreeRecordKind
  uint8_t pattern_length;             // 0 to 32
  uint16_t depth;                     // two-blank units in front of the line, 0 to kTreeDepthMax
  uint8_t crc_length;                 // bytes that the module's CRC covers
  uint16_t crc_value;
};

// MatchAt's view of one record, built with the table. A step is a fraction of
// the size of a record, so that skipping from sibling to sibling mostly stays
// inside the cache, and most siblings are rejected on their step alone.
struct TreeStep {
  // The first later record whose depth is not greater than this one's, or the
  // record count: where the walk goes on when this record's pattern fails,
  // past everything below it.
  uint32_t subtree_end;
  // The fixed bytes among the first four pattern positions, each in the lane of
  // its position as a copy of four bytes of memory lays them out, and the
  // 0xFF lanes where they are to be compared.
  uint32_t head_value;
  uint32_t head_mask;
  uint8_t kind;
  uint8_t pattern_length;
  uint16_t depth;
};

struct TreeTable {
  size_t memory_size;  // bytes of the block that holds the table
  uint32_t count;      // records parsed
  uint16_t max_depth;  // greatest depth among the records (0 when there are none)
  const TreeRecord* records;
  const TreeStep* steps;
};

// Why ParseTreeText or LoadTreeText gave no table.
enum TreeTextError : uint8_t {
  TREE_TEXT_UNREADABLE,  // the file could not be opened or read (LoadTreeText only)
  TREE_TEXT_NO_MEMORY,   // the memory for the text or the table could not be had
  TREE_TEXT_TOO_DEEP,    // a line is indented deeper than kTreeDepthMax units
};

// Parses the tree dump text `text` of `size` bytes (any bytes at all; it need
// not be terminated) into a new table, owned by the caller until
// FreeTreeTable. Lines end with CR and the next line begins two bytes after
// it; a last line without CR is ignored, and the first line that holds a
// backslash ends the text. Garbage gives records of garbage, never a read
// outside `text`. Returns null, with the reason in `*error` when `error` is
// given, when the memory for the table cannot be had or when a line before
// the end of the text is indented deeper than kTreeDepthMax units.
TreeTable* ParseTreeText(const char* text, size_t size, TreeTextError* error = nullptr);

// Reads the whole file at `path` and parses it as ParseTreeText does. Returns
// null, with the reason in `*error` when `error` is given, when the file cannot
// be opened or read, there is no memory, or the text nests too deep. Never
// reports anything: the caller words the failure.
TreeTable* LoadTreeText(const char* path, TreeTextError* error = nullptr);

// Releases a table from ParseTreeText or LoadTreeText; null is accepted.
void FreeTreeTable(TreeTable* table);

struct TreeTableRelease {
  void operator()(TreeTable* table) const { FreeTreeTable(table); }
};
// Owns a table and frees it when it goes.
using TreeTableOwner = std::unique_ptr<TreeTable, TreeTableRelease>;
