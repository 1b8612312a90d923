/*
 * Bounded back-reference tables: entries are arena copies of names, additions beyond the capacity
 * are dropped, and reading past the count fails the call.
 */
#include "demangle/dname_list.h"

#include "demangle/demangle.h"
#include "demangle/demangle_state.h"
#include "demangle/name_arena.h"

namespace zav::demangler {

void list_init(DNameList& list, DName** slots, uint16_t capacity) {
  list.items = slots;
  list.count = 0;
  list.capacity = capacity;
}

void list_init10(DNameList10& list) { list_init(list); }

void list_clear(DNameList& list) { list.count = 0; }

void list_add(DNameList& list, const DName& name) {
  if (name.isEmpty() || list.count >= list.capacity) return;
  // The copy lives in the arena, so the entry stays valid after the caller's name is gone.
  list.items[list.count] = arena_new<DName>(name);
  ++list.count;
}

DName list_at(const DNameList& list, uint32_t index) {
  if (index >= list.count) dm_fail(DM_ERR_INVALID);
  return *list.items[index];
}

}  // namespace zav::demangler
