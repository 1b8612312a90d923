// The demangle entry: argument checks, the "j_" and "__imp_" prefixes,
// classify mode, the number suffix, scheme detection and dispatch, the
// prefixes of the output, rendering, and the clean-up that leaves the input
// as it came.
#include "demangle/demangle.h"

#include <cstring>

#include "base/sys_layer.h"
#include "demangle/char_class.h"
#include "demangle/demangle_state.h"
#include "demangle/dname.h"
#include "demangle/schemes.h"
#include "demangle/scheme_detect.h"
#include "demangle/stdcall_name.h"

namespace zav::demangler {

namespace {

constexpr char kJumpPrefix[] = "j_";
constexpr char kImportPrefix[] = "__imp_";
constexpr char kImportText[] = "__declspec(dllimport) ";

// The scheme value of a name whose scheme was `found`, under the request
// `requested` (0 for any), or -6 / -7. A GNU-style name is decoded in the
// first variant unless the second is asked for, and the second only for names
// that pass its test.
int32_t granted_scheme(const DetectedScheme& found, uint32_t requested) {
  if (found.decoder != SchemeDecoder::kGnuStyle) {
    return requested == 0 || requested == found.scheme ? static_cast<int32_t>(found.scheme) : DM_ERR_WRONG_SCHEME;
  }
  if (found.scheme == 0) return DM_ERR_NOT_MANGLED;
  if (requested == 0) return static_cast<int32_t>(DM_SCHEME_GNU);
  if (requested >= DM_SCHEME_GNU && requested <= found.scheme) return static_cast<int32_t>(requested);
  return DM_ERR_WRONG_SCHEME;
}

// The "_" of a trailing "_N" or "_NN" in a name of 6 characters or more, or
// null.
char* number_suffix(char* name) {
  size_t length = std::strlen(name);
  if (length < 6) return nullptr;
  char* end = name + length;
  if (!is_digit(end[-1])) return nullptr;
  if (end[-2] == '_') return end - 2;
  if (is_digit(end[-2]) && end[-3] == '_') return end - 3;
  return nullptr;
}

DName run_decoder(const DetectedScheme& found, int64_t text_room) {
  switch (found.decoder) {
    case SchemeDecoder::kMicrosoft: return ms_demangle();
    case SchemeDecoder::kStdcall: return stdcall_name(found.tail, text_room);
    case SchemeDecoder::kBorland: return borland_name();
    case SchemeDecoder::kWatcom: return watcom_name();
    case SchemeDecoder::kGnuStyle: return gnu_name();
  }
  dm_fail(DM_ERR_INTERNAL);  // every decoder is handled above
}

}  // namespace

}  // namespace zav::demangler

using namespace zav::demangler;

extern "C" int32_t demangle(char* out, int32_t outsize, char* name, uint32_t flags) {
  // The caller may have loaded dravik as a library, without its start-up.
  sys_ensure_startup();
  if (name == nullptr) return DM_ERR_ARGS;

  char* rest = name;
  bool jump_skipped = false;
  if ((flags & (DMF_SKIP_J | DMF_KEEP_J)) != 0 && std::strncmp(rest, kJumpPrefix, 2) == 0) {
    rest += 2;
    jump_skipped = (flags & DMF_KEEP_J) != 0;
  }
  bool import = std::strncmp(rest, kImportPrefix, 6) == 0;
  if (import) rest += 6;

  DetectedScheme found = detect_scheme(rest);
  if (outsize == 0) return static_cast<int32_t>(found.scheme);
  if (outsize == 1) return DM_ERR_ARGS;

  // Nothing is cut or allocated before the scheme is settled.
  int32_t scheme = granted_scheme(found, flags & DM_SCHEME_MASK);
  if (scheme < 0) return scheme;

  // The characters the output can take; a negative size can take none.
  int64_t text_room = out == nullptr ? kStdcallTextNotWanted : outsize < 0 ? 0 : int64_t{outsize} - 1;

  DemangleCall call(rest, flags);
  DemangleState& state = dm_state();
  bool trailing = false;
  int32_t failure = dm_try([&] {
    char* suffix = (flags & DMF_STRIP_NUMBER_SUFFIX) != 0 ? number_suffix(rest) : nullptr;
    if (suffix != nullptr) cut_input(suffix);
    state.result = static_cast<uint32_t>(scheme);
    state.cursor = rest + found.skipped;

    DName text = run_decoder(found, text_room);
    if (text.isEmpty()) dm_fail(DM_ERR_INVALID);
    bool left_over = !state.at_end();
    trailing = left_over && (flags & DMF_NAME_ONLY) == 0 && (state.result & DMI_INCOMPLETE) == 0;
    if (trailing || out == nullptr) return;
    if (import && (flags & DMF_NO_DLLIMPORT) == 0) text = prefix_text(kImportText, text);
    bool both_j_bits = (flags & DMF_SKIP_J) != 0 && (flags & DMF_KEEP_J) != 0;
    if (jump_skipped && !(both_j_bits && left_over)) text = prefix_text(kJumpPrefix, text);
    text.render(out, outsize < 0 ? 0 : outsize - 1);
  });
  if (failure != 0) return failure;
  if (trailing) return DM_ERR_TRAILING;
  // Success is never negative, whatever bits a decoder set.
  return static_cast<int32_t>(state.result & ~0x80000000u);
}
