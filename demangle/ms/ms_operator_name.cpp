// Operator and special-name codes.
//
//   operator-code ::= "0" | "1"                  constructor, destructor
//                   | "2".."9" | "A".."Z"         operators ("B": conversion)
//                   | "_" ("0".."9" | "A".."O")  more operators and special names
//                   | "_P" operator-code          "`udt returning'" + operator
//                   | "_Q"                        no name
//                   | "_R" rtti
//   rtti ::= "0" declared-type | "1" signed-number{3} | "2" | "3" | "4"
#include "demangle/ms/ms_decoders.h"
#include "demangle/ms/ms_tables.h"

namespace zav::demangler {

namespace {

void set_name_kind(uint32_t kind) { dm_state().set_info(DMI_NAME_KIND, kind); }

// The class name of a constructor or destructor: read ahead and left in the
// input, so that the same fragment is read again as the first scope of the
// decorated name, and only that second reading is entered into the name
// table.
DName class_name_ahead() {
  DemangleState& state = dm_state();
  char* const start = state.cursor;
  DName name = ms_name_fragment_unrecorded();
  state.cursor = start;
  return name;
}

// "`RTTI " + the descriptor's text, after "?_R".
DName rtti_descriptor(const char* rtti_prefix) {
  const MsRttiCode& code = ms_rtti_code(dm_state().take());
  DName text = DName(rtti_prefix) + code.text;
  switch (code.tail) {
    case MsRttiTail::kType:
      return ms_declared_type(nullptr) + ' ' + text;
    case MsRttiTail::kThreeNumbers:
      for (int i = 0; i < 3; ++i) {
        if (i != 0) list_separator(text);
        text += ms_signed_number();
      }
      return text + ")'";
    case MsRttiTail::kNothing:
      return text;
    case MsRttiTail::kInvalid:
      break;
  }
  dm_fail(DM_ERR_INVALID);
}

}  // namespace

DName ms_operator_name() {
  DemangleState& state = dm_state();
  NestingGuard nesting(state, kMsMaxNesting);
  set_name_kind(DMI_KIND_OPERATOR);

  const char c = state.take();
  const MsOperatorCode& code = c == '_' ? ms_underscore_operator_code(state.take()) : ms_operator_code(c);
  state.result |= code.info;

  switch (code.kind) {
    case MsOperatorKind::kOperator: {
      DName name(code.text);
      operator_prefix(name);
      return name;
    }
    case MsOperatorKind::kConstructor:
      set_name_kind(DMI_KIND_CONSTRUCTOR);
      return class_name_ahead();
    case MsOperatorKind::kDestructor: {
      set_name_kind(DMI_KIND_DESTRUCTOR);
      const DName name = class_name_ahead();
      return name.isEmpty() ? name : '~' + name;
    }
    case MsOperatorKind::kConversion: {
      set_name_kind(DMI_KIND_CONVERSION);
      DName name(code.text);
      name.set_flag(DNAME_FLAG_2);
      return name;
    }
    case MsOperatorKind::kSpecial:
      return DName(code.text);
    case MsOperatorKind::kUdtReturning:
      return DName(code.text) + ms_operator_name();
    case MsOperatorKind::kEmpty:
      return DName();
    case MsOperatorKind::kRtti:
      return rtti_descriptor(code.text);
    case MsOperatorKind::kInvalid:
      break;
  }
  dm_fail(DM_ERR_INVALID);
}

}  // namespace zav::demangler
