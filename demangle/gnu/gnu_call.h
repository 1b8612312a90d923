// The per-call context of the GNU-style scheme and the readers of the input
// that every GNU-style decoder shares: the variant, the global constructor or
// destructor marker, the remembered-types list, the bound on nesting, and the
// numbers and back-references of the signature.
#pragma once

#include <cstdint>
#include <vector>

#include "demangle/framework.h"

namespace zav::demangler {

// The two variants of the scheme. The second is chosen by requesting
// DM_SCHEME_GNU_ALT; it reads "X" template arguments and a name that the
// compiler cut, and knows its own special names.
enum class GnuVariant : uint8_t { kFirst, kSecond };

// The types a signature remembers for its "T" and "N" back-references, in
// reading order: every class name of the signature and every argument of the
// top-level argument list. A repeat ("N" with a count) is remembered as one
// run of copies, so a huge count costs no more than a count of one.
class RememberedTypes {
 public:
  void clear();
  // Appends `copies` entries that all hold `type`.
  void add(const DName& type, uint32_t copies = 1);
  // The entry at `index` (from 0); an index beyond the list is dm_fail(-3).
  DName at(uint64_t index) const;

 private:
  struct Run {
    uint64_t first;  // index of the run's first entry
    uint32_t copies;
    DName type;
  };
  std::vector<Run> runs_;
  uint64_t size_ = 0;
};

// Global constructor and destructor markers ("_GLOBAL_$I$", "__sti__", ...).
enum class GlobalMarker : int8_t { kDestructors = -1, kNone = 0, kConstructors = 1 };

// The context of one gnu_name call. gnu_name makes it on its frame and
// passes it by reference to every decoder. The remembered types live in the
// heap (the list has no bound but the input) and are released when the frame
// unwinds, however the call ends.
class GnuCall {
 public:
  GnuCall(DemangleState& state, GnuVariant variant) : state(state), variant_(variant) {}
  GnuCall(const GnuCall&) = delete;
  GnuCall& operator=(const GnuCall&) = delete;

  // The state of the demangle call.
  DemangleState& state;

  GnuVariant variant() const { return variant_; }
  bool first() const { return variant_ == GnuVariant::kFirst; }
  bool second() const { return variant_ == GnuVariant::kSecond; }

  GlobalMarker global = GlobalMarker::kNone;
  RememberedTypes remembered;

 private:
  GnuVariant variant_;
};

// Deepest nesting of the decoders that can be reached again from within
// themselves (types inside argument lists inside types, template arguments,
// function names inside "X" arguments and thunks; NestingGuard): real names
// nest a handful of levels.
constexpr uint32_t kGnuMaxNesting = 64;

// ---- Reading the input at the cursor ----

// True when a soft error has been set in this call (count above 0), as
// opposed to a name that merely tolerates running out (-1).
inline bool gnu_soft_error_set(const GnuCall& call) { return call.state.soft_errors > 0; }

// Running out of input where more is required: tolerated at the end of a
// name that allows it (soft-error count not 0), which sets the count to 1;
// anything else is dm_fail(-3).
void gnu_tolerate_end(GnuCall& call);

// The first "__" at or after `p`, or null.
char* gnu_find_pair(char* p);

// `p` moved past a run of "_".
char* gnu_skip_underscores(char* p);

// index ::= digit digit+ "_" | digit
// With `base` 0 or above, two or more digits followed by "_" form the number
// (the "_" is consumed); otherwise, and always with a negative base, only the
// first digit counts. 0 is allowed only with base 0. No digit: at the end of
// the input of a name that tolerates running out (soft-error count not 0)
// the count becomes 1 and the value is 0; otherwise dm_fail(-3).
uint32_t gnu_index(GnuCall& call, int base);

// The remembered type at gnu_index(base) - base; an empty name when a soft
// error has been set; dm_fail(-3) beyond the list.
DName gnu_type_ref(GnuCall& call, int base);

// Sends the informational message of the unusual second-variant special
// names; decoding goes on.
void gnu_report_unusual_name();

}  // namespace zav::demangler
