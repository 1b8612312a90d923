// Entry of the Borland scheme: the whole name after its leading "@".
//
// name      ::= eh-prefix? scope ( special | signature )?
//             | "$" special
// eh-prefix ::= "_$" upper* "$@"
// special   ::= "$b" operator signature
//             | "$o" type "$" signature           conversion operator
//             | "$vsf"                            virtual-destructor thunk (after a class)
//             | "$vc" c1 "$" vcall-thunk          virtual-call thunk (no class)
//             | "$x" ( "p" | "t" ) "$" type       type descriptor (no class)
// signature ::= cv convention arguments ( "$" type )?
//
// A malformed name ends in the failure exit: the text read so far comes
// back marked "`...'" with DMI_INCOMPLETE, unless nothing was read or the
// name is long enough (22 characters or more) that a fault before its last
// two characters means it is no Borland name at all (DM_ERR_INVALID).
#include <cstring>

#include "demangle/borland/borland_decoders.h"
#include "demangle/borland/borland_tables.h"
#include "demangle/schemes.h"

namespace zav::demangler {

namespace {

// A name of exactly 254 characters with "z" at offset 250 is one that was
// cut to length: it is read only up to that offset and comes back marked
// incomplete.
constexpr size_t kCutNameLength = 254;
constexpr size_t kCutNameHash = 250;
// Names at least this long fail outright on a fault before their last two
// characters.
constexpr size_t kStrictLength = 22;

enum class Outcome { kFinished, kFailed };

// A name without any lower-case letter is read in lower case, from a copy in
// the arena that takes the place of the input for the rest of the call. The
// copy starts with the "@" too, so that the character before the cursor is
// always inside it.
void read_in_lower_case(BorlandCall& call, size_t length) {
  DemangleState& state = call.state;
  char* copy = static_cast<char*>(arena_alloc(length + 2));
  copy[0] = state.cursor[-1];
  for (size_t i = 0; i <= length; ++i) {
    char c = state.cursor[i];
    copy[i + 1] = to_lower_ascii(c);
  }
  state.input = copy;
  state.input_end = copy + length + 1;
  state.cursor = copy + 1;
  state.result |= DMI_MARK_27;
}

bool has_lower_case(const char* text) {
  for (; *text != '\0'; ++text) {
    if (is_lower(*text)) return true;
  }
  return false;
}

// eh-prefix ::= "_$" upper* "$@", followed by a letter, "_" or "%". Returns
// the prefix text and leaves the cursor after the "@", or returns an empty
// name without moving.
DName exception_table_prefix(BorlandCall& call) {
  DemangleState& state = call.state;
  const char* p = state.cursor;
  if (p[0] != '_' || p[1] != '$') return DName();
  bool lowered = (state.result & DMI_MARK_27) != 0;
  auto upper_case = [&](char c) { return is_upper(c) || (lowered && is_lower(c)); };
  const char* q = p + 2;
  while (upper_case(*q)) ++q;
  if (q[0] != '$' || q[1] != '@' || !(is_letter(q[2]) || q[2] == '_' || q[2] == '%')) return DName();

  auto original = [&](char c) { return lowered ? to_upper_ascii(c) : c; };
  char first = original(p[2]);
  char second = original(p[3]);
  state.cursor = const_cast<char*>(q + 2);
  state.result |= DMI_MARK_25;
  if (const BorlandExceptionTable* table = borland_exception_table(first, second)) return DName(table->prefix);
  return DName("__unk") + first + second + "__ ";
}

// signature ::= cv "q" convention arguments ( "$" type )?
Outcome signature(BorlandCall& call, DName& r) {
  DemangleState& state = call.state;
  if (state.has_flag(DMF_NAME_ONLY)) return Outcome::kFinished;
  DName qualifiers = borland_cv(call);
  if (state.current() != 'q') return Outcome::kFailed;
  r = borland_calling_convention(call, true) + r;
  if (soft_error_set(call)) return Outcome::kFailed;
  if ((state.result & DMI_MARK_27) != 0 && !omit_convention(call, true)) r = convention_keyword(KW_PASCAL) + r;
  r += borland_arguments(call, true);
  mark_incomplete(call, r);
  if (soft_error_set(call)) return Outcome::kFailed;
  r += qualifiers;
  if (state.current() == '$') {
    state.take();
    DName result = borland_type(call, false);
    if (state.has_flag(DMF_NO_RETURN_TYPE)) {
      mark_dropped(call);
    } else if (!result.isEmpty()) {
      mark_incomplete(call, result);
      r = result + ' ' + r;
    }
    if (soft_error_set(call)) return Outcome::kFailed;
  }
  return Outcome::kFinished;
}

// special ::= "$" ( "b" | "o" | "v" | "x" ) ...   (the cursor on the "$")
Outcome special_name(BorlandCall& call, DName& r, const DName* holder) {
  DemangleState& state = call.state;
  state.take();
  char code = state.current();
  if (code == '\0') return Outcome::kFailed;
  state.take();
  switch (code) {
    case 'b':
      if (!r.isEmpty()) r += "::";
      r += borland_operator(call, holder);
      if (soft_error_set(call)) return Outcome::kFailed;
      return signature(call, r);

    case 'o':
      if (r.isEmpty()) return Outcome::kFailed;
      r += "::operator ";
      state.set_info(DMI_NAME_KIND, DMI_KIND_CONVERSION);
      r += borland_type(call, false);
      if (soft_error_set(call) || state.current() != '$') return Outcome::kFailed;
      state.take();
      return signature(call, r);

    case 'v':
      if (holder != nullptr) {
        // "$vsf": the virtual-destructor thunk of the class.
        if (state.current() != 's' || state.peek(1) != 'f' || state.peek(2) != '\0') return Outcome::kFailed;
        state.skip(2);
        state.result |= DMI_THUNK;
        r += "::`__vdthk__'";
        return Outcome::kFinished;
      } else {
        // "$vc" c1 "$": a virtual-call thunk.
        if (state.current() != 'c' || state.peek(1) == '\0' || state.peek(2) != '$') return Outcome::kFailed;
        char c1 = state.peek(1);
        state.skip(3);
        state.result |= DMI_THUNK;
        r = borland_vcall_thunk(call, c1);
        return soft_error_set(call) ? Outcome::kFailed : Outcome::kFinished;
      }

    case 'x': {
      // "$xp$" or "$xt$" and a type: a type descriptor.
      if (holder != nullptr) return Outcome::kFailed;
      char kind = state.current();
      if ((kind != 'p' && kind != 't') || state.peek(1) != '$') return Outcome::kFailed;
      state.skip(2);
      if (kind == 'p') {
        r = DName("`__DP");
        state.result |= DMI_MARK_25;
      } else {
        r = DName("`__tp");
        state.result &= ~DMI_MARK_25;
      }
      state.result |= DMI_MARK_26;
      r += "dsc__'[";
      r += borland_type(call, false);
      if (soft_error_set(call)) return Outcome::kFailed;
      r += ']';
      return Outcome::kFinished;
    }

    default:
      return Outcome::kFailed;
  }
}

// Everything after the optional exception-table prefix.
Outcome read_symbol(BorlandCall& call, DName& r, DName& holder_storage) {
  DemangleState& state = call.state;
  DName* holder = nullptr;
  if (state.current() != '$') {
    holder = &holder_storage;
    r = borland_scope(call, holder, ScopeMode::kTopLevel);
    if (soft_error_set(call)) return Outcome::kFailed;
    if (last_consumed(call) == '\0') return Outcome::kFinished;  // a data name
    if (state.at_end()) {
      if (r.has_flag(DNAME_FLAG_2)) return Outcome::kFinished;
      if (last_consumed(call) == '$') return Outcome::kFailed;
      state.set_info(DMI_ACCESS, DMI_ACCESS_VTABLE);
      return Outcome::kFinished;
    }
    if (!omit_convention(call, true) && holder->has_flag(DNAME_FLAG_1)) r = convention_keyword(KW_THISCALL) + r;
  }
  if (state.current() == '$') return special_name(call, r, holder);
  // The scope stops only on "$": either on it (a special code follows) or
  // after it (the signature follows).
  if (last_consumed(call) != '$') dm_fail(DM_ERR_INTERNAL);
  return signature(call, r);
}

}  // namespace

DName borland_name() {
  DemangleState& state = dm_state();
  state.names = nullptr;
  size_t length = std::strlen(state.cursor);
  BorlandCall call(state, length);
  if (!has_lower_case(state.cursor)) read_in_lower_case(call, length);
  const char* limit = nullptr;
  if (length == kCutNameLength && state.cursor[kCutNameHash] == 'z') {
    state.result |= DMI_INCOMPLETE;
    cut_input(state.cursor + kCutNameHash);
    limit = state.cursor + kCutNameHash;
  } else if (length >= kStrictLength) {
    limit = state.cursor + length - 2;
  }

  DName prefix = exception_table_prefix(call);
  DName r;
  DName holder;
  if (read_symbol(call, r, holder) == Outcome::kFailed) {
    if ((limit != nullptr && state.cursor < limit) || r.isEmpty()) dm_fail(DM_ERR_INVALID);
    state.result |= DMI_INCOMPLETE;
  }
  if ((state.result & DMI_INCOMPLETE) != 0 && state.soft_errors < 2) truncation_mark(r);
  return prefix + r;
}

}  // namespace zav::demangler
