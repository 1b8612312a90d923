#include "sigbuild/module_cutter.h"

#include <algorithm>

#include "sigbuild/code_length.h"
#include "sigbuild/module_checks.h"
#include "sigfile/sig_format.h"

namespace {

bool storable_name(std::string_view name) {
  if (name.empty() || name.size() > kSigMaxNameLength) return false;
  return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < kSigFlagLimit; });
}

bool storable_reference(std::string_view target) {
  if (target.empty() || target.size() > kSigMaxReferenceNameLength) return false;
  // Three searches of one byte each (memchr): find_first_of would try the
  // three bytes one character at a time.
  return target.find('\0') == std::string_view::npos && target.find('\r') == std::string_view::npos &&
         target.find('\n') == std::string_view::npos;
}

// Orders records by offset, and records of one offset as their table does
// (they lie in one array, in table order).
template <typename Record>
void sort_by_offset(std::vector<const Record*>& records) {
  auto before = [](const Record* a, const Record* b) { return a->offset != b->offset ? a->offset < b->offset : a < b; };
  if (!std::is_sorted(records.begin(), records.end(), before)) std::sort(records.begin(), records.end(), before);
}

// The offsets where modules start, ascending and distinct, into `starts`.
void module_starts(const CodeSection& section, const std::vector<const CodeSymbol*>& symbols,
                   std::vector<uint32_t>& starts) {
  starts.clear();
  uint32_t first_function = UINT32_MAX;
  for (const CodeSymbol* symbol : symbols)
    if (symbol->function) first_function = std::min(first_function, symbol->offset);
  for (const CodeSymbol* symbol : symbols)
    if (symbol->function || (symbol->external && symbol->offset < first_function)) starts.push_back(symbol->offset);
  // A symbol at the very end starts nothing.
  starts.erase(std::remove(starts.begin(), starts.end(), static_cast<uint32_t>(section.bytes.size())), starts.end());
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
}

// Cuts the sections of one object; its lists are kept from section to
// section, so that an object of a thousand COMDAT sections does not allocate
// them a thousand times.
class SectionCutter {
 public:
  SectionCutter(Machine machine, uint32_t source, const CutLimits& limits, std::vector<Module>* modules,
                std::vector<LeftOut>* left_out)
      : machine_(machine), source_(source), limits_(limits), modules_(modules), left_out_(left_out) {}

  size_t cut(const CodeSection& section) {
    section_ = &section;
    symbols_.clear();
    for (const CodeSymbol& symbol : section.symbols)
      if (names_a_module(symbol)) symbols_.push_back(&symbol);
    sort_by_offset(symbols_);
    relocations_.clear();
    for (const CodeRelocation& relocation : section.relocations) relocations_.push_back(&relocation);
    sort_by_offset(relocations_);
    module_starts(section, symbols_, starts_);
    for (size_t k = 0; k < starts_.size(); ++k) {
      size_t end = k + 1 < starts_.size() ? starts_[k + 1] : section.bytes.size();
      cut_one(starts_[k], end);
    }
    return starts_.size();
  }

 private:
  void cut_one(size_t start, size_t end) {
    Module module;
    module.source = source_;
    std::string_view first_name;
    // Symbols are sorted by offset: the ones of this module are a run.
    auto before = [](const CodeSymbol* s, size_t offset) { return s->offset < offset; };
    auto symbol = std::lower_bound(symbols_.begin(), symbols_.end(), start, before);
    auto past = std::lower_bound(symbol, symbols_.end(), end, before);
    module.names.reserve(static_cast<size_t>(past - symbol));
    for (; symbol != past; ++symbol) {
      if (first_name.empty()) first_name = (*symbol)->name;
      if (!storable_name((*symbol)->name) || zav::IsPlaceholderName((*symbol)->name)) continue;
      module.names.push_back(
          ModuleName{(*symbol)->name, static_cast<uint16_t>((*symbol)->offset - start), !(*symbol)->external});
    }
    size_t length = end - start;
    LeftOutReason reason;
    if (module.names.empty()) reason = LeftOutReason::kNoName;
    else if (too_short(start, length)) reason = LeftOutReason::kTooShort;
    else if (length > kSigMaxModuleLength) reason = LeftOutReason::kTooLong;
    else if (!take_bytes(module, start, end)) reason = LeftOutReason::kUnknownRelocation;
    else {
      std::sort(module.names.begin(), module.names.end(), name_precedes);
      set_checks(module);
      modules_->push_back(std::move(module));
      return;
    }
    left_out_->push_back(LeftOut{reason, std::string(first_name), source_, length});
  }

  bool too_short(size_t start, size_t length) const {
    return !code_reaches(machine_, section_->bytes.substr(start, length), limits_.min_length);
  }

  // Takes the module's bytes, marks what the relocations rewrite in them and
  // keeps its reference candidates;
  // false if a relocation of the module has a type of unknown width.
  bool take_bytes(Module& module, size_t start, size_t end) {
    module.bytes = section_->bytes.substr(start, end - start);
    module.variant.assign(end - start, 0);
    // A field is at most 8 bytes wide: one that starts up to 7 bytes early may reach in.
    size_t from = start >= 7 ? start - 7 : 0;
    auto before = [](const CodeRelocation* r, size_t offset) { return r->offset < offset; };
    auto relocation = std::lower_bound(relocations_.begin(), relocations_.end(), from, before);
    auto past = std::lower_bound(relocation, relocations_.end(), end, before);
    module.references.reserve(static_cast<size_t>(past - relocation));
    for (; relocation != past; ++relocation) {
      const CodeRelocation& r = **relocation;
      if (r.offset >= start && !r.known_type) return false;
      size_t first = std::max<size_t>(r.offset, start), last = std::min<size_t>(r.offset + r.width, end);
      for (size_t at = first; at < last; ++at) module.variant[at - start] = 1;
      if (r.offset >= start && r.width != 0 && storable_reference(r.target))
        module.references.push_back(ModuleReference{static_cast<uint16_t>(r.offset - start), r.target});
    }
    return true;
  }

  const CodeSection* section_ = nullptr;
  Machine machine_;
  uint32_t source_;
  const CutLimits& limits_;
  std::vector<Module>* modules_;
  std::vector<LeftOut>* left_out_;
  std::vector<const CodeSymbol*> symbols_;             // the ones that name modules, by offset
  std::vector<const CodeRelocation*> relocations_;     // by offset
  std::vector<uint32_t> starts_;                       // of the section's modules
};

}  // namespace

size_t cut_modules(const ObjectCode& object, uint32_t source, const CutLimits& limits, std::vector<Module>* modules,
                   std::vector<LeftOut>* left_out) {
  SectionCutter cutter(object.machine, source, limits, modules, left_out);
  size_t count = 0;
  for (const CodeSection& section : object.sections) count += cutter.cut(section);
  return count;
}
