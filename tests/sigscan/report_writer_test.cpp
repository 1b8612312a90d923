// The decoded names of the reports: under --demangle every name a report
// gives (named functions, ambiguous candidates, both sides of a conflict)
// carries its decoded form, Itanium names included; without it none does.
#include "sigscan/report_writer.h"

#include <gtest/gtest.h>

#include "json_value.h"

namespace zav::scan {
namespace {

using zav::test::JsonValue;
using zav::test::ParseJson;

// Every place a report shows a name has one here: the functions, two ambiguous candidates from
// signatures 0 and 1, and a conflict whose kept side is from 0 and dropped side from 1. "_main"
// has no decoded form, and the second candidate is an Itanium name.
ScanResult ResultWithEveryKindOfName() {
  ScanResult result;
  result.functions = {{0x401000, "__ZNSolsEi", 0, 32}, {0x401100, "_main", 0, 16}};
  result.ambiguous = {{0x401200, {{0x401200, "?f@@YAXH@Z", 0, 24}, {0x401200, "__ZN12_GLOBAL__N_14PartD0Ev", 1, 24}}}};
  result.conflicts = {{{0x401300, "__ZNSo3putEc", 0, 40}, {0x401300, "__ZNSo5writeEPKci", 1, 40}}};
  return result;
}

ReportContext Context(bool demangle) {
  ReportContext context;
  context.image = "program.exe";
  // The order matters: reports show signature index 0 as "libstdc++.sig" and 1 as "other.sig".
  context.signatures = {"libstdc++.sig", "other.sig"};
  context.demangle = demangle;
  return context;
}

TEST(ReportWriter, DecodedNamesEverywhereUnderDemangle) {
  const ScanResult result = ResultWithEveryKindOfName();
  // In text, each decoded name follows its raw name in brackets, before the signature file.
  const std::string text = FormatReport(result, Context(true), ReportFormat::kText);
  for (const char* line :
       {"00401000  __ZNSolsEi  libstdc++.sig  std::ostream::operator<<(int)\n",
        "ambiguous 00401200: ?f@@YAXH@Z [void __cdecl f(int)] (libstdc++.sig), __ZN12_GLOBAL__N_14PartD0Ev "
        "[(anonymous namespace)::Part::~Part()] (other.sig)\n",
        "conflict 00401300: __ZNSo3putEc [std::ostream::put(char)] (libstdc++.sig) kept, __ZNSo5writeEPKci "
        "[std::ostream::write(char const*, int)] (other.sig) dropped\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;

  // In JSON, the decoded form sits under "demangled", and the key is absent for "_main".
  const JsonValue json = ParseJson(FormatReport(result, Context(true), ReportFormat::kJson));
  const JsonValue& functions = json.at("functions");
  EXPECT_EQ(functions.items.at(0).at("demangled").text, "std::ostream::operator<<(int)");
  EXPECT_FALSE(functions.items.at(1).has("demangled"));
  const JsonValue& candidates = json.at("ambiguous").items.at(0).at("candidates");
  EXPECT_EQ(candidates.items.at(0).at("demangled").text, "void __cdecl f(int)");
  EXPECT_EQ(candidates.items.at(1).at("demangled").text, "(anonymous namespace)::Part::~Part()");
  const JsonValue& conflict = json.at("conflicts").items.at(0);
  EXPECT_EQ(conflict.at("kept").at("demangled").text, "std::ostream::put(char)");
  EXPECT_EQ(conflict.at("dropped").at("demangled").text, "std::ostream::write(char const*, int)");

  const std::string csv = FormatReport(result, Context(true), ReportFormat::kCsv);
  // In CSV, the decoded name comes last, after the size 32.
  EXPECT_NE(csv.find(",__ZNSolsEi,libstdc++.sig,32,std::ostream::operator<<(int)\n"), std::string::npos) << csv;
}

TEST(ReportWriter, NoDecodedNamesWithoutDemangle) {
  const ScanResult result = ResultWithEveryKindOfName();
  for (ReportFormat format : {ReportFormat::kText, ReportFormat::kJson, ReportFormat::kCsv}) {
    const std::string report = FormatReport(result, Context(false), format);
    // These fragments occur only in decoded forms or as the JSON key, never in a raw name, so any
    // hit means a decoded form was written.
    EXPECT_EQ(report.find("operator<<"), std::string::npos) << report;
    EXPECT_EQ(report.find("demangled"), std::string::npos) << report;
    EXPECT_EQ(report.find("~Part"), std::string::npos) << report;
  }
}

}  // namespace
}  // namespace zav::scan
