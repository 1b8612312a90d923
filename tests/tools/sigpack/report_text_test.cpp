// Reading dravik's header report back: fields into the draft header, and
// every report that dravik would not print refused at its line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/sigpack/report_text.h"

namespace {

// The parts are joined with "\n", so a case can replace the first or the second line and keep the
// other lines valid; `rest` brings its own line ends.
std::string report(const std::string& first, const std::string& features, const std::string& rest) {
  return first + "\n" + features + "\n" + rest;
}

// Together with kFeatures, an empty feature list, and kRest's four lines, each ending in "\n",
// report() builds a valid six-line report.
const char kFirst[] = "Signature     : Test, 3 modules";
const char kFeatures[] = "Features      :";
const char kRest[] =
    "Processor id  : 0 Intel 80x86\n"
    "OS types      : 0002 WIN\n"
    "App types     : 0104 EXE 32BIT\n"
    "File types    : 00000800 PE\n";

// The report uses CRLF line ends, which are accepted. The library name is the text before ", 1234
// modules", and the five feature items together read as 0x1F.
TEST(ReportText, FieldsGoIntoTheHeader) {
  std::string text =
      "Signature     : Microsoft VisualC 2-6/net runtime, 1234 modules\r\n"
      "Features      : (startup) (ctype=ctypeA,crc=1A2B) (alt_ctype_crc=00AB) 2byte_ctype compressed\r\n"
      "Processor id  : 13 Advanced RISC Machines\r\n"
      "OS types      : 0023 MSDOS WIN\r\n"
      "App types     : 0105 CONSOLE EXE 32BIT\r\n"
      "File types    : 80000801 DOSEXE(OLD) PE\r\n";
  DraftHeader h;
  TextError error;
  ASSERT_TRUE(parse_header_report(text, &h, &error)) << error.line << ": " << error.message;
  EXPECT_EQ(h.library_name, "Microsoft VisualC 2-6/net runtime");
  EXPECT_EQ(h.module_count, 1234u);
  EXPECT_EQ(h.features, 0x1F);
  // ctype_name is a fixed 12-byte array padded with NULs, so comparing all 12 bytes also checks
  // the padding.
  EXPECT_EQ(std::string(h.ctype_name, 12), std::string("ctypeA\0\0\0\0\0\0", 12));
  EXPECT_EQ(h.ctype_crc, 0x1A2B);
  EXPECT_EQ(h.alt_ctype_crc, 0x00AB);
  EXPECT_EQ(h.processor_id, 13);
  EXPECT_EQ(h.os_types, 0x0023);
  EXPECT_EQ(h.app_types, 0x0105);
  // Each hex field takes its number from the digits after the label; the words after the digits
  // must match what dravik prints for them, as the refusals below show.
  EXPECT_EQ(h.file_types, 0x80000801u);
}

// The library name may hold commas and may be empty. "-2147483648" reads back as 0x80000000, so a
// count is shown as a signed 32-bit number. A ctype name may be empty or exactly 12 bytes long.
TEST(ReportText, NamesAndCountsAtTheirLimits) {
  struct Case {
    std::string first, features;
    std::string name;
    uint32_t count;
    std::string ctype;
  };
  const Case cases[] = {
      {"Signature     : a, b, c, 7 modules", kFeatures, "a, b, c", 7, ""},
      {"Signature     : , 12 modules", kFeatures, "", 12, ""},
      {"Signature     : x, -2147483648 modules", kFeatures, "x", 0x80000000u, ""},
      {kFirst, "Features      : (ctype=ABCDEFGHIJKL,crc=0001)", "Test", 3, "ABCDEFGHIJKL"},
      {kFirst, "Features      : (ctype=,crc=0001)", "Test", 3, ""},
  };
  for (const Case& c : cases) {
    // Each failure is labelled with the two lines that vary between cases.
    SCOPED_TRACE(c.first + " / " + c.features);
    DraftHeader h;
    TextError error;
    ASSERT_TRUE(parse_header_report(report(c.first, c.features, kRest), &h, &error)) << error.message;
    EXPECT_EQ(h.library_name, c.name);
    EXPECT_EQ(h.module_count, c.count);
    // strnlen is bounded by 12 because a 12-byte ctype name fills the array and leaves no NUL
    // behind it.
    EXPECT_EQ(std::string(h.ctype_name, strnlen(h.ctype_name, 12)), c.ctype);
  }
}

// A report the parser must refuse: `line` is the 1-based line it is expected to name.
struct BadReport {
  const char* defect;
  std::string text;
  size_t line;
  const char* message;  // the start of the message
};

const BadReport kBadReports[] = {
    {"FiveLines", report(kFirst, kFeatures, "Processor id  : 0 Intel 80x86\nOS types      : 0002 WIN\n"
                                            "App types     : 0104 EXE 32BIT\n"),
     6, "a header report has six lines, this one 5"},
    {"SevenLines", report(kFirst, kFeatures, std::string(kRest) + "more\n"), 7, "a header report has six lines"},
    {"LabelMisspelled", report("Signature    : Test, 3 modules", kFeatures, kRest), 1, "expected 'Signature"},
    {"CountIsNoNumber", report("Signature     : Test, many modules", kFeatures, kRest), 1, "expected 'Signature"},
    {"CountBeyond32Bits", report("Signature     : Test, 2147483648 modules", kFeatures, kRest), 1,
     "expected 'Signature"},
    {"UnknownFeature", report(kFirst, "Features      : (startup) turbo", kRest), 2,
     "unknown feature text at ' turbo'"},
    {"FeaturesOutOfOrder", report(kFirst, "Features      : compressed (startup)", kRest), 2,
     "dravik would print this line as 'Features      : (startup) compressed'"},
    {"CtypeNameOf13", report(kFirst, "Features      : (ctype=ABCDEFGHIJKLM,crc=0001)", kRest), 2,
     "expected (ctype=NAME,crc=HHHH) with a name of at most 12"},
    {"CtypeCrcInLowerCase", report(kFirst, "Features      : (ctype=a,crc=00ab)", kRest), 2,
     "expected (ctype=NAME,crc=HHHH)"},
    {"WrongProcessorName",
     report(kFirst, kFeatures, "Processor id  : 0 PowerPC\nOS types      : 0002 WIN\n"
                               "App types     : 0104 EXE 32BIT\nFile types    : 00000800 PE\n"),
     3, "dravik would print this line as 'Processor id  : 0 Intel 80x86'"},
    {"ProcessorAbove255",
     report(kFirst, kFeatures, "Processor id  : 256 ?? UNKNOWN ??\nOS types      : 0002 WIN\n"
                               "App types     : 0104 EXE 32BIT\nFile types    : 00000800 PE\n"),
     3, "expected 'Processor id  : ' and a number"},
    {"OsTypesInLowerCase",
     report(kFirst, kFeatures, "Processor id  : 0 Intel 80x86\nOS types      : 000a\n"
                               "App types     : 0104 EXE 32BIT\nFile types    : 00000800 PE\n"),
     4, "expected 'OS types      : '"},
    {"MissingWord",
     report(kFirst, kFeatures, "Processor id  : 0 Intel 80x86\nOS types      : 0002 WIN\n"
                               "App types     : 0104 EXE\nFile types    : 00000800 PE\n"),
     5, "dravik would print this line as 'App types     : 0104 EXE 32BIT'"},
    {"FileTypesOfSevenDigits",
     report(kFirst, kFeatures, "Processor id  : 0 Intel 80x86\nOS types      : 0002 WIN\n"
                               "App types     : 0104 EXE 32BIT\nFile types    : 0000800 PE\n"),
     6, "expected 'File types    : '"},
};

// Each case must fail to parse, and the error must name the expected line with a message that
// begins with the expected text.
TEST(ReportText, ReportsThatDravikWouldNotPrintAreRefusedAtTheirLine) {
  for (const BadReport& c : kBadReports) {
    SCOPED_TRACE(c.defect);
    DraftHeader h;
    TextError error;
    EXPECT_FALSE(parse_header_report(c.text, &h, &error));
    EXPECT_EQ(error.line, c.line);
    // Only the start of the message is compared, so a message may carry more detail behind it,
    // such as the printed form of the line.
    EXPECT_EQ(error.message.substr(0, std::strlen(c.message)), c.message) << error.message;
  }
}

}  // namespace
