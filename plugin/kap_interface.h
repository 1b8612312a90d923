// The interface between the analysis host KAP and its plug-ins, as this
// plug-in uses it: the seven host services that a plug-in imports from
// "KAP.exe" by ordinal (kap_host.def), and the types of the seven exports that
// the host looks up by name (zav_sigs.def binds each "_KAPG_..." name to the
// plug-in's function "KAPG_..."). Every function is cdecl.
#pragma once

#include <windows.h>

#include <cstdint>

// One argument or result of a host service: a machine word of the host, 32 bits
// in the shipping i686 build and pointer-sized in the x86_64 build that the
// tests run under wine64.
using HostValue = intptr_t;

// Selectors of HostGetValue.
constexpr HostValue kHostFileIsOpen = 21;    // non-zero while a file is open for analysis
constexpr HostValue kHostAnalysedPath = 26;  // pointer to that file's path on disk, or 0
// Styles of HostAddToLog.
constexpr HostValue kHostLogTitle = 0;
constexpr HostValue kHostLogPlain = -1;
// The kind of name that HostSetName gives.
constexpr HostValue kHostNameKind = 49;
// HostSetName takes names of at most this many characters.
constexpr size_t kHostNameLength = 63;

extern "C" {

// Ordinal 2: appends `text` as a line to the host's log; `zero` is 0.
HostValue HostAddToLog(HostValue zero, HostValue style, const char* text);
// Ordinal 88: the value of `selector` (see kHost* above).
HostValue HostGetValue(HostValue selector);
// Ordinal 61: stores the start and the size in bytes of the code range to walk.
HostValue HostGetCodeRange(HostValue* start, HostValue* size);
// Ordinal 132: the next procedure start to test after `address`, in increasing
// order, or 0 when there is none; given the range start, the first one.
HostValue HostNextProcedure(HostValue address);
// Ordinal 39: the offset in the analysed file of the byte at `address`; `zero` is 0.
HostValue HostFileOffset(HostValue zero, HostValue address);
// Ordinal 99: gives `address` the NUL-terminated `name` (at most 63 characters).
HostValue HostSetName(HostValue address, HostValue kind, const char* name);
// Ordinal 84: called once after each naming pass.
HostValue HostNamingDone();

}  // extern "C"

// The plug-in's exports as the host calls them.
using PluginDataFn = int (*)(char* name);
using PluginInitFn = int (*)(unsigned version, HWND host_window);
using PluginMenuFn = int (*)(int origin, char* description);
using PluginActionFn = void (*)(int origin, int action);
using PluginCloseFn = int (*)();
using PluginDestroyFn = void (*)();
using PluginResetFn = void (*)();
