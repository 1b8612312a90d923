/*
 * Writes the files that plug-in tests give to programs: a signature file packed by sigpack from a
 * generated report and tree, the plug-in's settings file, and an analysed-file description for
 * KAP's --file option. Paths that a Windows program reads go through WinePath.
 */
#include "run_fixtures.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "kap_session.h"
#include "run_program.h"

namespace zav::test {
namespace {

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // The stream is checked after writing, so a failed open or a failed write both throw with the
  // path.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string Hex(uint64_t value) {
  char text[24];
  // Uppercase hex with no prefix or padding: 4096 gives "1000".
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

std::string PackSignature(const std::string& folder, const SigSpec& spec) {
  std::string report = "Signature     : " + spec.library + ", " + std::to_string(spec.modules) +
                       " modules\n"
                       "Features      :\n"
                       "Processor id  : 0 Intel 80x86\n"
                       "OS types      : 0002 WIN\n"
                       "App types     : 0104 EXE 32BIT\n" +
                       (spec.pe ? "File types    : 00000800 PE\n" : "File types    : 00040000 ELF\n");
  std::string report_path = folder + "/" + spec.file + ".report";
  std::string tree_path = folder + "/" + spec.file + ".tree";
  std::string sig_path = folder + "/" + spec.file;
  WriteText(report_path, report);
  WriteText(tree_path, spec.tree);
  RunResult packed =
      run_program({ZAV_SIGPACK_EXE, report_path, tree_path, sig_path, "--version", std::to_string(spec.version)});
  // The report and the tree are removed whether or not packing succeeded, before the result is
  // checked.
  std::remove(report_path.c_str());
  std::remove(tree_path.c_str());
  if (packed.exit_code != 0) throw std::runtime_error("sigpack failed for " + spec.file + ": " + packed.err);
  return sig_path;
}

void WriteSettings(const std::string& path, const std::string& dumper, const std::string& folder) {
  // Uses CR LF line ends, and the dumper path and the folder are written as given.
  WriteText(path, "[settings]\r\nini_dravik_path=" + dumper + "\r\nini_zav_signature_path=" + folder + "\r\n");
}

std::string DumperWinePath() { return WinePath(WindowsProgram("dravik.exe")); }

std::string WriteAnalysedScene(const std::string& folder, const AnalysedScene& scene, const std::string& hold) {
  std::string file = folder + "/analysed.bin";
  WriteText(file, scene.bytes);
  // For example, a range start of 0x401000 and a size of 0x2000 give "range 401000 2000". One
  // "proc" line follows for each procedure, and a "hold" line is added only when hold is not
  // empty.
  std::string description = "file " + WinePath(file) + "\nrange " + Hex(scene.range_start) + " " +
                            Hex(scene.range_size) + "\n";
  for (const AnalysedProcedure& p : scene.procedures)
    description += "proc " + Hex(p.address) + " " + Hex(p.file_offset) + "\n";
  if (!hold.empty()) description += "hold " + hold + "\n";
  std::string path = folder + "/analysed.txt";
  WriteText(path, description);
  return path;
}

}  // namespace zav::test
