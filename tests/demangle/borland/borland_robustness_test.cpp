// Real Borland names and mutations of valid ones: every name decodes or fails
// cleanly, the input comes back byte for byte, and the text a result word
// promises fits exactly the buffer it needs.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/demangle/borland/borland_cases.h"

namespace zav::test {
namespace {

// The results a Borland name may give: text, or one of these failures.
bool clean_result(int32_t result) {
  return result >= 0 || result == DM_ERR_INVALID || result == DM_ERR_TRAILING || result == DM_ERR_INTERNAL;
}

// Decodes one name with one flags word and checks everything a caller relies on.
void check_name(const std::string& name, uint32_t flags) {
  SCOPED_TRACE(name);
  BorlandDecoded decoded = borland_decode(name, flags);
  ASSERT_TRUE(decoded.input_restored);
  ASSERT_TRUE(clean_result(decoded.result)) << decoded.result;
  if (decoded.result < 0) return;
  EXPECT_EQ(decoded.result & static_cast<int32_t>(DM_SCHEME_MASK), static_cast<int32_t>(DM_SCHEME_BORLAND));
  EXPECT_FALSE(decoded.text.empty());
  // The same result without output, and the text needs exactly its length.
  std::string input = name;
  EXPECT_EQ(demangle(nullptr, 2, &input[0], flags), decoded.result);
  int32_t exact = static_cast<int32_t>(decoded.text.size()) + 1;
  EXPECT_EQ(borland_decode(name, flags, exact).result, decoded.result);
  if (exact - 1 < 2) return;  // a buffer of 1 byte is an argument error
  BorlandDecoded short_by_one = borland_decode(name, flags, exact - 1);
  EXPECT_EQ(short_by_one.result, DM_ERR_TOO_SMALL);
  EXPECT_TRUE(short_by_one.input_restored);
}

std::vector<std::string> corpus_names() {
  std::ifstream file(ZAV_CORPORA_DIR "/borland.tsv");
  std::vector<std::string> names;
  std::string line;
  while (std::getline(file, line)) names.push_back(line.substr(0, line.find('\t')));
  return names;
}

// Flag words that change what the decoders read or write.
const uint32_t kFlagWords[] = {
    0,
    DMF_NAME_ONLY,
    DMF_NO_CONVENTION | DMF_NO_RETURN_TYPE | DMF_COMMA_BLANK | DMF_NO_CV,
    DMF_DEFAULT_MODEL_NONE | DMF_NO_UNDERSCORES | DMF_NO_CLOSURE | DMF_SHORT_UNSIGNED,
};

TEST(BorlandCorpus, EveryNameDecodesOrFailsCleanly) {
  std::vector<std::string> names = corpus_names();
  ASSERT_FALSE(names.empty()) << "corpus not found at " ZAV_CORPORA_DIR;
  for (const std::string& name : names) {
    for (uint32_t flags : kFlagWords) check_name(name, flags);
    if (HasFatalFailure()) return;
  }
}

// Valid names of every form, the seeds of the mutations.
const std::vector<std::string> kSeeds = {
    "@Foo@bar$qv",
    "@System@@LStrAsg$qqrpvpxv",
    "@Foo@3$vsn",
    "@Foo@$bctr$qqrv",
    "@Foo@$opc$xqv",
    "@$vc2$N01a$b$c$",
    "@$xt$p3Foo",
    "@_$EC$@Foo@bar",
    "@FOO@BAR$QQRXI",
    "@f$qxpcrxcnculpM3Fooqi$vM3Fooia3$a4$i",
    "@f$qynpqqrpv$vpqqsie$v",
    "@f$qiit1t2zcucuj",
    "@Idstack@TIdStack@CalcCheckSum$qqrx" + sized("System@%DynamicArray$tuc%"),
    "@f$q" + sized("System@%Set$t16Db@TFilterOption$iuc$0$iuc$1%"),
    "@f$q" + sized("%AnsiStringT$us$i0$%"),
    "@f$q" + sized("%Ptr$1Xpx5_GUID$e&@IID_X$%"),
    "@f$q" + sized("%Foo$mi$Ns@Cls$mem%"),
    "@std@%basic_ios$c" + sized("std@%char_traits$c%") + "%@fill$xqv",
    "@Rtti@TValue@%IsType$p17System@TMetaClass%$qqrv$o",
    "@%max$i%$qii$i",
};

// Replaces, inserts, deletes or duplicates a few characters; the new ones
// come mostly from the scheme's own alphabet.
std::string mutate(const std::string& seed, std::mt19937& rng) {
  static const char kAlphabet[] = "@$%_0123456789abcdefgijlmnopqrstuvwxyzABCDEFMNQVX&!.";
  std::string name = seed;
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  int edits = 1 + static_cast<int>(pick(3));
  for (int e = 0; e < edits; ++e) {
    char c = kAlphabet[pick(sizeof kAlphabet - 1)];
    size_t at = 1 + pick(name.size());  // never the leading "@"
    switch (pick(4)) {
      case 0:
        if (at < name.size()) name[at] = c;
        break;
      case 1:
        name.insert(at, 1, c);
        break;
      case 2:
        if (at < name.size()) name.erase(at, 1);
        break;
      default:
        name.insert(at, name.substr(at, pick(8)));
        break;
    }
  }
  return name;
}

TEST(BorlandMutations, NeverCrashAndAlwaysRestoreTheInput) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 4000; ++round) {
    for (const std::string& seed : kSeeds) {
      std::string name = mutate(seed, rng);
      check_name(name, kFlagWords[static_cast<size_t>(round) % (sizeof kFlagWords / sizeof kFlagWords[0])]);
      if (HasFatalFailure()) return;
    }
  }
}

// Every prefix of a valid name is a name that stops anywhere.
TEST(BorlandMutations, EveryPrefixOfASeed) {
  for (const std::string& seed : kSeeds) {
    for (size_t length = 1; length <= seed.size(); ++length) {
      check_name(seed.substr(0, length), 0);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace zav::test
