/*
 * NameFilter builds the output line for one name. line_for chooses the path from the Itanium
 * setting and classify mode. decode runs the demangle export with an output buffer that grows as
 * needed, and itanium_text takes names the export rejects. input_ and output_ are members reused
 * from call to call, so each NameFilter handles one name at a time.
 */
#include "name_filter.h"

#include "demangle/demangle.h"
#include "itanium_fallback.h"
#include "result_words.h"

namespace {

constexpr size_t kFirstOutputSize = 1024;
// Texts longer than this are treated as not decodable; back-references can
// make a short name decode into an enormous text.
constexpr size_t kMaxOutputSize = size_t{1} << 24;

// The scheme word of Itanium names; not a scheme of the export.
constexpr const char* kItaniumWord = "itanium";

}  // namespace

int32_t NameFilter::decode(const std::string& name) {
  input_.assign(name.begin(), name.end());
  input_.push_back('\0');
  // The buffer only ever grows and is kept for later names. Doubling from 1024 reaches 1 << 24
  // after 14 steps; a text that still does not fit then returns DM_ERR_TOO_SMALL.
  if (output_.size() < kFirstOutputSize) output_.resize(kFirstOutputSize);
  for (;;) {
    int32_t result = demangle(output_.data(), static_cast<int32_t>(output_.size()), input_.data(), options_.flags);
    if (result != DM_ERR_TOO_SMALL || output_.size() >= kMaxOutputSize) return result;
    output_.resize(output_.size() * 2);
  }
}

std::string NameFilter::itanium_only_line(const std::string& name) {
  const std::optional<std::string> text = itanium_text(name);
  // With no decoded text, classify mode prints scheme_word(0), which is "none".
  if (options_.classify) return text ? kItaniumWord : scheme_word(0);
  if (!text) return options_.errors ? name + "\tnot a decodable Itanium name" : name;
  return options_.info ? *text + '\t' + kItaniumWord : *text;
}

std::string NameFilter::line_for(const std::string& name) {
  if (options_.itanium == ItaniumUse::kOnly) return itanium_only_line(name);
  const bool itanium = options_.itanium == ItaniumUse::kFallback;
  if (options_.classify) {
    input_.assign(name.begin(), name.end());
    input_.push_back('\0');
    // A result that is not one of the five scheme codes, such as an error, prints as "none" below.
    const int32_t scheme = demangle(nullptr, 0, input_.data(), options_.flags);
    // The full decode runs only in fallback mode, and only a name that the export rejects and
    // itanium_text accepts is reported as "itanium".
    if (itanium && decode(name) < 0 && itanium_text(name)) return kItaniumWord;
    return scheme_word(static_cast<uint32_t>(scheme));
  }
  int32_t result = decode(name);
  if (result < 0 && itanium) {
    if (std::optional<std::string> text = itanium_text(name))
      return options_.info ? *text + '\t' + kItaniumWord : *text;
  }
  if (result < 0) return options_.errors ? name + '\t' + error_text(result) : name;
  // The text is taken up to its first zero byte.
  std::string line = output_.data();
  if (options_.info) line += '\t' + info_words(result);
  return line;
}
