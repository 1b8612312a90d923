// What the robustness tests of every scheme check over real and mutated
// names, and the mutations themselves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "tests/demangle/demangle_cases.h"

namespace zav::test {

// Whether a result is one that the names of a scheme may give.
using CleanResult = bool (*)(int32_t result);

// Decodes `name` into a buffer of `outsize` bytes and checks what holds
// whatever the name: the input comes back byte for byte, `clean` accepts the
// result, and a text ends inside the buffer. Loops over many names stop at the
// first failure (HasFailure()).
inline Demangled expect_clean(const std::string& name, uint32_t flags, int32_t outsize, CleanResult clean) {
  const Demangled decoded = decode(name, flags, outsize);
  EXPECT_TRUE(decoded.input_restored) << name;
  EXPECT_TRUE(clean(decoded.result)) << name << " gave " << decoded.result;
  if (decoded.result >= 0) {
    EXPECT_LT(decoded.text.size(), static_cast<size_t>(outsize)) << name;
  }
  return decoded;
}

// Checks that the text `full` decoded needs exactly its length: without a
// buffer the name gives the same result, with a buffer of the text's length
// and the terminator the same result and text, with one byte less
// DM_ERR_TOO_SMALL (a buffer of one byte is an argument error).
inline void expect_exact_fit(const std::string& name, uint32_t flags, const Demangled& full) {
  const Demangled checked = check_only(name, flags);
  EXPECT_TRUE(checked.input_restored) << name;
  if (full.result < 0) return;
  EXPECT_EQ(checked.result, full.result) << name;
  const int32_t length = static_cast<int32_t>(full.text.size());
  const Demangled exact = decode(name, flags, length + 1);
  EXPECT_EQ(exact.result, full.result) << name;
  EXPECT_EQ(exact.text, full.text) << name;
  if (length < 2) return;
  const Demangled short_by_one = decode(name, flags, length);
  EXPECT_EQ(short_by_one.result, DM_ERR_TOO_SMALL) << name;
  EXPECT_TRUE(short_by_one.input_restored) << name;
}

// Mutated copies of valid names. The generator starts from a fixed seed, so
// that every run tries the same names and a failure can be replayed.
class NameMutator {
 public:
  // `alphabet`: the characters that edits write, mostly the scheme's own.
  // `kept`: the leading characters no edit touches, so that the scheme's
  // decoder still runs.
  NameMutator(std::string alphabet, size_t kept) : alphabet_(std::move(alphabet)), kept_(kept) {}

  // A number below `n` (n > 0).
  size_t pick(size_t n) { return static_cast<size_t>(random_() % n); }

  // 32 random bits.
  uint32_t bits() { return static_cast<uint32_t>(random_()); }

  // `name` after one to four edits: a character replaced or inserted, a few
  // erased, the rest cut off, or a run of characters doubled.
  std::string mutate(std::string name) {
    const int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits && name.size() > kept_; ++e) {
      const size_t at = kept_ + pick(name.size() - kept_);
      const char c = alphabet_[pick(alphabet_.size())];
      switch (pick(5)) {
        case 0:
          name[at] = c;
          break;
        case 1:
          name.insert(at + pick(2), 1, c);
          break;
        case 2:
          name.erase(at, 1 + pick(3));
          break;
        case 3:
          name.resize(at);
          break;
        default:
          name.insert(at, name.substr(at, 1 + pick(name.size() - at)));
          break;
      }
    }
    return name;
  }

 private:
  std::string alphabet_;
  size_t kept_;
  std::mt19937 random_{20240611};
};

}  // namespace zav::test
