// The strict rule and the plug-in's rule over a small image laid out byte by
// byte, one rule of each at a time, with signature files made for the case.
#include <gtest/gtest.h>

#include <cstdio>

#include "sigfile/tree_crc16.h"
#include "scan_fixtures.h"
#include "sigscan/scanner.h"
#include "temp_dir.h"

namespace zav::test {
namespace {

using scan::MatchMode;
using scan::ScanResult;

// The code section at 0x401000:
//   0x00 f:      55 89 E5 83 EC 08 90 90 C9 C3   (10 bytes), then filler
//   0x20 callee: 55 89 E5 31 C0 5D C3
//   0x40 caller: 55 89 E5 E8 <callee> 5D C3
//   0x60 twin:   the bytes of f again
//   0x7C near the section end: 55 89 E5 83
constexpr uint32_t kText = 0x1000;
const std::string kF("\x55\x89\xE5\x83\xEC\x08\x90\x90\xC9\xC3", 10);

std::string Code() {
  std::string code(0x80, '\xCC');
  code.replace(0x00, kF.size(), kF);
  code.replace(0x20, 7, std::string("\x55\x89\xE5\x31\xC0\x5D\xC3", 7));
  code.replace(0x40, 10, std::string("\x55\x89\xE5\xE8\xD8\xFF\xFF\xFF\x5D\xC3", 10));
  code.replace(0x60, kF.size(), kF);
  code.replace(0x7C, 4, std::string("\x55\x89\xE5\x83", 4));
  return code;
}

// "CC VVVV" for the CRC over `length` bytes at `offset` of the code.
std::string Crc(size_t offset, size_t length) {
  const std::string code = Code();
  char text[16];
  std::snprintf(text, sizeof text, "%02zX %04X", length,
                TreeCrc16(reinterpret_cast<const uint8_t*>(code.data()) + offset, length));
  return text;
}

class ScanRule : public testing::Test {
 protected:
  ScanResult Scan(const std::vector<std::string>& trees, MatchMode mode,
                  const std::vector<uint32_t>& starts = {0x1000, 0x1020, 0x1040, 0x1060, 0x107C},
                  const std::vector<scan::StartSeeds::Extent>& extents = {},
                  const std::vector<PeSection>& more_sections = {}) {
    PeLayout layout;
    layout.entry = kText;
    layout.sections = {{".text", kText, Code()}};
    layout.sections.insert(layout.sections.end(), more_sections.begin(), more_sections.end());
    const std::string bytes = layout.Bytes();
    std::string error;
    image_ = scan::PeImage::FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "a.exe", &error);
    EXPECT_TRUE(image_) << error;
    signatures_.clear();
    for (size_t k = 0; k < trees.size(); ++k) {
      const std::string path = dir_.file("s" + std::to_string(k) + ".sig");
      WriteSignature(path, trees[k]);
      scan::LoadedSignature loaded;
      EXPECT_TRUE(scan::LoadSignatureFile(path, &loaded, &error)) << error;
      signatures_.push_back(std::move(loaded));
    }
    ScanResult result;
    scan::Scan(*image_, signatures_, scan::ProcedureStarts{starts, extents, 0}, mode, nullptr, &result,
               min_fixed_bytes_);
    return result;
  }

  static std::vector<std::string> Named(const ScanResult& result) {
    std::vector<std::string> names;
    for (const scan::NamedAddress& n : result.functions) {
      char text[64];
      std::snprintf(text, sizeof text, "%llX %u ", static_cast<unsigned long long>(n.address), n.signature);
      names.push_back(text + n.name);
    }
    return names;
  }

  // The modules of these cases fix a handful of bytes each, far below what
  // the strict rule asks of a module that names alone: the cases of the other
  // rules ask for nothing, and the evidence cases set their own threshold.
  uint32_t min_fixed_bytes_ = 0;
  TempDir dir_;
  std::unique_ptr<scan::PeImage> image_;
  std::vector<scan::LoadedSignature> signatures_;
};

using Names = std::vector<std::string>;

TEST_F(ScanRule, StrictChecksTheFirstModulesCrcThePluginDoesNot) {
  const std::string tree = "5589E583EC08:\n  0. 02 FFFF 000A 0000:_wrong\n";
  EXPECT_EQ(Named(Scan({tree}, MatchMode::kStrict)), Names{});
  EXPECT_EQ(Named(Scan({tree}, MatchMode::kPlugin)), (Names{"401000 0 _wrong", "401060 0 _wrong"}));
  const std::string right = "5589E583EC08:\n  0. " + Crc(6, 2) + " 000A 0000:_f\n";
  // (At its twin too, it would be one name at two places: OneNamePlacedTwiceIsNamedNowhere.)
  EXPECT_EQ(Named(Scan({right}, MatchMode::kStrict, {0x1000})), Names{"401000 0 _f"});
}

TEST_F(ScanRule, StrictNamesOnlyModulesThatFitTheirSection) {
  // At 0x107C only four bytes of the section remain.
  const std::string tree = "5589E583:\n  0. 00 0000 0004 0000:_short\n  1. 00 0000 0005 0000:_long\n";
  ScanResult strict = Scan({tree}, MatchMode::kStrict, {0x107C});
  EXPECT_EQ(Named(strict), Names{"40107C 0 _short"});
  EXPECT_EQ(Named(Scan({"5589E583:\n  0. 00 0000 0005 0000:_long\n"}, MatchMode::kStrict, {0x107C})), Names{});
  EXPECT_EQ(Named(Scan({"5589E583:\n  0. 00 0000 0005 0000:_long\n"}, MatchMode::kPlugin, {0x107C})),
            Names{"40107C 0 _long"});
}

TEST_F(ScanRule, StrictChecksTheTailByte) {
  EXPECT_EQ(Named(Scan({"5589E583EC08:\n  0. 00 0000 000A 0000:_f (0009: C3)\n"}, MatchMode::kStrict, {0x1000})),
            Names{"401000 0 _f"});
  EXPECT_EQ(Named(Scan({"5589E583EC08:\n  0. 00 0000 000A 0000:_f (0009: C2)\n"}, MatchMode::kStrict, {0x1000})),
            Names{});
}

TEST_F(ScanRule, ModulesThatStillFitTogetherLeaveTheStartAmbiguous) {
  const std::string tree = "5589E583EC08:\n  0. 00 0000 000A 0000:_f1\n  1. 00 0000 000A 0000:_f2\n";
  ScanResult strict = Scan({tree}, MatchMode::kStrict, {0x1000});
  EXPECT_EQ(Named(strict), Names{});
  ASSERT_EQ(strict.ambiguous.size(), 1u);
  EXPECT_EQ(strict.ambiguous[0].address, 0x401000u);
  ASSERT_EQ(strict.ambiguous[0].candidates.size(), 2u);
  EXPECT_EQ(strict.ambiguous[0].candidates[1].name, "_f2");
  // The plug-in tests only the second, whose CRC over no bytes is 0, as its
  // value says.
  EXPECT_EQ(Named(Scan({tree}, MatchMode::kPlugin, {0x1000})), Names{"401000 0 _f2"});
}

TEST_F(ScanRule, TheFunctionsExtentTellsLookAlikesOfDifferentLengthsApart) {
  const std::string tree = "5589E583EC08:\n  0. 00 0000 000A 0000:_short\n  1. 00 0000 0020 0000:_long\n";
  struct Case {
    std::vector<scan::StartSeeds::Extent> extents;
    Names named;
  };
  const Case cases[] = {
      {{}, {}},                                          // no extent: both fit
      {{{0x1000, 0x100A}}, {"401000 0 _short"}},         // exactly the short one
      {{{0x1000, 0x1012}}, {"401000 0 _long"}},          // the long one, with its padding
      {{{0x0FF0, 0x1010}, {0x1010, 0x1020}}, {}},       // none begins at the start
      {{{0x1000, 0x1040}}, {}},                          // longer than both
  };
  for (const Case& c : cases)
    EXPECT_EQ(Named(Scan({tree}, MatchMode::kStrict, {0x1000}, c.extents)), c.named) << c.extents.size();
}

TEST_F(ScanRule, AModuleOfAnUnresolvedCollisionNamesNothing) {
  ScanResult strict = Scan({"5589E583EC08:\n  0. 00 0000 000A (!)0000:_f\n"}, MatchMode::kStrict, {0x1000});
  EXPECT_EQ(Named(strict), Names{});
  ASSERT_EQ(strict.ambiguous.size(), 1u);
}

TEST_F(ScanRule, FlaggedModulesStillFitAndKeepASiblingFromBeingNamed) {
  // Two flagged look-alikes of eight bytes and one unflagged module of ten
  // fit f alike: the flagged ones name nothing, but the start stays open.
  const std::string tree =
      "5589E583EC08:\n  0. 00 0000 0008 (!)0000:_a\n  1. 00 0000 0008 (!)0000:_b\n"
      "  2. 00 0000 000A 0000:_f\n";
  ScanResult strict = Scan({tree}, MatchMode::kStrict, {0x1000});
  EXPECT_EQ(Named(strict), Names{});
  ASSERT_EQ(strict.ambiguous.size(), 1u);
  ASSERT_EQ(strict.ambiguous[0].candidates.size(), 3u);
  EXPECT_EQ(strict.ambiguous[0].candidates[2].name, "_f");
  // A flagged module whose CRC does not hold leaves the field to the one that fits.
  const std::string apart = "5589E583EC08:\n  0. 02 FFFF 0008 (!)0000:_a\n  1. 00 0000 000A 0000:_f\n";
  EXPECT_EQ(Named(Scan({apart}, MatchMode::kStrict, {0x1000})), Names{"401000 0 _f"});
}

TEST_F(ScanRule, ASiblingWhoseReferenceIsUndecidedKeepsTheStartOpen) {
  // Two look-alikes told apart only by the name their call leads to.
  const std::string siblings =
      "5589E5E8........5DC3:\n  0. 00 0000 000A 0000:_read (REF 0004: _callee)\n"
      "  1. 00 0000 000A 0000:_readsome (REF 0004: _other)\n";
  const std::string callee = "5589E531C05DC3:\n  0. 00 0000 0007 0000:_callee\n";
  const std::string other = "5589E531C05DC3:\n  0. 00 0000 0007 0000:_other\n";
  struct Case {
    const char* what;
    std::string tree;
    std::vector<uint32_t> starts;
    Names named;
    size_t ambiguous;
  };
  const Case cases[] = {
      {"target has no name", siblings + callee, {0x1040}, {}, 2},
      // A sibling without a reference fits whatever the target is called.
      {"sibling without a reference",
       "5589E5E8........5DC3:\n  0. 00 0000 000A 0000:_read (REF 0004: _callee)\n  1. 00 0000 000A 0000:_readsome\n",
       {0x1040},
       {},
       2},
      {"target carries the name", siblings + callee, {0x1020, 0x1040}, {"401020 0 _callee", "401040 0 _read"}, 0},
      {"target named otherwise", siblings + other, {0x1020, 0x1040}, {"401020 0 _other", "401040 0 _readsome"}, 0},
  };
  for (const Case& c : cases) {
    ScanResult strict = Scan({c.tree}, MatchMode::kStrict, c.starts);
    EXPECT_EQ(Named(strict), c.named) << c.what;
    ASSERT_EQ(strict.ambiguous.size(), c.ambiguous ? 1u : 0u) << c.what;
    if (c.ambiguous) {
      EXPECT_EQ(strict.ambiguous[0].candidates.size(), c.ambiguous) << c.what;
    }
  }
}

TEST_F(ScanRule, EveryNameEntryNamesTheAddressAtItsOffset) {
  EXPECT_EQ(Named(Scan({"5589E583EC08:\n  0. 00 0000 000A 0000:_f 0006:_f_tail\n"}, MatchMode::kStrict, {0x1000})),
            (Names{"401000 0 _f", "401006 0 _f_tail"}));
}

TEST_F(ScanRule, AReferenceMustLeadToTheNameItWants) {
  const std::string callee = "5589E531C05DC3:\n  0. 00 0000 0007 0000:_callee\n";
  // The call's address field is at offset 4 of the caller.
  const std::string caller = "5589E5E8........5DC3:\n  0. 00 0000 000A 0000:_caller (REF 0004: _callee)\n";
  const std::string wrong = "5589E5E8........5DC3:\n  0. 00 0000 000A 0000:_caller (REF 0004: _other)\n";
  EXPECT_EQ(Named(Scan({caller + callee}, MatchMode::kStrict, {0x1020, 0x1040})),
            (Names{"401020 0 _callee", "401040 0 _caller"}));
  EXPECT_EQ(Named(Scan({wrong + callee}, MatchMode::kStrict, {0x1020, 0x1040})), Names{"401020 0 _callee"});
  // Without the callee's start the reference has no name to lead to.
  EXPECT_EQ(Named(Scan({caller + callee}, MatchMode::kStrict, {0x1040})), Names{});
}

TEST_F(ScanRule, AFlaggedModuleWhoseReferenceFailsNoLongerFits) {
  const std::string callee = "5589E531C05DC3:\n  0. 00 0000 0007 0000:_callee\n";
  const std::string callers =
      "5589E5E8........5DC3:\n  0. 00 0000 000A 0000:_caller (REF 0004: _callee)\n"
      "  1. 00 0000 000A (!)0000:_twin_a (REF 0004: _elsewhere)\n"
      "  2. 00 0000 000A (!)0000:_twin_b (REF 0004: _elsewhere)\n";
  EXPECT_EQ(Named(Scan({callers + callee}, MatchMode::kStrict, {0x1020, 0x1040})),
            (Names{"401020 0 _callee", "401040 0 _caller"}));
}

TEST_F(ScanRule, AReferenceToAnUndecidedTargetHoldsWhenACandidateThereGivesItsName) {
  // Two callers told apart only by their callee; the callee's bytes fit two
  // flagged look-alikes, so its address is never named.
  const std::string callers =
      "5589E5E8........5DC3:\n  0. 00 0000 000A 0000:_caller_a (REF 0004: _callee_a)\n"
      "  1. 00 0000 000A 0000:_caller_b (REF 0004: _callee_b)\n";
  const auto callees = [](const char* second) {
    return "5589E531C05DC3:\n  0. 00 0000 0007 (!)0000:_callee_a\n  1. 00 0000 0007 (!)0000:" + std::string(second) +
           "\n";
  };
  // No candidate at the callee gives _callee_b: caller_b is set aside.
  EXPECT_EQ(Named(Scan({callers + callees("_other")}, MatchMode::kStrict, {0x1020, 0x1040})),
            Names{"401040 0 _caller_a"});
  // Both callees fit there: both callers stay, and the caller is not named.
  ScanResult both = Scan({callers + callees("_callee_b")}, MatchMode::kStrict, {0x1020, 0x1040});
  EXPECT_EQ(Named(both), Names{});
  EXPECT_EQ(both.ambiguous.size(), 2u);
}

// Two classes' constructors alike but for the vtable they store, and the
// virtual functions the tables point to, in sections of their own:
//   .text2 at 0x403000: 0x00 ctor storing the table at 0x402008
//                       0x10 _ZN1A1fEv, 0x20 _ZN1B1fEv, 0x30 _ZN1BD1Ev
//                       0x40 ctor storing the table at 0x402018
//   .rdata at 0x402000: 0x00 {0, 0, 0x403010}            (A's table)
//                       0x10 {0, 0, 0x403010, 0x403030}  (a table holding B's destructor)
TEST_F(ScanRule, AVtableReferenceIsDecidedByTheNamesOfTheTablesSlots) {
  std::string code(0x50, '\xCC');
  code.replace(0x00, 7, std::string("\xC7\x01\x08\x20\x40\x00\xC3", 7));
  code.replace(0x10, 6, std::string("\xB8\x01\x00\x00\x00\xC3", 6));
  code.replace(0x20, 6, std::string("\xB8\x02\x00\x00\x00\xC3", 6));
  code.replace(0x30, 6, std::string("\xB8\x03\x00\x00\x00\xC3", 6));
  code.replace(0x40, 7, std::string("\xC7\x01\x18\x20\x40\x00\xC3", 7));
  const std::string tables("\0\0\0\0\0\0\0\0\x10\x30\x40\0\0\0\0\0"
                           "\0\0\0\0\0\0\0\0\x10\x30\x40\0\x30\x30\x40\0",
                           32);
  PeSection rdata{".rdata", 0x2000, tables};
  rdata.code = false;
  const std::vector<PeSection> sections = {rdata, {".text2", 0x3000, code}};
  const std::string ctors =
      "C701........C3:\n  0. 00 0000 0007 0000:_ZN1AC1Ev (REF 0002: _ZTV1A)\n"
      "  1. 00 0000 0007 0000:_ZN1BC1Ev (REF 0002: _ZTV1B)\n";
  const std::string members = "B801000000C3:\n  0. 00 0000 0006 0000:_ZN1A1fEv\n"
                              "B803000000C3:\n  0. 00 0000 0006 0000:_ZN1BD1Ev\n";
  // The destructor's bytes fit B's destructor and C's, never A's.
  const std::string either_destructor = "B801000000C3:\n  0. 00 0000 0006 0000:_ZN1A1fEv\n"
                                        "B803000000C3:\n  0. 00 0000 0006 0000:_ZN1BD1Ev\n"
                                        "  1. 00 0000 0006 0000:_ZN1CD1Ev\n";
  struct Case {
    const char* what;
    std::vector<uint32_t> starts;
    Names named;
    size_t ambiguous;
    const std::string* trees = nullptr;  // the members' file, `members` when null
  };
  const Case cases[] = {
      {"A's member in A's table: A's constructor", {0x3000, 0x3010},
       {"403000 0 _ZN1AC1Ev", "403010 0 _ZN1A1fEv"}, 0},
      {"no slot named: undecided", {0x3000}, {}, 1},
      {"B's destructor beside A's inherited member: B's constructor", {0x3010, 0x3030, 0x3040},
       {"403010 0 _ZN1A1fEv", "403030 0 _ZN1BD1Ev", "403040 0 _ZN1BC1Ev"}, 0},
      {"A's inherited member in B's table, whose destructor is unnamed: neither constructor", {0x3010, 0x3030, 0x3040},
       {"403010 0 _ZN1A1fEv"}, 2, &either_destructor},
  };
  for (const Case& c : cases) {
    ScanResult strict = Scan({ctors + (c.trees ? *c.trees : members)}, MatchMode::kStrict, c.starts, {}, sections);
    EXPECT_EQ(Named(strict), c.named) << c.what;
    EXPECT_EQ(strict.ambiguous.size(), c.ambiguous) << c.what;
  }
}

// A module that fixes few bytes names only with evidence beside it. Under a
// threshold of 7 bytes: _f (6 pattern bytes and 2 of CRC) and _callee (7)
// fix enough, _wrapper (5 of the callee's bytes) and the caller (6 around its
// call) do not.
TEST_F(ScanRule, AModuleThatFixesLittleNamesOnlyWithEvidence) {
  min_fixed_bytes_ = 7;
  const std::string f = "5589E583EC08:\n  0. " + Crc(6, 2) + " 000A 0000:_f\n";
  const std::string f_to_0x20 = "5589E583EC08:\n  0. " + Crc(6, 2) + " 0020 0000:_f\n";
  const std::string wrapper = "5589E531C0:\n  0. 00 0000 0007 0000:_wrapper\n";
  const std::string callee = "5589E531C05DC3:\n  0. 00 0000 0007 0000:_callee\n";
  const std::string flagged_callees = "5589E531C05DC3:\n  0. 00 0000 0007 (!)0000:_callee\n"
                                      "  1. 00 0000 0007 (!)0000:_callee_twin\n";
  const std::string caller = "5589E5E8........5DC3:\n  0. 00 0000 000A 0000:_caller (REF 0004: _callee)\n";
  const std::string strong_caller = "5589E5E8D8FFFFFF5DC3:\n  0. 00 0000 000A 0000:_strong_caller\n";
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::vector<uint32_t> starts;
    Names named;
  };
  const Case cases[] = {
      {"alone", {wrapper}, {0x1020}, {}},
      {"a named function of its file ends where it begins", {f_to_0x20 + wrapper}, {0x1000, 0x1020},
       {"401000 0 _f", "401020 0 _wrapper"}},
      {"one named function of its file nearby, not beside it", {f + wrapper}, {0x1000, 0x1020}, {"401000 0 _f"}},
      {"two named functions of its file nearby", {f + wrapper + strong_caller}, {0x1000, 0x1020, 0x1040},
       {"401000 0 _f", "401020 0 _wrapper", "401040 0 _strong_caller"}},
      {"the neighbour is another file's", {f_to_0x20, wrapper}, {0x1000, 0x1020}, {"401000 0 _f"}},
      {"its reference leads to the name it wants", {caller + callee}, {0x1020, 0x1040},
       {"401020 0 _callee", "401040 0 _caller"}},
      {"its reference only could lead there", {caller + flagged_callees}, {0x1020, 0x1040}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Named(Scan(c.files, MatchMode::kStrict, c.starts)), c.named) << c.what;
}

TEST_F(ScanRule, APublicNameStandsBeforeAnAliasAndAPlaceholderIsNeverGiven) {
  const std::string bytes = "5589E583EC08:\n  0. " + Crc(6, 2) + " 000A ";
  struct Case {
    const char* names;
    Names named;
  };
  const Case cases[] = {
      {"0000:_gomp_ialias_f 0000:_f", {"401000 0 _f"}},
      {"0000:_f 0000:_gomp_ialias_f", {"401000 0 _f"}},
      {"0000:.weak._f.default 0000:_f", {"401000 0 _f"}},
      {"0000:.refptr._f", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Named(Scan({bytes + c.names + "\n"}, MatchMode::kStrict, {0x1000})), c.named) << c.names;
}

// _f's bytes lie at 0x1000 and again at 0x1060.
TEST_F(ScanRule, OneNamePlacedTwiceIsNamedNowhere) {
  const std::string bytes = "5589E583EC08:\n  0. " + Crc(6, 2) + " 000A ";
  ScanResult twice = Scan({bytes + "0000:_f\n"}, MatchMode::kStrict, {0x1000, 0x1060});
  EXPECT_EQ(Named(twice), Names{});
  ASSERT_EQ(twice.ambiguous.size(), 2u);
  EXPECT_EQ(twice.ambiguous[1].address, 0x401060u);
  // A static function's name may stand in two objects.
  EXPECT_EQ(Named(Scan({bytes + "(l)0000:_f\n"}, MatchMode::kStrict, {0x1000, 0x1060})),
            (Names{"401000 0 _f", "401060 0 _f"}));
  // A constructor's two variants kept as two identical copies: one name each,
  // which is which not known.
  ScanResult variants = Scan({bytes + "0000:__ZN1AC1Ev 0000:__ZN1AC2Ev\n"}, MatchMode::kStrict, {0x1000, 0x1060});
  EXPECT_EQ(Named(variants), (Names{"401000 0 __ZN1AC1Ev", "401060 0 __ZN1AC2Ev"}));
  for (const scan::NamedAddress& n : variants.functions) EXPECT_TRUE(n.variant_unordered) << n.name;
  // Alone, the merged module names its start as before.
  ScanResult once = Scan({bytes + "0000:__ZN1AC1Ev 0000:__ZN1AC2Ev\n"}, MatchMode::kStrict, {0x1000});
  EXPECT_EQ(Named(once), Names{"401000 0 __ZN1AC1Ev"});
  ASSERT_EQ(once.functions.size(), 1u);
  EXPECT_FALSE(once.functions[0].variant_unordered);
}

TEST_F(ScanRule, SignatureFilesThatDisagreeLeaveTheStartToTheStrictRule) {
  const std::string first = "5589E583EC08:\n  0. 00 0000 000A 0000:_first\n";
  const std::string second = "5589E583EC08:\n  0. 00 0000 000A 0000:_second\n";
  const std::string flagged = "5589E583EC08:\n  0. 00 0000 000A (!)0000:_second\n";
  // The plug-in's rule: the earlier file names, the later file's name is a conflict.
  ScanResult plugin = Scan({first, second}, MatchMode::kPlugin, {0x1000});
  EXPECT_EQ(Named(plugin), Names{"401000 0 _first"});
  ASSERT_EQ(plugin.conflicts.size(), 1u);
  EXPECT_EQ(plugin.conflicts[0].dropped.name, "_second");
  EXPECT_EQ(plugin.conflicts[0].dropped.signature, 1u);
  // The strict rule weighs both files' modules as one set of candidates.
  for (const auto& files : {std::vector<std::string>{first, second}, std::vector<std::string>{second, first},
                            std::vector<std::string>{first, flagged}}) {
    ScanResult strict = Scan(files, MatchMode::kStrict, {0x1000});
    EXPECT_EQ(Named(strict), Names{});
    ASSERT_EQ(strict.ambiguous.size(), 1u);
    EXPECT_EQ(strict.ambiguous[0].candidates.size(), 2u);
    EXPECT_EQ(strict.ambiguous[0].candidates[1].signature, 1u);
    EXPECT_TRUE(strict.conflicts.empty());
  }
  // Files that agree name the start from the earlier one.
  ScanResult agreed = Scan({first, first}, MatchMode::kStrict, {0x1000});
  EXPECT_EQ(Named(agreed), Names{"401000 0 _first"});
  EXPECT_TRUE(agreed.conflicts.empty());
}

}  // namespace
}  // namespace zav::test
