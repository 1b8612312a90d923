// The header report written into memory: each line from the fields it shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dumper/header_report.h"
#include "sigfile/sig_format.h"

namespace {

// Each case starts from the base header that the test builds, applies its own change, and checks a
// single line of the six, picked by its index from 0, so one case never depends on another line's
// text.
struct ReportCase {
  const char* what;
  void (*change)(SigHeader&);
  size_t line;  // from 0
  const char* expected;
};

// The base header's ctype name and CRCs 1A2B and 3C4D show up only once the matching features are
// set: with none set, the features line ends right after its colon.
const ReportCase kReportCases[] = {
    {"NoFeatures", [](SigHeader&) {}, 1, "Features      :"},
    {"FeaturesPrintOutOfBitOrder", [](SigHeader& h) { h.features = 0x1F; }, 1,
     "Features      : (startup) (ctype=ctypeA,crc=1A2B) (alt_ctype_crc=3C4D) 2byte_ctype compressed"},
    {"CtypeNameOfTwelveCharacters", [](SigHeader& h) {
       h.features = SIG_FEATURE_CTYPE;
       // The copy writes twelve bytes and no terminator, and the case expects exactly those twelve
       // characters and nothing after them.
       std::memcpy(h.ctype_name, "ABCDEFGHIJKL", 12);
     }, 1, "Features      : (ctype=ABCDEFGHIJKL,crc=1A2B)"},
    {"NegativeModuleCount", [](SigHeader& h) { h.module_count = INT32_MIN; }, 0,
     "Signature     : Test library, -2147483648 modules"},
    {"UnknownProcessor", [](SigHeader& h) { h.processor_id = 40; }, 2, "Processor id  : 40 ?? UNKNOWN ??"},
    {"OsTypeWords", [](SigHeader& h) { h.os_types = 0x0003; }, 3, "OS types      : 0003 MSDOS WIN"},
    {"OsTypeWithoutWord", [](SigHeader& h) { h.os_types = 0x0020; }, 3, "OS types      : 0020"},
    {"AppTypeWords", [](SigHeader& h) { h.app_types = 0x0105; }, 4, "App types     : 0105 CONSOLE EXE 32BIT"},
    {"EveryFileTypeWord", [](SigHeader& h) { h.file_types = 0x01FFFFFF; }, 5,
     "File types    : 01FFFFFF DOSEXE(OLD) DOSCOM(OLD) BIN DOSDRV NE INTELHEX MOSHEX LX LE NLM COFF PE OMF SREC ZIP"
     " OMFLIB AR LOADER ELF W32RUN AOUT PILOT DOSEXE DOSCOM AIXAR"},
    {"FileTypeWithoutWord", [](SigHeader& h) { h.file_types = 0x80000000; }, 5, "File types    : 80000000"},
};

std::vector<std::string> report_lines(const SigHeader& header) {
  std::string text;
  write_header_report(header, &text);
  std::vector<std::string> lines;
  // Trace for "a\nb\n": end is 1, which gives "a"; start becomes 2 and end is 3, which gives "b";
  // then no '\n' is left. Text after the last '\n' is dropped, so a report whose last line lacked
  // its line end would come out one line short.
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST(HeaderReport, EachLineShowsItsFields) {
  for (const ReportCase& c : kReportCases) {
    SCOPED_TRACE(c.what);
    char name[] = "Test library";
    // Value-initialised, so every field this test does not set starts at zero.
    SigHeader header{};
    // The name points into a local array that stays alive while the report is written.
    header.library_name = name;
    header.module_count = 3;
    header.ctype_crc = 0x1A2B;
    std::memcpy(header.ctype_name, "ctypeA", 6);
    header.alt_ctype_crc = 0x3C4D;
    c.change(header);
    std::vector<std::string> lines = report_lines(header);
    // A failed ASSERT returns from the whole test and skips the remaining cases, but it keeps
    // c.line from indexing past the end.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[c.line], c.expected);
  }
}

}  // namespace
