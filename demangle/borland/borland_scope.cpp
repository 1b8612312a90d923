// Qualified names of the Borland scheme, with the suffixes that turn a class
// name into a virtual table or an adjustor thunk.
#include "demangle/borland/borland_decoders.h"
#include "demangle/borland/borland_tables.h"

namespace zav::demangler {

namespace {

constexpr uint32_t kMemberResult = DM_SCHEME_BORLAND | (DMI_ACCESS_MEMBER << DMI_ACCESS_SHIFT);
// DMI_CONVENTION of a data member named "_" and digits ("@Foo@_12").
constexpr uint32_t kNumberedDataMember = 0xF;

// "_" followed by one or more digits, and nothing else.
bool is_numbered_name(const char* text, int32_t length) {
  if (length < 2 || text[0] != '_') return false;
  for (int32_t i = 1; i < length; ++i) {
    if (!is_digit(text[i])) return false;
  }
  return true;
}

// True when the input continues with exactly `text` and then ends; consumes
// what matched.
bool take_final(BorlandCall& call, const char* text) {
  DemangleState& state = call.state;
  while (*text != '\0') {
    if (state.current() != *text) return false;
    state.take();
    ++text;
  }
  return state.at_end();
}

enum class Next { kComponent, kDone };

// suffix ::= digit ( "$vs" ( "f" | "n" ) )?     (after a component ended by "@")
// Then: the end of the name makes a virtual table of what was read; "$"
// returns to the caller; anything else starts the next component.
Next component_suffix(BorlandCall& call, DName& r, DName* holder) {
  DemangleState& state = call.state;
  if (state.at_end()) {
    if (holder != nullptr) r += ']';
  } else if (is_digit(state.current())) {
    unsigned d = static_cast<unsigned>(state.current() - '0') + 1;
    state.take();
    if (d > (VT_FAR | VT_THISCALL | VT_RTTI)) {
      soft_error(call);
      return Next::kDone;
    }
    if ((d & VT_THISCALL) != 0 && holder != nullptr) holder->set_flag(DNAME_FLAG_1);
    if ((d & (VT_FAR | VT_RTTI)) == 0) {
      if (state.at_end() && holder != nullptr) r += ']';
    } else if ((d & VT_RTTI) != 0 && !state.at_end()) {
      // An adjustor thunk of the class.
      if (holder == nullptr || r.isEmpty() || !take_final(call, (d & VT_FAR) != 0 ? "$vsf" : "$vsn")) {
        soft_error(call);
        return Next::kDone;
      }
      state.result |= DMI_SPECIAL;
      state.set_info(DMI_CONVENTION, (d & VT_THISCALL) != 0 ? DMI_CONV_THISCALL : DMI_CONV_GIVEN_NONE);
      r += "::{thunk";
      if (!state.has_flag(DMF_NAME_ONLY)) model_keyword(r, (d & VT_FAR) != 0 ? MODEL_FAR : MODEL_NEAR);
      r += '}';
      if (!omit_convention(call, true) && holder->has_flag(DNAME_FLAG_1)) r = convention_keyword(KW_THISCALL) + r;
      return Next::kDone;
    } else if (state.at_end()) {
      if (holder != nullptr) r += ']';
      if (!state.has_flag(DMF_NAME_ONLY)) {
        if ((d & VT_FAR) != 0) r += ",`far'";
        if ((d & VT_RTTI) != 0) r += ",`RTTI'";
      }
    }
  }
  if (state.at_end()) {
    if (holder != nullptr) r = prefix_text("`__vtable__'[", r);
    return Next::kDone;
  }
  if (state.current() == '$') {
    if (holder == nullptr) soft_error(call);
    return Next::kDone;
  }
  return Next::kComponent;
}

// Stores a class name in the holder; its thiscall mark stays.
void hold(DName* holder, const DName& name) {
  if (holder == nullptr) return;
  uint16_t marks = holder->status();
  *holder = name;
  holder->set_status(marks);
}

}  // namespace

DName borland_scope(BorlandCall& call, DName* holder, ScopeMode mode) {
  DemangleState& state = call.state;
  DName r;
  for (;;) {
    if (state.current() == '@') {
      state.take();
      if (state.at_end()) dm_fail(DM_ERR_INVALID);
      if (!r.isEmpty()) r += "::";
      r += "__linkproc__ ";
    } else if (!r.isEmpty()) {
      r += "::";
      if (mode == ScopeMode::kTopLevel) state.set_info(DMI_ACCESS, DMI_ACCESS_MEMBER);
    }

    if (state.current() == '%') {
      // template ::= "%" identifier "$" template-args
      if (mode == ScopeMode::kTemplateValue) dm_fail(DM_ERR_INVALID);
      state.take();
      BorlandPart name = read_part(call, IDENT_BORLAND);
      r += name.text;
      if (soft_error_set(call)) {
        mark_incomplete(call, r);
        r += '<';
        return r;
      }
      hold(holder, name.text);
      if (name.end != '$') {
        soft_error(call);
        return r;
      }
      r += '<';
      switch (borland_template_args(call, r, holder != nullptr, mode)) {
        case TemplateEnd::kWholeName:
          r.set_flag(DNAME_FLAG_2);
          return r;
        case TemplateEnd::kSoft:
          return r;
        case TemplateEnd::kSuffix:
          break;
      }
    } else {
      bool first = r.isEmpty();
      BorlandPart a = read_part(call, IDENT_BORLAND);
      // A bare identifier is no name of this scheme.
      if (mode == ScopeMode::kTopLevel && !soft_error_set(call) && a.end == '\0' && first) dm_fail(DM_ERR_INVALID);
      r += a.text;
      if (soft_error_set(call)) return r;
      if (a.end == '\0') {
        if (mode == ScopeMode::kTemplateValue) {
          soft_error(call);
        } else if (state.result == kMemberResult && is_numbered_name(a.begin, a.text.length())) {
          state.set_info(DMI_CONVENTION, kNumberedDataMember);
        }
        return r;
      }
      if (a.end == '$') return r;
      hold(holder, a.text);  // ended by "@": a class or namespace
    }
    if (component_suffix(call, r, holder) == Next::kDone) return r;
  }
}

}  // namespace zav::demangler
