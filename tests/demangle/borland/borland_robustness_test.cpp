// Real Borland names and mutations of valid ones: every name decodes or fails
// cleanly, the input comes back byte for byte, and the text a result word
// promises fits exactly the buffer it needs.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/demangle/borland/borland_cases.h"
#include "tests/demangle/name_robustness.h"

namespace zav::test {
namespace {

// The results a Borland name may give: text, or one of these failures.
bool clean_result(int32_t result) {
  return result >= 0 || result == DM_ERR_INVALID || result == DM_ERR_TRAILING || result == DM_ERR_INTERNAL;
}

// Decodes one name with one flags word and checks everything a caller relies on.
void check_name(const std::string& name, uint32_t flags) {
  const Demangled decoded = expect_clean(name, flags, 8192, clean_result);
  if (decoded.result >= 0) {
    EXPECT_EQ(static_cast<uint32_t>(decoded.result) & DM_SCHEME_MASK, DM_SCHEME_BORLAND) << name;
    EXPECT_FALSE(decoded.text.empty()) << name;
  }
  expect_exact_fit(name, flags, decoded);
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
    if (HasFailure()) return;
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

TEST(BorlandMutations, NeverCrashAndAlwaysRestoreTheInput) {
  // Edits keep the leading "@"; new characters come mostly from the scheme's
  // own alphabet.
  NameMutator mutator("@$%_0123456789abcdefgijlmnopqrstuvwxyzABCDEFMNQVX&!.", 1);
  for (int round = 0; round < 4000; ++round) {
    for (const std::string& seed : kSeeds) {
      const uint32_t flags = kFlagWords[static_cast<size_t>(round) % (sizeof kFlagWords / sizeof kFlagWords[0])];
      check_name(mutator.mutate(seed), flags);
      if (HasFailure()) return;
    }
  }
}

// Every prefix of a valid name is a name that stops anywhere.
TEST(BorlandMutations, EveryPrefixOfASeed) {
  for (const std::string& seed : kSeeds) {
    for (size_t length = 1; length <= seed.size(); ++length) {
      check_name(seed.substr(0, length), 0);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace zav::test
