/*
 * Tests the evaluation report: a program result's JSON round trip, the decoded names written
 * beside the names of losses, the summing of results into totals per architecture, mode and
 * library, the plot data and table drawn from a summary, and the check of a summary against
 * targets. Two helpers build the inputs. tally fills the counts and derives the missed and stray
 * counts. result wraps one tally in a one-scan ProgramResult that carries a single missed loss.
 */
#include "eval/report/summary.h"

#include <gtest/gtest.h>

#include "llvm/Support/JSON.h"

namespace zav::eval {
namespace {

// Derives missed as present - found and stray as given - correct, so callers must pass found <=
// present and correct <= given, or the unsigned subtraction wraps; tally(10, 9, 9, 9) gives missed
// 1 and stray 0.
Tally tally(uint64_t present, uint64_t found, uint64_t given, uint64_t correct) {
  Tally t;
  t.present = present;
  t.found = found;
  t.missed = present - found;
  t.given = given;
  t.correct = correct;
  t.stray = given - correct;
  return t;
}

// Every result gets the same missed loss (library, kind "c", cause "not matched"), which is what
// the loss count in the summary test finds.
ProgramResult result(const std::string& arch, const std::string& mode, const std::string& library, Tally t) {
  ProgramResult r;
  r.program = "zpack";
  r.arch = arch;
  r.opt = "O2";
  r.min_length = 16;
  r.scans[mode].by_library[library] = t;
  Loss loss;
  loss.what = Loss::What::kMissed;
  loss.library = library;
  loss.kind = "c";
  loss.cause = "not matched";
  r.scans[mode].losses.push_back(loss);
  return r;
}

TEST(ProgramResult, SurvivesItsJson) {
  ProgramResult r = result("i686", "strict", "libz", tally(10, 9, 9, 9));
  // Fields left at their defaults by the helper are set, so the round trip checks that they are
  // carried too.
  r.scans["strict"].losses[0].given = "_x";
  r.scans["strict"].losses[0].address = 0x401000;
  auto back = parse_program_result(program_result_json(r));
  ASSERT_TRUE(static_cast<bool>(back)) << llvm::toString(back.takeError());
  EXPECT_EQ(back->arch, "i686");
  EXPECT_EQ(back->min_length, 16u);
  const ScanScore& s = back->scans.at("strict");
  EXPECT_EQ(s.by_library.at("libz").found, 9u);
  EXPECT_EQ(s.by_library.at("libz").missed, 1u);
  ASSERT_EQ(s.losses.size(), 1u);
  EXPECT_EQ(s.losses[0].address, 0x401000u);
  EXPECT_EQ(s.losses[0].given, "_x");
  EXPECT_EQ(s.losses[0].cause, "not matched");

  // This JSON omits the program, arch and opt keys and gives libz an empty tally, so parsing must
  // refuse it.
  auto bad = parse_program_result(R"({"min_length": 16, "scans": {"strict": {"libraries": {"libz": {}}, "losses": []}}})");
  EXPECT_FALSE(static_cast<bool>(bad));
  // An llvm::Expected that holds an error must be consumed before it is destroyed.
  if (!bad) llvm::consumeError(bad.takeError());
}

TEST(ProgramResult, LossesShowDecodedNamesBesideTheNames) {
  ProgramResult r = result("i686", "strict", "libstdc++", tally(10, 9, 9, 8));
  r.scans["strict"].losses[0].what = Loss::What::kWrong;
  // Loss 0 is a wrong name with an underscore-prefixed Itanium name, and a plain C given name that
  // gets no given_demangled key.
  r.scans["strict"].losses[0].name = "__ZNSo3putEc";
  r.scans["strict"].losses[0].given = "_strlen";
  // The second loss starts as a copy of the first, then takes an MS-scheme name and an
  // anonymous-namespace destructor as its given name.
  r.scans["strict"].losses.push_back(r.scans["strict"].losses[0]);
  r.scans["strict"].losses[1].name = "?f@@YAXH@Z";
  r.scans["strict"].losses[1].given = "_ZN12_GLOBAL__N_14PartD0Ev";
  auto json = llvm::json::parse(program_result_json(r));
  ASSERT_TRUE(static_cast<bool>(json)) << llvm::toString(json.takeError());
  const llvm::json::Array& losses = *json->getAsObject()->getObject("scans")->getObject("strict")->getArray("losses");
  ASSERT_EQ(losses.size(), 2u);
  EXPECT_EQ(losses[0].getAsObject()->getString("name_demangled"), llvm::StringRef("std::ostream::put(char)"));
  EXPECT_FALSE(losses[0].getAsObject()->get("given_demangled"));
  EXPECT_EQ(losses[1].getAsObject()->getString("name_demangled"), llvm::StringRef("void __cdecl f(int)"));
  EXPECT_EQ(losses[1].getAsObject()->getString("given_demangled"),
            llvm::StringRef("(anonymous namespace)::Part::~Part()"));
  // They are derived, and the names read back unchanged.
  auto back = parse_program_result(program_result_json(r));
  ASSERT_TRUE(static_cast<bool>(back)) << llvm::toString(back.takeError());
  // The demangled keys are only written, so the given name reads back in its mangled form.
  EXPECT_EQ(back->scans.at("strict").losses[1].given, "_ZN12_GLOBAL__N_14PartD0Ev");
}

TEST(Summary, SumsPerArchitectureModeAndLibrary) {
  // Strict libz (10, 9, 9, 9), strict libgcc (10, 10, 11, 10) and plugin libz (10, 10, 12, 10);
  // the two scan-strict timing lines are summed and the broken line is dropped.
  const Summary s = summarize({result("i686", "strict", "libz", tally(10, 9, 9, 9)),
                               result("i686", "strict", "libgcc", tally(10, 10, 11, 10)),
                               result("i686", "plugin", "libz", tally(10, 10, 12, 10))},
                              parse_timings("scan-strict\ti686\t0.5\nscan-strict\ti686\t0.25\nbroken line\n"));
  // Modes keep the order in which they first appear, not alphabetical order.
  EXPECT_EQ(s.modes, (std::vector<std::string>{"strict", "plugin"}));
  // Strict totals over both libraries: present 10 + 10 = 20, found 9 + 10 = 19, given 9 + 11 = 20.
  const Tally& all = s.totals.at({"i686", "strict", kAllLibraries});
  EXPECT_EQ(all.present, 20u);
  EXPECT_EQ(all.found, 19u);
  EXPECT_EQ(all.given, 20u);
  EXPECT_EQ(s.losses.at({"i686", "strict", "libz", "missed", "c", "not matched"}), 1u);
  // 0.5 + 0.25 under the same key.
  EXPECT_DOUBLE_EQ(s.seconds.at({"scan-strict", "i686"}), 0.75);
  EXPECT_EQ(s.seconds.size(), 1u);

  const std::string plot = plot_data(s);
  EXPECT_EQ(plot.substr(0, plot.find('\n')),
            "library \"recall, strict\" \"recall, plugin\" \"precision, strict\" \"precision, plugin\"");
  // Recall strict 9/10 = 90 and plugin 10/10 = 100; precision strict 9/9 = 100 and plugin 10/12 =
  // 83.333.
  EXPECT_NE(plot.find("\"i686 libz\" 90.000 100.000 100.000 83.333\n"), std::string::npos) << plot;
  EXPECT_NE(summary_table(s).find("i686    strict        all"), std::string::npos);
}

TEST(Summary, HoldsEachArchitectureToTheTargets) {
  // By the cases below, 99.9 is the precision target and 90 the recall target; a value equal to a
  // target meets it, as x86_64 in "both met" shows with recall 90 and precision 999/1000.
  const Targets targets{"strict", 99.9, 90};
  struct Case {
    const char* what;
    Tally i686, x86_64;
    size_t missed;
  } const kCases[] = {
      {"both met", tally(1000, 950, 1000, 1000), tally(100, 90, 1000, 999), 0},
      {"recall short on one", tally(1000, 899, 1000, 1000), tally(100, 90, 1000, 1000), 1},
      {"one wrong name in 999", tally(1000, 950, 999, 998), tally(100, 95, 10, 10), 1},
      {"both short on both", tally(10, 1, 10, 1), tally(10, 1, 10, 1), 4},
  };
  // Each architecture and measure that falls short counts once: i686 recall 89.9, then i686
  // precision 998/999, then recall and precision at 10% on both for 4.
  for (const Case& c : kCases) {
    const Summary s = summarize({result("i686", "strict", "libz", c.i686), result("x86_64", "strict", "libz", c.x86_64)}, {});
    EXPECT_EQ(missed_targets(s, targets).size(), c.missed) << c.what;
  }
  // A summary with no scan in the target's mode counts as one missed target.
  const Summary plugin_only = summarize({result("i686", "plugin", "libz", tally(1, 1, 1, 1))}, {});
  EXPECT_EQ(missed_targets(plugin_only, targets).size(), 1u) << "no strict scan is a missed target";
}

}  // namespace
}  // namespace zav::eval
