/*
 * Joins an image's symbols with the linker map's code input sections into one record per function
 * address. A code section with no symbol of its own gets one named from the section. All symbols
 * are merged by address, and each is placed in the input section that contains it. Symbols at one
 * address become one function, sized up to the next function in its section, with a code size
 * measured on its bytes.
 */
#include "eval/truth/truth.h"

#include <algorithm>

#include "sigbuild/section_function_name.h"

namespace zav::eval {
namespace {

// glibc keeps the functions that free its memory at exit in a code section
// of their own, __libc_freeres_fn.
bool is_code_section(const std::string& name) {
  return name == ".text" || name.rfind(".text$", 0) == 0 || name.rfind(".text.", 0) == 0 ||
         name == "__libc_freeres_fn";
}

// A function whose object kept no symbol for it has one in the image neither;
// the ".text$NAME" input section it came in names it, as sigbuild names its
// module. The symbols of the code sections (sorted by address) that hold
// no image symbol.
std::vector<CodeSymbol> section_symbols(const ImageSymbols& symbols, const std::vector<const MapInputSection*>& code) {
  const Machine machine = symbols.machine == "i386" ? Machine::kI386 : Machine::kX86_64;
  std::vector<CodeSymbol> named;
  for (const MapInputSection* home : code) {
    auto first = std::lower_bound(symbols.symbols.begin(), symbols.symbols.end(), home->address,
                                  [](const CodeSymbol& s, uint64_t a) { return s.address < a; });
    // Any image symbol between the section's start and its end means the section is already named,
    // so only sections with none get a symbol.
    if (first != symbols.symbols.end() && first->address < home->address + home->size) continue;
    CodeSymbol symbol;
    symbol.address = home->address;
    symbol.name = section_function_name(home->section, machine);
    symbol.typed_function = true;
    if (!symbol.name.empty()) named.push_back(std::move(symbol));
  }
  return named;
}

}  // namespace

std::vector<TruthFunction> build_truth(const ImageSymbols& symbols, const std::vector<MapInputSection>& map,
                                       const CodeMeasure& measure) {
  std::vector<const MapInputSection*> code;
  for (const MapInputSection& s : map)
    if (s.size > 0 && is_code_section(s.section)) code.push_back(&s);
  std::sort(code.begin(), code.end(),
            [](const MapInputSection* a, const MapInputSection* b) { return a->address < b->address; });

  const std::vector<CodeSymbol> by_section = section_symbols(symbols, code);
  std::vector<const CodeSymbol*> all;
  all.reserve(symbols.symbols.size() + by_section.size());
  for (const CodeSymbol& symbol : symbols.symbols) all.push_back(&symbol);
  for (const CodeSymbol& symbol : by_section) all.push_back(&symbol);
  // Both halves are sorted by address, so the merge keeps the whole sorted and keeps symbols at
  // one address adjacent.
  std::inplace_merge(all.begin(), all.begin() + static_cast<long>(symbols.symbols.size()), all.end(),
                     [](const CodeSymbol* a, const CodeSymbol* b) { return a->address < b->address; });

  std::vector<TruthFunction> truth;
  std::vector<const MapInputSection*> homes;  // the input section of each function
  for (const CodeSymbol* entry : all) {
    const CodeSymbol& symbol = *entry;
    // Finds the last code section that starts at or before the address. The symbol counts only if
    // it also lies before that section's end.
    auto after = std::upper_bound(code.begin(), code.end(), symbol.address,
                                  [](uint64_t a, const MapInputSection* s) { return a < s->address; });
    if (after == code.begin()) continue;
    const MapInputSection* home = *(after - 1);
    if (symbol.address >= home->address + home->size) continue;
    // A further symbol at the same address only adds its name. The first symbol seen at an address
    // sets the function's home section.
    if (truth.empty() || truth.back().address != symbol.address) {
      TruthFunction f;
      f.address = symbol.address;
      f.library = home->library;
      f.member = home->member;
      f.section = home->section;
      truth.push_back(std::move(f));
      homes.push_back(home);
    }
    TruthFunction& f = truth.back();
    f.names.push_back(symbol.name);
    f.typed_function |= symbol.typed_function;
  }
  for (size_t i = 0; i < truth.size(); ++i) {
    uint64_t end = homes[i]->address + homes[i]->size;
    // A section at 0x401620 of 0x8c0 bytes, with functions at 0x401620 and 0x401700, gives sizes
    // 0xe0 and 0x7e0. The last function of a section runs to that section's end.
    if (i + 1 < truth.size() && homes[i + 1] == homes[i]) end = truth[i + 1].address;
    truth[i].size = end - truth[i].address;
    const std::string_view bytes = symbols.bytes_at(truth[i].address, truth[i].size);
    truth[i].code_size = bytes.empty() ? 0 : measure(bytes);
    std::sort(truth[i].names.begin(), truth[i].names.end());
  }
  return truth;
}

const TruthFunction* function_at(const std::vector<TruthFunction>& truth, uint64_t address) {
  // Needs truth sorted by address, as build_truth returns it; only an exact start address matches.
  auto it = std::lower_bound(truth.begin(), truth.end(), address,
                             [](const TruthFunction& f, uint64_t a) { return f.address < a; });
  return it != truth.end() && it->address == address ? &*it : nullptr;
}

}  // namespace zav::eval
