// Argument lists with their repeat and back-reference codes.
#include <algorithm>

#include "demangle/gnu/gnu_decoders.h"

namespace zav::demangler {

namespace {

// `copies` copies of `item` separated by list separators. The text is built
// by doubling, in a number of pieces that grows with the logarithm of the
// count: copies share their pieces, so a huge repeat count costs nothing
// until the text is rendered, and rendering stops at the end of the
// caller's buffer.
DName repeated(const DName& item, uint32_t copies) {
  DName result;
  bool started = false;
  DName power = item;  // 2^k copies
  for (;;) {
    if (copies & 1) {
      if (started) {
        list_separator(result);
        result += power;
      } else {
        result = power;
        started = true;
      }
    }
    copies >>= 1;
    if (copies == 0) return result;
    DName doubled = power;
    list_separator(doubled);
    doubled += power;
    power = doubled;
  }
}

}  // namespace

DName gnu_arguments(GnuCall& call, bool top) {
  DemangleState& state = call.state;
  // Back-references count from 1 in the second variant, and its repeat
  // counts are one digit.
  const int reference_base = call.second() ? 1 : 0;
  const int count_base = call.second() ? -1 : 1;

  DName text('(');
  if (state.at_end()) text += "void";
  uint64_t arguments = 0;
  bool ends_list = false;  // after "..."
  while (!state.at_end() && state.current() != '_') {
    if (arguments != 0) list_separator(text);
    DName type;
    uint32_t copies = 1;
    switch (state.current()) {
      case 'N':
        state.take();
        copies = gnu_index(call, count_base);
        if (!gnu_soft_error_set(call)) type = gnu_type_ref(call, reference_base);
        break;
      case 'T':
        state.take();
        type = gnu_type_ref(call, reference_base);
        break;
      case 'e':
        state.take();
        base_type_name(text, BT_ELLIPSIS);
        if (top) state.result |= DMI_VARARGS;
        ++arguments;
        ends_list = true;
        break;
      default:
        type = gnu_type(call);
        break;
    }
    if (ends_list) break;
    if (gnu_soft_error_set(call)) {
      if (type.isEmpty()) {
        truncation_mark(text);
      } else {
        text += type;
      }
      ++state.soft_errors;
      break;
    }
    text += repeated(type, copies);
    if (top) call.remembered.add(type, copies);
    arguments += copies;
  }
  text += ')';
  if (top) {
    state.set_info(DMI_ARGCOUNT, static_cast<uint32_t>(std::min<uint64_t>(arguments, 255)));
    state.set_info(DMI_CONVENTION, DMI_CONV_GIVEN_NONE);
  }
  return text;
}

}  // namespace zav::demangler
