// DNameList: a bounded table of names for the back-references of a scheme.
// It never grows: additions beyond its capacity are silently dropped.
#pragma once

#include <cstdint>

#include "demangle/dname.h"

namespace zav::demangler {

struct DNameList {
  DName** items = nullptr;  // the stored names (arena copies)
  uint16_t count = 0;       // entries in use
  uint16_t capacity = 0;    // entries available
};

// A list whose N slots are stored inside the object itself. It refers to its
// own storage, so it is neither copied nor moved.
template <uint16_t N>
struct InlineDNameList : DNameList {
  InlineDNameList() = default;
  InlineDNameList(const InlineDNameList&) = delete;
  InlineDNameList& operator=(const InlineDNameList&) = delete;

  DName* slots[N];
};

// Makes `list` empty with `capacity` entries at `slots`.
void list_init(DNameList& list, DName** slots, uint16_t capacity);

// Makes `list` empty, using its own N slots.
template <uint16_t N>
void list_init(InlineDNameList<N>& list) {
  list_init(list, list.slots, N);
}

// The 10-entry table most schemes use.
using DNameList10 = InlineDNameList<10>;
void list_init10(DNameList10& list);

// Count becomes 0.
void list_clear(DNameList& list);

// Stores an arena copy of `name` (pieces shared, status kept). An empty name,
// or a list at its capacity, leaves the list unchanged.
void list_add(DNameList& list, const DName& name);

// The name stored at `index`; an index at or above the count ends the call
// with dm_fail(-3).
DName list_at(const DNameList& list, uint32_t index);

}  // namespace zav::demangler
