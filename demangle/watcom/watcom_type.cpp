// Types of the Watcom scheme. A type is written from the outside in, and the
// declaration is built around a declarator D (the symbol's name, or nothing):
//
//   type := modifiers ( class-name "$"                class type
//                     | "(" {type} ")" type           function: parameters, return type
//                     | "." type                      member function: its modifiers
//                                                     qualify the object
//                     | "[" bounds type               array
//                     | ("P" | "R" | "M" [class-name "$"]) type
//                                                     pointer, reference, member pointer
//                     | base-letter )                 fundamental type
//
// The modifiers stand in front of the declarator ("const x"), so that what
// they qualify is written before them ("int const x").
//
// So "W?p$npn(i)v" reads "void (*p)(int)" and "W?x$n.x(i)i" "int x(int)const".
#include "demangle/watcom/watcom_decoder.h"

#include <cstdint>

namespace zav::demangler {

namespace {

// "(" + d + ")": a pointer operator in front of the declarator binds more
// loosely than the function or array that follows it.
DName parenthesized(const DName& d) { return '(' + d + ')'; }

}  // namespace

DName watcom_type(WatcomContext& ctx, DName declarator, int member) {
  NestingGuard nesting(ctx.state, kWatcomMaxNesting);
  DemangleState& state = ctx.state;
  ++ctx.depth;

  bool unsigned_mark = false;
  DName modifiers = watcom_modifiers(ctx, member, &unsigned_mark);
  if (member == 0 && !state.has_flag(DMF_NAME_ONLY) && !modifiers.isEmpty()) {
    uint16_t status = declarator.status();
    if (!declarator.isEmpty()) modifiers += ' ';
    declarator = modifiers + declarator;
    declarator.set_status(status);
  }

  DName type;
  bool join = false;  // the result is type + " " + declarator
  switch (ctx.state.current()) {
    case '\0':
      dm_fail(DM_ERR_INVALID);
    case '$':
      type = watcom_class_name(ctx, /*closing=*/true);
      join = true;
      break;
    case '(': {
      ctx.state.take();
      DName arguments = watcom_arguments(ctx);
      if (declarator.has_flag(DNAME_FLAG_1)) {
        declarator = parenthesized(declarator);
      } else if (ctx.depth == 0) {
        state.result |= DMI_CONV_GIVEN_NONE;
      }
      if (member == 1) {
        if (!state.has_flag(DMF_NO_POSTFIX_CV)) arguments += modifiers;
        member = 0;
      }
      DName return_type = watcom_type(ctx, DName(), 0);
      if (declarator.has_flag(DNAME_FLAG_2)) {
        // A conversion operator: the return type is the name's target type.
        type = declarator + return_type;
        if (!state.has_flag(DMF_NAME_ONLY)) type += arguments;
      } else {
        declarator += arguments;
        if (state.has_flag(DMF_NO_RETURN_TYPE)) {
          type = declarator;
        } else {
          type = return_type;
          join = true;
        }
      }
      break;
    }
    case '.':
      ctx.state.take();
      // The member function's own type is decoded at the depth of the ".".
      --ctx.depth;
      type = watcom_type(ctx, declarator, 1);
      ++ctx.depth;
      break;
    case '[':
      ctx.state.take();
      if (declarator.has_flag(DNAME_FLAG_1)) declarator = parenthesized(declarator);
      declarator += watcom_array(ctx);
      type = watcom_type(ctx, declarator, 0);
      break;
    default: {
      DName op = watcom_declarator_op(ctx);
      if (op.isEmpty()) {
        type = watcom_base_type(ctx, unsigned_mark);
        unsigned_mark = false;
        join = true;
        break;
      }
      if (!declarator.isEmpty() && !modifiers.isEmpty()) op += ' ';
      op.set_flag(DNAME_FLAG_1);
      op += declarator;
      type = watcom_type(ctx, op, 0);
      break;
    }
  }
  // "U" must stand right before a fundamental type of this level, and "."
  // must lead to a function type.
  if (unsigned_mark || member == 1) dm_fail(DM_ERR_INVALID);
  if (join && !declarator.isEmpty()) {
    space_if_nonempty(type);
    type += declarator;
  }
  --ctx.depth;
  return type;
}

// arguments := {type} ")"
DName watcom_arguments(WatcomContext& ctx) {
  DemangleState& state = ctx.state;
  DName list('(');
  uint32_t count = 0;
  while (!ctx.state.accept(')')) {
    if (state.at_end()) dm_fail(DM_ERR_INVALID);
    if (count > 0) list_separator(list);
    list += watcom_type(ctx, DName(), 0);
    ++count;
  }
  if (count == 0) list += "void";
  list += ')';
  if (ctx.depth == 0) {
    // The symbol's own function; its "..." is no argument.
    if ((state.result & DMI_VARARGS) != 0 && count > 0) --count;
    if (count > 255) count = 255;
    state.result |= count << DMI_ARGCOUNT_SHIFT;
  }
  return list;
}

// bounds := ({decimal-digit} "]") {"[" {decimal-digit} "]"}
// A bound beyond 32 bits is invalid rather than cut down to a wrong number.
DName watcom_array(WatcomContext& ctx) {
  DName bounds;
  do {
    bounds += '[';
    if (!ctx.state.accept(']')) {
      uint64_t value = 0;
      for (;;) {
        char c = ctx.state.current();
        uint32_t digit = watcom_digit(ctx);
        if (digit >= 10) {
          if (c != ']') dm_fail(DM_ERR_INVALID);
          break;
        }
        value = value * 10 + digit;
        if (value > UINT32_MAX) dm_fail(DM_ERR_INVALID);
      }
      bounds += decimal_name(static_cast<uint32_t>(value));
    }
    bounds += ']';
  } while (ctx.state.accept('['));
  return bounds;
}

// op := "P" | "R" | "M" ["$" class-name "$"]
DName watcom_declarator_op(WatcomContext& ctx) {
  const WatcomDeclaratorOp* op = find_watcom_declarator_op(ctx.state.current());
  if (op == nullptr) return DName();
  ctx.state.take();
  DName text;
  if (op->class_name && ctx.state.current() == '$') text = watcom_class_name(ctx, /*closing=*/true);
  text += op->text;
  return text;
}

// base-letter := one letter of kBaseTypes, either case
DName watcom_base_type(WatcomContext& ctx, bool unsigned_mark) {
  const WatcomBaseType* entry = find_watcom_base_type(ctx.state.current());
  if (entry == nullptr) dm_fail(DM_ERR_INVALID);
  uint8_t code = unsigned_mark ? entry->unsigned_type : entry->type;
  if (code == kNoUnsignedForm) dm_fail(DM_ERR_INVALID);
  ctx.state.take();
  // A parameter of the symbol's own function.
  if ((code & BT_TYPE_MASK) == BT_ELLIPSIS && ctx.depth == 1) ctx.state.result |= DMI_VARARGS;
  DName text;
  base_type_name(text, code);
  return text;
}

}  // namespace zav::demangler
