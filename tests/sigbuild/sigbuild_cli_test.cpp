// Runs sigbuild on the fixture objects and archives: the file it writes is
// what dravik loads and what the plug-in's matcher names the fixtures' own
// functions with; collision files and their choices; the header; the same
// bytes on every run; and input it refuses, with one message naming the file
// (and the archive member) and no output left behind.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "fixture_objects.h"
#include "sigbuild/module_checks.h"
#include "sigbuild/module_separation.h"
#include "treematch/match_at.h"
#include "treematch/tree_table.h"
#include "run_program.h"
#include "temp_dir.h"

namespace {

using zav::test::file_exists;
using zav::test::ProgramUnderTest;
using zav::test::read_file;
using zav::test::RunResult;
using zav::test::TempDir;

// Shared by the command-line tests: the three programs under test, and a temporary directory that
// holds every output and every input the tests write.
class SigbuildTest : public ::testing::Test {
 protected:
  // Runs sigbuild and, when it succeeds, dravik on its output.
  RunResult build(const std::vector<std::string>& args) { return sigbuild.run(args); }
  // The tree always goes to dump.txt, so each call overwrites the last one. The report on stdout
  // is handed back only when asked for, and a failed dravik run fails the test non-fatally.
  std::string dump(const std::string& sig, std::string* report = nullptr) {
    RunResult run = dravik.run({sig, dir.file("dump.txt")});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    if (report != nullptr) *report = run.out;
    return read_file(dir.file("dump.txt"));
  }

  ProgramUnderTest sigbuild{"ZAV_SIGBUILD"};
  ProgramUnderTest dravik{"ZAV_DRAVIK"};
  ProgramUnderTest sigpack{"ZAV_SIGPACK"};
  TempDir dir;
};

TEST_F(SigbuildTest, HelpVersionAndUsageErrors) {
  RunResult help = build({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  // rfind at position 0 matches only when the output begins with the prefix.
  EXPECT_EQ(help.out.rfind("Usage: sigbuild [options] -o OUT.sig INPUT...\n", 0), 0u) << help.out;
  RunResult version = build({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out.rfind("sigbuild (ZAV signatures) ", 0), 0u) << version.out;

  std::string input = fixture_path("i686", "calls.o"), out = dir.file("x.sig");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Usage errors exit with 2, unlike the input errors in later tests, which exit with 1.
  const Case cases[] = {
      {{}, "no output file (-o)"},
      {{input}, "no output file (-o)"},
      {{"-o", out}, "no input"},
      {{"-o"}, "-o needs a value"},
      {{"-o", out, "--version", "7", input}, "--version needs 4, 5 or 6"},
      {{"-o", out, "--min-length", "0", input}, "--min-length needs a number from 1 to 999999"},
      {{"-o", out, "--min-length", "x", input}, "--min-length needs a number from 1 to 999999"},
      {{"-o", out, "--frobnicate", input}, "unknown option '--frobnicate'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    RunResult run = build(c.args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err.rfind(std::string("sigbuild: ") + c.message + "\nUsage: sigbuild", 0), 0u) << run.err;
    // Checked after every case, since a file written by one case would also fail all the cases
    // after it.
    EXPECT_FALSE(file_exists(out));
  }
}

TEST_F(SigbuildTest, TheHeaderSaysWhatTheFileIsFor) {
  struct Case {
    const char* arch;
    std::vector<std::string> options;
    const char* signature;  // the report's first line, up to the count
    const char* features;
    const char* app_types;
  };
  // Without options, the name comes from the archive's base name and the file is compressed. i686
  // adds 32BIT to the app types, while x86_64 gives 0000. The third case names the library, turns
  // compression off and asks for version 5.
  const Case cases[] = {
      {"i686", {}, "Signature     : libfixture, ", "Features      : compressed", "App types     : 0100 32BIT"},
      {"x86_64", {}, "Signature     : libfixture, ", "Features      : compressed", "App types     : 0000"},
      {"i686", {"--name", "Fixture C library", "--no-compress", "--version", "5"},
       "Signature     : Fixture C library, ", "Features      :\n", "App types     : 0100 32BIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    std::vector<std::string> args{"-o", dir.file("x.sig"), fixture_path(c.arch, "libfixture.a")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult run = build(args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::string report;
    dump(dir.file("x.sig"), &report);
    EXPECT_EQ(report.rfind(c.signature, 0), 0u) << report;
    EXPECT_NE(report.find(c.features), std::string::npos) << report;
    EXPECT_NE(report.find(c.app_types), std::string::npos) << report;
    // The OS, file type and processor lines are the same in every case.
    EXPECT_NE(report.find("OS types      : 0002 WIN\n"), std::string::npos);
    EXPECT_NE(report.find("File types    : 00000800 PE\n"), std::string::npos);
    EXPECT_NE(report.find("Processor id  : 0 Intel 80x86\n"), std::string::npos);
  }
  // Each case overwrites x.sig, so only the last case's file is left to read.
  std::string file = read_file(dir.file("x.sig"));
  EXPECT_EQ(file[6], 5);  // the version the last case asked for
}

TEST_F(SigbuildTest, TheSameInputsGiveTheSameBytes) {
  for (const char* arch : kFixtureArchitectures) {
    // Both archive formats are checked for each architecture.
    for (const char* archive : {"libfixture.a", "fixture.lib"}) {
      SCOPED_TRACE(std::string(arch) + " " + archive);
      ASSERT_EQ(build({"-o", dir.file("one.sig"), fixture_path(arch, archive)}).exit_code, 0);
      ASSERT_EQ(build({"-o", dir.file("two.sig"), fixture_path(arch, archive)}).exit_code, 0);
      EXPECT_EQ(read_file(dir.file("one.sig")), read_file(dir.file("two.sig")));
    }
  }
}

TEST_F(SigbuildTest, TheSummaryAndTheModulesLeftOut) {
  RunResult run = build({"-o", dir.file("x.sig"), "--verbose", fixture_path("i686", "libfixture.a")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // A member inside an archive is named as archive(member).
  std::string source = fixture_path("i686", "libfixture.a") + "(calls.o)";
  EXPECT_NE(run.err.find("sigbuild: left out (too short): _tiny, 16 bytes, from " + source + "\n"), std::string::npos)
      << run.err;
  // The i686 libfixture.a holds 8 objects, and _tiny is one of the two modules that are too short.
  size_t summary = run.err.find("sigbuild: 1 input, 8 objects, ");
  ASSERT_NE(summary, std::string::npos) << run.err;
  // The summary runs to the end of stderr, so the quiet run's whole stderr must equal it.
  std::string line = run.err.substr(summary);
  EXPECT_NE(line.find(" modules written; left out: 2 too short; 0 merged as identical; 1 collision group\n"),
            std::string::npos)
      << line;
  // Without --verbose only the summary is written.
  RunResult quiet = build({"-o", dir.file("x.sig"), fixture_path("i686", "libfixture.a")});
  EXPECT_EQ(quiet.err, line);
}

// The plug-in's matcher, given the dump of the file, names each function of
// the fixtures where it lies in its object. It reads only patterns and CRCs,
// so where only a tail byte, a reference or the length tells modules apart,
// and within a collision group, it names one of them.
TEST_F(SigbuildTest, TheMatcherNamesTheFixtureFunctions) {
  for (const char* arch : kFixtureArchitectures) {
    SCOPED_TRACE(arch);
    std::string sig = dir.file(std::string(arch) + ".sig");
    RunResult run = build({"-o", sig, fixture_path(arch, "libfixture.a")});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    dump(sig);
    // LoadTreeText reads the dumped tree text into the table that MatchAt searches.
    TreeTableOwner table(LoadTreeText(dir.file("dump.txt").c_str()));
    ASSERT_TRUE(table);

    FixtureObjects fixture = read_fixture(arch, "libfixture.a");
    // The same archive is cut with minimum length 8 and merged, giving the modules the file is
    // expected to hold, as the count check at the end requires.
    std::vector<Module> modules = cut_fixture(fixture, 8);
    sort_and_merge(modules);
    // The names a matcher that reads only patterns and CRCs cannot tell apart.
    std::map<std::string, std::set<std::string>> alike;
    auto same_pattern_and_crc = [](const Module& a, const Module& b) {
      // Compares every pattern element that pattern_element gives, with k running up to
      // kSigMaxPatternLength inclusive, and then the CRC length and value.
      for (size_t k = 0; k <= kSigMaxPatternLength; ++k)
        if (pattern_element(a, k) != pattern_element(b, k)) return false;
      return a.crc_length == b.crc_length && a.crc_value == b.crc_value;
    };
    // Every module is alike to itself, so each first name maps to a set that contains at least its
    // own name.
    for (const Module& a : modules)
      for (const Module& b : modules)
        if (same_pattern_and_crc(a, b)) alike[std::string(a.names[0].name)].emplace(b.names[0].name);
    size_t named = 0, exact = 0;
    for (const ObjectCode& object : fixture.objects) {
      for (const CodeSection& section : object.sections) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(section.bytes.data());
        for (const CodeSymbol& symbol : section.symbols) {
          auto names = alike.find(std::string(symbol.name));
          if (names == alike.end()) continue;  // left out, or not a module's first name
          SCOPED_TRACE(std::string(symbol.name));
          // Each symbol that starts a kept module is matched at its offset, with its section's end
          // as the limit.
          const TreeRecord* found = MatchAt(bytes + symbol.offset, bytes + section.bytes.size(), table.get());
          ASSERT_NE(found, nullptr);
          // The name found must be one the matcher cannot tell from the symbol's own.
          EXPECT_EQ(names->second.count(found->name), 1u) << found->name;
          exact += found->name == symbol.name;
          ++named;
        }
      }
    }
    // named must equal the module count, so each module's first name turns up exactly once among
    // the symbols.
    EXPECT_EQ(named, modules.size());
    EXPECT_GE(exact + 3, named);  // only the twins and one of each pair go by another name
  }
}

TEST_F(SigbuildTest, CollisionsAreListedFlaggedAndResolvedByChoice) {
  for (const char* arch : kFixtureArchitectures) {
    SCOPED_TRACE(arch);
    std::string input = fixture_path(arch, "libfixture.a"), sig = dir.file("x.sig"), list = dir.file("c.txt");
    std::string twin_a = c_symbol(arch, "twin_a"), twin_b = c_symbol(arch, "twin_b");
    // --collisions writes the group list to c.txt, next to the file.
    ASSERT_EQ(build({"-o", sig, "--collisions", list, input}).exit_code, 0);
    std::string text = read_file(list);
    // The list holds a group line with the members' names and one keep line per member, which the
    // edits below remove.
    std::string group = "group " + twin_a + " " + twin_b + "\n";
    ASSERT_NE(text.find(group), std::string::npos) << text;
    std::string tree = dump(sig);
    // dravik marks collision members with (!) before the offset, and its lines end in CRLF.
    EXPECT_NE(tree.find(" (!)0000:" + twin_a + "\r\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find(" (!)0000:" + twin_b + "\r\n"), std::string::npos);

    // Keep twin_a: it loses its flag, twin_b is left out.
    std::string keep_a = text;
    // Removing a keep line drops that member, so this list keeps twin_a only.
    keep_a.erase(keep_a.find("keep " + twin_b), ("keep " + twin_b + "\n").size());
    RunResult run = build({"-o", sig, "--verbose", "--resolve", dir.write("keep_a.txt", keep_a), input});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("left out (resolved away): " + twin_b + ", "), std::string::npos) << run.err;
    // The verbose summary counts the dropped member and the group as resolved.
    EXPECT_NE(run.err.find("1 resolved away; 0 merged as identical; 1 collision group (1 resolved)\n"),
              std::string::npos)
        << run.err;
    tree = dump(sig);
    EXPECT_NE(tree.find(" 0000:" + twin_a + "\r\n"), std::string::npos) << tree;
    EXPECT_EQ(tree.find(twin_b), std::string::npos);

    // Keep neither.
    std::string keep_none = keep_a;
    // With both keep lines gone, both twins are left out of the file.
    keep_none.erase(keep_none.find("keep " + twin_a), ("keep " + twin_a + "\n").size());
    ASSERT_EQ(build({"-o", sig, "--resolve", dir.write("none.txt", keep_none), input}).exit_code, 0);
    tree = dump(sig);
    EXPECT_EQ(tree.find(twin_a), std::string::npos);
    EXPECT_EQ(tree.find(twin_b), std::string::npos);

    // A group the inputs do not have is passed over with a warning.
    run = build({"-o", sig, "--resolve", dir.write("other.txt", "group x y\nkeep x\n"), input});
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_NE(run.err.find("sigbuild: warning: " + dir.file("other.txt") +
                           ":1: no such collision group in the inputs; ignored\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(dump(sig).find(" (!)0000:" + twin_a + "\r\n"), std::string::npos);
  }
}

TEST_F(SigbuildTest, ChoicesThatCannotBeMetFailWithTheirLine) {
  std::string input = fixture_path("i686", "libfixture.a"), sig = dir.file("x.sig");
  struct Case {
    std::string text;
    std::string message;  // after "sigbuild: <path>:"
  };
  const Case cases[] = {
      {"# mine\ngroup _twin_a _twin_b\nkeep _twin_c\n", "2: the group has no module named '_twin_c'"},
      {"keep _twin_a\n", "1: a \"keep\" line before any \"group\" line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string path = dir.write("choices.txt", c.text);
    RunResult run = build({"-o", sig, "--resolve", path, input});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "sigbuild: " + path + ":" + c.message + "\n");
    EXPECT_FALSE(file_exists(sig));
  }
}

// Field offsets of a COFF object, to damage one field of a good one.
uint32_t read32(const std::string& b, size_t at) {
  // COFF fields are little-endian, and memcpy copies them in host order, so these helpers expect a
  // little-endian host.
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void write32(std::string& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
void write16(std::string& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }
// The section table follows the 20-byte file header and the optional header, whose size is the
// 16-bit field at offset 16.
size_t first_section(const std::string& b) { return 20 + static_cast<uint8_t>(b[16]) + 256 * static_cast<uint8_t>(b[17]); }

// In calls.o: the .text section's size and its first relocation entry.
size_t text_size(const std::string& b) { return read32(b, first_section(b) + 16); }
// Offset 24 of a section header holds the file offset of its relocations, and text_size reads
// offset 16, the raw data size.
size_t first_relocation(const std::string& b) { return read32(b, first_section(b) + 24); }
// The symbol table entry of the first external function (storage class 2, type 0x20).
size_t first_function_symbol(const std::string& b) {
  // Offset 8 of the file header points at the symbol table, and offset 12 gives its entry count.
  // Each entry is 18 bytes long.
  size_t table = read32(b, 8), count = read32(b, 12);
  // Each step skips the entry and its auxiliary entries, whose count is at byte 17.
  for (size_t k = 0; k < count; k += 1 + static_cast<uint8_t>(b[table + 18 * k + 17]))
    if (b[table + 18 * k + 16] == 2 && b[table + 18 * k + 14] == 0x20) return table + 18 * k;
  // Gives 0 when no such symbol exists.
  return 0;
}

struct Damage {
  // message is where the expected error begins. An empty one checks only the prefix that names the
  // source.
  const char* what;
  void (*apply)(std::string&);
  const char* message;  // after the source's name and ": "
};

// Each damage changes one thing in a good calls.o. The first relocation is moved 2 bytes before
// the .text end, so the field it patches runs past the section. The other damages set a symbol
// index of 0xFFFFFF, a symbol count with the top bit set, a function symbol's value one past its
// section, its section number to 40, and another machine value, and the last one cuts the file to
// a third.
const Damage kDamages[] = {
    {"a relocation past its section", [](std::string& b) { write32(b, first_relocation(b), static_cast<uint32_t>(text_size(b)) - 2); },
     "section 1: a relocation at offset "},
    {"a relocation to a symbol past the table", [](std::string& b) { write32(b, first_relocation(b) + 4, 0xFFFFFF); },
     "section 1: a relocation refers to symbol 16777215, past the symbol table's end"},
    {"a symbol table that claims more symbols than the object holds", [](std::string& b) { write32(b, 12, 0x80000019); },
     "the symbol table (2147483673 symbols at offset "},
    {"a symbol past its section",
     [](std::string& b) { write32(b, first_function_symbol(b) + 8, static_cast<uint32_t>(text_size(b)) + 1); },
     "section 1: symbol '"},
    {"a symbol in a section that does not exist", [](std::string& b) { write16(b, first_function_symbol(b) + 12, 40); },
     "symbol '"},
    {"an object for another machine", [](std::string& b) { write16(b, 0, 0x01C4); },
     "an object for machine 1C4; sigbuild reads i386 (14C) and x86-64 (8664) objects"},
    {"a truncated object", [](std::string& b) { b.resize(b.size() / 3); }, ""},
};

TEST_F(SigbuildTest, DamagedObjectsAreRefusedByName) {
  for (const char* arch : kFixtureArchitectures) {
    std::string good = read_file(fixture_path(arch, "calls.o"));
    std::string archive = read_file(fixture_path(arch, "libfixture.a"));
    // calls.o appears verbatim inside libfixture.a, so the same damage can be spliced into the
    // archive.
    size_t member = archive.find(good);
    ASSERT_NE(member, std::string::npos);
    for (const Damage& d : kDamages) {
      SCOPED_TRACE(std::string(arch) + ": " + d.what);
      std::string object = good;
      d.apply(object);
      std::string object_path = dir.write("calls.o", object), sig = dir.file("x.sig");
      RunResult run = build({"-o", sig, object_path});
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.err.rfind("sigbuild: " + object_path + ": " + d.message, 0), 0u) << run.err;
      // Exactly one line of error, whatever the damage.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      EXPECT_FALSE(file_exists(sig));
      // Only a damage that keeps the size can be spliced in place, so the truncated object is
      // checked on its own only.
      if (object.size() != good.size()) continue;
      // The same damage inside the archive names the member.
      std::string damaged = archive;
      damaged.replace(member, object.size(), object);
      std::string archive_path = dir.write("lib.a", damaged);
      run = build({"-o", sig, archive_path});
      EXPECT_EQ(run.exit_code, 1);
      // Inside an archive the source is named as path(member).
      EXPECT_EQ(run.err.rfind("sigbuild: " + archive_path + "(calls.o): " + d.message, 0), 0u) << run.err;
      EXPECT_FALSE(file_exists(sig));
    }
  }
}

TEST_F(SigbuildTest, InputsThatAreNoObjectsOrDoNotAgreeAreRefused) {
  std::string archive = read_file(fixture_path("i686", "libfixture.a"));
  std::string sig = dir.file("x.sig");
  struct Case {
    const char* what;
    std::vector<std::string> inputs;
    std::string message;  // how the single line begins
  };
  std::string text = dir.write("notes.txt", "not an object at all\n");
  std::string truncated = dir.write("cut.a", archive.substr(0, archive.size() / 2));
  std::string missing = dir.file("missing.a");
  std::string i686 = fixture_path("i686", "calls.o"), x86_64 = fixture_path("x86_64", "calls.o");
  // Each input must fail with exit 1, a single line and no output. The truncated archive's message
  // begins by naming a member in parentheses.
  const Case cases[] = {
      {"not an object", {text}, "sigbuild: " + text + ": cannot read it as an object or archive: "},
      {"a truncated archive", {truncated}, "sigbuild: " + truncated + "("},
      {"a missing file", {missing}, "sigbuild: " + missing + ": cannot read the file: "},
      {"objects of two machines", {i686, x86_64},
       "sigbuild: " + x86_64 + ": an object for x86-64, but " + i686 + " is for i386\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{"-o", sig};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    RunResult run = build(args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(file_exists(sig));
  }
  // A member cut short by the archive's end is named, and nothing past the end is read.
  const std::string cut_member = "): the member reaches past the end of the archive\n";
  RunResult run_cut = build({"-o", sig, truncated});
  ASSERT_GT(run_cut.err.size(), cut_member.size());
  // The message must end with the member's fault, whatever member name comes before it.
  EXPECT_EQ(run_cut.err.substr(run_cut.err.size() - cut_member.size()), cut_member) << run_cut.err;
  // An output path in a folder that does not exist fails with exit 1, and the message names the
  // output.
  RunResult run = build({"-o", dir.file("no/such/folder/x.sig"), i686});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "sigbuild: " + dir.file("no/such/folder/x.sig") + ": cannot write the file\n");
  // With --min-length 999 every module of twin_a.o is too short, so nothing is left to write.
  // Options may also follow the inputs.
  run = build({"-o", sig, dir.write("tiny.o", read_file(fixture_path("i686", "twin_a.o"))), "--min-length", "999"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "sigbuild: no module to write: the inputs hold none that can be kept\n");
  EXPECT_FALSE(file_exists(sig));
}

}  // namespace
