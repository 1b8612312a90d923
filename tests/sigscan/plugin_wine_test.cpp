// The plug-in in the stand-in host under wine64, given the starts that sigscan
// found in an image built by mingw-w64 and sigbuild's signature file of its
// library, names what `sigscan --mode plugin` names.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "json_value.h"
#include "kap_session.h"
#include "mingw_build.h"
#include "run_fixtures.h"
#include "run_program.h"
#include "sigscan/pe_image.h"

namespace zav::test {
namespace {

// Pads to at least eight uppercase hex digits; for example, 0x401000 becomes "00401000".
std::string Hex8(uint64_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(value));
  return text;
}

TEST(SigscanAndPlugin, NameTheSameAtTheStartsSigscanFound) {
  // The host's addresses are 32-bit: the i686 image.
  const BuiltImage& built = BuildImage("i686");
  const std::string starts_file = BuildFolder().file("wine-starts.txt");
  ProgramUnderTest sigscan("ZAV_SIGSCAN");  // before the session puts wine into the environment
  RunResult scanned =
      sigscan.run({"--json", "--mode", "plugin", "--list-starts", starts_file, built.stripped, built.signature});
  ASSERT_EQ(scanned.exit_code, 0) << scanned.err;
  std::vector<std::string> expected;
  for (const JsonValue& f : ParseJson(scanned.out).at("functions").items)
    expected.push_back("name " + Hex8(f.at("address").integer()) + " 49 " + f.at("name").text);
  ASSERT_FALSE(expected.empty());

  std::string error;
  auto image = scan::PeImage::Open(built.stripped, &error);
  ASSERT_TRUE(image) << error;
  AnalysedScene scene;
  scene.bytes = read_file(built.stripped);
  // first and last track the lowest and highest start RVA so that the scene's range covers every
  // start.
  uint32_t first = UINT32_MAX, last = 0;
  const std::string starts = read_file(starts_file);
  for (size_t at = 0; at < starts.size();) {
    const size_t end = starts.find('\n', at);
    const uint64_t address = std::stoull(starts.substr(at, end - at), nullptr, 16);
    at = end + 1;
    uint32_t rva = 0;
    ASSERT_TRUE(image->RvaOf(address, &rva));
    const scan::ImageSection* section = image->SectionAt(rva);
    // The file offset is the section's file offset plus the distance into the section. For
    // example, RVA 0x1234 in a section at RVA 0x1000 with file offset 0x400 gives 0x634.
    scene.procedures.push_back({address, section->file_offset + (rva - section->rva)});
    first = std::min(first, rva);
    last = std::max(last, rva);
  }
  scene.range_start = image->AddressOf(first);
  // The range is inclusive at both ends: first 0x1000 and last 0x1FFF give a size of 0x1000.
  scene.range_size = last - first + 1;

  KapSession session;
  const std::string sigs = session.dir().file("sigs");
  std::filesystem::create_directories(sigs);
  // The copy's name, library.sig, is the name that the "select-files" step picks.
  std::filesystem::copy_file(built.signature, sigs + "/library.sig");
  WriteSettings(session.settings_file(), DumperWinePath(), WinePath(sigs));
  KapRun run = session.Run({"--action", "0", "0", "--step", "dialog", "--step", "rows", "--file",
                            WinePath(WriteAnalysedScene(session.dir().path(), scene)), "--step",
                            "select-files library.sig", "--step", "click 101", "--step",
                            "wait-log 120000 all selected signatures applied"});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  // The host's "name " log lines must equal sigscan's list, in the same order.
  EXPECT_EQ(run.Starting("name "), expected) << run.Dump();
}

}  // namespace
}  // namespace zav::test
