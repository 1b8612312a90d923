// sigscan on images that mingw-w64 builds from the fixtures, with signature
// files that sigbuild makes from the same objects, checked against the
// unstripped image, the plug-in's own matcher and LLVM.
#include <gtest/gtest.h>

#include <llvm/Object/ObjectFile.h>
#include <llvm/Support/Error.h>

#include <cstdio>
#include <map>

#include "json_value.h"
#include "mingw_build.h"
#include "treematch/match_at.h"
#include "treematch/tree_table.h"
#include "run_program.h"
#include "scan_fixtures.h"
#include "sigscan/pe_image.h"

namespace zav::test {
namespace {

// The library's functions with at least sigbuild's minimum of code; step_up
// and lib_zero have less.
const std::vector<std::string> kSigned = {"lib_sum",   "lib_max",      "lib_collatz",
                                          "lib_count", "lib_dispatch", "lib_len"};
// The ones that main calls directly.
const std::vector<std::string> kCalledByMain = {"lib_sum", "lib_max", "lib_collatz", "lib_dispatch", "lib_len"};

// Writes "0x" and uppercase hex, the form the starts files use and the form the tests search for;
// for example, 0x401000 becomes "0x401000".
std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

// The file of starts pinned at every function symbol of the unstripped image.
std::string PinnedStarts(const BuiltImage& image) {
  // Each call writes the same file again for that architecture, one function symbol per line in
  // rising order.
  std::string text;
  for (uint64_t address : image.functions) text += Hex(address) + "\n";
  return BuildFolder().write(image.arch + "-starts.txt", text);
}

using NameMap = std::map<uint64_t, std::string>;

NameMap FunctionsOf(const JsonValue& report) {
  NameMap names;
  // If one address appeared twice, the later name would replace the earlier one.
  for (const JsonValue& f : report.at("functions").items) names[f.at("address").integer()] = f.at("name").text;
  return names;
}

class RealImage : public testing::TestWithParam<std::string> {
 protected:
  // BuildImage caches its result, so only the first test of each architecture pays for the build.
  const BuiltImage& image() const { return BuildImage(GetParam()); }

  // --json is always prepended. A failed run is recorded with EXPECT, not ASSERT, and its output
  // is still parsed.
  JsonValue ScanJson(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"--json"};
    all.insert(all.end(), args.begin(), args.end());
    RunResult run = sigscan_.run(all);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return ParseJson(run.out);
  }

  ProgramUnderTest sigscan_{"ZAV_SIGSCAN"};
};

TEST_P(RealImage, StrictNamesEveryLibraryFunctionAtItsAddressAndNothingElse) {
  const BuiltImage& built = image();
  JsonValue report = ScanJson({"--starts", PinnedStarts(built), built.stripped, built.signature});
  NameMap expected;
  // Names are looked up with the architecture's prefix; on i686, "lib_sum" is found as "_lib_sum".
  for (const std::string& name : kSigned) expected[built.symbols.at(built.prefix + name)] = built.prefix + name;
  EXPECT_EQ(FunctionsOf(report), expected);
  EXPECT_TRUE(report.at("ambiguous").items.empty());
}

// The expected names come from running the plug-in's matcher, MatchAt, at each function symbol. It
// uses the tree that dravik dumps from the same signature and reads no further than the end of the
// file.
TEST_P(RealImage, PluginModeNamesWhatThePluginsMatcherNames) {
  const BuiltImage& built = image();
  const std::string tree = BuildFolder().file(built.arch + "-tree.txt");
  RunResult dumped = ProgramUnderTest("ZAV_DRAVIK").run({built.signature, tree});
  ASSERT_EQ(dumped.exit_code, 0) << dumped.err;
  TreeTableOwner table(LoadTreeText(tree.c_str()));
  ASSERT_TRUE(table);
  std::string error;
  auto pe = scan::PeImage::Open(built.stripped, &error);
  ASSERT_TRUE(pe) << error;
  NameMap expected;
  for (uint64_t address : built.functions) {
    uint32_t rva = 0;
    ASSERT_TRUE(pe->RvaOf(address, &rva));
    const scan::ImageSection* section = pe->SectionAt(rva);
    // This points into the file at the section's file offset plus the distance from the section's
    // RVA.
    const uint8_t* at = pe->file_data() + section->file_offset + (rva - section->rva);
    if (const TreeRecord* record = MatchAt(at, pe->file_data() + pe->file_size(), table.get()))
      expected[address] = record->name;
  }
  JsonValue report = ScanJson({"--mode", "plugin", "--starts", PinnedStarts(built), built.stripped, built.signature});
  EXPECT_EQ(report.at("mode").text, "plugin");
  EXPECT_EQ(FunctionsOf(report), expected);
  EXPECT_FALSE(expected.empty());
}

// No starts are pinned here, so the starts come from sigscan's own traversal of the stripped
// image.
TEST_P(RealImage, TraversalFindsTheCalledFunctionsAndNoTableOrData) {
  const BuiltImage& built = image();
  const std::string list = BuildFolder().file(built.arch + "-found.txt");
  JsonValue report = ScanJson({"--list-starts", list, built.stripped, built.signature});
  std::set<uint64_t> starts;
  // The starts file is read once, and each line is parsed as hex into a set.
  for (const std::string& line : {read_file(list)}) {
    size_t at = 0;
    while (at < line.size()) {
      const size_t end = line.find('\n', at);
      starts.insert(std::stoull(line.substr(at, end - at), nullptr, 16));
      at = end + 1;
    }
  }
  // The summary's count must match the number of distinct starts in the list.
  EXPECT_EQ(report.at("summary").at("starts").integer(), starts.size());
  for (const std::string& name : kCalledByMain)
    EXPECT_TRUE(starts.count(built.symbols.at(built.prefix + name))) << name;
  // Every start is a symbol of the truth: no case label of lib_dispatch's
  // jump table and no byte of data.
  for (uint64_t start : starts) EXPECT_TRUE(built.code_symbols.count(start)) << Hex(start);
  const NameMap named = FunctionsOf(report);
  for (const std::string& name : kCalledByMain)
    EXPECT_EQ(named.at(built.symbols.at(built.prefix + name)), built.prefix + name);
}

// lib_zero is called by nothing and no pointer leads to it: only the unwind
// data (.pdata on x86-64, the FDEs of .eh_frame on i686) gives its start.
TEST_P(RealImage, UnwindDataGivesTheStartOfAFunctionNoCallReaches) {
  const BuiltImage& built = image();
  const std::string list = BuildFolder().file(built.arch + "-unwind.txt");
  ScanJson({"--list-starts", list, built.stripped, built.signature});
  const std::string start = Hex(built.symbols.at(built.prefix + "lib_zero")) + "\n";
  // Prefixing a newline lets the first line match the same "\n<address>\n" search, so a start that
  // only ends in the same digits is not taken as a match.
  EXPECT_NE(("\n" + read_file(list)).find("\n" + start), std::string::npos) << start;
}

TEST_P(RealImage, JsonHasItsDescribedShape) {
  const BuiltImage& built = image();
  JsonValue report = ScanJson({"--starts", PinnedStarts(built), built.stripped, built.signature});
  ASSERT_EQ(report.kind, JsonValue::kObject);
  // The keys are checked in order, not only as a set.
  EXPECT_EQ(report.keys(),
            (std::vector<std::string>{"image", "machine", "mode", "functions", "ambiguous", "conflicts", "summary"}));
  EXPECT_EQ(report.at("image").text, built.stripped);
  EXPECT_EQ(report.at("machine").text, built.arch == "i686" ? "i386" : "x86_64");
  uint64_t previous = 0;
  for (const JsonValue& f : report.at("functions").items) {
    EXPECT_EQ(f.keys(), (std::vector<std::string>{"address", "name", "signature", "size", "evidence"}));
    // Every strict name stands on its patterns and CRC, then on what else decided it.
    const std::vector<JsonValue>& evidence = f.at("evidence").items;
    ASSERT_GE(evidence.size(), 2u);
    EXPECT_EQ(evidence[0].text, "pattern");
    EXPECT_EQ(evidence[1].text, "crc");
    ASSERT_TRUE(f.at("address").is_integer());
    // previous starts at 0, so addresses must rise strictly from the first function on.
    EXPECT_GT(f.at("address").integer(), previous);
    previous = f.at("address").integer();
    EXPECT_EQ(f.at("signature").text, built.arch + "-lib.sig");
    EXPECT_TRUE(f.at("size").is_integer());
    EXPECT_GE(f.at("size").integer(), 8u);
  }
  const JsonValue& summary = report.at("summary");
  EXPECT_EQ(summary.keys(), (std::vector<std::string>{"starts", "named", "ambiguous", "conflicts", "passes",
                                                      "instructions", "seconds"}));
  EXPECT_EQ(summary.at("named").integer(), report.at("functions").items.size());
  // With the starts pinned, the count of starts equals the number of function symbols.
  EXPECT_EQ(summary.at("starts").integer(), built.functions.size());
}

TEST_P(RealImage, SymbolsShowTheNamesAtTheirAddresses) {
  const BuiltImage& built = image();
  const std::string out = BuildFolder().file(built.arch + "-named.exe");
  // --symbols writes a copy of the image whose symbol table holds the names found, which LLVM then
  // reads back.
  JsonValue report = ScanJson({"--starts", PinnedStarts(built), "--symbols", out, built.stripped, built.signature});
  auto binary = llvm::object::ObjectFile::createObjectFile(out);
  ASSERT_TRUE(bool(binary)) << llvm::toString(binary.takeError());
  NameMap symbols;
  for (const llvm::object::SymbolRef& symbol : binary->getBinary()->symbols()) {
    auto name = symbol.getName();
    auto address = symbol.getAddress();
    ASSERT_TRUE(name && address);
    symbols[*address] = name->str();
  }
  const NameMap named = FunctionsOf(report);
  // Exactly the signed functions are named, so the symbol map must hold those and no other
  // symbols.
  ASSERT_EQ(named.size(), kSigned.size());
  EXPECT_EQ(symbols, named);
}

TEST_P(RealImage, OneBadSignatureFileAmongSeveralIsOnlyAWarning) {
  const BuiltImage& built = image();
  const std::string junk = BuildFolder().write("junk.sig", "this is no signature file at all, not even close");
  const std::string other = BuildFolder().file("other-processor.sig");
  // The tree is valid but is marked for processor 13, so sigscan should only warn about it and
  // skip it.
  WriteSignature(other, "55:\n  0. 00 0000 0010 0000:_x\n", /*processor=*/13);
  RunResult run = sigscan_.run({"--starts", PinnedStarts(built), built.stripped, junk, other, built.signature});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("sigscan: warning: " + junk + ": signature file format error"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("sigscan: warning: " + other + ": made for processor 13"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find(built.prefix + "lib_dispatch"), std::string::npos) << run.out;

  // With no usable signature file at all, the warning becomes an error and the exit code is 1.
  RunResult none = sigscan_.run({built.stripped, junk});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_NE(none.err.find("no signature file could be loaded"), std::string::npos) << none.err;
}

INSTANTIATE_TEST_SUITE_P(Mingw, RealImage, testing::Values("i686", "x86_64"),
                         [](const auto& info) { return info.param; });

// The names that mingw-w64's g++ writes are Itanium names, which LLVM's
// demangler decodes where the project's does not; one signature name is
// given in the Microsoft mangling, which the project's demangler decodes,
// through the tree dump and sigpack.
TEST(RealImageCpp, DemangleAddsTheDecodedNames) {
  // The i686 C++ names carry the extra leading underscore, as in "__Z7lib_sumPKii".
  const BuiltImage& built = BuildImage("i686", /*cplusplus=*/true);
  const std::string tree = BuildFolder().file("cxx-tree.txt");
  RunResult dumped = ProgramUnderTest("ZAV_DRAVIK").run({built.signature, tree});
  ASSERT_EQ(dumped.exit_code, 0) << dumped.err;
  std::string text = read_file(tree);
  const std::string gnu = "__Z7lib_sumPKii";
  const size_t at = text.find(":" + gnu);
  ASSERT_NE(at, std::string::npos) << text;
  // at + 1 skips the colon that comes before the name in the dump, so only the name itself is
  // replaced.
  text.replace(at + 1, gnu.size(), "?lib_sum@@YAHPBHH@Z");
  const std::string signature = BuildFolder().file("cxx-renamed.sig");
  WriteSignature(signature, text);

  ProgramUnderTest sigscan("ZAV_SIGSCAN");
  RunResult run = sigscan.run({"--json", "--demangle", "--starts", PinnedStarts(built), built.stripped, signature});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  JsonValue report = ParseJson(run.out);
  std::map<std::string, const JsonValue*> by_name;
  for (const JsonValue& f : report.at("functions").items) by_name[f.at("name").text] = &f;
  ASSERT_TRUE(by_name.count("?lib_sum@@YAHPBHH@Z"));
  // The two demanglers space their output differently: the Microsoft form reads "int const *",
  // while LLVM's Itanium form reads "int const*".
  EXPECT_EQ(by_name["?lib_sum@@YAHPBHH@Z"]->at("demangled").text, "int __cdecl lib_sum(int const *,int)");
  ASSERT_TRUE(by_name.count("__Z7lib_maxPKii"));
  EXPECT_EQ(by_name["__Z7lib_maxPKii"]->at("demangled").text, "lib_max(int const*, int)");

  RunResult table = sigscan.run({"--demangle", "--starts", PinnedStarts(built), built.stripped, signature});
  // The plain table separates its columns with two spaces and ends with the demangled name.
  EXPECT_NE(table.out.find("?lib_sum@@YAHPBHH@Z  cxx-renamed.sig  pc  int __cdecl lib_sum(int const *,int)\n"),
            std::string::npos)
      << table.out;
  RunResult csv = sigscan.run({"--csv", "--demangle", "--starts", PinnedStarts(built), built.stripped, signature});
  EXPECT_EQ(csv.out.rfind("address,name,signature,size,demangled\n", 0), 0u) << csv.out;
  EXPECT_NE(csv.out.find(",?lib_sum@@YAHPBHH@Z,cxx-renamed.sig,"), std::string::npos) << csv.out;
  // The demangled text contains a comma, so the CSV output quotes it.
  EXPECT_NE(csv.out.find(",\"int __cdecl lib_sum(int const *,int)\"\n"), std::string::npos) << csv.out;
}

}  // namespace
}  // namespace zav::test
