/*
 * Builds the plug-in's matcher table from a signature tree in two walks of its lines. The first
 * walk counts lines and returns false at the first module line whose names hold a backslash. The
 * second walk fills at most that many records through TreeTableBuilder, and records each line's
 * module by record index, with null for a pattern line. A pattern record marks each byte as fixed
 * or variable, and a module record carries the CRC and a name cut at its first blank.
 */
#include "sigscan/plugin_table.h"

#include <algorithm>
#include <cstring>

#include "treematch/tree_table_builder.h"
#include "sigfile/tree_lines.h"

namespace zav::scan {
namespace {

bool HasBackslash(const char* text) { return text && std::strchr(text, '\\'); }

// Whether the dump's line for `module` would hold a backslash, which ends the
// plug-in's text.
bool LineHasBackslash(const SigModule& module) {
  for (uint32_t k = 0; k < module.libfunc_count; ++k)
    if (HasBackslash(module.libfuncs[k].name)) return true;
  return HasBackslash(module.referenced_name);
}

void FillPattern(const SigChild& child, TreeRecord& record) {
  record.kind = TREE_PATTERN;
  record.pattern_length = static_cast<uint8_t>(child.pattern_length);
  for (size_t k = 0; k < child.pattern_length; ++k) {
    // A fixed byte keeps its value with flag 0. Any other byte is flagged variable and its value
    // set to 0.
    record.pattern.variable[k] = child.pattern[k].fixed ? 0 : 1;
    record.pattern.value[k] = child.pattern[k].fixed ? child.pattern[k].value : 0;
  }
}

void FillModule(const SigModule& module, TreeRecord& record) {
  record.kind = TREE_MODULE;
  record.crc_length = module.crc_length;
  record.crc_value = module.crc_value;
  std::memset(record.name, 0, kTreeNameSize);
  const char* name = module.libfunc_count > 0 ? module.libfuncs[0].name : "";
  // Capping at kTreeNameSize - 1 leaves at least one zero from the memset to end the name. A
  // module without names gets an empty name.
  const size_t most = std::min(std::strlen(name), kTreeNameSize - 1);
  const void* blank = std::memchr(name, ' ', most);
  // Copies up to the first blank, or the whole capped name when there is none. For example, "foo
  // bar" is stored as "foo".
  std::memcpy(record.name, name, blank ? static_cast<size_t>(static_cast<const char*>(blank) - name) : most);
}

}  // namespace

PluginTable BuildPluginTable(const SigNode& root) {
  size_t lines = 0;
  ForEachTreeLine(root, [&](const TreeLine& line) {
    if (line.module && LineHasBackslash(*line.module)) return false;
    ++lines;
    return true;
  });
  PluginTable result;
  TreeTableBuilder builder(lines);
  if (builder.failed()) return result;
  result.modules.reserve(lines);
  size_t made = 0;
  ForEachTreeLine(root, [&](const TreeLine& line) {
    // Stops at the count from the first walk, so both walks end at the same line.
    if (made == lines) return false;
    TreeRecord& record = builder.Next();
    // The depth is capped at kTreeDepthMax before narrowing to the record's 8-bit field.
    record.depth = static_cast<uint8_t>(std::min<size_t>(line.depth, kTreeDepthMax));
    if (line.child) {
      FillPattern(*line.child, record);
    } else {
      FillModule(*line.module, record);
    }
    builder.Keep();
    result.modules.push_back(line.module);
    ++made;
    return true;
  });
  result.table.reset(builder.Finish());
  return result;
}

}  // namespace zav::scan
