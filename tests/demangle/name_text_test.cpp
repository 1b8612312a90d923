// The shared text operations and tables, under the flags that change them.
#include "demangle/name_text.h"

#include <gtest/gtest.h>

#include <string>

#include "demangle_call.h"

using namespace zav::demangler;

namespace {

using zav::test::CallOutcome;
using zav::test::run_in_call;

// `d` starts as `before` ("" for the empty name); `op` changes it.
template <class Op>
CallOutcome apply(uint32_t flags, const char* before, Op&& op) {
  // Runs op on a fresh name inside a call made with flags and an empty input, so the operation can
  // reach the call's state through dm_state(), and returns that call's outcome carrying d's final
  // text.
  return run_in_call("", flags, [&] {
    DName d = *before != '\0' ? DName(before) : DName();
    op(d);
    return d;
  });
}

// Indexed by code - 1: code 1 is "char", code 18 "__segment".
const char* const kFundamentalTypes[] = {
    "char",    "short", "int",    "long",        "long long", "__int8", "__int16", "__int32",  "__int64",
    "__int128", "float", "double", "long double", "wchar_t",   "bool",   "void",    "...",      "__segment",
};

TEST(NameTextTest, EveryFundamentalType) {
  // Codes 1 to 18 reach each entry of the table once.
  for (unsigned code = 1; code <= 18; ++code) {
    CallOutcome outcome = apply(0, "", [&](DName& d) { base_type_name(d, code); });
    EXPECT_EQ(outcome.text, kFundamentalTypes[code - 1]) << code;
  }
}

// The low bits pick the type from the table, 0x20 adds the unsigned word and 0x40 the signed one:
// 0x21 is "unsigned char", 0x41 "signed char". The short flags turn the word into one letter only
// for some types, as the rows with 0x26 and 0x2B show.
TEST(NameTextTest, BaseTypeSignWords) {
  const struct {
    uint32_t flags;
    unsigned code;
    const char* before;
    const char* text;
  } cases[] = {
      {0, 0x21, "", "unsigned char"},
      {DMF_SHORT_UNSIGNED, 0x21, "", "uchar"},
      {DMF_SHORT_UNSIGNED, 0x25, "", "ulong long"},
      {DMF_SHORT_UNSIGNED, 0x26, "", "unsigned __int8"},
      {DMF_SHORT_UNSIGNED, 0x2B, "", "unsigned float"},
      {0, 0x41, "", "signed char"},
      {DMF_SHORT_SIGNED, 0x41, "", "schar"},
      {DMF_SHORT_SIGNED | DMF_SHORT_UNSIGNED, 0x63, "", "suint"},
      {0, 0x60, "x", "x"},  // no type: no sign words either
      {0, 0x83, "x", "xint"},  // bits above the sign bits are ignored; no blank is added
  };
  for (const auto& c : cases) {
    CallOutcome outcome = apply(c.flags, c.before, [&](DName& d) { base_type_name(d, c.code); });
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.text, c.text) << std::hex << c.code << " flags " << c.flags;
  }
  // Code 19, one past the table, ends the call with an internal error instead of a text.
  EXPECT_EQ(apply(0, "", [](DName& d) { base_type_name(d, 19); }).code, DM_ERR_INTERNAL);
}

// The keyword is written only when the code differs from the default model in the flags, with a
// blank before it when the name is not empty and one after it with MODEL_BLANK_AFTER; DMF_NO_MODEL
// writes nothing.
TEST(NameTextTest, ModelKeyword) {
  const struct {
    uint32_t flags;
    unsigned code;
    const char* before;
    bool appended;
    const char* text;
  } cases[] = {
      {DMF_DEFAULT_MODEL_NEAR, MODEL_NEAR, "", false, ""},
      {DMF_DEFAULT_MODEL_FAR, MODEL_NEAR, "", true, "near"},
      {DMF_DEFAULT_MODEL_FAR, MODEL_FAR, "", false, ""},
      {DMF_DEFAULT_MODEL_HUGE, MODEL_HUGE, "x", false, "x"},
      {DMF_DEFAULT_MODEL_NONE, MODEL_FAR | MODEL_BLANK_AFTER, "x", true, "x far "},
      {DMF_DEFAULT_MODEL_NONE, MODEL_SEG, "", true, "_seg"},
      {DMF_DEFAULT_MODEL_NONE, MODEL_FAR16, "", true, "far16"},
      {DMF_DEFAULT_MODEL_NONE, MODEL_HUGE, "int", true, "int huge"},
      {DMF_DEFAULT_MODEL_NONE | DMF_NO_MODEL, MODEL_FAR, "x", false, "x"},
  };
  for (const auto& c : cases) {
    // Starts at the opposite of the expected value, so the check below fails if the lambda never
    // stores model_keyword's answer.
    bool appended = !c.appended;
    CallOutcome outcome = apply(c.flags, c.before, [&](DName& d) { appended = model_keyword(d, c.code); });
    EXPECT_EQ(outcome.text, c.text) << c.code << " flags " << c.flags;
    EXPECT_EQ(appended, c.appended) << c.code << " flags " << c.flags;
  }
}

// A postfix qualifier is glued to the text unless CV_BLANK_BEFORE adds a blank; CV_IN_FRONT writes
// the words before the text with one blank, none on an empty name. In these rows DMF_NO_POSTFIX_CV
// drops only the glued postfix form.
TEST(NameTextTest, CvQualify) {
  const struct {
    uint32_t flags;
    unsigned q;
    const char* before;
    const char* text;
  } cases[] = {
      {0, CV_CONST | CV_BLANK_BEFORE, "x", "x const"},
      {0, CV_CONST | CV_VOLATILE | CV_BLANK_BEFORE, "x", "x const volatile"},
      {0, CV_VOLATILE | CV_BLANK_BEFORE, "", "volatile"},
      {0, CV_CONST, "x", "xconst"},
      {0, CV_BLANK_BEFORE, "x", "x "},
      {0, CV_CONST | CV_VOLATILE | CV_IN_FRONT, "x", "const volatile x"},
      {0, CV_CONST | CV_IN_FRONT, "", "const"},
      {0, CV_IN_FRONT, "x", "x"},
      {DMF_NO_CV, CV_CONST | CV_IN_FRONT, "x", "x"},
      {DMF_NO_POSTFIX_CV, CV_CONST, "x", "x"},
      {DMF_NO_POSTFIX_CV, CV_CONST | CV_BLANK_BEFORE, "x", "x const"},
      {DMF_NO_POSTFIX_CV, CV_VOLATILE | CV_IN_FRONT, "x", "volatile x"},
  };
  for (const auto& c : cases) {
    CallOutcome outcome = apply(c.flags, c.before, [&](DName& d) { cv_qualify(d, c.q); });
    EXPECT_EQ(outcome.text, c.text) << c.q << " flags " << c.flags << " on \"" << c.before << "\"";
  }
}

// Each keyword ends in a blank except "__based(", which opens the parenthesis its argument
// follows; DMF_NO_UNDERSCORES drops the leading "__".
TEST(NameTextTest, ConventionKeyword) {
  const struct {
    uint32_t flags;
    int index;
    const char* text;
  } cases[] = {
      {0, KW_BASED, "__based("},         {0, KW_CDECL, "__cdecl "},
      {0, KW_PASCAL, "__pascal "},       {0, KW_THISCALL, "__thiscall "},
      {0, KW_STDCALL, "__stdcall "},     {0, KW_FASTCALL, "__fastcall "},
      {0, KW_FORTRAN, "__fortran "},     {0, KW_SYSCALL, "__syscall "},
      {0, KW_INTERRUPT, "__interrupt "}, {0, KW_SAVEREGS, "__saveregs "},
      {0, KW_MSFASTCALL, "__msfastcall "}, {DMF_NO_UNDERSCORES, KW_STDCALL, "stdcall "},
      {DMF_NO_UNDERSCORES, KW_BASED, "based("},
  };
  for (const auto& c : cases) {
    CallOutcome outcome = run_in_call("", c.flags, [&] { return convention_keyword(c.index); });
    EXPECT_EQ(outcome.text, c.text) << c.index;
  }
  // An index below zero and 11 both end the call with DM_ERR_INTERNAL.
  for (int index : {-1, 11}) {
    EXPECT_EQ(run_in_call("", 0, [&] { return convention_keyword(index); }).code, DM_ERR_INTERNAL) << index;
  }
}

TEST(NameTextTest, SmallOperations) {
  const struct {
    const char* name;
    uint32_t flags;
    const char* before;
    // A plain function pointer, so the scope rows use lambdas without captures.
    void (*op)(DName&);
    const char* text;
  } cases[] = {
      {"space on empty", 0, "", space_if_nonempty, ""},
      {"space", 0, "x", space_if_nonempty, "x "},
      {"separator", 0, "x", list_separator, "x,"},
      {"separator with blank", DMF_COMMA_BLANK, "x", list_separator, "x, "},
      {"truncation", 0, "x", truncation_mark, "x`...'"},
      {"static", 0, "x", add_static, "static x"},
      {"static suppressed", DMF_NO_STATIC_VIRTUAL, "x", add_static, "x"},
      {"operator", 0, "+", operator_prefix, "operator+"},
      {"void alone", 0, "", void_prefix, "void"},
      {"void before", 0, "*", void_prefix, "void *"},
      {"scope", 0, "x", [](DName& d) { scope_join(d, DName("Foo")); }, "Foo::x"},
      {"empty scope", 0, "x", [](DName& d) { scope_join(d, DName()); }, "::x"},
  };
  for (const auto& c : cases) EXPECT_EQ(apply(c.flags, c.before, c.op).text, c.text) << c.name;
}

// The DMI_STATIC bit is set in the call's result even when DMF_NO_STATIC_VIRTUAL keeps the word
// out of the text.
TEST(NameTextTest, AddStaticSetsTheStaticBitEvenWhenSilent) {
  uint32_t result = 0;
  apply(DMF_NO_STATIC_VIRTUAL, "x", [&](DName& d) {
    add_static(d);
    // Read inside the call, while dm_state() is that call's state; the expectation requires the
    // word to hold DMI_STATIC and no other bit.
    result = dm_state().result;
  });
  EXPECT_EQ(result, DMI_STATIC);
}

}  // namespace
