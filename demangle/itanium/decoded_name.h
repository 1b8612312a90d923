// The readable form of a linker name for the native tools' reports: the text
// of the `demangle` export (Microsoft, Borland, Watcom, old GNU-style) and,
// for names it does not decode, the Itanium text of LLVM's demangler.
#pragma once

#include <string>

namespace zav::itanium {

// The decoded text of `name` with the export's default flags, or "" when
// neither decoder decodes it. The export's remarks on msg_hook are kept
// back (a report has no place for them). Not thread-safe: the export keeps
// one process-wide state.
std::string DecodedName(const std::string& name);

}  // namespace zav::itanium
