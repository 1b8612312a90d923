// Applying signature files through the dialog, end to end: signature files
// made with sigpack, the real dravik.exe, the plug-in in the stand-in host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kap_session.h"
#include "nested_siblings.h"
#include "run_fixtures.h"

namespace zav::test {
namespace {

const std::string kDashes = "| " + std::string(88, '-');

// Library A names procedures that start 55 8B EC 83 EC .. or 55 8B EC 53;
// library B those that start 6A 00 E8.
const SigSpec kLibraryA{"a.sig", "Library A", 2,
                        "558BEC:\n"
                        "  83EC..:\n"
                        "    0. 00 0000 0010 0000:_alpha\n"
                        "  53:\n"
                        "    0. 00 0000 0010 0000:_beta\n"};
const SigSpec kLibraryB{"b.sig", "Library B", 1,
                        "6A00E8:\n"
                        "  0. 00 0000 0010 0000:_gamma\n"};
// A tree whose root is a leaf: its module begins every procedure that the
// analysed file holds.
const SigSpec kAnything{"any.sig", "Anything", 1, "0. 00 0000 0010 0000:_any\n"};

// The analysed file: procedures that library A or B names, two that neither
// names, one whose pattern runs into the end of the file, and one whose file
// offset (from the host) lies beyond the file.
AnalysedScene Scene() {
  AnalysedScene scene;
  scene.bytes.assign(0x600, '\xCC');
  auto put = [&](size_t at, const std::string& bytes) { scene.bytes.replace(at, bytes.size(), bytes); };
  put(0x000, "\x55\x8B\xEC\x83\xEC\x10");
  put(0x100, "\x55\x8B\xEC\x53");
  put(0x200, std::string("\x6A\x00\xE8", 3));
  put(0x300, "\x90\x90\x90");
  put(0x400, "\x55\x8B\xEC\x57");
  put(0x5FE, "\x55\x8B");
  // The code range begins before its first procedure (the host gives the
  // procedures after the range start).
  scene.range_start = 0x400F00;
  scene.range_size = 0x700;
  scene.procedures = {{0x401000, 0x000}, {0x401100, 0x100}, {0x401200, 0x200}, {0x401300, 0x300},
                      {0x401400, 0x400}, {0x4015FE, 0x5FE}, {0x4015FF, 0x10000}};
  return scene;
}

// Names that each library gives in the scene, in address order.
std::vector<std::string> NamesOf(const std::string& file) {
  if (file == "a.sig") return {"name 00401000 49 _alpha", "name 00401100 49 _beta"};
  if (file == "b.sig") return {"name 00401200 49 _gamma"};
  return {};
}

class SignatureRun : public testing::Test {
 protected:
  void SetUp() override {
    sigs_ = session_.dir().file("sigs");
    std::filesystem::create_directories(sigs_);
    PackSignature(sigs_, kLibraryA);
    PackSignature(sigs_, kLibraryB);
    WriteSettings(session_.settings_file(), DumperWinePath(), WinePath(sigs_));
  }

  // Runs the dialog over the scene: lists the rows, then `steps`; the script
  // closes the dialog at its end.
  KapRun Run(const std::vector<std::string>& steps, const std::string& hold = "", bool open_file = true,
             const AnalysedScene& scene = Scene()) {
    std::vector<std::string> args = {"--action", "0", "0", "--step", "dialog", "--step", "rows"};
    if (open_file) {
      args.push_back("--file");
      args.push_back(WinePath(WriteAnalysedScene(session_.dir().path(), scene, hold)));
    }
    for (const std::string& step : steps) {
      args.push_back("--step");
      args.push_back(step);
    }
    return session_.Run(args);
  }

  // The signature files in the order of the list's rows.
  static std::vector<std::string> RowFiles(const KapRun& run) {
    std::vector<std::string> files;
    for (const std::string& row : run.Starting("row ")) files.push_back(row.substr(row.rfind(" | ") + 3));
    return files;
  }

  std::string SigPath(const std::string& file) const { return "| " + WinePath(sigs_ + "/" + file); }
  std::string Library(const std::string& file) const { return file == "a.sig" ? "Library A" : "Library B"; }
  bool TreeFileLeft() const { return file_exists(session_.temp_folder() + "/zs_temp.txt"); }

  KapSession session_;
  std::string sigs_;
};

TEST_F(SignatureRun, AppliesTheSelectedRowsInOrder) {
  KapRun run = Run({"select-files a.sig b.sig", "click 101", "wait-log 60000 all selected signatures applied",
                    "wait-enabled 30000 101", "enabled 101", "enabled 103", "enabled 108", "progress", "log"});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  std::vector<std::string> rows = RowFiles(run);
  ASSERT_EQ(rows.size(), 2u) << run.Dump();

  std::vector<std::string> host_calls, log = {"| ZAV sigs v1.0 beta 3 [by the ZAV developers]",
                                               "| loading signatures...", "| found 2 PE file signature files!"};
  for (const std::string& file : rows) {
    std::vector<std::string> names = NamesOf(file);
    host_calls.insert(host_calls.end(), names.begin(), names.end());
    host_calls.push_back("naming done");
    log.insert(log.end(), {kDashes, "| applying signature: " + Library(file), SigPath(file),
                           "| " + std::to_string(names.size()) + " signatures applied!"});
  }
  log.insert(log.end(), {kDashes, "| all selected signatures applied"});
  std::vector<std::string> calls = run.Starting("name ");
  for (const std::string& line : run.Starting("naming done")) calls.push_back(line);
  EXPECT_EQ(calls.size(), host_calls.size()) << run.Dump();
  EXPECT_TRUE(run.HasInOrder(host_calls)) << run.Dump();
  EXPECT_EQ(run.Starting("| "), log) << run.Dump();
  EXPECT_TRUE(run.HasInOrder({"enabled 101: yes", "enabled 103: no", "enabled 108: yes", "progress: 100"}))
      << run.Dump();
  EXPECT_FALSE(TreeFileLeft());
}

TEST_F(SignatureRun, ReadsNothingOutsideTheAnalysedFile) {
  PackSignature(sigs_, kAnything);
  KapRun run = Run({"select-files any.sig", "click 101", "wait-log 60000 all selected signatures applied"});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  // Every procedure inside the file, none of the one whose offset lies beyond it.
  EXPECT_EQ(run.Starting("name "),
            (std::vector<std::string>{"name 00401000 49 _any", "name 00401100 49 _any", "name 00401200 49 _any",
                                      "name 00401300 49 _any", "name 00401400 49 _any", "name 004015FE 49 _any"}))
      << run.Dump();
}

struct FailureCase {
  const char* what;
  std::vector<std::string> steps;  // after the rows are listed
  bool open_file;
  std::vector<std::string> log_tail;
};

class SignatureRunFailure : public SignatureRun, public testing::WithParamInterface<FailureCase> {};

TEST_P(SignatureRunFailure, IsReportedInTheLog) {
  const FailureCase& c = GetParam();
  std::filesystem::create_directories(session_.dir().file("junk"));
  std::ofstream(session_.dir().file("junk/a.sig")) << "not a signature file";
  const auto with_junk = [&](std::vector<std::string> texts) {
    for (std::string& text : texts) {
      size_t at = text.find("$JUNK");
      if (at != std::string::npos) text.replace(at, 5, WinePath(session_.dir().file("junk")));
    }
    return texts;
  };
  std::vector<std::string> steps = with_junk(c.steps);
  steps.insert(steps.end(), {"wait-enabled 30000 101", "enabled 101", "enabled 103", "log"});
  KapRun run = Run(steps, "", c.open_file);
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  std::vector<std::string> log = run.Starting("| ");
  const std::vector<std::string> log_tail = with_junk(c.log_tail);
  ASSERT_GE(log.size(), log_tail.size()) << run.Dump();
  EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(log_tail.size()), log.end()), log_tail)
      << run.Dump();
  EXPECT_TRUE(run.Starting("name ").empty()) << run.Dump();
  EXPECT_TRUE(run.HasInOrder({"enabled 101: yes", "enabled 103: no"})) << run.Dump();
  EXPECT_FALSE(TreeFileLeft());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SignatureRunFailure,
    testing::Values(
        FailureCase{"NothingOpen",
                    {"select-files a.sig", "click 101", "wait-log 30000 there is nothing to analyse..."},
                    false,
                    {"| found 2 PE file signature files!", "| there is nothing to analyse..."}},
        FailureCase{"NoRowSelected",
                    {"click 101", "wait-log 30000 no signatures selected!"},
                    true,
                    {"| found 2 PE file signature files!", "| no signatures selected!"}},
        // The field names a folder where a.sig is no signature file; dravik
        // says why after the line.
        FailureCase{"NotASignatureFile",
                    {"select-files a.sig", "text 106 $JUNK", "click 101",
                     "wait-log 60000 all selected signatures applied"},
                    true,
                    {"| can't read signature file!", "| dravik: Warning: signature file format error (file pos=14)",
                     "| dravik: Error: Can't load signature file '$JUNK\\a.sig'", kDashes,
                     "| all selected signatures applied"}},
        FailureCase{"MissingDumper",
                    {"select-files a.sig", "text 107 C:\\no such folder\\dravik.exe", "click 101",
                     "wait-log 60000 all selected signatures applied"},
                    true,
                    {"| can't read dumped sig file!", "| can't start dravik: Path not found.", kDashes,
                     "| all selected signatures applied"}},
        FailureCase{"NoDumperPath",
                    {"select-files a.sig", "text 107", "click 101", "wait-log 60000 all selected signatures applied"},
                    true,
                    {"| can't read dumped sig file!", "| can't start dravik: its path is empty or too long", kDashes,
                     "| all selected signatures applied"}}),
    [](const auto& info) { return std::string(info.param.what); });

// Nothing that dravik prints reaches the host's console: its report and its
// messages go only where the plug-in sends them.
bool DumperOutputLeaked(const KapRun& run) {
  const std::string all = run.Dump();
  return all.find("ZAV signature file dumper") != std::string::npos ||
         all.find("Signature     :") != std::string::npos;
}

TEST_F(SignatureRun, KeepsTheDumpersOutputOffTheHostsConsole) {
  KapRun run = Run({"select-files a.sig b.sig", "click 101", "wait-log 60000 all selected signatures applied"});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  EXPECT_EQ(run.Starting("name ").size(), 3u) << run.Dump();
  EXPECT_FALSE(DumperOutputLeaked(run)) << run.Dump();
}

// A listed file whose body is cut short: the header still lists it, dravik
// fails on the body, and its reason follows the failure line.
TEST_F(SignatureRun, DamagedBodyIsReportedWithTheDumpersReason) {
  const std::string path = sigs_ + "/a.sig";
  std::string bytes = read_file(path);
  bytes.resize(0x3C);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  KapRun run = Run({"select-files a.sig", "click 101", "wait-log 60000 all selected signatures applied", "log"});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  const std::vector<std::string> tail = {"| can't read dumped sig file!",
                                         "| dravik: Warning: signature file format error (file pos=3c)",
                                         "| dravik: Error: Can't load signature file '" + WinePath(path) + "'",
                                         kDashes, "| all selected signatures applied"};
  std::vector<std::string> log = run.Starting("| ");
  ASSERT_GE(log.size(), tail.size()) << run.Dump();
  EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(tail.size()), log.end()), tail) << run.Dump();
  EXPECT_TRUE(run.Starting("name ").empty()) << run.Dump();
  EXPECT_FALSE(DumperOutputLeaked(run)) << run.Dump();
}

// Rows are applied in the list's order and each pass names everything it
// matches: where two rows name one address, the later row's name is the last
// the host gets, and its result line is followed by the number it replaced.
TEST_F(SignatureRun, LaterRowsReplaceEarlierNamesAndSaySo) {
  PackSignature(sigs_, SigSpec{"c.sig", "Library C", 1,
                               "558BEC:\n"
                               "  0. 00 0000 0010 0000:_frame\n"});
  KapRun run = Run({"select-files a.sig c.sig", "click 101", "wait-log 60000 all selected signatures applied",
                    "log"});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  std::vector<std::string> rows;
  for (const std::string& file : RowFiles(run))
    if (file != "b.sig") rows.push_back(file);
  ASSERT_EQ(rows.size(), 2u) << run.Dump();
  // Library C names the three procedures that begin 55 8B EC; library A two of them.
  const auto names_of = [](const std::string& file) {
    return file == "c.sig" ? std::vector<std::string>{"name 00401000 49 _frame", "name 00401100 49 _frame",
                                                      "name 00401400 49 _frame"}
                           : NamesOf(file);
  };
  std::vector<std::string> names, log;
  for (const std::string& file : rows) {
    const std::vector<std::string> pass = names_of(file);
    names.insert(names.end(), pass.begin(), pass.end());
    log.insert(log.end(), {kDashes, "| applying signature: " + std::string(file == "c.sig" ? "Library C" : "Library A"),
                           SigPath(file), "| " + std::to_string(pass.size()) + " signatures applied!"});
  }
  log.insert(log.end(), {"| 2 of them replaced names from earlier signature files", kDashes,
                         "| all selected signatures applied"});
  EXPECT_EQ(run.Starting("name "), names) << run.Dump();
  std::vector<std::string> all_log = run.Starting("| ");
  ASSERT_GE(all_log.size(), log.size()) << run.Dump();
  EXPECT_EQ(std::vector<std::string>(all_log.end() - static_cast<long>(log.size()), all_log.end()), log)
      << run.Dump();
}

// Trees that nest deeper than one byte counts, up to the deepest that dravik
// dumps: the pattern that fails leads on to its sibling, never into its modules.
TEST_F(SignatureRun, NamesDeeplyNestedTreesRight) {
  for (unsigned levels : {255u, 1023u}) {
    SCOPED_TRACE(std::to_string(levels) + " levels");
    PackSignature(sigs_, SigSpec{"deep.sig", "Deep", 2, NestedSiblingsTree(levels)});
    AnalysedScene scene;
    scene.bytes = NestedSiblingsFile(levels);
    scene.range_start = 0x401000;
    scene.range_size = scene.bytes.size();
    scene.procedures = {{0x401001, 0}, {0x401001 + levels + 1, levels + 1}};
    KapRun run = Run({"select-files deep.sig", "click 101", "wait-log 60000 all selected signatures applied", "log"},
                     "", true, scene);
    ASSERT_EQ(run.exit_code, 0) << run.Dump();
    EXPECT_EQ(run.Starting("name "), std::vector<std::string>{"name 00401001 49 _bb"}) << run.Dump();
    EXPECT_TRUE(run.HasInOrder({"| 1 signatures applied!", kDashes, "| all selected signatures applied"}))
        << run.Dump();
  }
}

// The program named by the dumper field runs, even when its path holds blanks
// and a program named like the path's first word exists.
TEST_F(SignatureRun, RunsTheDumperWhosePathHoldsBlanks) {
  std::string tools = session_.dir().file("my tools");
  std::filesystem::create_directories(tools);
  std::filesystem::copy_file(WindowsProgram("dravik.exe"), tools + "/dravik.exe");
  std::filesystem::copy_file(WindowsProgram("KAP.exe"), session_.dir().file("my.exe"));
  KapRun run = Run({"select-files b.sig", "text 107 " + WinePath(tools + "/dravik.exe"), "click 101",
                    "wait-log 60000 all selected signatures applied"});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  EXPECT_EQ(run.Starting("name "), NamesOf("b.sig")) << run.Dump();
}

// The worker is held at the first procedure of the first pass while the
// dialog is stopped or closed.
TEST_F(SignatureRun, StopEndsTheRunAfterTheCurrentAddress) {
  std::string tree_file = WinePath(session_.temp_folder() + "/zs_temp.txt");
  KapRun run = Run({"select-files a.sig b.sig", "click 101", "wait-hold 60000", "enabled 101", "enabled 103",
                    "file-exists " + tree_file, "click 103", "release", "wait-log 60000 scanning stopped!", "log"},
                   "401000");
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  std::vector<std::string> rows = RowFiles(run);
  ASSERT_EQ(rows.size(), 2u) << run.Dump();
  std::vector<std::string> first_names = NamesOf(rows[0]);
  // Library A names the held address itself; library B does not.
  size_t named = rows[0] == "a.sig" ? 1 : 0;
  std::vector<std::string> expected_names(first_names.begin(), first_names.begin() + static_cast<long>(named));
  EXPECT_EQ(run.Starting("name "), expected_names) << run.Dump();
  EXPECT_EQ(run.Starting("naming done").size(), 1u) << run.Dump();
  // The dumper wrote the tree into the run's temporary folder.
  EXPECT_TRUE(run.HasInOrder({"enabled 101: no", "enabled 103: yes", "file " + tree_file + ": present"}))
      << run.Dump();
  std::vector<std::string> log = run.Starting("| ");
  std::vector<std::string> tail = {kDashes, "| applying signature: " + Library(rows[0]), SigPath(rows[0]),
                                   "| " + std::to_string(named) + " signatures applied!", kDashes,
                                   "| scanning stopped!"};
  ASSERT_GE(log.size(), tail.size()) << run.Dump();
  EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(tail.size()), log.end()), tail) << run.Dump();
  EXPECT_FALSE(TreeFileLeft());
}

TEST_F(SignatureRun, ClosingDuringARunEndsCleanly) {
  KapRun run = Run({"select-files a.sig b.sig", "click 101", "wait-hold 60000", "close", "sleep 300",
                    "release", "gone 60000"},
                   "401000");
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  EXPECT_EQ(run.Starting("naming done").size(), 1u) << run.Dump();
  EXPECT_TRUE(run.HasInOrder({"naming done", "action done", "close -> 0", "exit 0"})) << run.Dump();
  EXPECT_FALSE(TreeFileLeft());
  std::string settings = read_file(session_.settings_file());
  EXPECT_NE(settings.find("ini_dravik_path=" + DumperWinePath()), std::string::npos) << settings;
  EXPECT_NE(settings.find("ini_zav_signature_path=" + WinePath(sigs_)), std::string::npos) << settings;
}

}  // namespace
}  // namespace zav::test
