#include "plugin/run_dumper.h"

#include <memory>
#include <new>

#include "plugin/dumper_command.h"
#include "plugin/fixed_text.h"
#include "plugin/win32_owner.h"

namespace {

// A process attribute list that names the only handles a child inherits.
class InheritedHandles {
 public:
  // `handles` must stay valid while the list is in use. failed() tells
  // whether the list could be made (the system's error code is then set).
  InheritedHandles(HANDLE* handles, size_t count) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(/*lpAttributeList=*/nullptr, /*dwAttributeCount=*/1, /*dwFlags=*/0, &size);
    memory_.reset(new (std::nothrow) unsigned char[size]);
    if (!memory_) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return;
    }
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(memory_.get());
    if (!InitializeProcThreadAttributeList(list, /*dwAttributeCount=*/1, /*dwFlags=*/0, &size)) return;
    list_ = list;
    if (!UpdateProcThreadAttribute(list_, /*dwFlags=*/0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                   count * sizeof(HANDLE), /*lpPreviousValue=*/nullptr, /*lpReturnSize=*/nullptr)) {
      DeleteProcThreadAttributeList(list_);
      list_ = nullptr;
    }
  }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;
  ~InheritedHandles() {
    if (list_) DeleteProcThreadAttributeList(list_);
  }

  bool failed() const { return list_ == nullptr; }
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::unique_ptr<unsigned char[]> memory_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Reads `pipe` until every writer has closed it, keeping the first bytes in
// `run.err` and dropping the rest, so that the dumper never waits on a full pipe.
void ReadToEnd(HANDLE pipe, DumperRun& run) {
  char dropped[512];
  for (;;) {
    const bool keep = run.err_size < sizeof run.err;
    char* into = keep ? run.err + run.err_size : dropped;
    const DWORD room = static_cast<DWORD>(keep ? sizeof run.err - run.err_size : sizeof dropped);
    DWORD got = 0;
    if (!ReadFile(pipe, into, room, &got, /*lpOverlapped=*/nullptr) || got == 0) return;
    if (keep) run.err_size += got;
  }
}

}  // namespace

DumperRun RunDumper(const char* dumper, const char* signature_file, const char* tree_file) {
  DumperRun run;
  DeleteFileA(tree_file);
  char command_line[kCommandLineSize];
  if (dumper[0] == '\0' ||
      !BuildDumperCommandLine(dumper, signature_file, tree_file, command_line, sizeof command_line))
    return run;

  // The handles that the dumper gets are made inheritable, and the list below
  // keeps it from inheriting any other inheritable handle of the host.
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, /*lpSecurityDescriptor=*/nullptr, /*bInheritHandle=*/TRUE};
  KernelHandle null_device(CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       &inheritable, OPEN_EXISTING, /*dwFlagsAndAttributes=*/0,
                                       /*hTemplateFile=*/nullptr));
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!null_device || !CreatePipe(&read_end, &write_end, /*lpPipeAttributes=*/nullptr, /*nSize=*/0)) {
    run.code = GetLastError();
    return run;
  }
  KernelHandle err_reader(read_end);
  KernelHandle err_writer(write_end);
  HANDLE inherited[] = {null_device.get(), err_writer.get()};
  const InheritedHandles handles(inherited, 2);
  if (handles.failed() || !SetHandleInformation(err_writer.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    run.code = GetLastError();
    return run;
  }

  STARTUPINFOEXA startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.StartupInfo.wShowWindow = SW_HIDE;
  startup.StartupInfo.hStdInput = null_device.get();
  startup.StartupInfo.hStdOutput = null_device.get();
  startup.StartupInfo.hStdError = err_writer.get();
  startup.lpAttributeList = handles.get();
  PROCESS_INFORMATION process{};
  // The program is named on its own, so that the system never guesses it from
  // a command line whose path holds blanks.
  const BOOL started = CreateProcessA(dumper, command_line, /*lpProcessAttributes=*/nullptr,
                                      /*lpThreadAttributes=*/nullptr, /*bInheritHandles=*/TRUE,
                                      EXTENDED_STARTUPINFO_PRESENT, /*lpEnvironment=*/nullptr,
                                      /*lpCurrentDirectory=*/nullptr, &startup.StartupInfo, &process);
  if (!started) {
    run.code = GetLastError();
    return run;
  }
  KernelHandle process_handle(process.hProcess);
  KernelHandle thread_handle(process.hThread);
  // The pipe ends when the dumper has closed its end too.
  err_writer.reset();
  ReadToEnd(err_reader.get(), run);
  WaitForSingleObject(process_handle.get(), INFINITE);
  DWORD exit_code = 1;
  GetExitCodeProcess(process_handle.get(), &exit_code);
  run.code = exit_code;
  run.result = exit_code == 0 ? DUMPER_ENDED_WELL : DUMPER_FAILED;
  return run;
}
