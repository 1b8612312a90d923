// Back-reference tables installed for a part of a name: a template name (its
// own name and arguments) or an argument list refers only to the names read
// inside it, so it installs fresh tables while it is read and the enclosing
// ones come back when it ends, however it ends.
#pragma once

#include "demangle/demangle_state.h"
#include "demangle/dname_list.h"

namespace zav::demangler {

class ScopedNameTables {
 public:
  // Installs `names`, `args` and `template_args` (null: the scheme does not
  // use that table) as the state's tables.
  ScopedNameTables(DemangleState& state, DNameList* names, DNameList* args = nullptr,
                   DNameList* template_args = nullptr)
      : state_(state), names_(state.names), args_(state.args), template_args_(state.template_args) {
    state.names = names;
    state.args = args;
    state.template_args = template_args;
  }
  ~ScopedNameTables() {
    state_.names = names_;
    state_.args = args_;
    state_.template_args = template_args_;
  }
  ScopedNameTables(const ScopedNameTables&) = delete;
  ScopedNameTables& operator=(const ScopedNameTables&) = delete;

 private:
  DemangleState& state_;
  DNameList* const names_;
  DNameList* const args_;
  DNameList* const template_args_;
};

}  // namespace zav::demangler
