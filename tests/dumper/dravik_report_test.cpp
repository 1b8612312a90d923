// Runs dravik on signature files written by the tests and compares standard
// output, standard error and the exit code exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "sig_image.h"
#include "temp_dir.h"

namespace {

using zav::test::ProgramUnderTest;
using zav::test::RunResult;
using zav::test::SigImage;
using zav::test::TempDir;

// Written to standard error before anything else, so expect() and report() put it in front of
// every expected error text, and a clean run shows it alone.
const char kBanner[] = "ZAV signature file dumper by the ZAV developers. Version 1.19\n";

// Each test gets its own TempDir and ProgramUnderTest; run() always writes to "x.sig" in that
// directory, so a second run in one test replaces the first file.
class DravikTest : public ::testing::Test {
 protected:
  // Runs dravik with `args`, where "@" stands for the path of a file holding `bytes`.
  RunResult run(const std::string& bytes, std::vector<std::string> args) {
    // The file is written on every call, even when no argument is "@".
    std::string sig = dir.write("x.sig", bytes);
    for (std::string& a : args)
      if (a == "@") a = sig;
    return dravik.run(args);
  }
  // Compares exit code, standard output and standard error exactly; the expected texts are written
  // with "\n" and passed through dravik.text() before comparing.
  void expect(const RunResult& r, int exit_code, const std::string& out, const std::string& err) {
    EXPECT_EQ(r.exit_code, exit_code);
    EXPECT_EQ(r.out, dravik.text(out));
    EXPECT_EQ(r.err, dravik.text(kBanner + err));
  }
  // Runs dravik on the image alone, without a tree file; any warning or error fails the test, and
  // the standard output is returned for the caller to compare.
  std::string report(const SigImage& img) {
    RunResult r = run(img.bytes(), {"@"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, dravik.text(kBanner));
    return r.out;
  }

  ProgramUnderTest dravik{"ZAV_DRAVIK"};
  TempDir dir;
};

TEST_F(DravikTest, NoArgumentPrintsUsage) {
  // With no arguments dravik exits with 2, writes nothing to standard output and prints the usage
  // after the banner.
  expect(dravik.run({}), 2, "", "Usage: dravik sign-file [tree-file]\n");
}

TEST_F(DravikTest, FullReport) {
  // Every header field is set, so all six report lines are checked at once; for example os_types
  // 0x0003 sets the two lowest bits, reported as MSDOS and WIN.
  SigImage img;
  img.library_name = "Microsoft VisualC 2-6/net runtime";
  img.module_count = 1234;
  img.features = 0x12;
  img.ctype_name = "ctypeA";
  img.ctype_crc = 0x1A2B;
  img.processor = 0;
  img.os_types = 0x0003;
  img.app_types = 0x0105;
  img.file_types = 0x00000801;
  EXPECT_EQ(report(img), dravik.text("Signature     : Microsoft VisualC 2-6/net runtime, 1234 modules\n"
                                     "Features      : (ctype=ctypeA,crc=1A2B) compressed\n"
                                     "Processor id  : 0 Intel 80x86\n"
                                     "OS types      : 0003 MSDOS WIN\n"
                                     "App types     : 0105 CONSOLE EXE 32BIT\n"
                                     "File types    : 00000801 DOSEXE(OLD) PE\n")
);
}

// One report line for one header field value.
struct LineCase {
  const char* what;
  // Changes only the fields the case is about; all others keep their SigImage defaults.
  void (*set)(SigImage&);
  int line;  // 0-based line of the report
  const char* expected;
};

const LineCase kLineCases[] = {
    {"NoFeatures", [](SigImage& i) { i.features = 0; }, 1, "Features      :"},
    {"FeaturesInFixedOrder",
     [](SigImage& i) {
       // 0x1F sets the five bits that print anything; as FullReport's 0x12 shows, bit 0x02 gives
       // the ctype pair and 0x10 gives "compressed", and the report keeps one order whatever the
       // bits.
       i.features = 0x1F;
       i.ctype_name = "ct";
       i.ctype_crc = 0xBEEF;
       i.alt_ctype_crc = 0x00AB;
     },
     1, "Features      : (startup) (ctype=ct,crc=BEEF) (alt_ctype_crc=00AB) 2byte_ctype compressed"},
    {"UndefinedFeatureBitsPrintNothing", [](SigImage& i) { i.features = 0xFFE0; }, 1, "Features      :"},
    {"CtypeNameOfTwelveCharacters",
     [](SigImage& i) {
       i.features = 0x02;
       i.ctype_name = "ABCDEFGHIJKL";
       i.ctype_crc = 0x0001;
     },
     1, "Features      : (ctype=ABCDEFGHIJKL,crc=0001)"},
    {"LastProcessor", [](SigImage& i) { i.processor = 31; }, 2, "Processor id  : 31 Intel Itanium IA64"},
    {"UnknownProcessor", [](SigImage& i) { i.processor = 40; }, 2, "Processor id  : 40 ?? UNKNOWN ??"},
    {"ProcessorAbove127", [](SigImage& i) { i.processor = 200; }, 2, "Processor id  : 200 ?? UNKNOWN ??"},
    {"OsBitWithoutWord", [](SigImage& i) { i.os_types = 0x0020; }, 3, "OS types      : 0020"},
    {"AllOsWords", [](SigImage& i) { i.os_types = 0xFFFF; }, 3, "OS types      : FFFF MSDOS WIN OS/2 NETWARE UNIX"},
    {"AllAppWords", [](SigImage& i) { i.app_types = 0x01FF; }, 4,
     "App types     : 01FF CONSOLE GRAPHICS EXE DLL DRV SINGLE-THREADED MULTI-THREADED 16BIT 32BIT"},
    {"FileBit31Alone", [](SigImage& i) { i.file_types = 0x80000000; }, 5, "File types    : 80000000"},
    {"AllFileWords", [](SigImage& i) { i.file_types = 0xFFFFFFFF; }, 5,
     "File types    : FFFFFFFF DOSEXE(OLD) DOSCOM(OLD) BIN DOSDRV NE INTELHEX MOSHEX LX LE NLM COFF PE OMF SREC "
     "ZIP OMFLIB AR LOADER ELF W32RUN AOUT PILOT DOSEXE DOSCOM AIXAR"},
    {"EmptyLibraryName",
     [](SigImage& i) {
       // An empty name still leaves ", " before the count.
       i.library_name = "";
       i.module_count = 12;
     },
     0, "Signature     : , 12 modules"},
    {"CountAboveTheTreeIsReportedAsIs", [](SigImage& i) { i.module_count = 5; }, 0,
     "Signature     : Test library, 5 modules"},
};

TEST_F(DravikTest, ReportLines) {
  const std::string eol = dravik.is_windows() ? "\r\n" : "\n";
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.what);
    SigImage img;
    c.set(img);
    std::string out = report(img);
    size_t start = 0;
    for (int i = 0; i < c.line; ++i) start = out.find(eol, start) + eol.size();
    // The compared text stops before the line's own end.
    EXPECT_EQ(out.substr(start, out.find(eol, start) - start), c.expected);
  }
}

TEST_F(DravikTest, OlderVersionsReportLikeVersion6) {
  // With version 4 or 5 the count is taken from old_module_count, and only the first report line
  // is compared.
  for (uint8_t version : {4, 5}) {
    SigImage img;
    img.version = version;
    img.old_module_count = 3;
    std::string first_line = dravik.text("Signature     : Test library, 3 modules\n");
    EXPECT_EQ(report(img).substr(0, first_line.size()), first_line);
  }
}

TEST_F(DravikTest, RejectedFilesPrintTheReaderLineAndTheError) {
  for (const zav::test::DamagedHeader& c : zav::test::damaged_headers()) {
    SCOPED_TRACE(c.defect);
    RunResult r = run(c.bytes, {"@"});
    // Nothing reaches standard output; the reader's warning comes before the load error, which
    // names the file's full path.
    expect(r, 1, "", "Warning: " + c.message + "\nError: Can't load signature file '" + dir.file("x.sig") + "'\n");
  }
}

TEST_F(DravikTest, UnopenableFilesPrintOnlyTheError) {
  // A missing file and a directory both fail to open, and unlike damaged headers no warning line
  // comes before the error.
  for (const std::string& path : {dir.file("missing.sig"), dir.path()}) {
    expect(dravik.run({path}), 1, "", "Error: Can't load signature file '" + path + "'\n");
  }
}

TEST_F(DravikTest, TreeFileThatCannotBeCreatedKeepsTheReport) {
  SigImage img;
  std::string expected_report = report(img);
  // The folder does not exist, so the tree file cannot be created; the report is still printed in
  // full, then the error, with exit code 1.
  std::string tree = dir.file("no-such-folder/tree.txt");
  RunResult r = run(img.bytes(), {"@", tree});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, expected_report);
  EXPECT_EQ(r.err, dravik.text(std::string(kBanner) + "Error: Can't open debug file '" + tree + "'\n"));
}

TEST_F(DravikTest, ArgumentsAfterTheTreeFileAreIgnored) {
  SigImage img;
  std::string expected_report = report(img);
  // Arguments past the second have no effect: the exit code stays 0 and the tree file is still
  // created.
  RunResult r = run(img.bytes(), {"@", dir.file("tree.txt"), "extra", "more"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, expected_report);
  EXPECT_TRUE(zav::test::file_exists(dir.file("tree.txt")));
}

}  // namespace
