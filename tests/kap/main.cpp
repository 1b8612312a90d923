// KAP: a stand-in analysis host. It loads one plug-in, calls its exports the
// way the analysis host does, presents an analysed file through the host
// services, and can drive the plug-in's dialog by a script. Every event is a
// line on standard output.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysed_file.h"
#include "dialog_script.h"
#include "event_log.h"
#include "host_services.h"
#include "plugin/kap_interface.h"

namespace {

// The version passed to the plug-in's init unless --version overrides it.
constexpr unsigned kHostVersion = 108;
// The default watchdog time, which main passes through ScaledMs before it starts the watchdog.
constexpr DWORD kDefaultTimeoutMs = 120000;
constexpr char kUsage[] =
    "usage: KAP.exe PLUGIN.dll [--version N] [--file DESCRIPTION] [--temp FOLDER]\n"
    "               [--action ORIGIN ACTION] [--script FILE] [--step STEP]... [--timeout MS]\n";

// Exit codes.
enum : int { kExitOk = 0, kExitScriptFailed = 1, kExitUsage = 2, kExitTimeout = 3 };

struct Options {
  std::string plugin;
  unsigned version = kHostVersion;
  std::string description;
  std::string temp_folder;
  bool act = false;
  int origin = 0;
  int action = 0;
  DialogScript script;
  DWORD timeout_ms = kDefaultTimeoutMs;
};

// The text of a failed call's error code.
std::string ErrorText(DWORD code) {
  char text[512] = "";
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) text[--length] = '\0';
  // When the system has no text for the code, FormatMessage returns 0 and the result is, for
  // example, "error 1234" for code 1234.
  return length > 0 ? text : "error " + std::to_string(code);
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  // With no plug-in path the error stays empty, so main prints only the usage.
  if (argc < 2) return false;
  o.plugin = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string flag = argv[i];
    // value(n) tells whether n more arguments follow the flag. A flag that lacks its values falls
    // through to the incomplete-option error; for example, "--action 0" at the end fails because
    // value(2) is false.
    auto value = [&](int n) { return i + n < argc; };
    if (flag == "--version" && value(1)) {
      // strtoul stops at the first non-digit and gives 0 for text with no digits, so "--version
      // abc" passes version 0.
      o.version = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (flag == "--file" && value(1)) {
      o.description = argv[++i];
    } else if (flag == "--temp" && value(1)) {
      o.temp_folder = argv[++i];
    } else if (flag == "--action" && value(2)) {
      o.act = true;
      o.origin = std::atoi(argv[++i]);
      o.action = std::atoi(argv[++i]);
    } else if (flag == "--script" && value(1)) {
      // Script files and --step entries go into one script in command-line order.
      if (!o.script.AddFile(argv[++i], error)) return false;
    } else if (flag == "--step" && value(1)) {
      o.script.AddStep(argv[++i]);
    } else if (flag == "--timeout" && value(1)) {
      o.timeout_ms = static_cast<DWORD>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      error = "unknown or incomplete option " + flag;
      return false;
    }
  }
  return true;
}

// The timeout arrives packed into the thread parameter's pointer value. After sleeping, the thread
// ends the whole process with exit code 3, whatever the host is doing, so a hung plug-in or script
// cannot stall a test.
DWORD WINAPI Watchdog(void* timeout_ms) {
  Sleep(static_cast<DWORD>(reinterpret_cast<uintptr_t>(timeout_ms)));
  PrintEvent("timeout");
  ExitProcess(kExitTimeout);
}

// The host's main window: owner of the plug-in's dialog; never shown.
HWND CreateMainWindow() {
  WNDCLASSA cls{};
  // DefWindowProcA is the window procedure because the window only serves as the dialog's owner
  // and handles no messages of its own.
  cls.lpfnWndProc = DefWindowProcA;
  cls.hInstance = GetModuleHandleA(nullptr);
  cls.lpszClassName = "KapMainWindow";
  RegisterClassA(&cls);
  return CreateWindowExA(0, cls.lpszClassName, "KAP", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                         640, 480, /*hWndParent=*/nullptr, /*hMenu=*/nullptr, cls.hInstance, nullptr);
}

struct PluginExports {
  PluginDataFn data;
  PluginInitFn init;
  PluginMenuFn menu;
  PluginActionFn action;
  PluginCloseFn close;
  PluginDestroyFn destroy;
  PluginResetFn reset;
};

template <typename Fn>
bool Resolve(HMODULE module, const char* name, Fn& fn, std::string& missing) {
  // The detour through a plain function-pointer type converts GetProcAddress's result to the
  // export's own function type.
  fn = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  // The names of all missing exports are gathered, separated by ", ", for example
  // "_KAPG_Pluginmenu, _KAPG_Pluginreset".
  if (fn == nullptr) missing += std::string(missing.empty() ? "" : ", ") + name;
  return fn != nullptr;
}

bool ResolveExports(HMODULE module, PluginExports& e, std::string& missing) {
  // Using &= rather than && resolves every export and reports every missing name, not just the
  // first one.
  bool all = Resolve(module, "_KAPG_Plugindata", e.data, missing);
  all &= Resolve(module, "_KAPG_Plugininit", e.init, missing);
  all &= Resolve(module, "_KAPG_Pluginmenu", e.menu, missing);
  all &= Resolve(module, "_KAPG_Pluginaction", e.action, missing);
  all &= Resolve(module, "_KAPG_Pluginclose", e.close, missing);
  all &= Resolve(module, "_KAPG_Plugindestroy", e.destroy, missing);
  all &= Resolve(module, "_KAPG_Pluginreset", e.reset, missing);
  return all;
}

// Asks the plug-in for its entry in the menu of `origin`. The host's buffer
// holds "(no entry)" until a plug-in writes one.
void AskMenu(const PluginExports& plugin, int origin) {
  char description[128] = "(no entry)";
  // The result and whatever the buffer then holds are logged; if the plug-in leaves the buffer
  // alone, the line shows "(no entry)".
  int result = plugin.menu(origin, description);
  PrintEvent("menu %d -> %d \"%s\"", origin, result, description);
}

int RunHost(Options& o) {
  // Both variables are set before the plug-in is loaded, so anything in the process that reads TMP
  // or TEMP sees the given folder.
  if (!o.temp_folder.empty()) {
    SetEnvironmentVariableA("TMP", o.temp_folder.c_str());
    SetEnvironmentVariableA("TEMP", o.temp_folder.c_str());
  }
  AnalysedFile file;
  std::string error;
  // Without --file, the empty AnalysedFile is presented, so the services report that no file is
  // open.
  if (!o.description.empty() && !LoadDescription(o.description, file, error)) {
    std::fprintf(stderr, "KAP: %s\n", error.c_str());
    return kExitUsage;
  }
  PresentAnalysedFile(file);

  // The list-view and progress classes are registered before the plug-in's dialog can create such
  // controls.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  HWND main_window = CreateMainWindow();

  HMODULE module = LoadLibraryA(o.plugin.c_str());
  if (module == nullptr) {
    std::fprintf(stderr, "KAP: cannot load %s: %s\n", o.plugin.c_str(), ErrorText(GetLastError()).c_str());
    return kExitUsage;
  }
  PluginExports plugin{};
  std::string missing;
  if (!ResolveExports(module, plugin, missing)) {
    std::fprintf(stderr, "KAP: %s lacks %s\n", o.plugin.c_str(), missing.c_str());
    return kExitUsage;
  }

  // The plug-in's data call writes its name into this buffer; the buffer stays empty if the
  // plug-in writes nothing.
  char name[64] = "";
  int data_result = plugin.data(name);
  PrintEvent("data -> %d \"%s\"", data_result, name);
  int init_result = plugin.init(o.version, main_window);
  PrintEvent("init %u -> %d", o.version, init_result);
  int exit_code = kExitOk;
  // A non-zero init result is a refusal. In that case no menu, action, close or destroy call is
  // made, and only the library is freed.
  if (init_result == 0) {
    AskMenu(plugin, 0);
    AskMenu(plugin, 1);
    if (o.act) {
      // The script starts before the action call so that it can work on a dialog the call opens
      // while the call has not yet returned.
      if (!o.script.empty()) o.script.Start(GetCurrentThreadId(), main_window);
      PrintEvent("action %d %d", o.origin, o.action);
      plugin.action(o.origin, o.action);
      PrintEvent("action done");
      // A failed script sets exit code 1, but the plug-in is still closed and destroyed
      // afterwards.
      if (!o.script.empty() && !o.script.Finish()) exit_code = kExitScriptFailed;
    }
    PrintEvent("close -> %d", plugin.close());
    plugin.destroy();
  }
  FreeLibrary(module);
  DestroyWindow(main_window);
  PrintEvent("exit %d", exit_code);
  return exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    if (!error.empty()) std::fprintf(stderr, "KAP: %s\n", error.c_str());
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  // The handle is closed at once and the watchdog thread runs on unjoined. The scaled timeout
  // travels as the value of the thread parameter.
  CloseHandle(CreateThread(nullptr, 0, Watchdog, reinterpret_cast<void*>(uintptr_t{ScaledMs(options.timeout_ms)}),
                           0, nullptr));
  return RunHost(options);
}
