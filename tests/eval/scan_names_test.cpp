/*
 * Feeds parse_scan_json one accepted scan document and several refused ones. Names are grouped by
 * address in order, and each name's library is the file name of its signature without ".sig".
 * Results are llvm::Expected values, so every error must be taken or consumed.
 */
#include "eval/score/scan_names.h"

#include <gtest/gtest.h>

namespace zav::eval {
namespace {

TEST(ScanNames, ReadsNamesAndAmbiguousStarts) {
  // Two names at 4198400 share one key, and backslash paths still give "libz". Ambiguous entries
  // may be objects with an address or bare numbers.
  auto scan = parse_scan_json(R"({"image": "a.exe", "machine": "i386",
      "functions": [{"address": 4198400, "name": "_crc32", "signature": "/sigs/i686/libz.sig", "size": 40},
                    {"address": 4198400, "name": "_crc32_alias", "signature": "sigs\\libz.sig", "size": 40},
                    {"address": 4198500, "name": "_strlen", "signature": "libmingwex.sig", "size": 20}],
      "ambiguous": [{"address": 4198600, "candidates": []}, 4198700],
      "summary": {}})");
  ASSERT_TRUE(static_cast<bool>(scan)) << llvm::toString(scan.takeError());
  ASSERT_EQ(scan->named.size(), 2u);
  const auto& at_crc = scan->named.at(4198400);
  ASSERT_EQ(at_crc.size(), 2u);
  EXPECT_EQ(at_crc[0].name, "_crc32");
  EXPECT_EQ(at_crc[0].library, "libz");
  EXPECT_EQ(at_crc[1].library, "libz");
  EXPECT_EQ(scan->named.at(4198500)[0].library, "libmingwex");
  EXPECT_EQ(scan->ambiguous, (std::set<uint64_t>{4198600, 4198700}));
}

TEST(ScanNames, RefusesOtherShapes) {
  // Refused: not JSON, not an object, no functions, no address, a negative address, a non-string
  // name, and an ambiguous entry without an address.
  const char* const kBad[] = {
      "not json",
      "[]",
      R"({"ambiguous": []})",
      R"({"functions": [{"name": "_f", "signature": "a.sig"}]})",
      R"({"functions": [{"address": -1, "name": "_f", "signature": "a.sig"}]})",
      R"({"functions": [{"address": 1, "name": 5, "signature": "a.sig"}]})",
      R"({"functions": [], "ambiguous": [{"candidates": []}]})",
  };
  for (const char* text : kBad) {
    auto scan = parse_scan_json(text);
    EXPECT_FALSE(static_cast<bool>(scan)) << text;
    // An llvm::Expected holding an unhandled error aborts in LLVM's checking builds, so each
    // refused result's error is consumed.
    if (!scan) llvm::consumeError(scan.takeError());
  }
}

}  // namespace
}  // namespace zav::eval
