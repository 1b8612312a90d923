// The demangler with its real scheme decoders, over many names: real names
// of every scheme, broken copies of them, random and very long or deeply
// nested names. Whatever each call returns, the input must come back byte for
// byte, the output must stay inside its buffer and be terminated, and a
// success must name the scheme that classify mode reports.
#include "demangle/demangle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/demangle/demangle_cases.h"

namespace {

using zav::test::repeated;

// The mangled names of the corpora: first column, or the second in the files
// whose first column is a format name.
std::vector<std::string> corpus_names() {
  const char* const files[] = {"ms-undname.tsv", "ms-llvm.tsv",   "ms-llvm-invalid.txt", "borland.tsv",
                               "watcom.tsv",     "watcom-names.txt", "gnu-v2.tsv"};
  std::vector<std::string> names;
  for (const char* file : files) {
    std::ifstream in(std::string(ZAV_CORPORA_DIR) + "/" + file);
    std::string line;
    bool format_first = std::strncmp(file, "gnu-", 4) == 0;
    while (std::getline(in, line)) {
      size_t start = 0;
      if (format_first) start = line.find('\t') + 1;
      names.push_back(line.substr(start, line.find('\t', start) - start));
    }
  }
  return names;
}

// A small deterministic generator, so that a failure can be replayed.
struct Random {
  uint32_t state = 12345;
  uint32_t next() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  }
};

std::vector<std::string> generated_names(const std::vector<std::string>& corpus) {
  std::vector<std::string> names;
  // Cut short and broken copies of the real names.
  Random random;
  for (const std::string& name : corpus) {
    if (name.size() < 2) continue;
    names.push_back(name.substr(0, name.size() / 2));
    names.push_back(name.substr(0, name.size() - 1));
    std::string changed = name;
    changed[random.next() % changed.size()] = static_cast<char>(random.next() & 0xFF);
    names.push_back(changed);
  }
  // Random names behind each scheme's leading characters.
  const char alphabet[] = "?@$%_.:()[]<>0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\x80\xff";
  const char* const starts[] = {"?", "??", "??$", "@", "@%", "W?", "T?", "_", "__", "f__", "_$_", "__t", "x$"};
  for (int i = 0; i < 4000; ++i) {
    std::string name = starts[i % (sizeof starts / sizeof *starts)];
    size_t length = random.next() % 40;
    for (size_t k = 0; k < length; ++k) name += alphabet[random.next() % (sizeof alphabet - 1)];
    names.push_back(name);
  }
  // Very long and very deeply nested names.
  constexpr int kDeep = 50000;
  names.push_back("?" + std::string(100000, 'A'));
  names.push_back("@" + std::string(100000, 'a'));
  names.push_back("_" + std::string(100000, 'a') + "@4");
  names.push_back("?f@@YAX" + repeated("PA", kDeep) + "H@Z");
  names.push_back(repeated("??$", kDeep) + "f@H@@YAXXZ");
  names.push_back("?f@@YAX" + repeated("P6AX", kDeep) + "XZ");
  names.push_back("@f$q" + repeated("p", kDeep) + "i");
  names.push_back("@" + repeated("%a$", kDeep) + "i%");
  names.push_back("f__F" + repeated("P", kDeep) + "i");
  names.push_back("f__F" + repeated("PF", kDeep) + "i_v");
  names.push_back("f__" + repeated("t3Foo1Z", kDeep) + "i");
  names.push_back("W?f$n(" + repeated("pn(", kDeep) + "v)v");
  names.push_back("W?f$" + repeated(":a", kDeep) + "ni");
  return names;
}

struct Call {
  int32_t outsize;
  uint32_t flags;
};

const Call kCalls[] = {
    {512, 0},
    {512, DMF_NAME_ONLY | DMF_STRIP_NUMBER_SUFFIX | DMF_SKIP_J},
    {512, 0x007FFFFF},  // every flag bit
    {512, DM_SCHEME_GNU_ALT},
    {9, DMF_COMMA_BLANK},
    {-1, 0},
};

// Calls demangle on `name` and checks what must hold for every name.
void check_name(const std::string& name, const Call& call) {
  std::vector<char> input(name.begin(), name.end());
  input.push_back('\0');
  const std::vector<char> before = input;
  // The output buffer is followed by guard bytes.
  constexpr size_t kGuard = 16;
  size_t room = call.outsize > 0 ? static_cast<size_t>(call.outsize) : 0;
  std::vector<char> out(room + kGuard, '#');
  int32_t result = demangle(out.data(), call.outsize, input.data(), call.flags);
  ASSERT_EQ(input, before) << "input changed: " << name;
  ASSERT_EQ(std::string(out.data() + room, kGuard), std::string(kGuard, '#')) << "wrote past the buffer: " << name;
  if (result < 0) {
    ASSERT_GE(result, DM_ERR_WRONG_SCHEME) << name;
    return;
  }
  ASSERT_NE(std::memchr(out.data(), '\0', room), nullptr) << "no terminator: " << name;
  uint32_t scheme = static_cast<uint32_t>(result) & DM_SCHEME_MASK;
  uint32_t classified = static_cast<uint32_t>(demangle(nullptr, 0, input.data(), call.flags));
  uint32_t requested = call.flags & DM_SCHEME_MASK;
  if (classified == DM_SCHEME_GNU_ALT && requested != DM_SCHEME_GNU_ALT) classified = DM_SCHEME_GNU;
  ASSERT_EQ(scheme, classified) << name;
}

TEST(DemangleRobustnessTest, CorpusNamesLeaveTheirInputAsItWas) {
  std::vector<std::string> names = corpus_names();
  ASSERT_GT(names.size(), 20000u) << "corpora not found in " ZAV_CORPORA_DIR;
  for (const std::string& name : names)
    for (const Call& call : kCalls) check_name(name, call);
}

TEST(DemangleRobustnessTest, BrokenRandomLongAndDeepNamesLeaveTheirInputAsItWas) {
  for (const std::string& name : generated_names(corpus_names()))
    for (const Call& call : kCalls) check_name(name, call);
}

TEST(DemangleRobustnessTest, CallsOnTwoThreadsDoNotDisturbEachOther) {
  auto work = [](const char* name, const char* expected, bool* ok) {
    for (int i = 0; i < 20000 && *ok; ++i) {
      char input[32];
      std::strcpy(input, name);
      char out[64];
      *ok = demangle(out, sizeof out, input, 0) >= 0 && std::strcmp(out, expected) == 0;
    }
  };
  bool ok_one = true, ok_two = true;
  std::thread one(work, "_One@4", "__stdcall One(x)", &ok_one);
  std::thread two(work, "_Two@12", "__stdcall Two(x,x,x)", &ok_two);
  one.join();
  two.join();
  EXPECT_TRUE(ok_one);
  EXPECT_TRUE(ok_two);
}

}  // namespace
