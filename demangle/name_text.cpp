/*
 * Implements the shared text helpers and their keyword tables. Each helper reads the current
 * call's flags through dm_state() and edits the DName it is given in place. Each table index is
 * checked against the table's size first, and one out of range ends the call with
 * dm_fail(DM_ERR_INTERNAL).
 */
#include "demangle/name_text.h"

#include "demangle/demangle.h"
#include "demangle/demangle_state.h"

namespace zav::demangler {

namespace {

// Indexed by Keyword.
constexpr const char* kKeywords[] = {
    "__based(",   "__cdecl ",   "__pascal ",    "__thiscall ", "__stdcall ",    "__fastcall ",
    "__fortran ", "__syscall ", "__interrupt ", "__saveregs ", "__msfastcall ",
};

// Indexed by BaseTypeCode - 1.
constexpr const char* kFundamentalTypes[] = {
    "char",    "short",   "int",     "long",     "long long", "__int8",      "__int16", "__int32",   "__int64",
    "__int128", "float",  "double",  "long double", "wchar_t", "bool",       "void",    "...",       "__segment",
};

// Indexed by the model index of ModelCode.
constexpr const char* kMemoryModels[] = {"near", "_seg", "far", "far16", "huge"};

// Element count of a built-in array; it bounds every table index before the index is read.
template <class T, size_t N>
constexpr size_t count_of(const T (&)[N]) {
  return N;
}

}  // namespace

void space_if_nonempty(DName& d) {
  if (!d.isEmpty()) d.append(' ');
}

void list_separator(DName& d) { d.append(dm_state().has_flag(DMF_COMMA_BLANK) ? ", " : ","); }

void truncation_mark(DName& d) { d.append("`...'"); }

void add_static(DName& d) {
  DemangleState& state = dm_state();
  state.result |= DMI_STATIC;
  if (!state.has_flag(DMF_NO_STATIC_VIRTUAL)) d = prefix_text("static ", d);
}

void scope_join(DName& d, const DName& scope) { d = scope + "::" + d; }

void operator_prefix(DName& d) { d = prefix_text("operator", d); }

void void_prefix(DName& d) { d = d.isEmpty() ? DName("void") : prefix_text("void ", d); }

DName convention_keyword(int index) {
  if (index < 0 || static_cast<size_t>(index) >= count_of(kKeywords)) dm_fail(DM_ERR_INTERNAL);
  const char* text = kKeywords[index];
  // Skipping two characters drops the leading "__", so "__cdecl " becomes "cdecl ".
  return DName(dm_state().has_flag(DMF_NO_UNDERSCORES) ? text + 2 : text);
}

void base_type_name(DName& d, unsigned code) {
  unsigned type = code & BT_TYPE_MASK;
  if (type == 0) return;
  // Type codes start at 1, so 1 to 18 pass and the entry is at type - 1; BT_INT (3) reads
  // kFundamentalTypes[2], "int".
  if (type > count_of(kFundamentalTypes)) dm_fail(DM_ERR_INTERNAL);
  const DemangleState& state = dm_state();
  if (code & BT_SIGNED) d.append(state.has_flag(DMF_SHORT_SIGNED) ? "s" : "signed ");
  if (code & BT_UNSIGNED) {
    // The short "u" is only for char to long long: BT_UNSIGNED | BT_CHAR gives "uchar", but
    // BT_UNSIGNED | BT_INT64 still gives "unsigned __int64".
    bool integer = type >= BT_CHAR && type <= BT_LONG_LONG;
    d.append(integer && state.has_flag(DMF_SHORT_UNSIGNED) ? "u" : "unsigned ");
  }
  d.append(kFundamentalTypes[type - 1]);
}

bool model_keyword(DName& d, unsigned code) {
  const DemangleState& state = dm_state();
  unsigned index = code & MODEL_INDEX_MASK;
  // The flags' default model is checked before the range, so its word never appears.
  if (state.has_flag(DMF_NO_MODEL) || index == (state.flags & DMF_DEFAULT_MODEL)) return false;
  if (index >= count_of(kMemoryModels)) dm_fail(DM_ERR_INTERNAL);
  space_if_nonempty(d);
  d.append(kMemoryModels[index]);
  if (code & MODEL_BLANK_AFTER) d.append(' ');
  return true;
}

void cv_qualify(DName& d, unsigned q) {
  const DemangleState& state = dm_state();
  if (state.has_flag(DMF_NO_CV)) return;
  if ((q & (CV_IN_FRONT | CV_BLANK_BEFORE)) == 0 && state.has_flag(DMF_NO_POSTFIX_CV)) return;
  DName qualifiers;
  if (q & CV_CONST) qualifiers.append("const");
  if (q & CV_VOLATILE) {
    space_if_nonempty(qualifiers);
    qualifiers.append("volatile");
  }
  if (q & CV_IN_FRONT) {
    if (!d.isEmpty()) {
      space_if_nonempty(qualifiers);
      qualifiers.append(d);
    }
    d = qualifiers;
    return;
  }
  // Without CV_BLANK_BEFORE the words are joined directly: "x" with CV_CONST gives "xconst"; with
  // the bit it gives "x const".
  if (q & CV_BLANK_BEFORE) space_if_nonempty(d);
  d.append(qualifiers);
}

}  // namespace zav::demangler
