// Name tables: bounded adding, indexing, and stored copies that later appends
// to the source do not change.
#include "demangle/dname_list.h"

#include <gtest/gtest.h>

#include <string>

#include "demangle_call.h"

using namespace zav::demangler;

namespace {

using zav::test::CallOutcome;
using zav::test::run_in_call;

// Adds the names "1" to "11" to a ten-entry list. The eleventh is dropped without an error, so the
// count stays 10 and index 9 holds "10".
TEST(DNameListTest, TenEntryListIgnoresTheEleventhName) {
  uint16_t count = 0;
  CallOutcome at9 = run_in_call("", 0, [&] {
    DNameList10 list;
    list_init10(list);
    for (uint32_t i = 1; i <= 11; ++i) list_add(list, decimal_name(i));
    count = list.count;
    return list_at(list, 9);
  });
  EXPECT_EQ(at9.code, 0);
  EXPECT_EQ(at9.text, "10");
  EXPECT_EQ(count, 10);

  // A fresh call builds the same list again. Reading index 10, past the last stored entry, makes
  // the whole call end with DM_ERR_INVALID instead of returning a name.
  CallOutcome at10 = run_in_call("", 0, [] {
    DNameList10 list;
    list_init10(list);
    for (uint32_t i = 1; i <= 11; ++i) list_add(list, decimal_name(i));
    return list_at(list, 10);
  });
  EXPECT_EQ(at10.code, DM_ERR_INVALID);
}

TEST(DNameListTest, EmptyNamesAreNotStored) {
  CallOutcome outcome = run_in_call("", 0, [] {
    DNameList10 list;
    list_init10(list);
    // Empty names are skipped, so "a" lands at index 0 and index 1 is out of range.
    list_add(list, DName());
    list_add(list, DName("a"));
    list_add(list, DName());
    return list_at(list, 1);
  });
  EXPECT_EQ(outcome.code, DM_ERR_INVALID);
}

TEST(DNameListTest, StoredNameKeepsTextAndStatusOfTheMomentItWasAdded) {
  uint16_t status = 0;
  CallOutcome outcome = run_in_call("", 0, [&] {
    DNameList10 list;
    list_init10(list);
    DName name("Foo");
    name.set_flag(DNAME_FLAG_1);
    list_add(list, name);
    // Changes made to the source after list_add, both more text and a cleared status, must not
    // reach the stored copy.
    name += "::Bar";
    name.set_status(0);
    DName stored = list_at(list, 0);
    status = stored.status();
    return stored;
  });
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(outcome.text, "Foo");
  EXPECT_EQ(status, DNAME_FLAG_1);
}

TEST(DNameListTest, ClearingAndOtherCapacities) {
  CallOutcome outcome = run_in_call("", 0, [] {
    auto* list = arena_new<InlineDNameList<36>>();
    list_init(*list);
    // Of the names "0" to "39" only the first 36 fit, so index 35 holds "35". It is read before
    // list_clear, and list_clear lets "again" take index 0.
    for (uint32_t i = 0; i < 40; ++i) list_add(*list, decimal_name(i));
    DName last = list_at(*list, 35);
    list_clear(*list);
    list_add(*list, DName("again"));
    return last + "," + list_at(*list, 0);
  });
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(outcome.text, "35,again");
}

}  // namespace
