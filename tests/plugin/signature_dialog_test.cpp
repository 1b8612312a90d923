// The signature dialog in the stand-in host under wine64: start-up, the list
// of PE signature files and the settings file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "kap_session.h"
#include "run_fixtures.h"
#include "sig_image.h"

namespace zav::test {
namespace {

// Every test that checks the whole log expects this as its first line.
constexpr char kTitleLine[] = "| ZAV sigs v1.0 beta 3 [by the ZAV developers]";

// Opens the dialog, runs `steps`, closes it and waits until it is gone.
KapRun RunDialog(const KapSession& session, const std::vector<std::string>& steps) {
  // The action arguments and the dialog step come first; each of the caller's steps follows as its
  // own --step argument, in order.
  std::vector<std::string> args = {"--action", "0", "0", "--step", "dialog"};
  for (const std::string& step : steps) {
    args.push_back("--step");
    args.push_back(step);
  }
  // Closing and waiting, with a limit of 10000, until the dialog is gone are always appended, so
  // the tests can read the settings file that closing writes.
  for (const char* step : {"close", "gone 10000"}) {
    args.push_back("--step");
    args.push_back(step);
  }
  return session.Run(args);
}

std::set<std::string> Rows(const KapRun& run) {
  // Each row line reads "row N: cells"; only the text after the first ": " is kept, and the set
  // makes the comparison ignore row order.
  std::vector<std::string> rows = run.Starting("row ");
  std::set<std::string> cells;
  for (const std::string& row : rows) cells.insert(row.substr(row.find(": ") + 2));
  return cells;
}

std::string SigFolder(const KapSession& session) {
  std::string folder = session.dir().file("sigs");
  std::filesystem::create_directories(folder);
  return folder;
}

SigImage Header(uint8_t version, const std::string& library, uint32_t count, uint32_t file_types = 0x800) {
  SigImage image;
  image.version = version;
  image.library_name = library;
  // The old count is 16 bits, so a large count is cut there: 70000 becomes 4464, and only a
  // version-6 listing shows the full value.
  image.old_module_count = static_cast<uint16_t>(count);
  image.module_count = count;
  image.file_types = file_types;
  return image;
}

void WriteSig(const std::string& folder, const std::string& name, const std::string& bytes) {
  // The temporary stream writes the bytes unchanged and closes the file at the end of the
  // statement, before any run starts.
  std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}

TEST(SignatureDialog, FirstStartWithoutSettingsShowsOnlyTheTitle) {
  KapSession session;
  KapRun run = RunDialog(session, {"rows", "log"});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  // Without settings there is no folder to search, so neither rows nor loading lines appear.
  EXPECT_TRUE(run.HasInOrder({"rows 0"})) << run.Dump();
  EXPECT_EQ(run.Starting("| "), std::vector<std::string>{kTitleLine}) << run.Dump();
  // Empty fields are not saved, so closing creates no settings file.
  EXPECT_FALSE(file_exists(session.settings_file()));
}

TEST(SignatureDialog, ListsThePeSignatureFilesWithTheirCounts) {
  KapSession session;
  std::string folder = SigFolder(session);
  WriteSig(folder, "six.sig", Header(6, "Library six", 70000).bytes());
  WriteSig(folder, "five.sig", Header(5, "Library five", 300).bytes());
  // File types 0x40000 instead of the default 0x800 keep this otherwise valid header out of the PE
  // list.
  WriteSig(folder, "elf.sig", Header(6, "Library for ELF", 5, 0x40000).bytes());
  WriteSettings(session.settings_file(), "", WinePath(folder));
  KapRun run = RunDialog(session, {"rows", "log"});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  // Each file's count is read from its version's field: 70000 for version 6 and 300 for version 5.
  EXPECT_EQ(Rows(run), (std::set<std::string>{"Library six | 70000 | six.sig", "Library five | 300 | five.sig"}))
      << run.Dump();
  EXPECT_EQ(run.Starting("| "), (std::vector<std::string>{kTitleLine, "| loading signatures...",
                                                            "| found 2 PE file signature files!"}))
      << run.Dump();
}

TEST(SignatureDialog, LeavesOutWhatTheReaderWouldNotLoad) {
  KapSession session;
  std::string folder = SigFolder(session);
  // Version 4 is still accepted, so four.sig is the only file listed from this folder.
  WriteSig(folder, "four.sig", Header(4, "Library four", 12).bytes());
  WriteSig(folder, "zero.sig", Header(6, "No modules", 0).bytes());
  WriteSig(folder, "seven.sig", Header(7, "Version seven", 3).bytes());
  std::string whole = Header(6, "Cut in the name", 3).bytes();
  // The file is cut before the end of its name, which the listing rejects as in the cut tests.
  WriteSig(folder, "cut.sig", whole.substr(0, 41 + 4));
  // A file with part of the magic, an empty file, a valid header under another extension and a
  // folder named like a .sig file are all left out.
  WriteSig(folder, "junk.sig", "ZAVS");
  WriteSig(folder, "empty.sig", "");
  WriteSig(folder, "other.txt", Header(6, "Not a .sig name", 3).bytes());
  std::filesystem::create_directories(folder + "/folder.sig");
  WriteSettings(session.settings_file(), "", WinePath(folder));
  KapRun run = RunDialog(session, {"rows", "log"});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  EXPECT_EQ(Rows(run), (std::set<std::string>{"Library four | 12 | four.sig"})) << run.Dump();
  EXPECT_TRUE(run.HasInOrder({"| found 1 PE file signature files!"})) << run.Dump();
}

TEST(SignatureDialog, SaysSoWhenTheFolderHoldsNoSignatureFile) {
  KapSession session;
  std::string folder = SigFolder(session);
  // Only *.sig names are searched, so a folder with other files gives the no-signature line.
  WriteSig(folder, "readme.txt", "no signatures here");
  WriteSettings(session.settings_file(), "", WinePath(folder));
  KapRun run = RunDialog(session, {"rows", "log"});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  EXPECT_EQ(run.Starting("| "), (std::vector<std::string>{kTitleLine, "| loading signatures...",
                                                            "| no signatures files (*.sig) found!"}))
      << run.Dump();
}

// Wherever the plug-in lies, its settings file is the one beside it.
TEST(SignatureDialog, ReadsTheSettingsFileBesideThePlugin) {
  KapSession session;
  // Each pass moves the plug-in and writes settings only beside its new place, the second one with
  // a blank in its name; the fields must show that place's values.
  for (const char* place : {"first", "second place"}) {
    std::string folder = session.dir().file(place);
    session.MovePlugin(folder);
    WriteSettings(folder + "/zav_sigs.ini", std::string("C:\\") + place + "\\dravik.exe",
                  std::string("C:\\") + place + "\\sigs");
    // Field 106 holds the signature folder and field 107 the dumper path, as the expected texts
    // show.
    KapRun run = RunDialog(session, {"get 106", "get 107"});
    ASSERT_EQ(run.exit_code, 0) << run.Dump();
    EXPECT_TRUE(run.HasInOrder({std::string("text 106: C:\\") + place + "\\sigs",
                                std::string("text 107: C:\\") + place + "\\dravik.exe"}))
        << run.Dump();
  }
}

TEST(SignatureDialog, MissingKeysReadAsEmpty) {
  KapSession session;
  // The key exists only under another section, so both fields must read empty rather than take
  // that value.
  std::ofstream(session.settings_file()) << "[other]\r\nini_dravik_path=C:\\elsewhere\\dravik.exe\r\n";
  KapRun run = RunDialog(session, {"get 106", "get 107"});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  EXPECT_TRUE(run.HasInOrder({"text 106: ", "text 107: "})) << run.Dump();
}

// Values are kept as typed; %NAME% references are expanded only when used.
TEST(SignatureDialog, ExpandsTheFolderOnlyWhenSearchingIt) {
  KapSession session;
  std::string folder = SigFolder(session);
  WriteSig(folder, "six.sig", Header(6, "Library six", 7).bytes());
  // The variable is set only around the run and removed right after, so other tests do not see it.
  setenv("ZAV_TEST_SIGS", WinePath(folder).c_str(), 1);
  // ZAV_TEST_TOOLS is never set; listing does not use the dumper path, so its reference must be
  // saved unexpanded.
  WriteSettings(session.settings_file(), "%ZAV_TEST_TOOLS%\\dravik.exe", "%ZAV_TEST_SIGS%");
  KapRun run = RunDialog(session, {"get 106", "rows"});
  unsetenv("ZAV_TEST_SIGS");
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  // The field shows the unexpanded reference, while the row shows that the folder was found
  // through its expansion.
  EXPECT_TRUE(run.HasInOrder({"text 106: %ZAV_TEST_SIGS%", "row 0: Library six | 7 | six.sig"})) << run.Dump();
  std::string settings = read_file(session.settings_file());
  EXPECT_NE(settings.find("ini_zav_signature_path=%ZAV_TEST_SIGS%"), std::string::npos) << settings;
  EXPECT_NE(settings.find("ini_dravik_path=%ZAV_TEST_TOOLS%\\dravik.exe"), std::string::npos) << settings;
}

// Closing saves each field that is not empty; an empty one keeps its key.
TEST(SignatureDialog, ClosingSavesTheFieldsThatAreNotEmpty) {
  KapSession session;
  WriteSettings(session.settings_file(), "C:\\old\\dravik.exe", "C:\\old\\sigs");
  // "text 107" with no value empties the dumper field; closing then saves the new folder and keeps
  // the old dumper path.
  KapRun run = RunDialog(session, {"text 106 D:\\new sigs", "text 107"});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  std::string settings = read_file(session.settings_file());
  EXPECT_NE(settings.find("ini_zav_signature_path=D:\\new sigs"), std::string::npos) << settings;
  EXPECT_NE(settings.find("ini_dravik_path=C:\\old\\dravik.exe"), std::string::npos) << settings;
}

}  // namespace
}  // namespace zav::test
