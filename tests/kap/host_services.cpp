/*
 * Implements the host services over one analysed file, kept in a global that PresentAnalysedFile
 * fills before the plug-in runs. The exported C functions only read that file, print logging and
 * naming calls as event lines, and answer the plug-in's queries. A single hold point, made of two
 * manual-reset events, lets a script pause the plug-in's worker. HostFileOffset arrives at the
 * hold when it is asked about the hold address, and the script thread waits for that with
 * WaitUntilHeld and lets the worker go on with ReleaseHold.
 */
#include "host_services.h"

#include <cinttypes>

#include "event_log.h"
#include "plugin/kap_interface.h"

namespace {

AnalysedFile g_file;

// Manual-reset events: "held" is set when the worker arrives at the hold
// address, "released" by the script.
class HoldPoint {
 public:
  HoldPoint()
      : held_(CreateEventA(nullptr, /*bManualReset=*/TRUE, /*bInitialState=*/FALSE, nullptr)),
        released_(CreateEventA(nullptr, /*bManualReset=*/TRUE, /*bInitialState=*/FALSE, nullptr)) {}
  HoldPoint(const HoldPoint&) = delete;
  HoldPoint& operator=(const HoldPoint&) = delete;
  ~HoldPoint() {
    CloseHandle(held_);
    CloseHandle(released_);
  }
  void Arrive() {
    SetEvent(held_);
    // A script that never releases must not keep the process forever.
    WaitForSingleObject(released_, kLongestHoldMs);
  }
  bool WaitHeld(DWORD ms) { return WaitForSingleObject(held_, ms) == WAIT_OBJECT_0; }
  void Release() { SetEvent(released_); }

 private:
  static constexpr DWORD kLongestHoldMs = 60000;
  HANDLE held_;
  HANDLE released_;
};

HoldPoint& Hold() {
  static HoldPoint hold;
  return hold;
}

}  // namespace

void PresentAnalysedFile(const AnalysedFile& file) { g_file = file; }

bool WaitUntilHeld(DWORD ms) { return Hold().WaitHeld(ms); }

void ReleaseHold() { Hold().Release(); }

extern "C" {

HostValue HostAddToLog(HostValue /*zero*/, HostValue style, const char* text) {
  PrintEvent("log %" PRIdPTR " %s", style, text);
  return 0;
}

HostValue HostGetValue(HostValue selector) {
  // An empty path means no file is open, so the path query then answers 0 rather than a pointer to
  // an empty string.
  bool open = !g_file.path.empty();
  if (selector == kHostFileIsOpen) return open ? 1 : 0;
  // The pointer points into g_file's own string, so it stays valid only until PresentAnalysedFile
  // replaces the file.
  if (selector == kHostAnalysedPath) return open ? reinterpret_cast<HostValue>(g_file.path.c_str()) : 0;
  return 0;
}

HostValue HostGetCodeRange(HostValue* start, HostValue* size) {
  *start = static_cast<HostValue>(g_file.range_start);
  *size = static_cast<HostValue>(g_file.range_size);
  return 0;
}

HostValue HostNextProcedure(HostValue address) {
  return static_cast<HostValue>(g_file.NextProcedure(static_cast<uint64_t>(address)));
}

HostValue HostFileOffset(HostValue /*zero*/, HostValue address) {
  // The hold is checked before the offset is computed, so the worker blocks inside this service
  // call until it is released or until the 60-second limit passes.
  if (g_file.has_hold && static_cast<uint64_t>(address) == g_file.hold_address) Hold().Arrive();
  return static_cast<HostValue>(g_file.FileOffset(static_cast<uint64_t>(address)));
}

HostValue HostSetName(HostValue address, HostValue kind, const char* name) {
  PrintEvent("name %08" PRIXPTR " %" PRIdPTR " %s", static_cast<uintptr_t>(address), kind, name);
  return 0;
}

HostValue HostNamingDone() {
  PrintEvent("naming done");
  return 0;
}

}  // extern "C"
