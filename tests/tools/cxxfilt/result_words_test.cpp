// The words zav-cxxfilt prints for the fields and bits of a result.
#include "tools/cxxfilt/result_words.h"

#include <gtest/gtest.h>

#include "demangle/demangle.h"

namespace {

// Each expected string shows the order in which info_words prints its words: scheme, calling
// convention, access, name kind, "args=", then the single flags. A convention without a name of
// its own prints as "convention=" and its number, as in "convention=15".
TEST(ResultWordsTest, InfoWords) {
  const struct {
    uint32_t result;
    const char* words;
  } cases[] = {
      {DM_SCHEME_MS | 0x304, "ms stdcall args=3"},
      {DM_SCHEME_BORLAND, "borland args=0"},
      {DM_SCHEME_GNU_ALT | DMI_CONV_GIVEN_NONE, "gnu-alt no-convention args=0"},
      {DM_SCHEME_MS | DMI_CONV_THISCALL | (DMI_ACCESS_PROTECTED << DMI_ACCESS_SHIFT) |
           (DMI_KIND_DESTRUCTOR << DMI_NAME_KIND_SHIFT) | DMI_VIRTUAL,
       "ms thiscall protected destructor args=0 virtual"},
      {DM_SCHEME_WATCOM | (DMI_ACCESS_VTABLE << DMI_ACCESS_SHIFT) | DMI_SPECIAL | DMI_MARK_25,
       "watcom vtable args=0 special mark25"},
      {DM_SCHEME_BORLAND | 0xF | DMI_SAVEREGS | (2 << DMI_ARGCOUNT_SHIFT) | DMI_VARARGS | DMI_STATIC |
           DMI_INCOMPLETE | DMI_THUNK | DMI_MARK_26 | DMI_MARK_27 | (DMI_KIND_CONVERSION << DMI_NAME_KIND_SHIFT),
       "borland convention=15 conversion args=2 saveregs varargs static incomplete thunk mark26 mark27"},
  };
  // info_words takes a signed int32_t, so each bit pattern, written unsigned so the flags combine
  // freely, is converted before the call.
  for (const auto& c : cases) EXPECT_EQ(info_words(static_cast<int32_t>(c.result)), c.words);
}

TEST(ResultWordsTest, SchemeAndErrorWords) {
  EXPECT_STREQ(scheme_word(0), "none");
  // A value with no scheme of its own gives "none", the same as 0.
  EXPECT_STREQ(scheme_word(0x40000000), "none");
  EXPECT_STREQ(scheme_word(DM_SCHEME_WATCOM), "watcom");
  EXPECT_STREQ(error_text(DM_ERR_INVALID), "invalid name");
  EXPECT_STREQ(error_text(DM_ERR_WRONG_SCHEME), "name of another scheme");
  // A code that has no text of its own falls back to "unknown error".
  EXPECT_STREQ(error_text(-99), "unknown error");
}

}  // namespace
