// One use of the plug-in in the stand-in host KAP.exe under wine: a fresh
// folder holding a copy of the plug-in DLL (so its settings file is the test's
// own) and a temporary folder for the run, and KAP started on them on the
// test's X display.
//
// The Windows build is the x86_64 one under the test run's wine64 and X
// server, both compiled in. When ZAV_WINDOWS_BIN names a folder, the programs
// are taken from there instead, and wine, its prefix and the display are
// those of the environment (ZAV_RUNNER, WINEPREFIX, DISPLAY): so the i686
// build runs under 32-bit wine in the guest (tests/guest).
#pragma once

#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace zav::test {

struct KapRun {
  int exit_code = -1;
  std::vector<std::string> lines;  // KAP's event lines, without line ends
  std::string err;

  // True when `wanted` appears in `lines` in this order (other lines may lie between).
  bool HasInOrder(const std::vector<std::string>& wanted) const;
  // The lines that begin with `prefix`, in order.
  std::vector<std::string> Starting(const std::string& prefix) const;
  // Everything, for failure messages.
  std::string Dump() const;
};

// The path of a program or DLL of the Windows build under test ("KAP.exe",
// "zav_sigs.dll", "dravik.exe").
std::string WindowsProgram(const std::string& name);

class KapSession {
 public:
  KapSession();

  const TempDir& dir() const { return dir_; }
  // The folder of the plug-in DLL (and so of its settings file), its settings
  // file, and the folder that the run uses as the system's temporary folder.
  std::string plugin_folder() const { return dir_.file("plug ins"); }
  std::string settings_file() const { return plugin_folder() + "/zav_sigs.ini"; }
  std::string temp_folder() const { return dir_.file("temp"); }

  // Copies the plug-in DLL into `folder` (created) and makes that copy the one
  // that Run loads.
  void MovePlugin(const std::string& folder);

  // Runs KAP on the plug-in with `args` after the DLL path.
  KapRun Run(const std::vector<std::string>& args) const;

 private:
  TempDir dir_;
  std::string plugin_;
};

}  // namespace zav::test
