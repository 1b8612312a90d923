// The shared cursor reader: it never reads beyond the input's end, also when
// the cursor stands one past the terminator or at a cut, and its failing
// reads end the call with -3.
#include "demangle/input_cursor.h"

#include <gtest/gtest.h>

#include <string>

#include "demangle_call.h"

using namespace zav::demangler;

namespace {

using zav::test::run_in_call;

// A cursor over `text` (which must outlive it), at `offset`.
InputCursor cursor_over(std::string& text, size_t offset) {
  InputCursor in;
  in.input = &text[0];
  in.input_end = in.input + text.size();
  in.cursor = in.input + offset;
  return in;
}

TEST(InputCursorTest, PeekStopsAtTheEnd) {
  std::string text = "ab";
  InputCursor in = cursor_over(text, 0);
  EXPECT_EQ(in.peek(), 'a');
  EXPECT_EQ(in.peek(1), 'b');
  EXPECT_EQ(in.peek(2), '\0');
  EXPECT_EQ(in.peek(3), '\0');  // never beyond the terminator
  EXPECT_EQ(in.left(10), 2u);
  EXPECT_EQ(in.left(1), 1u);
}

TEST(InputCursorTest, OnePastTheTerminatorReadsAsTheEnd) {
  std::string text = "ab";
  InputCursor in = cursor_over(text, 3);
  EXPECT_TRUE(in.at_end());
  EXPECT_EQ(in.current(), '\0');
  EXPECT_EQ(in.previous(), '\0');
  EXPECT_EQ(in.peek(1), '\0');
  EXPECT_EQ(in.take(), '\0');
  EXPECT_EQ(in.cursor, in.input + 3);
  EXPECT_FALSE(in.accept('\0'));
  EXPECT_FALSE(in.starts_with(""));
  EXPECT_EQ(in.left(5), 0u);
}

TEST(InputCursorTest, TakeAndAcceptStayAtTheEnd) {
  std::string text = "x";
  InputCursor in = cursor_over(text, 0);
  EXPECT_FALSE(in.accept('y'));
  EXPECT_TRUE(in.accept('x'));
  EXPECT_EQ(in.previous(), 'x');
  EXPECT_EQ(in.take(), '\0');
  EXPECT_EQ(in.take(), '\0');
  EXPECT_EQ(in.cursor, in.input + 1);
}

TEST(InputCursorTest, TextIsAcceptedWholeOrNotAtAll) {
  std::string text = "__pt__3";
  InputCursor in = cursor_over(text, 0);
  EXPECT_TRUE(in.starts_with("__pt"));
  EXPECT_FALSE(in.accept("__pt__34"));  // runs past the end
  EXPECT_EQ(in.cursor, in.input);
  EXPECT_TRUE(in.accept("__pt__"));
  EXPECT_EQ(in.current(), '3');
  EXPECT_TRUE(starts_with("abc", "ab"));
  EXPECT_FALSE(starts_with("a", "ab"));
}

TEST(InputCursorTest, FailingReadsEndTheCall) {
  const auto expect = [](char c) {
    return [c] {
      dm_state().expect(c);
      return DName("ok");
    };
  };
  EXPECT_EQ(run_in_call("ab", 0, expect('a')).code, 0);
  EXPECT_EQ(run_in_call("ab", 0, expect('b')).code, DM_ERR_INVALID);
  EXPECT_EQ(run_in_call("", 0, expect('a')).code, DM_ERR_INVALID);
  const auto require_more = [] {
    dm_state().require_more();
    return DName("ok");
  };
  EXPECT_EQ(run_in_call("a", 0, require_more).code, 0);
  EXPECT_EQ(run_in_call("", 0, require_more).code, DM_ERR_INVALID);
  // Skipping beyond the input is a fault of the decoder, not of the name.
  const auto skip = [](size_t n) {
    return [n] {
      dm_state().skip(n);
      return DName("ok");
    };
  };
  EXPECT_EQ(run_in_call("abc", 0, skip(3)).rest, "");
  EXPECT_EQ(run_in_call("abc", 0, skip(4)).code, DM_ERR_INTERNAL);
}

// A cut ends the input for every reader.
TEST(InputCursorTest, ACutEndsTheInput) {
  const auto outcome = run_in_call("abcd", 0, [] {
    DemangleState& state = dm_state();
    cut_input(state.cursor + 2);
    EXPECT_EQ(state.left(10), 2u);
    EXPECT_EQ(state.peek(2), '\0');
    EXPECT_FALSE(state.starts_with("abc"));
    return DName("ok");
  });
  EXPECT_EQ(outcome.code, 0);
}

}  // namespace
