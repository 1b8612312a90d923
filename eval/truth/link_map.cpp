/*
 * Reads the input-section lines of a GNU ld map, line by line after the memory-map heading, into
 * MapInputSection records. Each line is split into blank-separated words. An input-section line
 * gives a name, then an address, size and file, or only the name when the placement follows on the
 * next line; pending_name holds that name until then. A file of the form archive(member) is split
 * into library and member.
 */
#include "eval/truth/link_map.h"

#include <charconv>

#include "base/text_lines.h"

namespace zav::eval {
namespace {

constexpr std::string_view kMemoryMapHeading = "Linker script and memory map";

std::vector<std::string_view> split_blanks(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool parse_hex(std::string_view word, uint64_t* value) {
  // from_chars takes no 0x prefix, so the prefix is checked here and skipped. A value too large
  // for 64 bits, or any trailing non-hex character, makes the word no number.
  if (word.size() < 3 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X')) return false;
  const char* end = word.data() + word.size();
  auto [stop, error] = std::from_chars(word.data() + 2, end, *value, 16);
  return error == std::errc() && stop == end;
}

// "folder/libz.a(crc32.o)" gives library "libz" and member "crc32.o".
void split_input_file(std::string_view file, MapInputSection* out) {
  size_t open = file.find('(');
  // Without a '(' and a trailing ')', the whole text is a plain object path and library stays
  // empty.
  if (open == std::string_view::npos || file.back() != ')') {
    out->member = std::string(file);
    return;
  }
  std::string_view archive = file.substr(0, open);
  size_t slash = archive.find_last_of("/\\");
  if (slash != std::string_view::npos) archive.remove_prefix(slash + 1);
  if (archive.size() > 2 && archive.substr(archive.size() - 2) == ".a") archive.remove_suffix(2);
  out->library = std::string(archive);
  out->member = std::string(file.substr(open + 1, file.size() - open - 2));
}

// Address, size and file of an input section: words[first..] of its line.
bool parse_placement(const std::vector<std::string_view>& words, size_t first, MapInputSection* out) {
  if (words.size() < first + 3) return false;
  if (!parse_hex(words[first], &out->address) || !parse_hex(words[first + 1], &out->size)) return false;
  // A path holding blanks is split by the blanks; join it back.
  std::string_view file = words[first + 2];
  // The words are views into one line, so the file runs from its first word to the end of the
  // last, with the blanks between them included.
  file = std::string_view(file.data(), words.back().data() + words.back().size() - file.data());
  split_input_file(file, out);
  return true;
}

}  // namespace

std::vector<MapInputSection> parse_link_map(std::string_view text) {
  std::vector<MapInputSection> sections;
  size_t heading = text.find(kMemoryMapHeading);
  if (heading == std::string_view::npos) return sections;
  text.remove_prefix(heading);
  std::string pending_name;  // a long section name waiting for its placement line
  for (std::string_view line : split_lines(text)) {
    // Exactly one leading blank marks an input section. Output sections start in column 0, symbol
    // lines are indented further, and '*' starts the "*fill*" and "*(pattern)" lines.
    const bool starts_input_section = line.size() > 1 && line[0] == ' ' && line[1] != ' ' && line[1] != '*';
    const std::vector<std::string_view> words = split_blanks(line);
    MapInputSection section;
    if (starts_input_section) {
      pending_name.clear();
      if (words.size() == 1) {
        pending_name = std::string(words[0]);
      } else if (parse_placement(words, 1, &section)) {
        section.section = std::string(words[0]);
        sections.push_back(std::move(section));
      }
    } else if (!pending_name.empty() && !line.empty() && line[0] == ' ') {
      if (parse_placement(words, 0, &section)) {
        section.section = std::move(pending_name);
        sections.push_back(std::move(section));
      }
      pending_name.clear();
    } else {
      pending_name.clear();
    }
  }
  return sections;
}

}  // namespace zav::eval
