// Round trips in one process: random drafts written in every version, plain and
// compressed, loaded by the reader and dumped give texts that read back into
// the same drafts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dumper/header_report.h"
#include "tools/sigpack/report_text.h"
#include "sigfile/writer/random_draft.h"
#include "signature_fixture.h"
#include "tools/sigpack/tree_text.h"

namespace {

using zav::test::dump_of;
using zav::test::LoadedSignature;

// Drafts are equal when everything that a file holds is equal; the source
// lines are no part of a file.
bool same(const DraftTree& a, const DraftTree& b, std::string* where) {
  // Patterns match only when they have the same length and each byte agrees in both its fixed flag
  // and its value.
  auto same_pattern = [](const std::vector<PatternByte>& x, const std::vector<PatternByte>& y) {
    if (x.size() != y.size()) return false;
    for (size_t k = 0; k < x.size(); ++k)
      if (x[k].fixed != y[k].fixed || x[k].value != y[k].value) return false;
    return true;
  };
  // The comma expression records where the trees differ and returns false in one statement.
  if (a.nodes.size() != b.nodes.size()) return *where = "node count", false;
  for (size_t n = 0; n < a.nodes.size(); ++n) {
    const DraftNode& x = a.nodes[n];
    const DraftNode& y = b.nodes[n];
    *where = "node " + std::to_string(n);
    if (x.children.size() != y.children.size() || x.modules.size() != y.modules.size()) return false;
    for (size_t c = 0; c < x.children.size(); ++c)
      if (x.children[c].node != y.children[c].node || !same_pattern(x.children[c].pattern, y.children[c].pattern))
        return false;
    for (size_t m = 0; m < x.modules.size(); ++m) {
      const DraftModule& p = x.modules[m];
      const DraftModule& q = y.modules[m];
      *where = "node " + std::to_string(n) + " module " + std::to_string(m);
      // tail_byte counts only when tail_offset is not kSigNoTail, because a module without a tail
      // has no byte to compare.
      if (p.crc_length != q.crc_length || p.crc_value != q.crc_value || p.length != q.length ||
          p.tail_offset != q.tail_offset || (p.tail_offset != kSigNoTail && p.tail_byte != q.tail_byte) ||
          p.has_reference != q.has_reference || p.reference_offset != q.reference_offset ||
          p.reference_name != q.reference_name || p.libfuncs.size() != q.libfuncs.size())
        return false;
      for (size_t i = 0; i < p.libfuncs.size(); ++i)
        if (p.libfuncs[i].name != q.libfuncs[i].name || p.libfuncs[i].offset != q.libfuncs[i].offset ||
            p.libfuncs[i].flags != q.libfuncs[i].flags)
          return false;
    }
  }
  return true;
}

// The header report is written into a fresh string, the same text that parse_header_report reads.
std::string report_of(const SigHeader& header) {
  std::string text;
  write_header_report(header, &text);
  return text;
}

// Twelve seeds, three versions and two compression states give 72 round trips.
TEST(RoundTrip, RandomDraftsComeBackFromTheirDumpAndReport) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    for (uint8_t version : {4, 5, 6}) {
      for (bool compressed : {false, true}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " version " + std::to_string(version) +
                     (compressed ? " compressed" : " plain"));
        // Module counts grow with the square of the seed: seed 1 gives 1 + 7 = 8 modules, and seed
        // 12 gives 1 + 1008 = 1009.
        size_t modules = 1 + seed * seed * 7;
        DraftTree tree = random_tree(seed, modules);
        DraftHeader header = random_header(seed, modules, compressed);
        // Version 4 has no alternate ctype CRC to show.
        if (version == 4) header.features &= static_cast<uint16_t>(~SIG_FEATURE_ALT_CTYPE);
        std::string file;
        DraftError error;
        ASSERT_TRUE(write_signature(header, tree, WriteOptions{version, DeflateLayout::kBest}, &file, &error))
            << error.message;
        // A null header means the file did not load; the loader's messages are printed to show
        // why.
        LoadedSignature sig(file);
        ASSERT_NE(sig.header(), nullptr) << ::testing::PrintToString(sig.messages());

        DraftTree reread;
        TextError text_error;
        // The tree is dumped from the loaded root rather than the draft, so the writer, the
        // reader, the dumper and the text parser all lie on the path being checked.
        ASSERT_TRUE(parse_tree_dump(dump_of(sig.root()), &reread, &text_error))
            << text_error.line << ": " << text_error.message;
        std::string where;
        EXPECT_TRUE(same(tree, reread, &where)) << where;

        DraftHeader reported;
        // The report is also made from the header as loaded from the file, and then parsed back.
        ASSERT_TRUE(parse_header_report(report_of(*sig.header()), &reported, &text_error))
            << text_error.line << ": " << text_error.message;
        EXPECT_EQ(reported.library_name, header.library_name);
        EXPECT_EQ(reported.module_count, header.module_count);
        EXPECT_EQ(reported.features, header.features);
        EXPECT_EQ(reported.processor_id, header.processor_id);
        EXPECT_EQ(reported.os_types, header.os_types);
        EXPECT_EQ(reported.app_types, header.app_types);
        EXPECT_EQ(reported.file_types, header.file_types);
        // The ctype fields are compared only when their feature bit is set. Without the bit, the
        // report's features line shows no ctype item to carry them back.
        if (header.features & SIG_FEATURE_CTYPE) {
          EXPECT_EQ(std::string(reported.ctype_name, 12), std::string(header.ctype_name, 12));
          EXPECT_EQ(reported.ctype_crc, header.ctype_crc);
        }
        if (header.features & SIG_FEATURE_ALT_CTYPE) {
          EXPECT_EQ(reported.alt_ctype_crc, header.alt_ctype_crc);
        }
      }
    }
  }
}

}  // namespace
