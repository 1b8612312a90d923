// Operator, constructor, destructor and special names of the Watcom scheme.
#include "demangle/watcom/watcom_decoder.h"

namespace zav::demangler {

namespace {

// A special-name payload that names the class of the table it describes:
// "O2:" or "O4:", at least one more character, and "$" as its last one.
bool payload_names_class(const char* payload, uint32_t length) {
  return length >= 4 && to_lower_ascii(payload[0]) == 'o' && (payload[1] == '2' || payload[1] == '4') &&
         payload[2] == ':' && payload[length - 1] == '$';
}

}  // namespace

// operator := "w" special | code2 | "te$"      (code2 in kOperators, either case)
DName watcom_operator(WatcomContext& ctx) {
  char first = ctx.state.current();
  if (to_lower_ascii(first) == 'w') {
    ctx.state.take();
    return watcom_special(ctx);
  }
  if (first == '\0') dm_fail(DM_ERR_INVALID);
  ctx.state.take();
  const WatcomOperator* op = find_watcom_operator(first, ctx.state.current());
  if (op == nullptr) dm_fail(DM_ERR_INVALID);
  ctx.state.take();
  if (op->closed_by_dollar && !ctx.state.accept('$')) dm_fail(DM_ERR_INVALID);

  DName name;
  if (op->text != nullptr) name = DName(op->text);
  if (op->operator_word) operator_prefix(name);
  name.set_status(op->status);
  ctx.state.result |= op->result_bits;
  return name;
}

// special := code2 length36 payload "$"
// payload := ("O" | "o") ("2" | "4") class-name     (when it ends in "$")
//          | any characters
DName watcom_special(WatcomContext& ctx) {
  char first = ctx.state.take();
  char second = ctx.state.take();
  if (first == '\0' || second == '\0') dm_fail(DM_ERR_INVALID);
  const WatcomSpecial& special = find_watcom_special(first, second);
  DName text(special.text);

  uint32_t length = watcom_number36(ctx, /*held=*/true);
  // Held against the input, so the terminator lies at most on the name's end.
  char* payload = ctx.state.cursor;
  char* terminator = payload + length;
  if (*terminator != '$') dm_fail(DM_ERR_INVALID);
  if (payload_names_class(payload, length)) {
    char width_digit = payload[1];
    ctx.state.cursor = payload + 2;
    DName class_name = watcom_class_name(ctx, /*closing=*/false);
    // A class name that does not end exactly with the payload is not used.
    if (ctx.state.cursor == terminator) {
      scope_join(text, class_name);
      text += '<';
      text += width_digit;
      text += '>';
    }
  }
  ctx.state.cursor = terminator + 1;
  ctx.state.result |= DMI_SPECIAL | special.result_bits;
  return text;
}

}  // namespace zav::demangler
