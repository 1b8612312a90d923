/*
 * Turns the fields and bits of a demangle result into words. scheme_word and error_text look up a
 * single value, while info_words walks the scheme, convention, access, name kind and
 * argument-count fields and then the single bits, joining the words with blanks. Every table is
 * searched with the same lookup, which returns null for a value it does not hold.
 */
#include "result_words.h"

#include "demangle/demangle.h"

namespace {

struct Word {
  uint32_t value;
  const char* word;
};

constexpr Word kSchemes[] = {
    {DM_SCHEME_MS, "ms"},   {DM_SCHEME_BORLAND, "borland"}, {DM_SCHEME_WATCOM, "watcom"},
    {DM_SCHEME_GNU, "gnu"}, {DM_SCHEME_GNU_ALT, "gnu-alt"},
};

// Values of DMI_CONVENTION; 0 (data) has no word.
constexpr Word kConventions[] = {
    {DMI_CONV_GIVEN_NONE, "no-convention"}, {DMI_CONV_CDECL, "cdecl"},
    {DMI_CONV_PASCAL, "pascal"},            {DMI_CONV_STDCALL, "stdcall"},
    {DMI_CONV_FASTCALL, "fastcall"},        {DMI_CONV_THISCALL, "thiscall"},
    {DMI_CONV_SYSCALL, "syscall"},          {DMI_CONV_INTERRUPT, "interrupt"},
    {DMI_CONV_MSFASTCALL, "msfastcall"},
};

constexpr Word kAccess[] = {
    {DMI_ACCESS_PUBLIC, "public"}, {DMI_ACCESS_PRIVATE, "private"}, {DMI_ACCESS_PROTECTED, "protected"},
    {DMI_ACCESS_MEMBER, "member"}, {DMI_ACCESS_VTABLE, "vtable"},
};

constexpr Word kNameKinds[] = {
    {DMI_KIND_OPERATOR, "operator"},
    {DMI_KIND_CONSTRUCTOR, "constructor"},
    {DMI_KIND_DESTRUCTOR, "destructor"},
    {DMI_KIND_CONVERSION, "conversion"},
};

// Single bits, in the order they are printed after the fields.
constexpr Word kBits[] = {
    {DMI_SAVEREGS, "saveregs"}, {DMI_VARARGS, "varargs"},       {DMI_STATIC, "static"},
    {DMI_VIRTUAL, "virtual"},   {DMI_SPECIAL, "special"},       {DMI_INCOMPLETE, "incomplete"},
    {DMI_THUNK, "thunk"},       {DMI_MARK_25, "mark25"},        {DMI_MARK_26, "mark26"},
    {DMI_MARK_27, "mark27"},
};

// The negative error codes are stored as uint32_t so that the same lookup can search them;
// error_text casts the same way, so the values match.
constexpr Word kErrors[] = {
    {static_cast<uint32_t>(DM_ERR_INTERNAL), "internal failure"},
    {static_cast<uint32_t>(DM_ERR_ARGS), "bad arguments"},
    {static_cast<uint32_t>(DM_ERR_INVALID), "invalid name"},
    {static_cast<uint32_t>(DM_ERR_TOO_SMALL), "text too long"},
    {static_cast<uint32_t>(DM_ERR_TRAILING), "characters after the name"},
    {static_cast<uint32_t>(DM_ERR_NOT_MANGLED), "not a mangled name"},
    {static_cast<uint32_t>(DM_ERR_WRONG_SCHEME), "name of another scheme"},
};

template <size_t N>
const char* lookup(const Word (&words)[N], uint32_t value) {
  for (const Word& w : words)
    if (w.value == value) return w.word;
  return nullptr;
}

// Adds a blank only between words, never at the front.
void add_word(std::string& text, const char* word) {
  if (!text.empty()) text += ' ';
  text += word;
}

}  // namespace

// 0 ("any") and any value not in the table give "none".
const char* scheme_word(uint32_t scheme) {
  const char* word = lookup(kSchemes, scheme);
  return word != nullptr ? word : "none";
}

std::string info_words(int32_t result) {
  uint32_t bits = static_cast<uint32_t>(result);
  std::string text = scheme_word(bits & DM_SCHEME_MASK);
  uint32_t convention = bits & DMI_CONVENTION;
  // DMI_CONV_NONE, used for data, adds no word. A value not in the table is printed as a number,
  // e.g. "convention=5".
  if (convention != DMI_CONV_NONE) {
    const char* word = lookup(kConventions, convention);
    // The temporary string lives until the end of this full expression, and add_word copies its
    // characters before that, so the pointer is still valid while it is used.
    add_word(text, word != nullptr ? word : ("convention=" + std::to_string(convention)).c_str());
  }
  // Each field is shifted down before the lookup; a value with no word, such as 0, adds nothing.
  if (const char* word = lookup(kAccess, (bits & DMI_ACCESS) >> DMI_ACCESS_SHIFT)) add_word(text, word);
  if (const char* word = lookup(kNameKinds, (bits & DMI_NAME_KIND) >> DMI_NAME_KIND_SHIFT)) add_word(text, word);
  // The argument count is always printed, even when it is 0, as "args=0".
  add_word(text, ("args=" + std::to_string((bits & DMI_ARGCOUNT) >> DMI_ARGCOUNT_SHIFT)).c_str());
  // Bits are listed in table order, not in bit order, so the output order stays the same.
  for (const Word& bit : kBits)
    if (bits & bit.value) add_word(text, bit.word);
  return text;
}

const char* error_text(int32_t result) {
  // A value not in kErrors gives "unknown error".
  const char* text = lookup(kErrors, static_cast<uint32_t>(result));
  return text != nullptr ? text : "unknown error";
}
