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
// variants: C1 and C2 copies lie apart, each in its own section, and both
// carry both names) is known only to have one of them as its section's name:
// it counts with its lowest and its highest name. A run of named functions is
// in order when some choice of their names rises; what is concluded holds for
// every such choice.
//
// Starts left open between two named functions narrow the bounds further:
// each of them carries one of its candidates' names (that is what an open
// start is: bytes that fit only those modules), and those names rise too. So
// a start after an open one lies above the lowest name that the open one can
// carry within the bounds, and one before it below the highest. An open start
// none of whose candidates fits its bounds shows that the order does not
// hold there, and nothing is concluded.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace zav::scan {

// The names a decided function carries at its start: the lowest and the
// highest of them (the same when it has one).
struct LayoutName {
  uint64_t address = 0;
  std::string_view low, high;
};

// A start left open by the other rules, with the lowest and the highest name
// of each candidate there.
struct LayoutOpen {
  uint64_t address = 0;
  std::vector<std::pair<std::string_view, std::string_view>> candidates;
};

// The names a start's function must lie between, by the image's order.
struct LayoutBounds {
  std::string_view after;   // at most the section name of the nearest named function before the start
  std::string_view before;  // at least the section name of the nearest named function after it
};

// Decided names on each side of a start that must be in rising order, with
// the two around it, before the order is trusted: a chance order of a few
// names in a stretch laid out otherwise must not decide.
constexpr uint32_t kLayoutRun = 4;

// Open starts on one side of a start, up to its named neighbour, beyond which
// they are not weighed (the bounds stay the neighbour's): one start's work
// stays bounded.
constexpr uint32_t kLayoutOpenChain = 64;

class LayoutEvidence {
 public:
  // `named`: the functions decided so far, by rising address, one per
  // address; `open`: the starts left open, by rising address.
  explicit LayoutEvidence(std::vector<LayoutName> named, std::vector<LayoutOpen> open = {});

  // Whether the image's order bounds the name at `address`, a start with no
  // name of its own among `named`: kLayoutRun named functions on each side of
  // it, consecutive among the named ones, whose names can be chosen rising,
  // and every open start between its neighbours with a candidate that fits.
  // Fills `bounds` when it does, narrowed by those open starts.
  bool Bounds(uint64_t address, LayoutBounds* bounds) const;

  // Whether a function whose names at its start run from `low` to `high` can
  // lie within `bounds`: false only when every one of its names is below the
  // function before or above the function after.
  static bool Fits(const LayoutBounds& bounds, std::string_view low, std::string_view high);

 private:
  bool Narrow(uint64_t after, uint64_t address, uint64_t before, LayoutBounds* bounds) const;

  std::vector<LayoutName> named_;
  std::vector<LayoutOpen> open_;
};

}  // namespace zav::scan
