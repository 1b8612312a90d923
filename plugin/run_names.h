// The addresses that the naming passes of one run have named, so that each
// pass can tell how many of its names replace a name that an earlier pass of
// the same run gave (the host keeps the last name given to an address).
//
// Should memory for the addresses run out, those that do not fit are not
// noted: the run goes on, and later passes may count too few replaced names.
#pragma once

#include <cstdint>
#include <vector>

class RunNames {
 public:
  // Notes that the current pass names `address`. True when an earlier pass of
  // the run named it.
  bool Name(uintptr_t address) noexcept;

  // Ends the current pass: its addresses join those of the earlier passes.
  void EndPass() noexcept;

 private:
  std::vector<uintptr_t> earlier_;  // sorted, each address once
  std::vector<uintptr_t> current_;  // the current pass's, in the order named
};
