#include "sigbuild/collision_file.h"

#include <algorithm>
#include <cstdio>

#include "base/text_lines.h"
#include "llvm/ADT/StringExtras.h"

namespace {

bool plain_byte(unsigned char c) { return c > 0x20 && c < 0x7F && c != '#' && c != '\\'; }

std::string escape(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    if (plain_byte(c)) {
      out += static_cast<char>(c);
    } else {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    }
  }
  return out;
}

bool unescape(const std::string& text, std::string* name) {
  name->clear();
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '\\') {
      *name += text[k];
      continue;
    }
    if (k + 3 >= text.size() || text[k + 1] != 'x') return false;
    const unsigned high = llvm::hexDigitValue(text[k + 2]), low = llvm::hexDigitValue(text[k + 3]);
    if (high == -1U || low == -1U) return false;
    *name += static_cast<char>(high * 16 + low);
    k += 3;
  }
  return true;
}

std::string trimmed(const std::string& line) {
  size_t begin = line.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  size_t end = line.find_last_not_of(" \t\r");
  return line.substr(begin, end - begin + 1);
}

// The names of a group line as the key has them: one blank between two.
std::string single_blanks(const std::string& text) {
  std::string key;
  for (size_t begin = 0; (begin = text.find_first_not_of(" \t", begin)) != std::string::npos;) {
    size_t end = std::min(text.find_first_of(" \t", begin), text.size());
    key += (key.empty() ? "" : " ") + text.substr(begin, end - begin);
    begin = end;
  }
  return key;
}

std::string pattern_text(const Module& m) {
  std::string text;
  char pair[3];
  for (size_t k = 0; k < m.pattern_length; ++k) {
    if (!m.fixed(k)) {
      text += "..";
      continue;
    }
    std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(m.bytes[k]));
    text += pair;
  }
  return text;
}

const char kPreamble[] =
    "# Collision groups of sigbuild: modules that nothing in a signature file\n"
    "# tells apart although they carry different names. A matcher cannot say\n"
    "# which of them it sees, so they are flagged unresolved (\"!\") in the file.\n"
    "#\n"
    "# To resolve a group, delete every \"keep\" line of it but one (that module is\n"
    "# written, the others are left out), or all of them (none is written), and\n"
    "# run sigbuild again with --resolve and this file. Do not edit \"group\" lines.\n";

}  // namespace

std::string collision_group_key(const std::vector<Module>& modules, const std::vector<size_t>& group) {
  std::vector<std::string> names;
  for (size_t index : group) names.push_back(escape(modules[index].names.front().name));
  std::sort(names.begin(), names.end());
  std::string key;
  for (const std::string& name : names) key += (key.empty() ? "" : " ") + name;
  return key;
}

std::string write_collision_file(const std::vector<Module>& modules, const std::vector<std::vector<size_t>>& groups,
                                 const std::vector<std::string>& sources) {
  std::string text = kPreamble;
  for (const std::vector<size_t>& group : groups) {
    const Module& first = modules[group.front()];
    char checks[64];
    std::snprintf(checks, sizeof checks, " CRC %02X %04X", first.crc_length, first.crc_value);
    text += "\ngroup " + collision_group_key(modules, group) + "\n";
    text += "# pattern " + pattern_text(first) + checks + "\n";
    for (size_t index : group) {
      const Module& m = modules[index];
      std::snprintf(checks, sizeof checks, "%04X", static_cast<unsigned>(m.length()));
      text += "keep " + escape(m.names.front().name) + "\n";
      text += "#   length " + std::string(checks) + ", from " + sources[m.source];
      for (size_t k = 1; k < m.names.size(); ++k) text += (k == 1 ? ", also " : " ") + escape(m.names[k].name);
      text += "\n";
    }
  }
  return text;
}

bool parse_collision_file(const std::string& text, std::vector<CollisionChoice>* choices, size_t* error_line,
                          std::string* error) {
  size_t line_number = 0;
  for (std::string_view text_line : split_lines(text)) {
    std::string line = trimmed(std::string(text_line));
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    *error_line = line_number;
    if (line.compare(0, 6, "group ") == 0) {
      choices->push_back(CollisionChoice{single_blanks(line.substr(6)), {}, line_number});
    } else if (line.compare(0, 5, "keep ") == 0) {
      if (choices->empty()) return *error = "a \"keep\" line before any \"group\" line", false;
      std::string name;
      if (!unescape(trimmed(line.substr(5)), &name)) return *error = "a malformed \\xHH escape", false;
      choices->back().kept.push_back(name);
    } else {
      return *error = "neither a \"group\" nor a \"keep\" line", false;
    }
  }
  return true;
}
