// The code-table lookup: a code the table does not carry is unknown, by
// index as by search.
#include "demangle/code_table.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zav::demangler;

namespace {

struct LetterRow {
  char code;
  int value;
};

constexpr LetterRow kLetters[] = {{'a', 1}, {'b', 2}, {'d', 4}};

TEST(CodeTableTest, FindsByCode) {
  ASSERT_NE(find_code(kLetters, 'd'), nullptr);
  EXPECT_EQ(find_code(kLetters, 'd')->value, 4);
  EXPECT_EQ(find_code(kLetters, 'c'), nullptr);
  EXPECT_EQ(find_code(kLetters, '\0'), nullptr);
}

TEST(CodeTableTest, IndexedRowMustCarryTheCode) {
  ASSERT_NE(code_at(kLetters, 'b', 1), nullptr);
  EXPECT_EQ(code_at(kLetters, 'b', 1)->value, 2);
  EXPECT_EQ(code_at(kLetters, 'c', 2), nullptr);  // a gap in the codes
  EXPECT_EQ(code_at(kLetters, 'e', 3), nullptr);  // beyond the table
  EXPECT_EQ(code_at(kLetters, 'e', SIZE_MAX), nullptr);
}

struct TextRow {
  const char* code;
  int value;
};

constexpr TextRow kTexts[] = {{"add", 1}, {"adr", 2}};

TEST(CodeTableTest, FindsByAnyMatch) {
  const char* code = "adrxyz";
  const TextRow* row = find_row(kTexts, [&](const TextRow& r) { return std::strncmp(r.code, code, 3) == 0; });
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->value, 2);
  EXPECT_EQ(find_row(kTexts, [](const TextRow&) { return false; }), nullptr);
}

}  // namespace
