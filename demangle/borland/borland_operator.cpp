// Operator names of the Borland scheme ("$b" code "$"), constructors and
// destructors among them.
#include "demangle/borland/borland_decoders.h"
#include "demangle/borland/borland_tables.h"

namespace zav::demangler {

DName borland_operator(BorlandCall& call, const DName* holder) {
  DemangleState& state = call.state;
  const char* code = state.cursor;
  size_t length = 0;
  while (code[length] != '$' && code[length] != '\0') ++length;
  const BorlandOperator* op = borland_operator_code(code, length);
  bool needs_class = op != nullptr && op->kind != OperatorKind::kOperator;
  // The name fails softly, with the cursor unmoved, in three cases: the code is unknown, the code
  // is not ended by "$", or a constructor or destructor code comes without a non-empty class name
  // to print.
  if (op == nullptr || code[length] != '$' || (needs_class && (holder == nullptr || holder->isEmpty()))) {
    soft_error(call);
    return DName();
  }
  // Skips the code together with its "$".
  state.skip(length + 1);
  switch (op->kind) {
    case OperatorKind::kConstructor:
      state.set_info(DMI_NAME_KIND, DMI_KIND_CONSTRUCTOR);
      return *holder;
    case OperatorKind::kDestructor:
      state.set_info(DMI_NAME_KIND, DMI_KIND_DESTRUCTOR);
      // A class "Foo" gives "~Foo"; the constructor above returns the class name unchanged.
      return '~' + *holder;
    case OperatorKind::kOperator:
      break;
  }
  state.set_info(DMI_NAME_KIND, DMI_KIND_OPERATOR);
  DName text(op->symbol);
  operator_prefix(text);
  return text;
}

}  // namespace zav::demangler
