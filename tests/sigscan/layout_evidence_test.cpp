// The layout rule: its bounds and fit alone, then in a scan of a small image
// whose functions lie in the order of their names, or not.
#include "sigscan/layout_evidence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "scan_fixtures.h"
#include "sigscan/name_evidence.h"
#include "sigscan/scanner.h"
#include "temp_dir.h"

namespace zav::scan {
namespace {

// Functions 0x10 apart from 0x1000, one per word of `layout`: "name" a
// function with one name, "low|high" one with two (a constructor's merged
// variants), "?a,b" a start left open with candidates a and b, "-" a start
// with nothing, and "@" the start asked about ("@a,b": left open itself).
struct Laid {
  LayoutEvidence evidence;
  uint64_t at;
};

Laid Lay(const char* layout, std::vector<std::string>* words) {
  std::istringstream in(layout);
  for (std::string word; in >> word;) words->push_back(word);
  std::vector<LayoutName> named;
  std::vector<LayoutOpen> open;
  uint64_t at = 0;
  for (size_t k = 0; k < words->size(); ++k) {
    const std::string_view word = (*words)[k];
    const uint64_t address = 0x1000 + 0x10 * k;
    if (word[0] == '@') at = address;
    if (word == "@") continue;
    if (word[0] == '?' || word[0] == '@') {
      LayoutOpen start{address, {}};
      for (std::string_view rest = word.substr(1); !rest.empty();) {
        const std::string_view name = rest.substr(0, rest.find(','));
        start.candidates.emplace_back(name, name);
        rest.remove_prefix(std::min(rest.size(), name.size() + 1));
      }
      open.push_back(start);
    } else if (word != "-") {  // a name
      const size_t bar = word.find('|');
      named.push_back({address, word.substr(0, bar), bar == word.npos ? word : word.substr(bar + 1)});
    }
  }
  return {LayoutEvidence(std::move(named), std::move(open)), at};
}

TEST(LayoutEvidence, BoundsOnlyWhereARunOfNamesRises) {
  ASSERT_EQ(kLayoutRun, 4u) << "the cases below are laid out for runs of four";
  struct Case {
    const char* what;
    const char* layout;
    const char* after;  // the bounds, or nullptr: none
    const char* before;
  };
  const Case cases[] = {
      {"a rising run around the start", "a b c d @ w x y z", "d", "w"},
      {"one name too few after it", "a b c d @ w x y", nullptr, nullptr},
      {"one name too few before it", "b c d @ w x y z", nullptr, nullptr},
      {"out of order before it", "a c b d @ w x y z", nullptr, nullptr},
      {"out of order across it", "a b c x @ w y0 y z", nullptr, nullptr},
      {"out of order after it", "a b c d @ w x z y", nullptr, nullptr},
      {"equal names are no order", "a b c d @ d x y z", nullptr, nullptr},
      {"a break further off does not count", "q a b c d @ w x y z e", "d", "w"},
      {"unnamed starts between do not count", "a - b c d - @ - w x y z", "d", "w"},
      {"names are compared as bytes", "_Z1a _Z1b _Z1c _ZN1a @ \x80 \x81 \x82 \x83", "_ZN1a", "\x80"},
      // C1 and C2 copies lie apart, each under its section's name; a bound is
      // what every choice of names allows.
      {"merged variants rise by some choice", "A C1x|C2x C1y|C2y C2x|C2x @ C2y|C2y x y z", "C2x", "C2y"},
      {"merged variants with no rising choice", "A B C1y|C2y C1x|C1x @ w x y z", nullptr, nullptr},
      {"open starts narrow the bounds", "a b c d ?e,f @ ?u,v w x y z", "e", "v"},
      {"an open start whose candidates fit nowhere", "a b c d ?a,b @ w x y z", nullptr, nullptr},
      {"the start asked about does not narrow itself", "a b c d ?e,f @g,h w x y z", "e", "w"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    const Laid laid = Lay(c.layout, &words);
    LayoutBounds bounds;
    ASSERT_EQ(laid.evidence.Bounds(laid.at, &bounds), c.after != nullptr) << c.what;
    if (!c.after) continue;
    EXPECT_EQ(bounds.after, c.after) << c.what;
    EXPECT_EQ(bounds.before, c.before) << c.what;
  }
}

TEST(LayoutEvidence, ACandidateDropsOutOnlyWhenEveryNameOfItIsOutside) {
  const LayoutBounds bounds{"c", "x"};
  struct Case {
    const char* low;
    const char* high;
    bool fits;
  };
  const Case cases[] = {
      {"d", "d", true},   {"b", "b", false}, {"y", "y", false},
      {"c", "c", true},   // the same name as a neighbour: ld keeps equal names in input order
      {"x", "x", true},   {"a", "d", true},  // one of its names may be its section's
      {"w", "z", true},   {"a", "b", false}, {"y", "z", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LayoutEvidence::Fits(bounds, c.low, c.high), c.fits) << c.low << ".." << c.high;
}

// A scan of an image whose functions lie 0x10 apart at 0x401000, one per
// word of `layout`: a name is a function "mov eax, K; ret" of its own (K
// counts the words), "?" the bytes of a twin pair, which the signature file
// carries as two modules named `twin` and `other_twin`. These modules fix six
// bytes, far fewer than a module needs to name alone (module_evidence.h): the
// scan asks nothing of their length, so that only the layout is weighed.
class LayoutRule : public testing::Test {
 protected:
  ScanResult Scan(const std::string& layout, const char* twin, const char* other_twin) {
    std::string code, tree;
    std::vector<uint32_t> starts;
    const auto function = [](unsigned k) {
      std::string bytes("\xB8\x00\x00\x00\x00\xC3", 6);
      bytes[1] = static_cast<char>(k);
      return bytes + std::string(10, '\xCC');
    };
    const auto pattern = [](unsigned k) {
      char text[16];
      std::snprintf(text, sizeof text, "B8%02X000000C3", k);
      return std::string(text);
    };
    std::istringstream words(layout);
    std::string word;
    twin_starts_.clear();
    for (unsigned k = 0; words >> word; ++k) {
      const uint32_t rva = 0x1000 + 0x10 * k;
      starts.push_back(rva);
      if (word == "?") {
        code += function(0xFF);
        twin_starts_.push_back(0x400000 + rva);
        continue;
      }
      code += function(k);
      tree += pattern(k) + ":\n  0. 00 0000 0006 0000:" + word + "\n";
    }
    tree += pattern(0xFF) + ":\n  0. 00 0000 0006 0000:" + twin + "\n  1. 00 0000 0006 0000:" + other_twin + "\n";
    test::PeLayout image;
    image.entry = 0x1000;
    image.sections = {{".text", 0x1000, code}};
    const std::string bytes = image.Bytes();
    std::string error;
    image_ = PeImage::FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "a.exe", &error);
    EXPECT_TRUE(image_) << error;
    const std::string path = dir_.file("layout.sig");
    test::WriteSignature(path, tree);
    signatures_.clear();
    signatures_.emplace_back();
    EXPECT_TRUE(LoadSignatureFile(path, &signatures_[0], &error)) << error;
    ScanResult result;
    zav::scan::Scan(*image_, signatures_, zav::scan::ProcedureStarts{starts, {}, 0}, MatchMode::kStrict, nullptr, &result,
                    /*min_fixed_bytes=*/0);
    return result;
  }

  test::TempDir dir_;
  std::unique_ptr<PeImage> image_;
  std::vector<LoadedSignature> signatures_;
  std::vector<uint64_t> twin_starts_;  // of the last scan
};

TEST_F(LayoutRule, DecidesATwinOnlyWhereTheImageShowsTheOrder) {
  struct Case {
    const char* what;
    const char* layout;
    const char* twin;
    const char* other_twin;
    const char* named;  // the name the twins' start gets, or nullptr: ambiguous
  };
  const Case cases[] = {
      {"one twin fits between its neighbours", "_a _b _c _c2 ? _x _y _z _z2", "_d", "_zz", "_d"},
      {"the other one", "_a _b _c _c2 ? _x _y _z _z2", "_b0", "_w", "_w"},
      {"the neighbours are out of order", "_a _c _b _c2 ? _x _y _z _z2", "_d", "_zz", nullptr},
      {"names in no order at all", "_q _e _k _f ? _b _y _c _g", "_d", "_zz", nullptr},
      {"both twins fit", "_a _b _c _c2 ? _x _y _z _z2", "_d", "_e", nullptr},
      {"a twin pair both of whose neighbours are unnamed", "_a _b _c _c2 ? ? _x _y _z _z2", "_d", "_e", nullptr},
      {"too few names on one side", "_a _b _c _c2 ? _x _y _z", "_d", "_zz", nullptr},
  };
  for (const Case& c : cases) {
    const ScanResult result = Scan(c.layout, c.twin, c.other_twin);
    for (uint64_t at : twin_starts_) {
      const auto named = std::find_if(result.functions.begin(), result.functions.end(),
                                      [&](const NamedAddress& n) { return n.address == at; });
      const auto open = std::find_if(result.ambiguous.begin(), result.ambiguous.end(),
                                     [&](const AmbiguousStart& a) { return a.address == at; });
      if (!c.named) {
        EXPECT_EQ(named, result.functions.end()) << c.what << ": " << named->name;
        EXPECT_NE(open, result.ambiguous.end()) << c.what;
        continue;
      }
      ASSERT_NE(named, result.functions.end()) << c.what;
      EXPECT_EQ(named->name, c.named) << c.what;
      EXPECT_EQ(EvidenceNames(named->evidence), (std::vector<std::string>{"pattern", "crc", "layout"})) << c.what;
    }
    // The other functions are named by their bytes alone.
    EXPECT_EQ(result.functions.size(), size_t(std::count(c.layout, c.layout + std::strlen(c.layout), '_')) + (c.named ? 1 : 0)) << c.what;
  }
}

}  // namespace
}  // namespace zav::scan
