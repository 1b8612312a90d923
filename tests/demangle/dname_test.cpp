// DName: appending and sharing, late references, rendering at exact and short
// sizes, status rules, and texts far deeper than any stack.
#include "demangle/dname.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "demangle_call.h"

using namespace zav::demangler;

namespace {

using zav::test::CallOutcome;
using zav::test::run_in_call;

// Runs the lambda with an empty input and no flags. The outcome holds the call's result code and
// the returned name's text.
template <class Decode>
CallOutcome build(Decode&& decode) {
  return run_in_call("", 0, decode);
}

void expect_text(const CallOutcome& outcome, const std::string& text) {
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(outcome.text, text);
}

TEST(DNameTest, AppendingEmptyTextsChangesNothing) {
  expect_text(build([] { return DName("x") + ""; }), "x");
  expect_text(build([] { return DName() + ""; }), "");
  expect_text(build([] { return DName() + DName(); }), "");
  expect_text(build([] {
                DName d("x");
                // A zero character, a null string and an empty name each append nothing, so the
                // chain leaves "x".
                return d.append('\0').append(static_cast<const char*>(nullptr)).append(DName());
              }),
              "x");
}

TEST(DNameTest, EmptyTextIsAnInternalFailure) {
  // Building a name from an empty or null string ends the call with DM_ERR_INTERNAL, although
  // appending the same texts is harmless.
  EXPECT_EQ(build([] { return DName(""); }).code, DM_ERR_INTERNAL);
  EXPECT_EQ(build([] { return DName(static_cast<const char*>(nullptr)); }).code, DM_ERR_INTERNAL);
  EXPECT_EQ(build([] { return prefix_text("", DName("x")); }).code, DM_ERR_INTERNAL);
  EXPECT_EQ(build([] {
              DName d("x");
              d.assign("y", 1);  // only on an empty name
              return d;
            }).code,
            DM_ERR_INTERNAL);
}

TEST(DNameTest, ConcatenationsInEveryCombination) {
  expect_text(build([] { return DName("ab") + 'c'; }), "abc");
  expect_text(build([] { return DName("ab") + DName("cd"); }), "abcd");
  expect_text(build([] { return DName() + DName("cd"); }), "cd");
  expect_text(build([] { return '~' + DName("Foo"); }), "~Foo");
  // A leading zero character is dropped here, where the name has text; on an empty name below it
  // is kept.
  expect_text(build([] { return '\0' + DName("Foo"); }), "Foo");
  expect_text(build([] { return prefix_text("operator", DName("+")); }), "operator+");
  // A name built from a null reference adds nothing.
  expect_text(build([] { return DName('a') + DName(static_cast<const DName*>(nullptr)); }), "a");
  // An empty name plus a character keeps even the zero byte as a character.
  CallOutcome zero = build([] { return DName() + '\0'; });
  EXPECT_EQ(zero.code, 0);
  EXPECT_EQ(zero.text, std::string(1, '\0'));
}

TEST(DNameTest, AppendingToACopyLeavesTheOriginal) {
  expect_text(build([] {
                DName a("abc");
                DName b = a;
                b += "def";
                b += 'g';
                DName c = a + b;
                a += DName("XYZ");
                // b starts as a copy of a, so appending to either leaves the other alone. a ends
                // as "abcXYZ" and b as "abcdefg", and c keeps "abcabcdefg" from before a changed.
                return a + "|" + b + "|" + c;
              }),
              "abcXYZ|abcdefg|abcabcdefg");
}

TEST(DNameTest, AppendingANameToItselfDoublesIt) {
  expect_text(build([] {
                DName d("ab");
                // Each self-append uses the text as it was before the append: "ab" becomes "abab",
                // then "abababab".
                d += d;
                d += d;
                return d;
              }),
              "abababab");
}

TEST(DNameTest, LateReferenceShowsItsTargetAtRenderingTime) {
  expect_text(build([] {
                DName* holder = arena_new<DName>();
                DName text = DName("int (") + DName(holder) + ")[3]";
                // The holder is filled after the text around it was assembled. Rendering reads the
                // holder only then, so the filled text appears inside the parentheses.
                holder->append("* __cdecl f(void)");
                return text;
              }),
              "int (* __cdecl f(void))[3]");
}

TEST(DNameTest, LateReferenceLeftEmptyFailsRendering) {
  char buffer[101];
  EXPECT_EQ(build([&] {
              DName* holder = arena_new<DName>();
              (DName("int ") + DName(holder) + "x").render(buffer, 100);
              return DName("x");
            }).code,
            DM_ERR_INTERNAL);
}

TEST(DNameTest, ReferenceThatReachesItselfFailsInsteadOfLooping) {
  EXPECT_EQ(build([] {
              DName* holder = arena_new<DName>();
              holder->append(DName(holder));
              return DName("x") + *holder;
            }).code,
            DM_ERR_INTERNAL);
}

TEST(DNameTest, LengthCountsAllPiecesAndNothingForEmptyReferences) {
  int32_t length = -1;
  EXPECT_EQ(build([&] {
              DName* holder = arena_new<DName>();
              DName d = DName("abc") + 'd' + DName(holder) + DName("ef");
              // The pieces add up as 3 for "abc", 1 for 'd', 0 for the empty holder and 2 for
              // "ef", giving 6.
              length = d.length();
              return DName("x");
            }).code,
            0);
  EXPECT_EQ(length, 6);
}

// Renders "abcdef" (three pieces) with `size` and reports the result and the
// bytes written; the byte after the granted room is a guard.
struct Rendered {
  int32_t code;
  std::string bytes;
};

// The room starts four bytes into a 16-byte buffer filled with '#', so stray writes before start
// or past the room stay visible. The lambda returns "x", so the code reflects only the render.
Rendered render_abcdef(int32_t size) {
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  char* start = buffer + 4;
  CallOutcome outcome = build([&] {
    DName d = DName("ab") + DName("cd") + DName("ef");
    d.render(start, size);
    return DName("x");
  });
  return Rendered{outcome.code, std::string(buffer, sizeof buffer)};
}

TEST(DNameTest, RenderAtExactSizeWritesTheTerminatorBehind) {
  Rendered r = render_abcdef(6);
  EXPECT_EQ(r.code, 0);
  // Six characters fill the room exactly, and the terminator goes one byte past it, at start + 6.
  // The buffer then reads as 4 + 6 + 1 + 5 = 16 bytes.
  EXPECT_EQ(r.bytes, std::string("####abcdef") + '\0' + "#####");
}

TEST(DNameTest, RenderOneShortFailsWithoutWritingPastTheRoom) {
  Rendered r = render_abcdef(5);
  EXPECT_EQ(r.code, DM_ERR_TOO_SMALL);
  EXPECT_EQ(r.bytes.substr(0, 4), "####");
  // The bytes from start to start + 4 may hold partial text and are not checked.
  EXPECT_EQ(r.bytes.substr(9), "#######");  // nothing at or after start + 5
}

TEST(DNameTest, RenderWithNoRoomFailsWithoutWriting) {
  // Without positive room no byte is written at all, not even a terminator.
  for (int32_t size : {0, -1, -1000}) {
    Rendered r = render_abcdef(size);
    EXPECT_EQ(r.code, DM_ERR_TOO_SMALL) << size;
    EXPECT_EQ(r.bytes, std::string(16, '#')) << size;
  }
}

TEST(DNameTest, EmptyNameRendersAsTheTerminator) {
  char buffer[2] = {'#', '#'};
  EXPECT_EQ(build([&] {
              // At size 0 an empty name still succeeds and writes only the terminator, unlike a
              // non-empty name at size 0.
              DName().render(buffer, 0);
              return DName("x");
            }).code,
            0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '#');
}

TEST(DNameTest, StatusFollowsTheNameAppendedTo) {
  uint16_t kept = 0, taken = 0, reset = 0, constructed = 0;
  EXPECT_EQ(build([&] {
              DName a("a");
              a.set_flag(DNAME_FLAG_2);
              DName b("b");
              b.set_status(DNAME_FLAG_1 | DNAME_FLAG_4);
              a += b;
              kept = a.status();
              DName empty;
              empty.set_flag(DNAME_FLAG_4);
              DName copy = empty;
              // Appending a name to an empty one takes that name's status, while appending a
              // character resets the status to 0. Freshly built names start at 0.
              copy += b;
              taken = copy.status();
              empty += 'x';
              reset = empty.status();
              constructed = DName("c").status() | DName('c').status() | decimal_name(5).status();
              return a;
            }).code,
            0);
  EXPECT_EQ(kept, DNAME_FLAG_2);
  EXPECT_EQ(taken, DNAME_FLAG_1 | DNAME_FLAG_4);
  EXPECT_EQ(reset, 0);
  EXPECT_EQ(constructed, 0);
}

TEST(DNameTest, DecimalName) {
  const struct {
    uint32_t n;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {10, "10"}, {4096, "4096"}, {4294967295u, "4294967295"}};
  for (const auto& c : cases) expect_text(build([&] { return decimal_name(c.n); }), c.text);
}

TEST(DNameTest, RunReferringToACutInputRendersZeroBytes) {
  CallOutcome outcome = run_in_call("abcdef", 0, [] {
    DemangleState& state = dm_state();
    DName d;
    d.append(state.cursor, 4);
    // The run is read only when rendering. Cutting the input two bytes in therefore makes its last
    // two bytes come out as zero bytes.
    cut_input(state.cursor + 2);
    return d;
  });
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(outcome.text, std::string("ab\0\0", 4));
}

TEST(DNameTest, DeeplyAppendedTextRendersWithoutRecursion) {
  constexpr int kAppends = 200000;
  CallOutcome outcome = build([] {
    DName d;
    for (int i = 0; i < kAppends; ++i) d += (i % 2 == 0 ? 'a' : 'b');
    DName nested("<");
    for (int i = 0; i < 1000; ++i) nested = '(' + nested + ')';
    return d + nested;
  });
  ASSERT_EQ(outcome.code, 0);
  // The 200000 appended characters, plus "<" and 1000 pairs of parentheses, give 200000 + 2001.
  ASSERT_EQ(outcome.text.size(), size_t{kAppends} + 2001);
  EXPECT_EQ(outcome.text.substr(0, 4), "abab");
  // The appended run ends in "ab" (an even index gives 'a', an odd one 'b') and is followed
  // straight by the opening parentheses.
  EXPECT_EQ(outcome.text.substr(kAppends - 2, 6), "ab((((");
  EXPECT_EQ(outcome.text.substr(outcome.text.size() - 3), ")))");
}

TEST(DNameTest, RenderingHugeSharedTextStopsAtTheRoom) {
  // 2^40 characters by sharing; rendering must stop at the buffer, not walk them.
  char buffer[101];
  EXPECT_EQ(build([&] {
              DName d("ab");
              for (int i = 0; i < 39; ++i) d = d + d;
              d.render(buffer, 100);
              return DName("x");
            }).code,
            DM_ERR_TOO_SMALL);
  // The failing render still leaves the leading bytes it wrote, so the buffer starts with the
  // text.
  EXPECT_EQ(std::string(buffer, 6), "ababab");
}

}  // namespace
