#include "eval/score/scoring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zav::eval {
namespace {

TruthFunction function(uint64_t address, uint64_t size, std::vector<std::string> names, std::string library,
                       std::string section = ".text") {
  TruthFunction f;
  f.address = address;
  f.size = size;
  f.code_size = size;
  f.names = std::move(names);
  f.library = std::move(library);
  f.member = "m.o";
  f.section = std::move(section);
  f.typed_function = true;
  return f;
}

// Functions of two evaluated libraries, one below the minimum length, one of
// the program itself, and one of a library that is not evaluated.
const std::vector<TruthFunction> kTruth = {
    function(0x1000, 0x40, {"_alpha"}, "libz"),
    function(0x1040, 0x40, {"_beta", "_beta_alias"}, "libz"),
    function(0x1080, 0x08, {"_tiny"}, "libz"),
    function(0x1090, 0x40, {"_gamma"}, "libmingwex"),
    function(0x10d0, 0x40, {"_delta"}, "libmingwex"),
    function(0x1110, 0x40, {"_main"}, ""),
    function(0x1150, 0x40, {"_puts"}, "libmsvcrt"),
    function(0x1190, 0x40, {"_epsilon"}, "libmingwex"),
};

ScanNames scan(std::vector<std::pair<uint64_t, std::vector<GivenName>>> named, std::set<uint64_t> ambiguous = {}) {
  ScanNames s;
  for (auto& [address, names] : named) s.named[address] = std::move(names);
  s.ambiguous = std::move(ambiguous);
  return s;
}

const ScoreOptions kOptions = {{"libz", "libmingwex"}, 16};

using Counts = std::vector<uint64_t>;
Counts counts(const Tally& t) { return {t.present, t.found, t.wrong, t.missed, t.given, t.correct, t.stray}; }

TEST(Scoring, TheOtherVariantOfAConstructorOrDestructorIsRightAndCounted) {
  const std::vector<TruthFunction> truth = {
      function(0x1000, 0x40, {"_ZN1AC2Ev"}, "libstdc++"),
      function(0x1040, 0x40, {"_ZN1AD1Ev"}, "libstdc++"),
      function(0x1080, 0x40, {"_ZN1AC1Ev"}, "libstdc++"),
  };
  const ScanNames names = scan({
      {0x1000, {{"_ZN1AC1Ev", "libstdc++"}}},  // the complete-object name at the base-object copy: right
      {0x1040, {{"_ZN1AD0Ev", "libstdc++"}}},  // the deleting destructor is another function: wrong
      {0x1080, {{"_ZN1AC1Ev", "libstdc++"}}},  // its own name
  });
  const ScanScore score = score_scan(truth, names, {{"libstdc++"}, 16});
  const Tally& t = score.by_library.at("libstdc++");
  EXPECT_EQ(counts(t), Counts({3, 2, 1, 0, 3, 2, 0}));
  EXPECT_EQ(t.as_variant, 1u);
}

TEST(Scoring, CountsEachOutcomeOnce) {
  const ScanNames names = scan({
      {0x1000, {{"_alpha", "libz"}}},                                // right
      {0x1040, {{"_beta", "libz"}, {"_beta_alias", "libz"}}},        // right: both aliases
      {0x1080, {{"_tiny", "libz"}}},                                 // right, below the minimum
      {0x1090, {{"_delta", "libmingwex"}}},                          // wrong, at a library function
      {0x1110, {{"_main", "libmingwex"}}},                           // right, the program's own
      {0x1150, {{"_fputs", "libmingwex"}}},                          // stray: no evaluated function there
      {0x1154, {{"_gamma", "libmingwex"}}},                          // stray: no function there
  });
  const ScanScore score = score_scan(kTruth, names, kOptions);

  // present, found, wrong, missed, given, correct, stray
  EXPECT_EQ(counts(score.by_library.at("libz")), Counts({2, 2, 0, 0, 3, 3, 0}));  // _tiny is below the minimum
  const Tally& x = score.by_library.at("libmingwex");
  EXPECT_EQ(counts(x), Counts({3, 0, 1, 2, 4, 1, 2}));
  EXPECT_DOUBLE_EQ(x.precision(), 0.25);
  EXPECT_DOUBLE_EQ(x.recall(), 0.0);

  ASSERT_EQ(score.losses.size(), 5u);
  EXPECT_EQ(score.losses[0].what, Loss::What::kWrong);
  EXPECT_EQ(score.losses[0].name, "_gamma");
  EXPECT_EQ(score.losses[0].given, "_delta");
  EXPECT_EQ(score.losses[1].what, Loss::What::kMissed);
  EXPECT_EQ(score.losses[1].name, "_delta");
  EXPECT_EQ(score.losses[2].what, Loss::What::kStray);
  EXPECT_EQ(score.losses[2].name, "_puts");
  EXPECT_EQ(score.losses[2].library, "libmingwex");  // the signature's library, not the function's
  EXPECT_EQ(score.losses[3].what, Loss::What::kStray);
  EXPECT_EQ(score.losses[3].name, "");
  EXPECT_EQ(score.losses[4].name, "_epsilon");
}

TEST(Scoring, AnAliasThatIsNotTheFunctionsMakesTheAddressWrong) {
  const ScanScore score = score_scan(kTruth, scan({{0x1040, {{"_beta", "libz"}, {"_alpha", "libz"}}}}), kOptions);
  EXPECT_EQ(score.by_library.at("libz").wrong, 1u);
  EXPECT_EQ(score.by_library.at("libz").correct, 0u);
  ASSERT_GE(score.losses.size(), 2u);  // _alpha missed, _beta wrong, then libmingwex's misses
  EXPECT_EQ(score.losses[0].name, "_alpha");
  EXPECT_EQ(score.losses[1].what, Loss::What::kWrong);
  EXPECT_EQ(score.losses[1].given, "_alpha");
}

TEST(Scoring, TellsTheCauseOfAMiss) {
  const ScanNames every_start =
      scan({{0x1000, {{"_alpha", "libz"}}}, {0x1090, {{"_delta", "libmingwex"}}}}, {0x10d0});
  const ScanNames names = scan({}, {0x1040});
  const ScanScore score = score_scan(kTruth, names, kOptions, LossEvidence{&every_start, nullptr});
  std::map<std::string, std::string> cause;
  for (const Loss& loss : score.losses) cause[loss.name] = loss.cause;
  EXPECT_EQ(cause.at("_alpha"), "start not found");  // named once its start is given
  EXPECT_EQ(cause.at("_beta"), "ambiguous");
  EXPECT_EQ(cause.at("_gamma"), "not matched");      // given its start, still named wrongly
  EXPECT_EQ(cause.at("_delta"), "ambiguous");        // its start not found, and ambiguous when given
  EXPECT_EQ(cause.at("_epsilon"), "not matched");
}

TEST(Scoring, TellsTheCauseFromTheSignatureFiles) {
  SignatureIndex signatures;
  signatures.add("_alpha", {true, false, 1});    // identical to a look-alike
  signatures.add("_beta", {true, true, 1});      // differs in a referenced symbol only
  signatures.add("_gamma", {false, true, 2});    // told apart by a reference
  signatures.add("_epsilon", {false, false, 1});  // told apart by a tail byte only: no verdict here
  signatures.add("_fputs", {false, false, 3});   // a module with look-alikes
  signatures.add("_puts_twin", {false, false, 0});
  const ScanNames names = scan({{0x1110, {{"_fputs", "libmingwex"}}}, {0x1150, {{"_puts_twin", "libmingwex"}}},
                                {0x1154, {{"_unknown", "libmingwex"}}}},
                               {0x1190});
  const ScanScore score = score_scan(kTruth, names, kOptions, LossEvidence{nullptr, &signatures});
  std::map<uint64_t, std::string> cause;
  for (const Loss& loss : score.losses) cause[loss.address] = loss.cause;
  EXPECT_EQ(cause.at(0x1000), "identical code");
  EXPECT_EQ(cause.at(0x1040), "differs in data");
  EXPECT_EQ(cause.at(0x1090), "reference unnamed");
  EXPECT_EQ(cause.at(0x10d0), "not in signatures");  // _delta
  EXPECT_EQ(cause.at(0x1190), "ambiguous");
  EXPECT_EQ(cause.at(0x1110), "look-alike kept");    // _fputs given to _main
  EXPECT_EQ(cause.at(0x1150), "identical code");     // a module without look-alikes landed on other code
  EXPECT_EQ(cause.at(0x1154), "wrong name");         // a name the files do not carry
}

TEST(Scoring, CountsWrongNamesThatAreAByteIdenticalTwins) {
  SignatureIndex signatures;
  signatures.add("_alpha", {true, false, 1, 7});
  signatures.add("_alpha_twin", {true, false, 1, 7});  // same leaf, CRC and length
  signatures.add("_beta", {false, false, 1, 8});
  signatures.add("_beta_lookalike", {false, false, 1, 9});  // same CRC, another length
  signatures.add("_gamma", {false, false, 0, 0});
  signatures.add("_gamma_other", {false, false, 0, 0});  // no group: not twins
  const ScanNames names = scan({{0x1000, {{"_alpha_twin", "libz"}}},
                                {0x1040, {{"_beta_lookalike", "libz"}}},
                                {0x1090, {{"_gamma_other", "libmingwex"}}},
                                {0x10d0, {{"_delta", "libmingwex"}}}});
  const ScanScore score = score_scan(kTruth, names, kOptions, LossEvidence{nullptr, &signatures});
  EXPECT_EQ(score.by_library.at("libz").wrong, 2u);
  EXPECT_EQ(score.by_library.at("libz").twin, 1u);
  EXPECT_EQ(score.by_library.at("libmingwex").twin, 0u);
  // Without the signature files nothing is known of twins.
  EXPECT_EQ(score_scan(kTruth, names, kOptions).by_library.at("libz").twin, 0u);
}

TEST(Scoring, KindsOfFunctions) {
  TruthFunction f = function(0, 32, {"_strlen"}, "libmingwex");
  EXPECT_EQ(function_kind(f), "c");
  f.names = {"__ZNSs4swapERSs"};
  EXPECT_EQ(function_kind(f), "c++");
  f.section = ".text$_ZNSs4swapERSs";
  EXPECT_EQ(function_kind(f), "comdat");
  f.typed_function = false;
  EXPECT_EQ(function_kind(f), "asm");
}

TEST(Scoring, EmptyTalliesAreNeitherPreciseNorComplete) {
  const Tally empty;
  EXPECT_DOUBLE_EQ(empty.precision(), 1.0);  // no name given, none wrong
  EXPECT_DOUBLE_EQ(empty.recall(), 1.0);     // nothing to find
}

}  // namespace
}  // namespace zav::eval
