/*
 * Rebuilds a DraftTree from a tree dump line by line. Indentation gives each line's level, and a
 * stack of open nodes maps that level to its parent node. A line without a blank is a pattern line
 * that adds a child node; any other line is a module line of a leaf, which parse_module reads item
 * by item with parse_offset and parse_flags. The checks here only keep leaves and inner nodes
 * apart. Each child and module keeps its line number for later messages.
 */
#include "tree_text.h"

#include "sigfile/tree_dump_format.h"

namespace {

bool fail(TextError* error, size_t line, std::string message) {
  error->line = line;
  error->message = std::move(message);
  return false;
}

// pattern := ( HH | ".." )* ":"
bool parse_pattern(LineCursor& c, std::vector<PatternByte>* pattern) {
  // The loop stops at the ':' and the pattern must end the line there: "55..C3:" gives three
  // bytes, the middle one variable.
  while (!c.literal(std::string_view(&kTreePatternEnd, 1))) {
    uint32_t value;
    if (c.literal(kTreeVariablePair)) pattern->push_back(PatternByte{0, 0});
    else if (c.hex(2, &value)) pattern->push_back(PatternByte{1, static_cast<uint8_t>(value)});
    else return false;
  }
  return c.at_end();
}

// offset := ["-"] HHHH | "-FFFF8000"
bool parse_offset(LineCursor& c, int16_t* offset) {
  bool negative = c.literal("-");
  uint32_t magnitude;
  if (negative && c.literal("FFFF8000")) {
    *offset = INT16_MIN;
    return true;
  }
  // A magnitude must be at most 7FFF, and "-0000" is refused; INT16_MIN can be written only as
  // "-FFFF8000". For example, "-0005" gives -5.
  if (!c.hex(4, &magnitude) || magnitude > 0x7FFF || (negative && magnitude == 0)) return false;
  *offset = static_cast<int16_t>(negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude));
  return true;
}

// flags := "(" letters of "dl?!" in this order, at least one ")"
bool parse_flags(LineCursor& c, uint8_t* flags) {
  *flags = 0;
  if (!c.literal("(")) return true;
  // next only grows, so letters must come in the order of kTreeFlagLetters and none may repeat;
  // "()" leaves flags 0 and fails the final check, while a name without "(" simply has no flags.
  size_t next = 0;
  while (!c.literal(")")) {
    while (next < std::size(kTreeFlagLetters) && !c.starts_with(std::string_view(&kTreeFlagLetters[next].letter, 1)))
      ++next;
    if (next == std::size(kTreeFlagLetters)) return false;
    *flags |= kTreeFlagLetters[next].bit;
    c.skip(1);
    ++next;
  }
  return *flags != 0;
}

// The dump writes a referenced name byte for byte, so it carries any byte
// but the two that end its line.
bool has_line_end(std::string_view name) { return name.find_first_of("\r\n") != std::string_view::npos; }

const char kModuleSyntax[] =
    "expected a name as [(flags)][-]OFFS:name, a tail as (OFFS: BB) or a reference as (REF [-]OFFS: name)";

// module := index ". " HH " " HHHH " " HHHH (" " libfunc)+ [" (" HHHH ": " HH ")"] [" (REF " offset ": " name ")"]
bool parse_module(LineCursor& c, size_t expected_index, size_t line, DraftModule* m, TextError* error) {
  m->line = line;
  uint32_t index, crc_length, crc_value, length;
  // The index is bounded only by UINT32_MAX here; its value is compared with expected_index just
  // below.
  if (!c.decimal(UINT32_MAX, &index) || !c.literal(kTreeIndexEnd) || !c.hex(2, &crc_length) || !c.literal(" ") ||
      !c.hex(4, &crc_value) || !c.literal(" ") || !c.hex(4, &length))
    return fail(error, line, "expected a module line as 'N. LL CRCV LENG' " + at_text(c.rest()));
  if (index != expected_index)
    return fail(error, line, "the module's index is " + std::to_string(index) + ", expected " +
                                 std::to_string(expected_index) + " (indices count from 0 in each leaf)");
  // These casts cannot truncate, because exactly 2 or 4 hex digits were read.
  m->crc_length = static_cast<uint8_t>(crc_length);
  m->crc_value = static_cast<uint16_t>(crc_value);
  m->length = static_cast<uint16_t>(length);
  while (!c.at_end()) {
    if (!c.literal(" ")) return fail(error, line, std::string(kModuleSyntax) + " " + at_text(c.rest()));
    std::string_view item = c.rest();
    // The blank in front of each item is taken above.
    if (c.literal(kTreeReferenceOpen + 1)) {
      // The referenced name runs to the end of the line less the closing ')', so it may hold
      // blanks and parentheses; the reference must be the last item, hence the break.
      if (!parse_offset(c, &m->reference_offset) || !c.literal(": ") || c.rest().empty() || c.rest().back() != ')')
        return fail(error, line, "expected a reference as (REF [-]OFFS: name) " + at_text(item));
      std::string_view name = c.rest().substr(0, c.rest().size() - 1);
      if (has_line_end(name)) return fail(error, line, "the referenced name holds a line end");
      m->has_reference = true;
      m->reference_name = std::string(name);
      break;
    }
    uint32_t tail_offset, tail_byte;
    // A '(' followed by a hex digit starts a tail; otherwise the '(' opens a libfunc's flags. One
    // tail is allowed, only after at least one name, and the libfunc check below refuses any name
    // once tail_offset is set.
    if (c.rest().size() > 1 && c.rest()[0] == '(' && LineCursor(c.rest().substr(1)).hex(1, &tail_offset)) {
      if (m->tail_offset != kSigNoTail || m->libfuncs.empty() || !c.literal("(") || !c.hex(4, &tail_offset) ||
          !c.literal(": ") || !c.hex(2, &tail_byte) || !c.literal(")"))
        return fail(error, line, "expected one tail as (OFFS: BB) after the names " + at_text(item));
      if (tail_offset > 0x7FFF) return fail(error, line, "the tail offset is above 7FFF");
      m->tail_offset = static_cast<uint16_t>(tail_offset);
      m->tail_byte = static_cast<uint8_t>(tail_byte);
      continue;
    }
    DraftLibfunc lf;
    if (m->tail_offset != kSigNoTail || !parse_flags(c, &lf.flags) || !parse_offset(c, &lf.offset) || !c.literal(":"))
      return fail(error, line, std::string(kModuleSyntax) + " " + at_text(item));
    // A name runs to the next blank or to the line end; an empty name is taken as it is.
    lf.name = std::string(c.until(' '));
    m->libfuncs.push_back(std::move(lf));
  }
  if (m->libfuncs.empty()) return fail(error, line, "a module line without names");
  return true;
}

}  // namespace

bool parse_tree_dump(std::string_view text, DraftTree* tree, TextError* error) {
  // Node 0 is the root, reset on each call; lines at width 0 belong to it.
  tree->nodes.assign(1, DraftNode{});
  std::vector<size_t> open{0};  // open[k]: the node whose lines sit at width 2k
  size_t line_number = 0;
  for (std::string_view line : split_lines(text)) {
    ++line_number;
    size_t width = line.find_first_not_of(' ');
    if (width == std::string_view::npos) return fail(error, line_number, "an empty line");
    if (width % kTreeIndentStep != 0) return fail(error, line_number, "the indentation is odd");
    size_t level = width / kTreeIndentStep;
    // Only a pattern line pushes a new open entry, so a line can be at most one level deeper than
    // the last pattern line's child.
    if (level >= open.size())
      return fail(error, line_number, "the indentation jumps deeper than one level below the line before");
    // Shrinking drops the deeper open nodes when a line comes back out to a shallower level.
    open.resize(level + 1);
    size_t parent = open[level];
    LineCursor c(line.substr(width));
    if (c.rest().find(' ') == std::string_view::npos) {
      DraftChild child;
      child.line = line_number;
      // A node holds either children or modules, never both; the same check runs the other way for
      // module lines below.
      if (!tree->nodes[parent].modules.empty())
        return fail(error, line_number, "a pattern line among the module lines of a leaf");
      if (!parse_pattern(c, &child.pattern))
        return fail(error, line_number, "expected a pattern of 'HH' and '..' ending in ':' " + at_text(c.rest()));
      child.node = tree->nodes.size();
      tree->nodes.emplace_back();
      tree->nodes[parent].children.push_back(std::move(child));
      // The new child becomes the open node at level+1, so the next line may be indented one step
      // deeper to fill it.
      open.push_back(tree->nodes.size() - 1);
    } else {
      DraftNode& node = tree->nodes[parent];
      if (!node.children.empty())
        return fail(error, line_number, "a module line among the pattern lines of an inner node");
      DraftModule module;
      if (!parse_module(c, node.modules.size(), line_number, &module, error)) return false;
      node.modules.push_back(std::move(module));
    }
  }
  if (line_number == 0) return fail(error, 1, "the tree is empty");
  return true;
}
