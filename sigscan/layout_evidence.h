// Deciding among the candidates of a start by where the start lies among
// named functions.
//
// GNU ld for PE places the `.text$NAME` input sections in the order of their
// names (`*(SORT(.text$*))` in its default script), and mingw-w64 code
// compiled with one section per function (all of libstdc++, every COMDAT
// function) has its function's symbol as NAME. In such a stretch of an image,
// a function lying between two named functions carries a name between
// theirs. The image shows where this holds: the decided names around a start
// are in rising order. Where they are not (an MSVC-linked image, a custom
// linker script, objects' plain `.text` in their own order), nothing is
// concluded.
//
// Names are compared byte by byte, as ld compares section names. A function
// with several names at its start (a weak alias, a constructor's merged
// variants) is known only to have one of them as its section's name: it
// counts with its lowest and its highest name, and only what every one of
// them rules out is ruled out.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zav::scan {

// The names a decided function carries at its start: the lowest and the
// highest of them (the same when it has one).
struct LayoutName {
  uint64_t address = 0;
  std::string_view low, high;
};

// The names a start's function must lie between, by the image's order.
struct LayoutBounds {
  std::string_view after;   // the lowest name of the nearest named function before the start
  std::string_view before;  // the highest name of the nearest named function after it
};

// Decided names on each side of a start that must be in rising order, with
// the two around it, before the order is trusted: a chance order of a few
// names in a stretch laid out otherwise must not decide.
constexpr uint32_t kLayoutRun = 3;

class LayoutEvidence {
 public:
  // `named`: the functions decided so far, by rising address, one per address.
  explicit LayoutEvidence(std::vector<LayoutName> named);

  // Whether the image's order bounds the name at `address`, a start with no
  // name of its own among `named`: kLayoutRun named functions on each side of
  // it, consecutive among the named ones, each one's highest name below the
  // next one's lowest. Fills `bounds` when it does.
  bool Bounds(uint64_t address, LayoutBounds* bounds) const;

  // Whether a function whose names at its start run from `low` to `high` can
  // lie within `bounds`: false only when every one of its names is below the
  // function before or above the function after.
  static bool Fits(const LayoutBounds& bounds, std::string_view low, std::string_view high);

 private:
  std::vector<LayoutName> named_;
  // breaks_[k]: how many of the first k named functions are not above the one
  // before them (named_[j].low <= named_[j - 1].high for 0 < j < k).
  std::vector<uint32_t> breaks_;
};

}  // namespace zav::scan
