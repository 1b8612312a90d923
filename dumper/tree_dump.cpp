#include "dumper/tree_dump.h"

#include <cstring>

#include "sigfile/sig_format.h"

namespace {

// Flag letters of a libfunc, in the order they print.
struct FlagLetter {
  uint8_t bit;
  char letter;
};
constexpr FlagLetter kFlagLetters[] = {
    {SIG_LF_D, 'd'},
    {SIG_LF_L, 'l'},
    {SIG_LF_Q, '?'},
    {SIG_LF_X, '!'},
};

// A signed offset as "-" (when negative) and its magnitude in at least four
// digits. The magnitude is the negation in 16-bit arithmetic printed as a
// signed number, so -32768, whose negation is itself, prints as FFFF8000.
void print_offset(TextOut& out, int16_t offset) {
  if (offset < 0) out.put('-');
  auto magnitude = static_cast<int16_t>(offset < 0 ? -offset : offset);
  if (magnitude >= 0) out.hex4(static_cast<uint32_t>(magnitude));
  else out.hex(static_cast<uint32_t>(static_cast<int32_t>(magnitude)), 4);
}

void print_module(TextOut& out, const SigModule& module, uint32_t index) {
  out.decimal(index);
  out.put(". ", 2);
  out.hex2(module.crc_length);
  out.put(' ');
  out.hex4(module.crc_value);
  out.put(' ');
  out.hex4(module.length);
  print_libfuncs(out, module);
  if (module.tail_offset != kSigNoTail) {
    out.put(" (", 2);
    out.hex4(module.tail_offset);
    out.put(": ", 2);
    out.hex2(module.tail_byte);
    out.put(')');
  }
  if (module.referenced_name != nullptr) {
    out.put(" (REF ", 6);
    print_offset(out, module.reference_offset);
    out.put(": ", 2);
    // The name may hold any byte but NUL; a line feed in it is written as the
    // line end, like every other.
    for (const char* c = module.referenced_name; *c != '\0'; ++c) {
      if (*c == '\n') out.put(kTreeLineEnd);
      else out.put(*c);
    }
    out.put(')');
  }
  out.put(kTreeLineEnd, sizeof kTreeLineEnd - 1);
}

}  // namespace

void print_indent(TextOut& out, int width) {
  if (width > 0) out.repeat(' ', static_cast<size_t>(width));
}

void print_pattern(TextOut& out, unsigned length, const PatternByte* pattern) {
  for (unsigned k = 0; k < length; ++k) {
    if (pattern[k].fixed) out.hex2(pattern[k].value);
    else out.put("..", 2);
  }
  out.put(':');
  out.put(kTreeLineEnd, sizeof kTreeLineEnd - 1);
}

void print_libfuncs(TextOut& out, const SigModule& module) {
  for (uint32_t i = 0; i < module.libfunc_count; ++i) {
    const Libfunc& libfunc = module.libfuncs[i];
    out.put(' ');
    if (libfunc.flags != 0) {
      out.put('(');
      for (const FlagLetter& flag : kFlagLetters)
        if (libfunc.flags & flag.bit) out.put(flag.letter);
      out.put(')');
    }
    print_offset(out, libfunc.offset);
    out.put(':');
    out.put(libfunc.name);
  }
}

void dump_tree(TextOut& out, const SigNode& node, int width) {
  if (node.leaf) {
    const SigModule* modules = node.modules();
    for (uint32_t i = 0; i < node.count; ++i) {
      print_indent(out, width);
      print_module(out, modules[i], i);
    }
    return;
  }
  const SigChild* children = node.children();
  for (uint32_t i = 0; i < node.count; ++i) {
    print_indent(out, width);
    print_pattern(out, children[i].pattern_length, children[i].pattern);
    dump_tree(out, *children[i].node, width + 2);
  }
}

void write_tree_dump(std::FILE* file, const SigNode& root) {
  TextOut out(file);
  dump_tree(out, root, 0);
}
