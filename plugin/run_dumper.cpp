#include "plugin/run_dumper.h"

#include <windows.h>

#include "plugin/dumper_command.h"
#include "plugin/fixed_text.h"
#include "plugin/win32_owner.h"

bool RunDumper(const char* dumper, const char* signature_file, const char* tree_file) {
  DeleteFileA(tree_file);
  char command_line[kCommandLineSize];
  if (dumper[0] == '\0' ||
      !BuildDumperCommandLine(dumper, signature_file, tree_file, command_line, sizeof command_line))
    return false;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  // The program is named on its own, so that the system never guesses it from
  // a command line whose path holds blanks.
  if (!CreateProcessA(dumper, command_line, /*lpProcessAttributes=*/nullptr, /*lpThreadAttributes=*/nullptr,
                      /*bInheritHandles=*/FALSE, /*dwCreationFlags=*/0, /*lpEnvironment=*/nullptr,
                      /*lpCurrentDirectory=*/nullptr, &startup, &process))
    return false;
  KernelHandle process_handle(process.hProcess);
  KernelHandle thread_handle(process.hThread);
  WaitForSingleObject(process_handle.get(), INFINITE);
  DWORD exit_code = 1;
  return GetExitCodeProcess(process_handle.get(), &exit_code) && exit_code == 0;
}
