#include "synthetic_library.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

#include "sigfile/tree_crc16.h"

namespace {

// Instruction shapes, in the notation of pattern lines: "XX" a fixed byte,
// "ii" an immediate or displacement (some fixed value), "rr" a relocated byte
// (variable). The weights make common openings and instructions common.
struct Shape {
  const char* bytes;
  unsigned weight;
};

const Shape kOpenings[] = {
    {"55 8B EC", 30},
    {"55 8B EC 83 EC ii", 14},
    {"55 8B EC 6A FF 68 rr rr rr rr 64 A1 00 00 00 00", 6},
    {"55 8B EC 51", 5},
    {"8B FF 55 8B EC", 8},
    {"53 56 57", 4},
    {"56 8B F1", 5},
    {"56 57 8B F9", 2},
    {"83 EC ii", 4},
    {"8B 44 24 ii", 5},
    {"8B 4C 24 ii", 3},
    {"E9 rr rr rr rr", 2},
    {"FF 25 rr rr rr rr", 2},
    {"6A ii 68 rr rr rr rr E8 rr rr rr rr", 3},
    {"A1 rr rr rr rr", 2},
    {"B8 ii ii 00 00 E8 rr rr rr rr", 2},
    {"33 C0", 1},
    {"8D 4C 24 ii", 1},
    {"51", 1},
};

const Shape kInstructions[] = {
    {"8B 45 ii", 10}, {"8B 4D ii", 6}, {"89 45 ii", 6},  {"83 C4 ii", 4},
    {"85 C0", 6},     {"74 ii", 5},    {"75 ii", 5},     {"E8 rr rr rr rr", 9},
    {"50", 4},        {"51", 2},       {"52", 1},        {"53", 2},
    {"56", 3},        {"57", 2},       {"5D", 2},        {"C3", 2},
    {"FF 75 ii", 5},  {"8D 45 ii", 3}, {"6A ii", 4},     {"68 rr rr rr rr", 3},
    {"33 C0", 2},     {"0F 84 ii ii 00 00", 2},           {"8B 0D rr rr rr rr", 2},
    {"C7 45 ii ii ii ii ii", 2},       {"3B C3", 1},      {"8B F0", 2},
    {"8B C6", 2},     {"59", 2},       {"C2 ii 00", 1},
};

template <size_t N>
const Shape& Pick(std::mt19937& random, const Shape (&shapes)[N]) {
  const unsigned total = std::accumulate(shapes, shapes + N, 0u, [](unsigned s, const Shape& x) { return s + x.weight; });
  unsigned at = std::uniform_int_distribution<unsigned>(0, total - 1)(random);
  for (const Shape& shape : shapes) {
    if (at < shape.weight) return shape;
    at -= shape.weight;
  }
  return shapes[0];
}

// Appends the bytes of `shape` at `length` (as far as the pattern reaches).
void Append(std::mt19937& random, const Shape& shape, SyntheticFunction& f, size_t& length) {
  for (const char* token = shape.bytes; *token && length < kPatternBytes; token += token[2] ? 3 : 2) {
    if (token[0] == 'r') {
      f.variable[length] = true;
    } else if (token[0] == 'i') {
      // Small displacements and immediates are the common ones.
      f.pattern[length] = static_cast<uint8_t>(random() % 4 == 0 ? random() : random() % 16 * 4);
    } else {
      unsigned value = 0;
      std::sscanf(token, "%2X", &value);
      f.pattern[length] = static_cast<uint8_t>(value);
    }
    ++length;
  }
}

const char* const kClasses[] = {"CString", "CWnd", "CFile", "CArchive", "exception", "CObject",
                                "CDialog", "CMapStringToPtr", "_Lockit", "ios_base", "CCmdTarget", "locale"};
const char* const kMethods[] = {"GetBuffer", "Serialize", "OnCommand", "Release", "Create", "Lookup",
                                "SetAt", "Destroy", "Read", "Write", "what", "imbue", "Attach"};
const char* const kSignatures[] = {"QAEXXZ", "QAEPADH@Z", "UAEHIJ@Z", "QBEPBDXZ", "SGHPAX@Z", "QAE@ABV0@@Z"};

template <typename T, size_t N>
const T& AnyOf(std::mt19937& random, const T (&items)[N]) {
  return items[random() % N];
}

// A public name as the compiler decorates a member function; `index` keeps it unique.
std::string PublicName(std::mt19937& random, size_t index) {
  return std::string("?") + AnyOf(random, kMethods) + std::to_string(index) + "@" + AnyOf(random, kClasses) +
         "@@" + AnyOf(random, kSignatures);
}

// The module line after its first name: most modules define one name, some
// several; a few carry a tail byte or a reference.
std::string MoreEntries(std::mt19937& random, size_t index) {
  std::string entries;
  char entry[40];
  const unsigned more = random() % 10 < 6 ? 0 : 1 + random() % (random() % 4 == 0 ? 11 : 3);
  for (unsigned k = 1; k <= more; ++k) {
    std::snprintf(entry, sizeof entry, " %s%04X:", random() % 8 == 0 ? "(l)" : "",
                  static_cast<unsigned>(k * 0x10 + random() % 0x10));
    entries += entry + PublicName(random, index * 16 + k);
  }
  if (random() % 10 == 0) {
    std::snprintf(entry, sizeof entry, " (%04X: %02X)", static_cast<unsigned>(0x20 + random() % 0x40),
                  static_cast<unsigned>(random() % 256));
    entries += entry;
  }
  if (random() % 7 == 0) entries += std::string(" (REF 0004: ??_7") + AnyOf(random, kClasses) + "@@6B@)";
  return entries;
}

SyntheticFunction MakeFunction(std::mt19937& random, size_t index) {
  SyntheticFunction f{};
  size_t length = 0;
  Append(random, Pick(random, kOpenings), f, length);
  // A short function ends before its pattern does: the rest is variable.
  const size_t end = random() % 8 == 0 ? std::max<size_t>(length, 16 + random() % 16) : kPatternBytes;
  while (length < end) Append(random, Pick(random, kInstructions), f, length);
  for (; length < kPatternBytes; ++length) f.variable[length] = true;
  f.checked.resize(random() % 3 == 0 ? 0 : random() % 64);
  for (uint8_t& b : f.checked) b = static_cast<uint8_t>(random());
  f.crc = TreeCrc16(f.checked.data(), f.checked.size());
  f.name = PublicName(random, index * 16);
  f.entries = MoreEntries(random, index);
  return f;
}

// The pattern as a sortable key: variable positions sort after all values.
unsigned Token(const SyntheticFunction& f, size_t k) { return f.variable[k] ? 256 : f.pattern[k]; }

// Writes the dump of the functions [first, last), all equal in their
// positions before `from`, at `depth`: one child per value at position
// `from`, each as long as its functions agree, or the leaf of modules when
// the whole pattern is consumed. Depth is at most the pattern length.
class DumpWriter {
 public:
  DumpWriter(const std::vector<SyntheticFunction>& functions, std::string& text)
      : functions_(functions), text_(text) {}

  size_t Write(size_t first, size_t last, size_t from, unsigned depth) {
    if (from == kPatternBytes) return Leaf(first, last, depth);
    size_t lines = 0;
    while (first < last) {
      size_t group_end = first + 1;
      while (group_end < last && Token(functions_[group_end], from) == Token(functions_[first], from)) ++group_end;
      size_t common = from + 1;
      while (common < kPatternBytes && SameAt(first, group_end, common)) ++common;
      text_.append(2 * depth, ' ');
      for (size_t k = from; k < common; ++k) Pair(functions_[first], k);
      text_ += ":\n";
      lines += 1 + Write(first, group_end, common, depth + 1);
      first = group_end;
    }
    return lines;
  }

 private:
  bool SameAt(size_t first, size_t last, size_t k) const {
    for (size_t i = first + 1; i < last; ++i) {
      if (Token(functions_[i], k) != Token(functions_[first], k)) return false;
    }
    return true;
  }

  void Pair(const SyntheticFunction& f, size_t k) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", f.pattern[k]);
    text_ += f.variable[k] ? ".." : pair;
  }

  size_t Leaf(size_t first, size_t last, unsigned depth) {
    for (size_t i = first; i < last; ++i) {
      const SyntheticFunction& f = functions_[i];
      char line[96];
      std::snprintf(line, sizeof line, "%zu. %02zX %04X %04zX %s0000:", i - first, f.checked.size(), f.crc,
                    kPatternBytes + f.checked.size() + 16, i % 10 == 0 ? "(d)" : "");
      text_.append(2 * depth, ' ');
      text_ += line;
      text_ += f.name;
      text_ += f.entries;
      text_ += "\n";
    }
    return last - first;
  }

  const std::vector<SyntheticFunction>& functions_;
  std::string& text_;
};

}  // namespace

SyntheticLibrary MakeLibrary(size_t function_count, uint32_t seed) {
  std::mt19937 random(seed);
  SyntheticLibrary library;
  library.functions.reserve(function_count);
  for (size_t i = 0; i < function_count; ++i) {
    if (i > 0 && random() % 10 == 0) {
      // Same pattern as an earlier function, another CRC: a leaf of several modules.
      SyntheticFunction twin = library.functions[random() % i];
      twin.checked.resize(twin.checked.size() + 1 + random() % 8);
      for (uint8_t& b : twin.checked) b = static_cast<uint8_t>(random());
      twin.crc = TreeCrc16(twin.checked.data(), twin.checked.size());
      twin.name = PublicName(random, i * 16);
      twin.entries = MoreEntries(random, i);
      library.functions.push_back(std::move(twin));
    } else {
      library.functions.push_back(MakeFunction(random, i));
    }
  }
  // Modules of one leaf grouped by CRC, so that equal CRCs form one group.
  std::sort(library.functions.begin(), library.functions.end(),
            [](const SyntheticFunction& a, const SyntheticFunction& b) {
              for (size_t k = 0; k < kPatternBytes; ++k) {
                if (Token(a, k) != Token(b, k)) return Token(a, k) < Token(b, k);
              }
              return std::make_pair(a.checked.size(), a.crc) < std::make_pair(b.checked.size(), b.crc);
            });
  library.dump_lines = DumpWriter(library.functions, library.tree_dump).Write(0, function_count, 0, 0);
  return library;
}

std::string LibraryReport(size_t modules) {
  return "Signature     : synthetic x86 run time, " + std::to_string(modules) +
         " modules\n"
         "Features      :\n"
         "Processor id  : 0 Intel 80x86\n"
         "OS types      : 0002 WIN\n"
         "App types     : 0105 CONSOLE EXE 32BIT\n"
         "File types    : 00000800 PE\n";
}

AnalysedFile MakeAnalysedFile(const SyntheticLibrary& library, size_t procedure_count,
                              unsigned copied_percent, uint32_t seed) {
  std::mt19937 random(seed);
  AnalysedFile file;
  for (size_t p = 0; p < procedure_count; ++p) {
    file.starts.push_back(file.bytes.size());
    const unsigned kind = random() % 100;
    SyntheticFunction f = kind < 2 * copied_percent
                              ? library.functions[random() % library.functions.size()]
                              : MakeFunction(random, 0);
    if (kind >= copied_percent && kind < 2 * copied_percent) {
      // A near miss: one fixed byte changed (every opening begins with one).
      size_t k = random() % kPatternBytes;
      while (f.variable[k]) k = (k + 1) % kPatternBytes;
      f.pattern[k] ^= static_cast<uint8_t>(1 + random() % 255);
    }
    for (size_t k = 0; k < kPatternBytes; ++k) {
      file.bytes.push_back(f.variable[k] ? static_cast<uint8_t>(random()) : f.pattern[k]);
    }
    file.bytes.insert(file.bytes.end(), f.checked.begin(), f.checked.end());
    file.bytes.resize(file.bytes.size() + 16 + random() % 64, 0xCC);
  }
  return file;
}
