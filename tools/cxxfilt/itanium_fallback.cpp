/*
 * Passes each name to the Itanium decoder in demangle/itanium and returns its answer unchanged.
 */
#include "itanium_fallback.h"

#include "demangle/itanium/itanium_name.h"

std::optional<std::string> itanium_text(const std::string& name) { return zav::itanium::ItaniumDemangled(name); }
