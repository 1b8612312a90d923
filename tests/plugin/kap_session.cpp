/*
 * Runs KAP.exe on a private copy of the plug-in. The constructor prepares the environment: the
 * path of KAP and, unless a Windows build folder is chosen, the compiled-in wine variables and the
 * X display. It also creates the temporary folder and copies the DLL. Run then starts KAP with the
 * DLL path, --temp and the test's arguments, and splits its output into the event lines that
 * KapRun searches.
 */
#include "kap_session.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "run_program.h"

namespace zav::test {
namespace {

// The folder of the Windows build under test, when the environment chooses it.
const char* ChosenWindowsBuild() {
  const char* bin = std::getenv("ZAV_WINDOWS_BIN");
  // An empty ZAV_WINDOWS_BIN counts the same as an unset one.
  return bin != nullptr && *bin != '\0' ? bin : nullptr;
}

// The wine environment and the display of the test run, for every program
// that a test starts.
void UseTestEnvironment() {
  // This is set in both cases, so that ProgramUnderTest("ZAV_KAP") in Run finds the chosen build's
  // KAP.exe.
  setenv("ZAV_KAP", WindowsProgram("KAP.exe").c_str(), 1);
  if (ChosenWindowsBuild() != nullptr) return;
  // Holds NAME=VALUE lines. Lines without '=' are skipped, and everything after the first '=' is
  // kept, so "A=b=c" sets A to "b=c".
  std::istringstream lines(ZAV_WINE_ENV_LINES);
  for (std::string line; std::getline(lines, line);) {
    size_t equals = line.find('=');
    if (equals != std::string::npos) setenv(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str(), 1);
  }
  std::string display = read_file(std::string(ZAV_XVFB_STATE_DIR) + "/display");
  while (!display.empty() && (display.back() == '\n' || display.back() == '\r')) display.pop_back();
  setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace

bool KapRun::HasInOrder(const std::vector<std::string>& wanted) const {
  size_t next = 0;
  // Each wanted line is matched by the first later line equal to it. For example, the lines a, x,
  // b match the wanted list a, b but not b, a.
  for (const std::string& line : lines)
    if (next < wanted.size() && line == wanted[next]) ++next;
  return next == wanted.size();
}

std::vector<std::string> KapRun::Starting(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
  return found;
}

std::string KapRun::Dump() const {
  std::string text = "exit code " + std::to_string(exit_code) + "\n";
  for (const std::string& line : lines) text += line + "\n";
  return text + "stderr:\n" + err;
}

std::string WindowsProgram(const std::string& name) {
  const char* bin = ChosenWindowsBuild();
  return std::string(bin != nullptr ? bin : ZAV_WINDOWS_BIN) + "/" + name;
}

KapSession::KapSession() {
  UseTestEnvironment();
  // The folder is created here because every run passes it to KAP as its TMP and TEMP folder.
  std::filesystem::create_directories(temp_folder());
  MovePlugin(plugin_folder());
}

void KapSession::MovePlugin(const std::string& folder) {
  std::filesystem::create_directories(folder);
  plugin_ = folder + "/zav_sigs.dll";
  // Overwriting allows MovePlugin to be called again onto a folder that already holds a copy.
  std::filesystem::copy_file(WindowsProgram("zav_sigs.dll"), plugin_,
                             std::filesystem::copy_options::overwrite_existing);
}

KapRun KapSession::Run(const std::vector<std::string>& args) const {
  ProgramUnderTest kap("ZAV_KAP");
  std::vector<std::string> all = {WinePath(plugin_), "--temp", WinePath(temp_folder())};
  all.insert(all.end(), args.begin(), args.end());
  RunResult result = kap.run(all);
  KapRun run;
  run.exit_code = result.exit_code;
  run.err = result.err;
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line);) {
    // getline removes only the LF, so the CR of a CR LF line end is dropped here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    run.lines.push_back(line);
  }
  return run;
}

}  // namespace zav::test
