/*
 * Tests the ground truth of functions that build_truth derives from an image's symbols and its
 * linker map. The cases cover how functions are cut at neighbours and section ends, how aliases at
 * one address merge, and how a function section with no symbols is named. They also cover code
 * size, which a measure passed in by the caller takes from the image's bytes. A parameterised test
 * links a real program with mingw-w64 for both architectures and checks the truth built from its
 * symbols and map. A last test makes sure read_image_symbols refuses files that are no image and
 * names the path in its error.
 */
#include "eval/truth/truth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace zav::eval {
namespace {

// An untyped symbol is marked global instead, like the alias and the constructor-list label below.
CodeSymbol symbol(uint64_t address, const char* name, bool typed = true) {
  CodeSymbol s;
  s.address = address;
  s.name = name;
  s.typed_function = typed;
  s.global = !typed;
  return s;
}

TEST(Truth, CutsFunctionsAtTheirNeighboursAndSectionEnds) {
  ImageSymbols image;
  // _a and _a_alias share 0x1000 and become one function with both names; ___CTOR_LIST__ sits in
  // .ctors, and _d in an empty section.
  image.symbols = {symbol(0x1000, "_a"),         symbol(0x1000, "_a_alias", false),
                   symbol(0x1030, "_b"),         symbol(0x1100, "_c"),
                   symbol(0x1200, "___CTOR_LIST__", false), symbol(0x1300, "_d")};
  // Each entry: input section name, address, size, library and archive member.
  const std::vector<MapInputSection> map = {
      {".text", 0x1000, 0x50, "libz", "crc32.o"},          // _a and _b
      {".text$_c", 0x1100, 0x28, "libstdc++", "c.o"},      // _c, a COMDAT section
      {".ctors", 0x1200, 0x8, "", "/lib/crt2.o"},          // not code: its symbol is no function
      {".text", 0x1300, 0x0, "libgcc", "empty.o"},         // empty: owns nothing
  };
  // Code up to the first zero byte: padding, in this test's images.
  image.code = {{0x1000, std::string("\x55\xc3\x00\x00", 4) + std::string(0x4c, '\x90')}};
  const std::vector<TruthFunction> truth =
      build_truth(image, map, [](std::string_view bytes) { return std::min(bytes.find('\0'), bytes.size()); });
  ASSERT_EQ(truth.size(), 3u);
  EXPECT_EQ(truth[0].names, (std::vector<std::string>{"_a", "_a_alias"}));
  // _a ends where _b starts: 0x1030 - 0x1000.
  EXPECT_EQ(truth[0].size, 0x30u);
  // _a's bytes hold a zero after two bytes, so the measure gives 2.
  EXPECT_EQ(truth[0].code_size, 2u);
  // _b starts 0x30 bytes into the blob and its 0x20 bytes hold no zero, so it measures its full
  // size.
  EXPECT_EQ(truth[1].code_size, 0x20u);  // measured on its own bytes only
  EXPECT_EQ(truth[2].code_size, 0u);     // outside the image's code
  EXPECT_TRUE(truth[0].typed_function);
  // .text spans 0x1000 to 0x1050, so _b gets 0x1050 - 0x1030.
  EXPECT_EQ(truth[1].size, 0x20u);  // to the end of its input section, not to _c
  EXPECT_EQ(truth[1].library, "libz");
  EXPECT_EQ(truth[2].size, 0x28u);
  EXPECT_EQ(truth[2].section, ".text$_c");
  EXPECT_EQ(function_at(truth, 0x1030), &truth[1]);
  // Only a function's start address finds it; 0x1031 lies inside _b and gives nullptr.
  EXPECT_EQ(function_at(truth, 0x1031), nullptr);
}

TEST(Truth, AFunctionSectionWithoutSymbolsIsAFunctionNamedByIt) {
  // On i386 the name taken from a section gains a leading underscore; on x86_64 it is used as it
  // stands.
  for (const auto& [machine, name] : {std::pair<const char*, const char*>{"i386", "__ZL4halfi"}, {"x86_64", "_ZL4halfi"}}) {
    ImageSymbols image;
    image.machine = machine;
    image.symbols = {symbol(0x1000, "_a"), symbol(0x1040, "_b")};
    // Only the second section gives a function without a symbol. The plain .text section at 0x1030
    // has no name suffix, so it gives none, and truth holds 3 functions.
    const std::vector<MapInputSection> map = {
        {".text$_ZL4halfi", 0x1000, 0x10, "libstdc++", "x.o"},  // _a is in it: named by its symbol
        {".text$_ZL4halfi", 0x1010, 0x20, "libstdc++", "y.o"},  // no symbol in it
        {".text", 0x1030, 0x10, "libz", "z.o"},                 // no symbol, no name to take
        {".text$_b", 0x1040, 0x10, "libz", "b.o"},
    };
    const std::vector<TruthFunction> truth = build_truth(image, map, [](std::string_view bytes) { return bytes.size(); });
    ASSERT_EQ(truth.size(), 3u) << machine;
    EXPECT_EQ(truth[0].names, std::vector<std::string>{"_a"});
    EXPECT_EQ(truth[1].address, 0x1010u);
    EXPECT_EQ(truth[1].names, std::vector<std::string>{name});
    EXPECT_EQ(truth[1].size, 0x20u);
    EXPECT_EQ(truth[1].member, "y.o");
    EXPECT_TRUE(truth[1].typed_function);
    EXPECT_EQ(truth[2].names, std::vector<std::string>{"_b"});
  }
}

// A program linked by mingw-w64 the way the evaluation links them.
class LinkedImage : public ::testing::TestWithParam<const char*> {};

// twice and helper give two adjacent functions of the program's own object, and the call to crc32
// pulls in a member of libz.
const char kProgram[] =
    "#include <zlib.h>\n"
    "static int twice(int x) { return 2 * x; }\n"
    "int helper(int x) { return twice(x) + 1; }\n"
    "int main(int argc, char **argv) {\n"
    "  return helper(argc) + (int)crc32(0, (const unsigned char *)argv[0], 1);\n"
    "}\n";

TEST_P(LinkedImage, TruthComesFromItsSymbolsAndMap) {
  const std::string arch = GetParam();
  test::TempDir dir;
  const std::string source = dir.write("program.c", kProgram);
  const std::string image = dir.file("program.exe"), map = dir.file("program.map");
  const std::string tools = std::string(ZAV_MINGW_BIN_DIR) + "/" + arch + "-w64-mingw32-";
  // -static puts libz's code in the image, and -Wl,-Map writes the link map that build_truth
  // reads.
  const test::RunResult cc = test::run_program(
      {tools + "gcc", "-O0", "-static", "-o", image, source, "-lz", "-Wl,-Map," + map});
  ASSERT_EQ(cc.exit_code, 0) << cc.err;

  auto symbols = read_image_symbols(image);
  ASSERT_TRUE(static_cast<bool>(symbols)) << llvm::toString(symbols.takeError());
  // An i686 image reports its machine as "i386".
  EXPECT_EQ(symbols->machine, arch == "i686" ? "i386" : "x86_64");
  const std::vector<TruthFunction> truth = build_truth(*symbols, parse_link_map(test::read_file(map)),
                                                       [](std::string_view bytes) { return bytes.size(); });

  // C symbols of i686 images carry a leading underscore.
  const std::string prefix = arch == "i686" ? "_" : "";
  auto named = [&](const std::string& name) -> const TruthFunction* {
    for (const TruthFunction& f : truth)
      if (std::find(f.names.begin(), f.names.end(), prefix + name) != f.names.end()) return &f;
    return nullptr;
  };
  const TruthFunction* twice = named("twice");
  const TruthFunction* helper = named("helper");
  const TruthFunction* crc = named("crc32");
  ASSERT_TRUE(twice && helper && named("main") && crc);
  EXPECT_EQ(twice->library, "");  // the program's own object
  // At -O0 twice is placed directly before helper, so its size reaches helper's start.
  EXPECT_EQ(twice->address + twice->size, helper->address);
  EXPECT_EQ(crc->library, "libz");
  EXPECT_EQ(crc->member, "crc32.o");
  // With a measure that counts every byte, code_size equals size only when all of the function's
  // bytes were found in the image.
  EXPECT_EQ(crc->code_size, crc->size);  // its bytes were found in the image
  // The truth is in address order and no function overlaps the next.
  for (size_t i = 1; i < truth.size(); ++i)
    EXPECT_LE(truth[i - 1].address + truth[i - 1].size, truth[i].address) << truth[i - 1].names[0];

  const std::string stripped = dir.file("stripped.exe");
  ASSERT_EQ(test::run_program({tools + "strip", "-o", stripped, image}).exit_code, 0);
  // A stripped image still reads without error, but with no symbols.
  auto none = read_image_symbols(stripped);
  ASSERT_TRUE(static_cast<bool>(none)) << llvm::toString(none.takeError());
  EXPECT_TRUE(none->symbols.empty());
}

INSTANTIATE_TEST_SUITE_P(BothArchitectures, LinkedImage, ::testing::Values("i686", "x86_64"));

TEST(ImageSymbols, RefusesWhatIsNoImage) {
  test::TempDir dir;
  // An empty file, a file that only starts like an MZ image, and one that starts like an ELF file.
  for (const char* bytes : {"", "MZ but nothing else", "\x7f" "ELF\x02\x01\x01"}) {
    const std::string path = dir.write("bad.exe", bytes);
    auto symbols = read_image_symbols(path);
    ASSERT_FALSE(static_cast<bool>(symbols)) << bytes;
    // The error must name the file.
    EXPECT_NE(llvm::toString(symbols.takeError()).find(path), std::string::npos);
  }
}

}  // namespace
}  // namespace zav::eval
